#pragma once

#include <cstdint>
#include <vector>

// Display-digit tables: rows {threshold, decimals, exponent} that choose how
// many decimals and which SI exponent a value is shown with. A table ends
// with a row whose threshold is -1.0.
namespace models {

// The format codes of the drivers' value-text rows: how a measured value
// of the row takes its digits (each family has its rules for a code).
namespace valueformat {
enum Code : int {
  kByRange = 0,    // by the range of the value's element or unit
  kDecimals2 = 2,  // a fixed number of decimals: the code
  kDecimals3 = 3,
  kDecimals4 = 4,
  kFrequency = 5,
  kIntegrated = 6,    // the integrated values (WP, q, WS, WQ)
  kRange = 7,         // a range itself: Urange, a motor's or an AUX input's range
  kCurrentRange = 8,  // the current range itself (Irange)
  kIntegrationTime = 9,
  kActivePower = 10,
  kApparentPower = 11,
  kReactivePower = 12,
  kSpeed = 13,       // a motor's speed, or the first input of an AUX pair
  kTorque = 14,      // a motor's torque, or the second input of an AUX pair
  kMotorPower = 15,  // Pm
  kDelta1 = 16,      // the delta computations, by their quantity or number
  kDelta2 = 17,
  kDelta3 = 18,
  kDelta4 = 19,
  kEvent = 20,
  kImpedance = 21,  // Z(k), Rs(k), Xs(k), Rp(k), Xp(k)
};
}  // namespace valueformat

struct DigitRow {
  double threshold = -1.0;
  std::int16_t decimals = 0;
  std::int16_t exponent = 0;
};

// The pair a digit picker answers. Packed into 16 bits it carries the
// exponent (a signed byte) in the high byte and the decimals in the low byte.
struct DigitPair {
  int decimals = 0;
  int exponent = 0;
  bool operator==(const DigitPair&) const = default;
};
std::uint16_t PackDigitPair(DigitPair pair);
DigitPair UnpackDigitPair(std::uint16_t packed);

// Rows for m = mFirst .. mLast with threshold base x 10^m, exponent
// 3 x floor(m / 3) and decimals digits - (m - exponent). The base is given as
// decimal text so every threshold is the double nearest to "base e m", as a
// written-out table of constants would hold it.
std::vector<DigitRow> BuildDigitRows(const char* base, int digits, int mFirst, int mLast);

// Appends the terminating row.
void EndDigitTable(std::vector<DigitRow>& table, int decimals, int exponent);

// How a walk decides that it has reached its row.
enum class DigitWalk {
  Exceeds,          // the first row whose threshold exceeds x (a NaN x runs to the end)
  ExceedsNanFirst,  // the same, but a NaN x stops at the first row
  AtLeast,          // the first row whose threshold is at least x
};

// Walks from the first row and answers the pair of the row where the walk
// stops, or of the terminating row.
DigitPair WalkDigitTable(const std::vector<DigitRow>& table, double x, DigitWalk walk);

}  // namespace models
