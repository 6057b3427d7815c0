/*
 * Chooses the decimals and SI exponent a value is shown with. The tables are built once, on first
 * use, and shared by reference; the Pick functions select a table and the magnitude to look up,
 * then leave the walk to WalkDigitTable.
 */
#include "models/qx7300/Digits.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace qx7300 {
namespace {

using models::BuildDigitRows;
using models::DigitRow;
using models::DigitWalk;
using models::EndDigitTable;

std::vector<DigitRow> Table(const char* base, int digits, int mLast, int endDecimals,
                            int endExponent) {
  std::vector<DigitRow> t = BuildDigitRows(base, digits, -19, mLast);
  EndDigitTable(t, endDecimals, endExponent);
  return t;
}

std::array<std::vector<DigitRow>, 7> MakeTables() {
  std::array<std::vector<DigitRow>, 7> t;
  t[0] = Table("9.99995", 4, 14, 2, 12);
  t[1] = Table("9.999995", 5, 14, 3, 12);
  t[2] = Table("9.9999995", 6, 26, 6, 27);
  t[3] = BuildDigitRows("6.00005", 4, -19, 8);
  // This row must go in before EndDigitTable closes the table, so Table() cannot build this one.
  t[3].push_back(DigitRow{6.00005e9, 1, 6});
  EndDigitTable(t[3], 1, 6);
  t[4] = Table("6.0", 5, 14, 3, 12);
  t[5] = Table("6.0", 6, 26, 6, 27);
  t[6] = {};
  return t;
}

}  // namespace

const std::vector<DigitRow>& DisplayDigitTable(int index) {
  static const std::array<std::vector<DigitRow>, 7> tables = MakeTables();
  // Index -> stored table: 0, 1, 2, 2, 4 (6.00005), 5 (6.0/5), 6 (6.0/6), 2.
  static const int map[8] = {0, 1, 2, 2, 3, 4, 5, 2};
  // Slot 6 is the empty table. Index 4 reads slot 3, the one built from 6.00005.
  if (index < 0 || index > 7) return tables[6];
  return tables[map[index]];
}

const std::vector<DigitRow>& IntegrationDigitTable() {
  static const std::vector<DigitRow> table = [] {
    std::vector<DigitRow> t = BuildDigitRows("9.999995", 5, -19, 7);
    // 9999995000 is 9999.995 at exponent 6, where two decimals would round up to 10000.00; the
    // next row has one decimal.
    t.push_back(DigitRow{9999995000.0, 2, 6});
    t.push_back(DigitRow{99999950000.0, 1, 6});
    EndDigitTable(t, 0, 6);
    return t;
  }();
  return table;
}

models::DigitPair PickDigits(double value, double range) {
  // With range 10, a value of 1500 is beyond 1000 and decides; exactly 1000 leaves it to the
  // range. A NaN value fails this test, so the range decides then too.
  if (std::fabs(value) > std::fabs(range * 100)) {
    return WalkDigitTable(DisplayDigitTable(0), std::fabs(value), DigitWalk::Exceeds);
  }
  return WalkDigitTable(DisplayDigitTable(4), std::fabs(range), DigitWalk::Exceeds);
}

models::DigitPair PickDigitsAlt(double value, double range) {
  if (std::fabs(value) > std::fabs(range * 100)) {
    return WalkDigitTable(DisplayDigitTable(0), std::fabs(value), DigitWalk::ExceedsNanFirst);
  }
  return WalkDigitTable(DisplayDigitTable(4), std::fabs(range), DigitWalk::ExceedsNanFirst);
}

models::DigitPair PickDigitsOfLarger(double value, double range) {
  // std::max keeps its first argument when the comparison fails, so a NaN value reaches the walk
  // while a NaN range is ignored.
  return WalkDigitTable(DisplayDigitTable(0), std::max(std::fabs(value), std::fabs(range)),
                        DigitWalk::Exceeds);
}

models::DigitPair PickDigitsFromTable(int index, double value) {
  if (index < 0 || index > 7) return models::DigitPair{};
  return WalkDigitTable(DisplayDigitTable(index), std::fabs(value), DigitWalk::ExceedsNanFirst);
}

}  // namespace qx7300
