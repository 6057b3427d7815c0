#pragma once

#include <QString>

#include <array>

// The line segments of one vector diagram trace: the fundamental voltages
// and currents of one element or wiring unit, scaled to the diagram circle.
// Coordinates are pixels from the circle's centre, x to the right, y
// upwards; angle 0 points up and positive angles turn clockwise. The graph
// window colours the segments by their position, so the order is fixed.

// Wiring pattern codes of a wiring unit as the models report them.
enum WiringPatternCode : int {
  kWiringP1W2 = 0,  // one element
  kWiringP1W3 = 1,  // two elements
  kWiringP3W3 = 2,  // two elements
  kWiringP3W4 = 3,  // three elements
  kWiringV3A3 = 4,  // three elements
};

// Quantity codes of the models' display-value operation for the vector view.
enum VectorQuantity : int {
  kVectorU = 0,        // U(1) of an element
  kVectorI = 1,        // I(1)
  kVectorP = 2,        // P(1)
  kVectorS = 3,        // S(1)
  kVectorQ = 4,        // Q(1)
  kVectorLambda = 5,   // λ(1)
  kVectorPhi = 6,      // φ(1)
  kVectorUiUj = 7,     // unit: U(i) to U(j)
  kVectorUiUk = 8,     // unit: U(i) to U(k)
  kVectorUiIi = 9,     // unit: U(i) to I(i)
  kVectorUjIj = 10,    // unit: U(j) to I(j), or U(i) to I(j)
  kVectorUkIk = 11,    // unit: U(k) to I(k), or U(i) to I(k)
  kVectorElemUI = 12,  // element: its own U to I angle
  kVectorQuantityCount = 13,
};

// "P1W2" ... "V3A3"; an unknown code gives "P1W2", the pattern of a unit
// that does not exist.
const char* WiringPatternText(int code);

// What a trace's Object setting selects: with n elements, 0 to n-1 an
// element and n, n+1, n+2 the wiring units ΣA, ΣB, ΣC.
struct VectorObject {
  bool inRange = false;      // 0 to n+2; anything else is drawn as a missing unit
  bool elementMode = false;  // drawn as one element (models that draw elements themselves)
  int element = 0;           // element mode: the element index
  int rangeUnit = 0;         // unit mode: the unit number the model's unit lookup takes
  int textUnit = 0;          // unit mode: 0, 1, 2 for ΣA, ΣB, ΣC (0 for an element object)
};
VectorObject ResolveVectorObject(int object, int elementCount, bool drawsElements);

// One segment; the layout is the int quadruple the graph window takes.
struct VectorLine {
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;
  bool operator==(const VectorLine&) const = default;
};
constexpr int kVectorLinesMax = 10;
using VectorLines = std::array<VectorLine, kVectorLinesMax>;

// What one trace is drawn from.
struct VectorTraceInput {
  int radius = 0;            // of the vector circle, pixels
  float crestFactor = 3.0f;  // the model's largest crest factor
  float voltageRange = 100.0f;
  float currentRange = 100.0f;
  float voltageMag = 1.0f;
  float currentMag = 1.0f;
  bool elementMode = false;   // one element rather than a wiring unit
  int pattern = kWiringP1W2;  // unit mode only
  bool unitMissing = false;   // the wiring unit does not exist
  bool snapshotHasValues = false;
  // The text the model returned with the element's own U-I angle (element
  // mode) or with the unit's U(i)-I(i) angle (unit mode): dashes mean no data.
  QString validityText;
  // voltage[x], current[x]: U(1) and I(1) of the first, second and third
  // element of the unit (element mode: [0] only).
  std::array<float, 3> voltage{};
  std::array<float, 3> current{};
  // Angles in degrees, indexed by VectorQuantity (7 to 12 are read).
  std::array<float, kVectorQuantityCount> angle{};
};

// Number of segments a trace has: 2 in element mode, else by pattern
// (2, 4, 6, 6, 6); missing values do not change it.
int VectorLineCount(bool elementMode, int pattern);

// Whether the trace has values to draw (values present, the validity text
// not dashes, the unit present).
bool VectorDataPresent(const VectorTraceInput& in);

// Writes the trace's segments into out, in place, and returns their count.
// Segments beyond the count are left as they were. Without data, and for a
// scale that is not a positive finite number (a range or magnification of 0
// or less), the lengths it governs are 0.
int BuildVectorLines(const VectorTraceInput& in, VectorLines& out);
