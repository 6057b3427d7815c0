/*
 * Converts between a measured value and the decimals and SI exponent it is displayed with.
 * BuildDigitRows makes the rows, EndDigitTable closes the table, and WalkDigitTable goes through
 * it in order, so thresholds must ascend and the closing row must come last. The pack functions
 * squeeze the resulting pair into 16 bits and back.
 */
#include "models/common/DigitTable.h"

#include <QByteArray>

#include <cmath>

#include "framework/Numbers.h"
#include "models/common/SpecialValues.h"

namespace models {

std::uint16_t PackDigitPair(DigitPair pair) {
  // The signed byte keeps a negative exponent: -3 becomes 0xFD, so with 2 decimals the packed word
  // is 0xFD02.
  const auto exp = static_cast<std::uint8_t>(static_cast<std::int8_t>(pair.exponent));
  const auto dec = static_cast<std::uint8_t>(pair.decimals);
  return static_cast<std::uint16_t>((exp << 8) | dec);
}

DigitPair UnpackDigitPair(std::uint16_t packed) {
  DigitPair pair;
  pair.decimals = packed & 0xff;
  pair.exponent = static_cast<std::int8_t>(static_cast<std::uint8_t>(packed >> 8));
  return pair;
}

std::vector<DigitRow> BuildDigitRows(const char* base, int digits, int mFirst, int mLast) {
  std::vector<DigitRow> rows;
  for (int m = mFirst; m <= mLast; ++m) {
    DigitRow row;
    const QByteArray text = fw::FormatBytes("%se%d", base, m);
    row.threshold = fw::strtod(text.constData());
    // Floor rounds downwards for negative m: m = -1 gives e = -3, and 4 digits then leave 4 - 2 =
    // 2 decimals.
    const int e = 3 * models::TruncInt(std::floor(m / 3.0));
    row.exponent = static_cast<std::int16_t>(e);
    row.decimals = static_cast<std::int16_t>(digits - (m - e));
    rows.push_back(row);
  }
  return rows;
}

void EndDigitTable(std::vector<DigitRow>& table, int decimals, int exponent) {
  table.push_back(DigitRow{-1.0, static_cast<std::int16_t>(decimals),
                           static_cast<std::int16_t>(exponent)});
}

DigitPair WalkDigitTable(const std::vector<DigitRow>& table, double x, DigitWalk walk) {
  for (const DigitRow& row : table) {
    bool stop = false;
    if (row.threshold == -1.0) {
      stop = true;
    } else {
      switch (walk) {
        case DigitWalk::Exceeds: stop = row.threshold > x; break;
        // The negated comparison is true for a NaN x, which row.threshold > x would not be.
        case DigitWalk::ExceedsNanFirst: stop = !(x >= row.threshold); break;
        case DigitWalk::AtLeast: stop = row.threshold >= x; break;
      }
    }
    if (stop) return DigitPair{row.decimals, row.exponent};
  }
  return DigitPair{};
}

}  // namespace models
