#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

// The QX8500's wiring: one text lists, element after element, the wiring of
// each unit ("P1W3,P1W2,P1W2"); a unit of more than one element is a sum
// group (A, B, C in text order).
namespace qx8500 {

// Wiring kinds 0 "P1W2", 1 "P1W3", 2 "P3W3", 3 "P3W4", 4 "V3A3"; -1 for
// another text. Elements each uses: 1, 2, 2, 3, 3 (0 for another kind).
int WiringKind(const QString& token);
int WiringElements(int kind);
const char* WiringToken(int kind);    // "" outside 0 to 4
const char* WiringDisplay(int kind);  // "1P2W" ...; "" outside 0 to 4

// Every ordered sequence of units whose element counts add up to
// `elements`, depth first with the kinds in their order. Empty for a count
// below 1.
QStringList CreateWiringTable(int elements);

// The first element (from 0) of sum groups A, B and C; -1 when absent.
std::array<int, 3> SigmaStartElements(const QString& wiring);

// The sum group (0, 1, 2) that holds the element; -1 when the element is a
// single-phase unit or beyond the wiring.
int WiringUnitOf(const QString& wiring, int element);

// The element numbers in wiring order; after each sum group its name
// ("SIGMA", "SIGMB", "SIGMC") when `withSigma`.
QStringList WiringSigmaNames(const QString& wiring, bool withSigma);

// The first element of sum group `index - elementCount` and its kind in
// *pattern; an index below the count is that element (kind 0). A group
// beyond the text (or beyond four units) answers the element count with the
// kind of the last unit read.
int ElementRange(const QString& wiring, int elementCount, int index, int* pattern);

// Element bits (bit k = element k + 1) of the sum groups: the first in A,
// every later one in B; C stays 0.
struct SigmaMasks {
  int a = 0;
  int b = 0;
  int c = 0;
};
SigmaMasks ParseWiring(const QString& wiring);

// The wiring a panel's sum-group choices describe. `kind` is the position in
// the panel's wiring choice list (0 "---", then 1 "1P3W" .. 4 "3V3A", which
// are the wiring kinds); `first` the chosen first element, -1 when the choice
// is "---" (not given). `mask` the panel fields changed: 0x4 / 0x8 A's wiring
// / first element, 0x20 / 0x40 B's, 0x100 / 0x200 C's.
struct WiringChoice {
  std::array<int, 3> kind{};
  std::array<int, 3> first{-1, -1, -1};
  std::array<bool, 3> shown{};  // the group's wiring choice text is not "---"
  int mask = 0;
};

// Errors of FindWiringIndex: no such wiring / not enough elements after the
// first element / the wiring already set.
constexpr int kWiringNotFound = -863;
constexpr int kWiringNoRoom = -864;
constexpr int kWiringUnchanged = -8640;

// The position in `table` of the wiring the choices compose, or one of the
// errors above. `modules` holds each element's input module code: a sum
// group spans elements of one module only; a group whose first element was
// not given slides right until it does.
int FindWiringIndex(const WiringChoice& choice, const QStringList& table, int current, int elementCount,
                    const std::array<int, 4>& modules);

// The sum groups of a wiring text as panel choices: kind (1 to 4, 0 none)
// and first element of groups A to C.
struct SigmaGroups {
  std::array<int, 3> kind{};
  std::array<int, 3> first{-1, -1, -1};
};
SigmaGroups FillWiringGroups(const QString& wiring);

}  // namespace qx8500
