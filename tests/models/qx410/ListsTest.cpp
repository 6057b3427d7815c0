// The name lists of the QX410 family.
#include <gtest/gtest.h>

#include "instrument/FunctionListItem.h"
#include "models/qx410/CEqQX410.h"

namespace {

TEST(Qx410Lists, WiringsRatesAndMathFollowTheClass) {
  CEqQX423 three(7);
  QStringList names;
  three.GetWiringName(names);
  EXPECT_EQ(names, (QStringList{"1P3W", "3P3W", "3P4W", "3V3A"}));
  names.clear();
  three.GetItemName189(names);
  // Rows 0 to 8 of the E edition end with Auto as row 8; the list of variant 0 below stops at row
  // 5.
  EXPECT_EQ(names.size(), 9);
  EXPECT_EQ(names.back(), QString("Auto"));
  CEqQX410 one(0);
  names.clear();
  one.GetItemName189(names);
  EXPECT_EQ(names.size(), 6);

  CEqQX422 two(2);
  std::vector<RangeEntry> math;
  int current = -1;
  two.GetRangeNameList(math, &current);
  // A math type that needs a missing element keeps its place with an empty label and position -1,
  // so the later rows do not shift: CF U3 stays row 5 although the QX422 has no element 2.
  ASSERT_EQ(math.size(), 17u);
  EXPECT_EQ(math[0].label, QString("Efficiency"));
  EXPECT_EQ(math[5].label, QString("CF U3"));
  EXPECT_TRUE(math[3].label.isEmpty());   // CF U2
  EXPECT_TRUE(math[14].label.isEmpty());  // Avg P2
  EXPECT_EQ(math[3].position, -1);
  math.clear();
  one.GetRangeNameList(math, &current);
  EXPECT_TRUE(math[0].label.isEmpty());
  EXPECT_EQ(math[1].label, QString("CF U1"));
  EXPECT_EQ(current, 0);
}

TEST(Qx410Lists, FunctionListsLeaveOutRangesAndHarmonicsWithoutTheirFlagOrOption) {
  CEqQX410 eq;
  std::vector<FunctionListItem> rows;
  eq.GetFunctionList(rows, 0x20, 0);
  EXPECT_EQ(rows.size(), 47u - 2u - 12u);  // no Urange/Irange, no harmonic rows without G5
  rows.clear();
  eq.OptionG5 = true;
  // Both conditions are needed for the full list: the third argument brings back the 2 range rows
  // and G5 the 12 harmonic rows, 33 + 2 + 12 = 47.
  eq.GetFunctionList(rows, 0x20, 1);
  EXPECT_EQ(rows.size(), 47u);
  rows.clear();
  eq.GetFunctionList(rows, 0x8000041, 0);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].token, QString("FPLL"));
  QStringList names, units;
  eq.GetItemNameList(names, units, 3, 0);  // area d
  EXPECT_EQ(names, (QStringList{"U", "I", "P", "PF", "FreqU", "FreqI", "Uthd", "Ithd"}));
  names.clear();
  eq.GetFileName(names);
  EXPECT_EQ(names, (QStringList{"File1", "File2", "File3", "File4"}));
}

}  // namespace
