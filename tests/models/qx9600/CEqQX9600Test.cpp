/*
 * Checks the answers the model object gives from its own fields, without an instrument: counts,
 * names, indexes, wiring groups, item texts and range lookups. Each test makes a fresh object,
 * sets option flags or element settings and reads the results, so no state passes between tests.
 * For wiring the order matters: the element count comes first, then the table is created from it,
 * and only then can a wiring be chosen as an index into that table.
 */
#include <gtest/gtest.h>

#include "models/qx9600/CEqQX9600.h"

namespace {

TEST(CEqQX9600, FreshObjectIsASevenElementInstrumentWithoutOptions) {
  CEqQX9600 eq;
  EXPECT_EQ(eq.GetElementNum(false), 7);
  // With sum groups the count is the seven elements plus the three groups.
  EXPECT_EQ(eq.GetElementNum(true), 10);
  EXPECT_EQ(eq.GetMotorNum(), 0);
  EXPECT_EQ(eq.GetAuxNum(), 0);
  EXPECT_FALSE(eq.IsHarmonicsEnable());
  EXPECT_EQ(eq.GetWavePointNum(), 2002);
  EXPECT_EQ(eq.GetSigmaNum(), 3);
  EXPECT_EQ(eq.GetFunctionIndex315(), 169);
  EXPECT_EQ(eq.GetFunctionIndex313(), 10000);
}

TEST(CEqQX9600, MotorAndAuxCountsFollowBothUnits) {
  CEqQX9600 eq;
  eq.OptMotor = eq.OptAux = true;
  EXPECT_EQ(eq.GetMotorNum(), 2);
  EXPECT_EQ(eq.GetAuxNum(), 4);
  eq.OptMotor2 = eq.OptAux2 = true;
  EXPECT_EQ(eq.GetMotorNum(), 4);
  EXPECT_EQ(eq.GetAuxNum(), 8);
  // The second unit's options count only on top of the first unit's, so here they add nothing.
  CEqQX9600 second;  // MTR2 alone
  second.OptMotor2 = second.OptAux2 = true;
  EXPECT_EQ(second.GetMotorNum(), 0);
  EXPECT_EQ(second.GetAuxNum(), 0);
}

TEST(CEqQX9600, MixedModulesDisableTheWiringPanelAndAreListed) {
  CEqQX9600 eq;
  eq.ElementNum = 2;
  eq.Input.Element[1].Module = qx9600::kModule5A;
  EXPECT_FALSE(eq.IsWiringPanelEnable());
  QStringList labels;
  EXPECT_TRUE(eq.GetCurrentRangeText(labels));
  EXPECT_EQ(labels, (QStringList{"30A", "5A"}));
  eq.Input.Element[1].Module = qx9600::kModule30A;
  EXPECT_TRUE(eq.IsWiringPanelEnable());
  // A single element has nothing to combine, so the panel stays off although no modules are mixed.
  eq.ElementNum = 1;
  EXPECT_FALSE(eq.IsWiringPanelEnable());
}

TEST(CEqQX9600, ModuleTypesAndChannels) {
  CEqQX9600 eq;
  EXPECT_EQ(eq.ConvertModuleType(531906), 5);
  EXPECT_EQ(eq.ConvertModuleType(50), 0);
  EXPECT_EQ(eq.GetModuleType(9), 0);
  EXPECT_EQ(eq.GetSensorIndex(7), -1);
  const int n = eq.GetElementNum(false);
  // With seven elements this is channel 19, which belongs to the second motor unit. It gives 0
  // until that option is set, then the channel number itself.
  EXPECT_EQ(eq.GetMotorChannel(2 * n + 5), 0);
  eq.OptMotor2 = true;
  EXPECT_EQ(eq.GetMotorChannel(2 * n + 5), 19);
  EXPECT_EQ(eq.GetMotorChannel(3), 3);
  EXPECT_EQ(eq.GetHarmFunctionIndex(QStringLiteral("k-FACTOR")), 9);
  EXPECT_EQ(eq.GetHarmFunctionIndex(QStringLiteral("Urms")), 0);
  EXPECT_EQ(eq.GetHarmFunctionName(12), "");
  EXPECT_EQ(eq.GetBasicFunctionName(16), "Phdf");
  EXPECT_EQ(eq.GetFunctionNameByIndex(139), 0x2000040);
  // 171 is the last function index, so 172 is the first without a name and gives 0.
  EXPECT_EQ(eq.GetFunctionNameByIndex(172), 0);
  EXPECT_EQ(eq.GetFunctionIndexByName(QStringLiteral("tsdate")), 169);
}

TEST(CEqQX9600, WiringTableFollowsTheElementCountAndNamesTheSumGroups) {
  CEqQX9600 eq;
  eq.ElementNum = 7;
  eq.CreateWiringTable();
  const QStringList table = eq.WiringTable();
  eq.Input.Wiring = static_cast<int>(table.indexOf(QStringLiteral("P1W3,P1W3,P3W4")));
  ASSERT_GE(eq.Input.Wiring, 0);
  int a = 0, b = 0, c = 0;
  eq.ParseWiring(&a, &b, &c);
  // Bit n stands for element index n: the first P1W3 takes elements 0 and 1 (0x03), the second 2
  // and 3 (0x0C), and P3W4 takes 4 to 6 (0x70).
  EXPECT_EQ(a, 0x03);
  EXPECT_EQ(b, 0x0C);
  EXPECT_EQ(c, 0x70);
  int kind = -1;
  EXPECT_EQ(eq.GetElementRange(9, &kind), 4);  // sum group C begins at element index 4
  EXPECT_EQ(kind, 3);
  EXPECT_EQ(eq.GetElementRange(2, &kind), 2);
  EXPECT_EQ(kind, 0);
  eq.Input.Wiring = 100000;  // a file's index beyond the table: no wiring
  EXPECT_EQ(eq.GetElementRange(7, &kind), 7);
  eq.ParseWiring(&a, &b, &c);
  EXPECT_EQ(a | b | c, 0);
  for (int n = 1; n <= 7; ++n) {
    eq.ElementNum = n;
    eq.CreateWiringTable();
    EXPECT_FALSE(eq.WiringTable().isEmpty()) << n;
  }
}

TEST(CEqQX9600, ItemCodecFollowsTheOptionsAndElementCount) {
  CEqQX9600 eq;
  eq.OptG5 = eq.OptDualHarmonics = true;
  eq.ElementNum = 4;
  // SIGMA becomes the first number after the elements, so it is 4 on a four-element instrument,
  // and DC becomes order 1.
  EXPECT_EQ(eq.ParseItem(QStringLiteral("UK,SIGMA,DC"), 0, false), (models::ItemCode{76, 4, 1}));
  // Function 124 is a motor value, so its text is empty until the motor option is set. The same
  // call then gives SPE,2.
  EXPECT_EQ(eq.FormatItem(0, 124, -1, 0), QString());
  eq.OptMotor = true;
  EXPECT_EQ(eq.FormatItem(0, 124, -1, 0), "SPE,2");
  QString options;
  eq.GetOptionText(QStringLiteral("MTR1,DA20,G5"), &options);
  // The option text has its own fixed order, whatever the order of the input.
  EXPECT_EQ(options, "G5,DA20,MTR1");
}

TEST(CEqQX9600, RangeLookupsUseTheElementsModuleAndCrestFactor) {
  CEqQX9600 eq;
  eq.Input.Element[2].Module = qx9600::kModuleCS;
  eq.Input.Element[2].SensorPreset = 6;
  eq.Input.CrestFactor = 6;
  // Starts as true so that the false below proves the lookup wrote the flag.
  bool external = true;
  const int row = eq.GetCurrentRangeByValue(8.33e-3f, &external, 0, 2);
  EXPECT_FALSE(external);
  EXPECT_EQ(qx9600::CurrentRow(row).groupFlags, 0x202);
  // The crest factor belongs to the whole input, so it also decides the highest voltage range of
  // element index 0.
  EXPECT_EQ(qx9600::VoltageRow(eq.GetVoltageRangeMax(0)).label, "500V");
  const int ext = eq.GetCurrentRangeByName(QStringLiteral("EXT,1.00E+00"), &external, 9, 0);
  EXPECT_TRUE(external);
  EXPECT_EQ(qx9600::CurrentRow(ext).label, "Ext 1V");
}

}  // namespace
