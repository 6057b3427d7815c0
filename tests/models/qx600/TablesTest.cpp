// The QX600's static tables: ranges and their look-ups, the wiring table
// and its walks, the function table and the item codec.
#include <gtest/gtest.h>

#include <string>

#include "instrument/EquipmentFactory.h"
#include "instrument/FunctionListItem.h"
#include "instrument/ModelKinds.h"
#include "models/common/NumericFunctionLists.h"
#include "models/qx600/CEqQX600.h"
#include "models/qx600/FunctionTable.h"
#include "models/qx600/ItemTokens.h"
#include "models/qx600/RangeTables.h"
#include "models/qx600/RegisterQX600.h"
#include "models/qx600/Wiring.h"
#include "support/DriverTablesCheck.h"

namespace {

// Rows are pinned by position because the look-ups below return row indexes, so an inserted or
// moved row would change what they hand out. In the voltage table rows 0 to 7 hold one group of
// ranges, row 8 is its AUTO row, and the next group starts at row 9 with 7.5V.
TEST(Qx600Ranges, TablesHoldTheirGroupsTokensAndEndRows) {
  const auto& v = qx600::VoltageRangeTable();
  const auto& i = qx600::CurrentRangeTable();
  ASSERT_EQ(v.size(), 19u);
  ASSERT_EQ(i.size(), 35u);
  EXPECT_EQ(v[7].label, QStringLiteral("1000V"));
  EXPECT_EQ(v[7].command, QStringLiteral("1.0E+03"));
  EXPECT_EQ(v[8].groupFlags, 129);
  EXPECT_EQ(v[8].command, QStringLiteral("AUTO"));
  EXPECT_EQ(v[9].label, QStringLiteral("7.5V"));
  EXPECT_EQ(v[9].command, QStringLiteral("7.5E+00"));
  EXPECT_EQ(i[0].command, QStringLiteral("500.0E-03"));
  EXPECT_EQ(i[0].label, QStringLiteral("500mA"));
  EXPECT_EQ(i[6].command, QStringLiteral("40.0E+00"));
  // The external sensor ranges share the current table with the direct ones and start at row 8, so
  // one index covers both kinds and the label carries the "Ext".
  EXPECT_EQ(i[8].label, QStringLiteral("Ext 50mV"));
  EXPECT_EQ(i[8].groupFlags, 17);
  EXPECT_EQ(i[16].groupFlags, 145);
  EXPECT_EQ(i[20].number, QStringLiteral("2.5"));
  EXPECT_EQ(i[33].groupFlags, 146);
  EXPECT_EQ(i[34].groupFlags, 0);
  EXPECT_EQ(v[18].enableMask, 0xf);
}

// The crest factor picks the group and the result is an index into the whole table, not into the
// group: factor 3 gives rows 0 to 7, factor 6 gives rows 9 to 16.
TEST(Qx600Ranges, LookupsFollowTheCrestFactorAndSensorGroups) {
  CEqQX600 eq;
  eq.Input.CrestFactor = 3;
  EXPECT_EQ(eq.GetVoltageRangeMax(0), 7);
  EXPECT_EQ(eq.GetVoltageRangeMin(0), 0);
  eq.Input.CrestFactor = 6;
  EXPECT_EQ(eq.GetVoltageRangeMax(0), 16);
  EXPECT_EQ(eq.GetVoltageRangeMin(0), 9);
  EXPECT_EQ(eq.GetVoltageRangeByName(QStringLiteral("500")), 16);
  EXPECT_EQ(eq.GetVoltageRangeByName(QStringLiteral("AUTO")), -1);  // names no range
  eq.Input.CrestFactor = 3;
  // The first argument asks for the sensor group, but the option decides: with it the bounds are
  // rows 8 to 15, without it the same call falls back to the direct rows 0 to 6.
  eq.OptionEX = 1;
  EXPECT_EQ(eq.GetCurrentRangeMax(true, 0), 15);
  EXPECT_EQ(eq.GetCurrentRangeMin(true, 0), 8);
  eq.OptionEX = 0;
  EXPECT_EQ(eq.GetCurrentRangeMax(true, 0), 6);
  EXPECT_EQ(eq.GetCurrentRangeMin(true, 0), 0);
  bool external = false;
  // A value of 0.05 matches the 50mV sensor range in row 8 and sets the flag, while 0.3 with the
  // same arguments gives row 0, the direct 500mA range.
  EXPECT_EQ(eq.GetCurrentRangeByValue(0.05f, &external, 1, 0), 8);
  EXPECT_TRUE(external);
  EXPECT_EQ(eq.GetCurrentRangeByValue(0.3f, &external, 1, 0), 0);
  // The "EXT " prefix selects the sensor rows. It leaves the flag true, so the false expected at
  // the end shows that a later look-up by name clears it again.
  EXPECT_EQ(eq.GetCurrentRangeByName(QStringLiteral("EXT 100.0E-03"), &external, 9, 0), 9);
  EXPECT_TRUE(external);
  EXPECT_EQ(eq.GetCurrentRangeByName(QStringLiteral("AUTO"), &external, 0, 0), -1);
  EXPECT_EQ(eq.GetCurrentRangeByName(QStringLiteral("2.0E+00"), &external, 0, 0), 2);
  EXPECT_FALSE(external);
}

// A wiring text lists its units in element order, and their elements add up to the element count:
// "P1W2,P1W3" is one element plus two. Input.Wiring stores the row number, so the order of the
// rows matters as much as their texts.
TEST(Qx600Wiring, TablesPerElementCountAndTheirSigmaGroups) {
  EXPECT_EQ(qx600::CreateWiringTable(1), QStringList{QStringLiteral("P1W2")});
  EXPECT_EQ(qx600::CreateWiringTable(2), (QStringList{"P1W2,P1W2", "P1W3", "P3W3"}));
  EXPECT_EQ(qx600::CreateWiringTable(3), (QStringList{"P1W2,P1W2,P1W2", "P1W2,P1W3", "P1W2,P3W3", "P1W3,P1W2",
                                                      "P3W3,P1W2", "P3W4", "V3A3"}));
  CEqQX600 eq;
  // The table is built from ElementCount, so the count is set before CreateWiringTable(). Row 1
  // for two elements is "P1W3", a single sigma group that starts at element 0; groups that do not
  // exist read -1.
  eq.ElementCount = 2;
  eq.Input.Wiring = 1;
  eq.CreateWiringTable();
  EXPECT_EQ(eq.GetSigmaStartElements(), (std::array<int, 3>{0, -1, -1}));
  EXPECT_EQ(eq.GetElementWiringUnit(1), 0);
  // A P1W2 unit forms no sigma group, so element 0 gets -1 and the P3W3 after it is group 0, not
  // 1. For the same reason the group in the next check starts at element 1.
  EXPECT_EQ(qx600::WiringUnitOf(QStringLiteral("P1W2,P3W3"), 0), -1);
  EXPECT_EQ(qx600::WiringUnitOf(QStringLiteral("P1W2,P3W3"), 2), 0);
  EXPECT_EQ(qx600::SigmaStartElements(QStringLiteral("P1W2,P1W3")), (std::array<int, 3>{1, -1, -1}));
  eq.Input.Wiring = 7;  // a row outside the table: no wiring
  EXPECT_EQ(eq.PresentWiring(), QString());
}

// Code that holds a row number can use it in either table only while both have the same rows in
// the same order.
TEST(Qx600Functions, TableAndNumericListKeepTheirRows) {
  const auto table = qx600::FunctionTable();
  ASSERT_EQ(table.size(), 68u);
  const auto& list = qx600::NumericFunctionList();
  ASSERT_EQ(list.size(), 68u);
  // The list names the table's rows in the same positions; where the table
  // writes a symbol the list keeps its own spelling.
  for (const int row : {0, 5, 10, 23, 42, 53, 54, 66, 67})
    EXPECT_EQ(QString::fromUtf8(table[std::size_t(row)].name), QString::fromUtf8(list[std::size_t(row)].name)) << row;
  // Names are sampled, but the element and order flags are compared in all rows, since the list
  // states as two flags what the table states as one form.
  for (std::size_t r = 0; r < table.size(); ++r) {
    EXPECT_EQ(table[r].form != models::kFormNoElement, list[r].takesElement) << r;
    EXPECT_EQ(table[r].form == models::kFormElementOrder, list[r].takesOrder) << r;
  }
  EXPECT_EQ(qx600::FunctionRowByToken(QStringLiteral("TIME")), 23);
  EXPECT_EQ(qx600::FunctionRowByToken(QStringLiteral("LAMBDAK")), 47);
}

// The driver registers its layouts and its list (function table 2) with
// its model objects.
TEST(Qx600Functions, TheDriverRegistersItsTables) {
  // Registration is program-wide, so the drivers are cleared at the end to keep them out of later
  // tests.
  RegisterQX600Driver();
  ExpectDriverTables({modelkind::QX600, modelkind::QX600E}, 2, qx600::NumericFunctionList());
  ClearModelDrivers();
}

// Item codes are function row, element and order. Elements count from 0, with the element count
// itself, 3 here, standing for SIGMA. Order 0 is TOT, 1 is DC and harmonic n is n + 1.
TEST(Qx600Items, CodecReadsAndWritesItemTexts) {
  qx600::ItemContext c;
  c.elementCount = 3;
  c.harmonics = true;
  const struct {
    const char* text;
    int list;
    models::ItemCode code;
  } reads[] = {
      {"URMS,1,3", 0, {42, 0, 4}},
      {"URMS,SIGMA,TOT", 0, {0, 3, 0}},
      {"P,2,DC", 0, {44, 1, 1}},
      {"NONE", 0, {-1, -1, -1}},
      {"ETA1", 0, {32, -1, 0}},
      {"PHI_U1U2", 0, {57, 3, 0}},
      {"XYZ,1", 0, {-1, 0, 0}},
      {"PHIU,2", 1, {7, 1, 0}},
      {"LAMB,1", 2, {5, 0, 0}},
  };
  // An order other than TOT moves a function to its harmonic row: "URMS,1,3" becomes row 42,
  // element 0, order 4, while "URMS,SIGMA,TOT" stays on row 0. An unknown name loses only its
  // function, whereas NONE sets all three to -1. Rows count within the given list, so PHIU is row
  // 7 of list 1.
  for (const auto& r : reads) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(qx600::ParseItemToken(QString::fromLatin1(r.text), r.list, false, c), r.code);
  }
  // Order -1 leaves the order out of the text. Row 42 writes UK although URMS with an order also
  // reads as row 42, so a text need not come back as it was written.
  EXPECT_EQ(qx600::FormatItemToken(0, 10, 2, -1, c), QStringLiteral("P,3"));
  EXPECT_EQ(qx600::FormatItemToken(0, 42, 0, 4, c), QStringLiteral("UK,1,3"));
  EXPECT_EQ(qx600::FormatItemToken(0, 0, 3, 0, c), QStringLiteral("URMS,SIGMA,TOT"));
  EXPECT_EQ(qx600::FormatItemToken(0, 33, 0, 0, c), QStringLiteral("ETA2"));
  EXPECT_EQ(qx600::FormatItemToken(0, -1, 0, 0, c), QStringLiteral("NONE"));
  EXPECT_EQ(qx600::FormatItemToken(0, 66, 0, -1, c), QStringLiteral("NONE"));  // Urange is never an item
  // A row beyond the table gives an empty text, which differs from the NONE written for row -1.
  EXPECT_EQ(qx600::FormatItemToken(0, 99, 0, -1, c), QString());
  // A harmonic row without G5, a delta row without DT: no token, no text.
  c.harmonics = false;
  EXPECT_EQ(qx600::FormatItemToken(0, 42, 0, 4, c), QString());
  EXPECT_EQ(qx600::FormatItemToken(0, 62, 0, -1, c), QString());
  EXPECT_EQ(qx600::ParseItemToken(QStringLiteral("UK,1,3"), 0, false, c).function, -1);
}

