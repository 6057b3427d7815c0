#pragma once

// Loopback addresses owned by the tests. Tests run in parallel, so every test
// that serves a networked instrument uses its own address, and every test
// that searches owns a whole /24 listed here; no other test serves inside a
// listed search prefix.
namespace testnet {

// Networked instruments served by the simulator's own tests.
inline constexpr const char* kSimulatorTests = "127.20.0.0/16";
// Servers started by the communication library's tests.
inline constexpr const char* kLibraryTests = "127.21.0.0/16";
// Networked instruments of the batch-mode tests (one address per test).
inline constexpr const char* kBatchTests = "127.22.100.0/24";
// Networked instruments of the connect pane's tests (one address per test,
// outside the pane's search prefixes below).
inline constexpr const char* kConnectPaneTests = "127.23.0.0/24";

// Search prefixes: one /24 per searching test.
inline constexpr const char* kSearchPrefixes[] = {
    "127.21.250",  // the library's Ethernet search over port 5025
    // The device searches (tests/search, tests/search_fixedports).
    "127.22.1",    // the automatic Ethernet search: sweep, both paths, in-use check
    "127.22.2",    // the manual Ethernet search: direct values
    "127.22.3",    // echo requests of the sweep
    "127.22.4",    // the manual Ethernet search: the login retry
    "127.22.5",    // cancel during the sweep
    "127.22.6",    // the manual Ethernet search over a range
    "127.22.9",    // the simulator after the Ethernet search (fixed ports)
    // The large-range question names 127.22.200.1 to 127.22.239.17 and probes
    // nothing; 127.22.200.0 to 127.22.239.255 stays unused.
    "127.22.200",
    // The connect pane's manual search dialog (tests/panes).
    "127.23.3",
    // The connect pane's search on entry (tests/panes_fixedports).
    "127.23.1",
    // The connect pane's conditions: instruments found again by serial (tests/panes).
    "127.23.2",
};

}  // namespace testnet
