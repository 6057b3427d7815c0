#pragma once

#include <cstdint>
#include <vector>

// Display-digit tables: rows {threshold, decimals, exponent} that choose how
// many decimals and which SI exponent a value is shown with. A table ends
// with a row whose threshold is -1.0.
namespace models {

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