// Without options the list ends with F8 at row 41. The second call adds six rows, with delta rows
// from 42 on and Irange last at 47.
TEST(Qx600Lists, TheFunctionListFollowsTheOptionsAndTheDeltaSettings) {
  CEqQX600 eq;
  std::vector<FunctionListItem> list;
  eq.GetFunctionList(list, 32, 0);
  ASSERT_EQ(list.size(), 42u);
  EXPECT_EQ(list.back().name, QStringLiteral("F8"));
  eq.OptionDT = true;
  eq.MeasureCalc.DeltaMode = 3;
  eq.MeasureCalc.DeltaTypeA = 1;
  eq.MeasureCalc.Functions[0].Unit = QStringLiteral("kW");
  list.clear();
  eq.GetFunctionList(list, 32, 1);
  ASSERT_EQ(list.size(), 48u);
  // The eight user functions fill rows 34 to 41, so row 34 shows the unit set for Functions[0].
  EXPECT_EQ(list[34].unit, QStringLiteral("kW"));
  EXPECT_EQ(list[43].name, QStringLiteral("⊿F2rmn"));
  EXPECT_EQ(list[43].unit, QStringLiteral("A"));
  EXPECT_EQ(list[47].name, QStringLiteral("Irange"));
  QStringList names;
  eq.Input.Wiring = 1;  // "P1W2,P1W3"
  eq.GetWiringSigmaName(names, true);
  EXPECT_EQ(names, (QStringList{"1", "2", "3", "SIGMA"}));
}

// A default object has three elements, so E4 still names the sigma group and E5 is the first one
// refused. Function indexes run from 0 to 7.
TEST(Qx600UserFunctions, ExpressionsAreCheckedAgainstTheModelsNamesAndLimits) {
  const CEqQX600 eq;
  const struct {
    int index;
    const char* text;
    bool valid;
  } cases[] = {
      {0, "URMS(E1)*IRMS(E1)", true},
      {7, "P(E1)+P(E2)+P(E3)", true},
      {0, "UK(E1,OR3)", true},
      {0, "URMS(E5)", false},   // three elements and one sigma group
      {0, "UK(E1,OR51)", false},  // orders up to 50
      {0, "XYZ(E1)", false},
      {8, "URMS(E1)", false},   // eight functions
      {-1, "URMS(E1)", false},
  };
  for (const auto& c : cases) EXPECT_EQ(eq.CheckUserFunction(c.index, QString::fromLatin1(c.text)), c.valid) << c.text;
  // Digits name no function, element or order, so none of the reasons in the table above explains
  // this refusal; it is the length that is tested.
  EXPECT_FALSE(eq.CheckUserFunction(0, QString(61, QLatin1Char('1'))));
}

}  // namespace
