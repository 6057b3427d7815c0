/*
 * Pins the voltage and current range tables by row number and checks the lookups that work on
 * them. Crest factor picks the part of a table to search, and for currents the module and the
 * external sensor narrow it further. A text or a float then leads to a row, the highest and lowest
 * rows bound a step, and the panel's name lists are compared with the same ranges. A failed lookup
 * by name gives -1, while a failed lookup by value gives 0, which is also the number of a real
 * row.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "models/qx7300/RangeTables.h"

namespace range_tables_test_names {

using namespace qx7300;

// The voltage table has twelve ranges and a closing row for crest factor 3, the same again for 6,
// and one terminating row: 13 + 13 + 1 = 27.
TEST(RangeTables, RowsGroupsAndTerminatingRows) {
  const auto& v = VoltageRangeTable();
  const auto& c = CurrentRangeTable();
  ASSERT_EQ(v.size(), 27u);
  ASSERT_EQ(c.size(), 53u);
  // Each row carries its own index, so code that holds a row can tell its number without
  // searching.
  for (std::size_t i = 0; i < v.size(); ++i) EXPECT_EQ(v[i].row, static_cast<int>(i));
  for (std::size_t i = 0; i < c.size(); ++i) EXPECT_EQ(c[i].row, static_cast<int>(i));

  EXPECT_EQ(v[12].label, QStringLiteral("AUTO)"));
  EXPECT_EQ(v[12].groupFlags, 0x81);
  EXPECT_EQ(v[12].position, 12);
  // The row that closes a group repeats the value of its highest range: 1000 as in row 11, and 500
  // in row 25 as in row 24. A value alone therefore does not name one row.
  EXPECT_FLOAT_EQ(v[12].value, 1000.0f);
  EXPECT_EQ(v[25].position, 12);
  EXPECT_FLOAT_EQ(v[25].value, 500.0f);
  EXPECT_EQ(v[13].command, QStringLiteral("750.0E-03"));
  EXPECT_EQ(v[13].number, QStringLiteral("0.75"));
  EXPECT_EQ(v[26].enableMask, 0);
  EXPECT_EQ(v[26].groupFlags, 0);
  EXPECT_EQ(v[26].unitCode, 4);

  EXPECT_EQ(c[16].label, QStringLiteral("AUTO"));
  EXPECT_EQ(c[16].groupFlags, 0x91);
  EXPECT_FLOAT_EQ(c[16].value, 5.0f);
  EXPECT_EQ(c[17].label, QStringLiteral("Ext 50mV"));
  EXPECT_EQ(c[17].number, QStringLiteral("50"));
  EXPECT_EQ(c[17].unitCode, 6);
  EXPECT_FLOAT_EQ(c[17].value, 0.05f);
  EXPECT_EQ(c[51].groupFlags, 0xa2);
  EXPECT_EQ(c[52].unitCode, 1);
  EXPECT_EQ(c[52].groupFlags, 0);
  // An index outside the table is answered with the last row instead of reading past the end. That
  // includes -1, the result of a failed lookup by name.
  EXPECT_EQ(CurrentRow(99).row, 52);  // outside: the terminating row
  EXPECT_EQ(VoltageRow(-1).row, 26);
}

TEST(RangeTables, CurrentByNameReadsNumbersAndTheExtPrefix) {
  // Kind 0 searches the direct rows and kind 1 the sensor rows; with kind 9 the EXT prefix in the
  // text decides.
  struct Case { int crest; int module; const char* text; int kind; int row; int sensor; };
  const Case cases[] = {
      {3, 50, "EXT,1.00E+00", 9, 21, 1},   // "Ext 1V"
      {6, 50, "EXT,1.00E+00", 9, 48, 1},
      {3, 50, "1.00E+00", 9, 0, 0},        // kind 9 without EXT: direct
      {3, 50, "5.0E+00", 0, 2, 0},
      {3, 5, "5.0E+00", 0, 15, 0},         // the 5 A module's "5A"
      {3, 50, "5", 0, 2, 0},               // every spelling of the number
      {3, 50, "5.00E+00", 0, 2, 0},
      {6, 50, "2.5", 0, 28, 0},
      {3, 50, "50.0E-03", 1, 17, 1},       // kind 1: sensor rows
      {3, 50, "AUTO", 0, -1, 0},           // AUTO rows never match
      {3, 50, "7.0E+00", 0, -1, 0},        // no such range
      {4, 50, "5.0E+00", 0, -1, 0},        // crest factor neither 3 nor 6
  };
  for (const Case& c : cases) {
    // Starts at a value that is never expected, so the check below proves that the flag is written
    // even when no row matches.
    int sensor = -5;
    EXPECT_EQ(GetCurrentRangeByName(c.crest, c.module, QString::fromLatin1(c.text), &sensor, c.kind),
              c.row)
        << c.text << " crest " << c.crest << " module " << c.module;
    EXPECT_EQ(sensor, c.sensor) << c.text;
  }
}

// The comparison is exact, with no tolerance and no nearest range. nextafter gives the
// neighbouring float, the smallest possible difference, and that already misses.
TEST(RangeTables, ByValueNeedsTheExactFloat) {
  int sensor = -1;
  EXPECT_EQ(GetCurrentRangeByValue(3, 50, 10.0f, &sensor, 0), 3);
  EXPECT_EQ(sensor, 0);
  EXPECT_EQ(GetCurrentRangeByValue(3, 5, 0.05f, &sensor, 0), 9);
  EXPECT_EQ(GetCurrentRangeByValue(6, 50, 0.05f, &sensor, 1), 44);
  EXPECT_EQ(sensor, 1);
  EXPECT_EQ(GetCurrentRangeByValue(3, 50, 0.3f, &sensor, 0), 0);  // between ranges: no nearest match
  EXPECT_EQ(GetCurrentRangeByValue(3, 5, std::nextafter(0.05f, 1.0f), &sensor, 0), 0);
  // 10 is a direct range at crest factor 3, as the first check shows, so the crest factor of 4
  // causes this miss.
  EXPECT_EQ(GetCurrentRangeByValue(4, 50, 10.0f, &sensor, 0), 0);

  EXPECT_EQ(GetVoltageRangeByValue(3, 600.0f), 10);
  EXPECT_EQ(GetVoltageRangeByValue(6, 0.75f), 13);
  EXPECT_EQ(GetVoltageRangeByValue(6, 600.0f), 0);
  EXPECT_EQ(GetVoltageRangeByValue(3, std::nextafter(600.0f, 0.0f)), 0);
}

TEST(RangeTables, VoltageByNameSkipsAutoRows) {
  // The same text leads to different rows: 1.5 is the first range at crest factor 3 but the second
  // at 6, after 0.75.
  EXPECT_EQ(GetVoltageRangeByName(3, QStringLiteral("1.5")), 0);
  EXPECT_EQ(GetVoltageRangeByName(6, QStringLiteral("1.5")), 14);
  EXPECT_EQ(GetVoltageRangeByName(3, QStringLiteral("1.0000E+03")), 11);
  EXPECT_EQ(GetVoltageRangeByName(6, QStringLiteral("500.00E+00")), 24);
  EXPECT_EQ(GetVoltageRangeByName(3, QStringLiteral("AUTO")), -1);
  EXPECT_EQ(GetVoltageRangeByName(6, QStringLiteral("AUTO")), -1);
  EXPECT_EQ(GetVoltageRangeByName(4, QStringLiteral("1.5")), -1);
}

TEST(RangeTables, HighestAndLowestRangeOfTheGroup) {
  struct Case { int crest; bool ex; int module; int sensor; int max; int min; };
  // The bounds leave out the AUTO rows, so a step cannot land on one. The sensor rows are used
  // only when both the EX option and the sensor flag are set. Crest factor 4 falls back to the
  // rows of 6 here, whereas the lookups above find nothing for it.
  const Case cases[] = {
      {3, false, 50, 0, 5, 0},
      {6, false, 50, 0, 31, 26},   // "25A", "500mA"
      {3, true, 50, 1, 24, 17},    // "Ext 10V", "Ext 50mV"
      {3, false, 50, 1, 5, 0},     // no EX option: the direct rows
      {6, true, 50, 1, 50, 43},
      {3, false, 5, 0, 15, 7},     // a 5 A module steps within its own rows
      {6, false, 5, 0, 41, 33},
      {4, false, 50, 0, 31, 26},   // any crest factor but 3 counts as 6
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetCurrentRangeMax(c.crest, c.ex, c.module, c.sensor), c.max)
        << c.crest << c.ex << c.module << c.sensor;
    EXPECT_EQ(GetCurrentRangeMin(c.crest, c.ex, c.module, c.sensor), c.min)
        << c.crest << c.ex << c.module << c.sensor;
  }
  EXPECT_EQ(GetVoltageRangeMax(3), 11);
  EXPECT_EQ(GetVoltageRangeMin(3), 0);
  EXPECT_EQ(GetVoltageRangeMax(6), 24);
  EXPECT_EQ(GetVoltageRangeMin(6), 13);
}

TEST(RangeTables, NameListsOfTheRangePanel) {
  QList<QStringList> voltage{{QStringLiteral("old")}};
  QList<QList<QStringList>> current;
  QList<QStringList> sensor{{QStringLiteral("old")}};
  // Called twice on lists that already hold something: voltage and sensor names are replaced,
  // while the current names grow by two entries per call. A caller that wants one set must pass an
  // empty current list.
  GetRangeTable(voltage, current, sensor);
  GetRangeTable(voltage, current, sensor);
  ASSERT_EQ(voltage.size(), 2);
  EXPECT_EQ(voltage[0].size(), 12);
  EXPECT_EQ(voltage[0].first(), QStringLiteral("1.5V"));
  EXPECT_EQ(voltage[1].first(), QStringLiteral("0.75V"));
  EXPECT_EQ(current.size(), 4);  // appended twice
  // The outer index is the module, 0 for 50 and 1 for 5; the inner one is the crest factor, 0 for
  // 3 and 1 for 6. These six names are rows 26 to 31.
  EXPECT_EQ(current[0][1], (QStringList{"500mA", "1A", "2.5A", "5A", "10A", "25A"}));
  EXPECT_EQ(current[1][0].size(), 9);
  EXPECT_EQ(current[1][1].first(), QStringLiteral("5mA"));
  ASSERT_EQ(sensor.size(), 2);
  EXPECT_EQ(sensor[0], (QStringList{"50mV", "100mV", "200mV", "500mV", "1V", "2V", "5V", "10V"}));
  EXPECT_EQ(sensor[1].last(), QStringLiteral("5V"));
}

}  // namespace range_tables_test_names
