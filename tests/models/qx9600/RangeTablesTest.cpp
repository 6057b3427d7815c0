/*
 * Pins the contents of the voltage and current range tables and the lookups that turn a value, a
 * reply text or a crest factor into a row index. Current lookups also take an element description,
 * whose flags select the group of rows that may match. Most checks pass the returned index back
 * through the row accessors, so they compare labels and flags rather than positions.
 */
#include <gtest/gtest.h>

#include "models/qx9600/RangeTables.h"

namespace {

using qx9600::CurrentRow;
using qx9600::ElementInput;
using qx9600::VoltageRow;

TEST(Qx9600RangeTables, TablesHaveTheirRowsAndAutoRows) {
  // The sizes are asserted first, so a table of another length stops the test before fixed indexes
  // are read.
  ASSERT_EQ(qx9600::VoltageRangeTable().size(), 27u);
  ASSERT_EQ(qx9600::CurrentRangeTable().size(), 115u);
  EXPECT_EQ(VoltageRow(12).command, "AUTO");
  EXPECT_EQ(VoltageRow(12).label, "AUTO)");
  EXPECT_FLOAT_EQ(VoltageRow(12).value, 1000.0f);
  EXPECT_EQ(CurrentRow(7).groupFlags, 0x81);
  EXPECT_EQ(CurrentRow(113).groupFlags, 0x882);
  EXPECT_EQ(CurrentRow(19).label, "Ext 50mV");
  EXPECT_EQ(CurrentRow(19).number, "50");
  EXPECT_EQ(CurrentRow(19).unitCode, 6);
  EXPECT_EQ(CurrentRow(8).unitCode, 3);
  EXPECT_TRUE(CurrentRow(500).label.isEmpty());  // outside: the terminating row
  EXPECT_TRUE(VoltageRow(-1).label.isEmpty());
}

TEST(Qx9600RangeTables, CurrentValuesFindTheElementsGroup) {
  const ElementInput fiveAmp{qx9600::kModule5A, 0, 0};
  EXPECT_EQ(CurrentRow(qx9600::GetCurrentRangeByValue(3, fiveAmp, 0.3f, 0)).label, "500mA");  // first larger
  const int top = qx9600::GetCurrentRangeByValue(3, fiveAmp, 7.0f, 0);                       // the group's last
  EXPECT_EQ(CurrentRow(top).label, "5A");
  // 0x11 joins 0x10 for this module with 0x1 for crest factor 3, so the clamped row still belongs
  // to the element's own group.
  EXPECT_EQ(CurrentRow(top).groupFlags, 0x11);
  const ElementInput sensor{qx9600::kModuleCS, 0, 6};
  // A value equal to a range selects that range, not the next larger one.
  const int row = qx9600::GetCurrentRangeByValue(6, sensor, 8.33e-3f, 0);
  EXPECT_EQ(CurrentRow(row).label, "8.33mA");
  EXPECT_EQ(CurrentRow(row).groupFlags, 0x202);
}

TEST(Qx9600RangeTables, CurrentNamesReadTheSensorCaseFromTheText) {
  const ElementInput thirty{qx9600::kModule30A, 0, 0};
  // Starts at -1 so that the 1 checked below must come from the call.
  int external = -1;
  // The element's terminal is 0, yet the EXT prefix leads to the external group: 0x20 | 0x1 =
  // 0x21.
  const int row = qx9600::GetCurrentRangeByName(3, thirty, QStringLiteral("EXT,1.00E+00"), 9, &external);
  EXPECT_EQ(external, 1);
  EXPECT_EQ(CurrentRow(row).label, "Ext 1V");
  EXPECT_EQ(CurrentRow(row).groupFlags, 0x21);
  EXPECT_EQ(CurrentRow(qx9600::GetCurrentRangeByName(3, thirty, QStringLiteral("2E+0"), 0)).label, "2A");
}

TEST(Qx9600RangeTables, VoltageLookupsStayInTheCrestFactorsGroup) {
  EXPECT_EQ(VoltageRow(qx9600::GetVoltageRangeMax(6)).label, "500V");
  EXPECT_EQ(VoltageRow(qx9600::GetVoltageRangeMax(3)).label, "1000V");
  EXPECT_EQ(VoltageRow(qx9600::GetVoltageRangeMin(6)).label, "0.75V");
  EXPECT_EQ(qx9600::GetVoltageRangeByName(3, QStringLiteral("AUTO")), -1);  // names no range
  EXPECT_EQ(VoltageRow(qx9600::GetVoltageRangeByName(6, QStringLiteral("15.0E+00"))).label, "15V");
  // Row 12, AUTO, also holds 1000, but the lookup gives the fixed range at 11.
  EXPECT_EQ(qx9600::GetVoltageRangeByValue(3, 1000.0f), 11);
  EXPECT_EQ(qx9600::GetVoltageRangeByValue(3, 2.0f), 0);  // no such range: the first row
  EXPECT_EQ(CurrentRow(qx9600::GetCurrentRangeMax(3, true, true)).label, "5A");
  EXPECT_EQ(CurrentRow(qx9600::GetCurrentRangeMin(6, false, true)).label, "250mA");
}

// Crest factor 3 contributes 0x1 and 6 contributes 0x2. The sensor type counts for kModuleCS on
// terminal 0, while type 8 on terminal 2 leaves just 0x1.
TEST(Qx9600RangeTables, SensorFlagsFollowModuleTerminalAndSensorType) {
  struct Case {
    ElementInput e;
    int crest;
    int flags;
  } const cases[] = {
      {{qx9600::kModule30A, 0, 0}, 3, 0x1},  {{qx9600::kModule5A, 0, 0}, 3, 0x11},
      {{qx9600::kModule5A, 1, 0}, 6, 0x22},  {{qx9600::kModuleCS, 0, 4}, 3, 0x101},
      {{qx9600::kModuleCS, 0, 7}, 6, 0x402}, {{qx9600::kModuleCS, 0, 8}, 3, 0x801},
      {{qx9600::kModuleCS, 2, 8}, 3, 0x1},   {{531906, 0, 0}, 3, 0x1},
  };
  for (const Case& c : cases) EXPECT_EQ(qx9600::SensorFlags(c.e, c.crest), c.flags) << c.e.moduleCode;
}

}  // namespace
