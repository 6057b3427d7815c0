#pragma once

#include <QString>
#include <QStringList>

// The QX9600's wiring combinations: a wiring text lists, element after
// element, the wiring of each unit ("P1W2,P3W4": element 1 single-phase,
// elements 2 to 4 three-phase four-wire).
namespace qx9600 {

// Wiring kinds 0 "P1W2", 1 "P1W3", 2 "P3W3", 3 "P3W4", 4 "V3A3"; the number
// of elements each uses (1, 2, 2, 3, 3); -1 for another text.
int WiringKind(const QString& token);
int WiringElements(int kind);

// Every ordered sequence of wiring units that uses exactly `elements`
// elements, depth first with the kinds in their order ("P1W2,P1W2",
// "P1W3", "P3W3" for two). Nothing for a count below 1.
QStringList CreateWiringTable(int elements);

// The element bits of the sum groups A, B and C: the first, second and
// third unit of more than one element in the wiring text.
struct SigmaMasks {
  int a = 0;
  int b = 0;
  int c = 0;
};
SigmaMasks ParseWiring(const QString& wiring);

// The unit of sum group `sigma` (0 A, 1 B, 2 C): its first element index
// and its wiring kind; -1 and kind 0 when the wiring has no such group.
struct SigmaUnit {
  int firstElement = -1;
  int kind = 0;
};
SigmaUnit SigmaUnitOf(const QString& wiring, int sigma);

}  // namespace qx9600
