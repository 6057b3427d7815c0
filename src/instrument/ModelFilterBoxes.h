#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// The boxes of the search windows' model filter (the manual search and the
// search result), as each driver registers its family's with its tables: a
// box's caption and place, the kinds it holds and how the manual search
// looks for them. A box's bit is its bit of the model mask
// (ManualSearchParams::ModelMask) and the filter index of its kinds
// (CEquipment::GetModelFilterIndex); a kind no box holds is not filtered.
// The windows lay the registered boxes out and the manual search takes its
// roads from them, so nothing above the drivers names a box, and a family
// added later brings its own from its folder.

// How the manual search looks for the instruments of a box.
enum class ManualSearchRoad {
  // The library's device searches find them: on USB by their serial
  // numbers, on Ethernet through the plain socket.
  Library,
  // Addressed by their numbers as well: the USB numbers of the operator's
  // entries are probed one by one, an Ethernet range is swept once more
  // with the login, and an address whose plain socket does not open is
  // opened with the login.
  ByNumber,
};

// The model mask's bits: the most boxes there can be.
inline constexpr int kModelFilterBits = 32;
// The places of the windows' "Model" frame: rows of this many boxes, and at
// most this many rows.
inline constexpr int kModelFilterColumns = 6;
inline constexpr int kModelFilterRows = 6;

struct ModelFilterBox {
  int bit = -1;       // 0 to kModelFilterBits - 1
  int controlId = 0;  // the box's check box in both windows
  int row = 0;        // its place in the windows' "Model" frame
  int column = 0;
  const char* caption = "";
  std::vector<int> kinds;  // the model kinds it holds
  ManualSearchRoad road = ManualSearchRoad::Library;
  // Its instruments answer on RS-232: the manual search window's RS-232
  // entries serve them.
  bool overRs232 = false;
  // The manual search window offers it. A box it does not offer is made
  // there hidden and never read: its bit stays as the window was given it
  // (and the connect pane's starting mask leaves it clear), so the manual
  // search keeps none of its instruments unless the caller asked.
  bool manualSearch = true;
};

// Registers a family's box (at start-up, with the driver's tables); a later
// registration of the same bit replaces the earlier. Answers false, and
// changes nothing, for a bit, row or column outside the ranges above, no
// caption, control id or kind, or a kind, control id or place that a box
// of another bit holds; a refusal is noted with its reason
// (RegistrationRefusals.h) and stops the start.
bool RegisterModelFilterBox(const ModelFilterBox& box);
// The registered boxes in bit order.
std::vector<ModelFilterBox> ModelFilterBoxes();
// The bit of the box that holds a kind; -1 when none does.
int ModelFilterBitOf(int kind);
// The bits of the registered boxes that `pick` takes.
std::uint32_t ModelFilterMask(const std::function<bool(const ModelFilterBox&)>& pick);
// Counts every change of the registered boxes (a window that lays them out
// once keeps its layout while this stays the same).
std::uint64_t ModelFilterGeneration();
// Forgets the boxes of these bits (tests).
void ClearModelFilterBoxes(std::span<const int> bits);
