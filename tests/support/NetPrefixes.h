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

// Search prefixes: one /24 per searching test.
inline constexpr const char* kSearchPrefixes[] = {
    "127.21.250",  // the library's Ethernet search over port 5025
};

}  // namespace testnet
