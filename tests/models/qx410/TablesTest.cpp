// The QX410 family's range tables, look-ups, function table and item codec.
#include <gtest/gtest.h>

#include "instrument/EquipmentFactory.h"
#include "instrument/ModelKinds.h"
#include "models/common/GroupReply.h"
#include "models/common/NumericFunctionLists.h"
#include "models/qx410/FunctionTable.h"
#include "models/qx410/ItemTokens.h"
#include "models/qx410/RangeTables.h"
#include "models/qx410/RegisterQX410.h"
#include "support/DriverTablesCheck.h"
#include "support/TestLog.h"

namespace {

using qx410::RangeSelect;

// Fields not set here keep the defaults of RangeSelect, so a test that restricts the allowed
// ranges has to set configured and the bit masks afterwards.
RangeSelect Select(int modelBit, int crestFactor, int ex = 0) {
  RangeSelect s;
  s.modelBit = modelBit;
  s.crestFactor = crestFactor;
  s.optionEX = ex;
  return s;
}

// The bounds are row numbers in one current table that holds all groups, and within a group a
// higher row is a larger range. At crest factor 6 the rows lie 23 further on and stand for half
// the value: row 0 is 5 mA and row 23 is 2.5 mA, row 11 is 20 A and row 34 is 10 A. With external
// set, the sensor option picks the group instead of the direct current rows.
TEST(Qx410Ranges, BoundsFollowModelCrestFactorAndSensorOption) {
  const struct {
    RangeSelect select;
    bool external;
    int max, min;
  } cases[] = {
      {Select(qx410::kBitQX410HC, 3), false, 12, 7},  // 40A, 1A
      {Select(qx410::kBitQX410, 3), false, 11, 0},    // 20A, 5mA
      {Select(qx410::kBitQX410, 6), false, 34, 23},   // 10A, 2.5mA
      {Select(qx410::kBitQX423, 6), false, 34, 29},   // 10A, 250mA
      {Select(qx410::kBitQX410, 6, 1), true, 45, 43},  // Ext 5V, Ext 1.25V
      {Select(qx410::kBitQX410, 6, 2), true, 42, 37},  // Ext 1V, Ext 25mV
      {Select(qx410::kBitQX410, 4), false, -1, 0},     // no crest-factor group
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "model " << c.select.modelBit << " cf " << c.select.crestFactor);
    EXPECT_EQ(qx410::CurrentRangeMax(c.select, c.external), c.max);
    EXPECT_EQ(qx410::CurrentRangeMin(c.select, c.external), c.min);
  }
  // Voltage rows have their own numbering. The crest factor 6 group starts at row 7 with 7.5 V,
  // which puts 75 V, the fourth name of that group, at row 10.
  EXPECT_EQ(qx410::VoltageRangeMax(Select(qx410::kBitQX410, 3)), 5);
  EXPECT_EQ(qx410::VoltageRangeMin(Select(qx410::kBitQX410, 6)), 7);
}

// Once configured is set, the bounds are the highest and lowest allowed rows of the group. An
// empty mask gives a maximum of -1 and a minimum of 0, the same pair as a crest factor without a
// group, so a loop from minimum to maximum runs zero times.
TEST(Qx410Ranges, ValidRangeConfigurationLimitsTheBounds) {
  RangeSelect s = Select(qx410::kBitQX410, 3);
  s.configured = true;
  // Bit k stands for row k in this group: bits 1 to 6 are set, so the minimum becomes 1 and the
  // maximum 6.
  s.currentBits = 0b0000'0111'1110;  // 10mA to 0.5A allowed
  EXPECT_EQ(qx410::CurrentRangeMax(s, false), 6);
  EXPECT_EQ(qx410::CurrentRangeMin(s, false), 1);
  s.currentBits = 0;  // nothing allowed
  EXPECT_EQ(qx410::CurrentRangeMax(s, false), -1);
  EXPECT_EQ(qx410::CurrentRangeMin(s, false), 0);
  s.voltageBits = 0;
  EXPECT_EQ(qx410::VoltageRangeMax(s), -1);
  EXPECT_EQ(qx410::VoltageRangeMin(s), 0);
}

TEST(Qx410Ranges, NamesAndValuesFindOnlyTheirGroup) {
  bool external = false;
  // The EXT prefix selects the sensor rows and is reported through the flag. Ext 50 mV at crest
  // factor 3 is row 14, 23 rows before its Ext 25 mV counterpart at row 37.
  EXPECT_EQ(qx410::CurrentRangeByName(Select(qx410::kBitQX410, 3, 2), "EXT,50.0E-03", &external, 9), 14);
  EXPECT_TRUE(external);
  // A bare number means a direct current, even with a sensor option fitted. Row 7 is 1 A, so 2 A
  // is row 8 and 5 A is row 9. The flag is still true from the call above, so this also checks
  // that it is written back to false.
  EXPECT_EQ(qx410::CurrentRangeByName(Select(qx410::kBitQX410, 3, 2), "5", &external, 9), 9);
  EXPECT_FALSE(external);
  EXPECT_EQ(qx410::CurrentRangeByName(Select(qx410::kBitQX410, 3), "AUTO", &external, 0), -1);  // names no range
  // The crest factor 6 group ends at 300 V, so 600 V has no match there and the look-up by value
  // returns 0, whereas a name without a range gives -1.
  EXPECT_EQ(qx410::VoltageRangeByValue(Select(qx410::kBitQX410, 6), 600.0f), 0);
  EXPECT_EQ(qx410::VoltageRangeByValue(Select(qx410::kBitQX410, 6), 75.0f), 10);
  EXPECT_EQ(qx410::VoltageRangeByName(Select(qx410::kBitQX410, 3), "150"), 3);
  // Here the external flag is an input: the same 5.0 means a 5 V sensor range, row 21, and not the
  // 5 A of row 9.
  EXPECT_EQ(qx410::CurrentRangeByValue(Select(qx410::kBitQX410, 3, 1), 5.0f, true), 21);
}

TEST(Qx410Ranges, NameListsPerCrestFactor) {
  QList<QStringList> voltage, sensor;
  QList<QList<QStringList>> current;
  qx410::RangeNameLists(qx410::kBitQX410HC, 1, voltage, current, sensor);
  // Index 0 of the voltage and sensor lists is crest factor 3 and index 1 is crest factor 6, hence
  // names from 7.5 V up.
  EXPECT_EQ(voltage[1], (QStringList{"7.5V", "15V", "30V", "75V", "150V", "300V"}));
  ASSERT_EQ(current.size(), 2);
  EXPECT_EQ(current[0][0], (QStringList{"1A", "2A", "5A", "10A", "20A", "40A"}));
  EXPECT_TRUE(current[1][0].isEmpty());
  EXPECT_EQ(sensor[0], (QStringList{"2.5V", "5V", "10V"}));
}

TEST(Qx410Functions, NumericListIsTheTablesProjection) {
  const auto& list = qx410::NumericFunctionList();
  // This has to stop the test on failure, because the loop and the fixed indices below rely on 47
  // rows.
  ASSERT_EQ(list.size(), 47u);
  const auto table = qx410::FunctionTable();
  for (std::size_t k = 0; k < list.size(); ++k) {
    // Row 28 is left out of the comparison with the table because its list name is checked by
    // itself below.
    if (k == 28) continue;
    EXPECT_STREQ(list[k].name, table[k].name) << k;
  }
  EXPECT_STREQ(list[28].name, "Time");
  EXPECT_FALSE(list[6].takesElement);
  EXPECT_FALSE(list[27].takesElement);
  EXPECT_TRUE(list[35].takesOrder);
  EXPECT_FALSE(list[45].takesOrder);
}

// The drivers register the family's layouts and its list (function table 3,
// the base's) with their model objects.
TEST(Qx410Functions, TheDriversRegisterTheFamilysTables) {
  RegisterQX410Driver();
  using namespace modelkind;
  ExpectDriverTables({QX410, QX410HC, QX422, QX423, QX410E, QX410EH, QX422E, QX423E}, 3, qx410::NumericFunctionList());
  // Registration is global, so it is undone here to keep later tests from finding these drivers.
  ClearModelDrivers();
}

// Function numbers depend on the kind: MATH is 27 for kind 32 but 15 for kind 3. Elements count
// from 0 and are written from 1, with 3 as SIGMA. Order 0 is written as TOT, 50 is the highest
// order accepted, and an order given to a function that takes none is dropped, as in LAMB,1.
// Function -1 is NONE, while other numbers outside the table give an empty text.
TEST(Qx410Items, FormatsAndParsesItemTexts) {
  const struct {
    int kind, function, element, order;
    const char* text;
  } formats[] = {{32, 17, 0, 3, "LAMB,1"},     {32, 1, 3, -1, "URMS,SIGMA"}, {32, -1, 0, 0, "NONE"},
                 {32, 35, 2, 0, "UK,3,TOT"}, {32, 35, 0, 50, "UK,1,50"},    {32, 35, 0, 51, ""},
                 {32, 27, 0, 0, "MATH"},       {32, 14, 0, 0, "P,1"},       {32, 999, 0, 0, ""},  {32, -2, 0, 0, ""},       {3, 15, 0, 0, "MATH"},         {3, 0, 1, -1, "U,2"}};
  for (const auto& f : formats)
    EXPECT_EQ(qx410::FormatItemToken(f.kind, f.function, f.element, f.order), QString(f.text)) << f.text;

  // Parsing reverses the numbering, so UK,SIGMA,5 becomes function 35, element 3, order 5. Parts
  // that the function does not take come back as 0, except that NONE has element -1.
  const struct {
    const char* text;
    int kind, function, element, order;
  } parses[] = {{"UK,SIGMA,5", 32, 35, 3, 5}, {"MATH", 32, 27, 0, 0},    {"NONE", 32, -1, -1, 0},
                {"LAMB,2", 32, 17, 1, 0},     {"P,1,TOT", 64, 2, 0, 0},
                {"WHP,1", 3, 10, 0, 0}};
  for (const auto& p : parses) {
    const qx410::ParsedItem item = qx410::ParseItemToken(p.text, p.kind);
    EXPECT_EQ(item.function, p.function) << p.text;
    EXPECT_EQ(item.element, p.element) << p.text;
    EXPECT_EQ(item.order, p.order) << p.text;
  }
}

// A garbled item (a token of no row, nothing, "NAN" or "INF" as the token,
// an element or order that is no number) is refused, never read as the
// first row or as no element: the query fails and the record keeps its
// item. An unknown token is logged.
TEST(Qx410Items, AGarbledItemIsRefusedAndAnUnknownTokenLogged) {
  testlog::Start();
  // The log may already hold such lines, so the check below compares against this count.
  const int logged = testlog::Count(QStringLiteral("Unknown Item"));
  EXPECT_THROW(qx410::ParseItemToken("XYZ,1", 32), groups::ReplyRangeError);
  qx410::ParseItemToken("NONE", 32);
  qx410::ParseItemToken("LAMB,2", 32);
  // Three items were parsed but only one line is added: NONE and LAMB,2 are known tokens and must
  // not be logged.
  EXPECT_EQ(testlog::Count(QStringLiteral("Unknown Item")), logged + 1);
  EXPECT_GE(testlog::Count(QStringLiteral("XYZ,1")), 1);
  // Each part garbled in turn.
  for (const char* garbled : {"NAN,NAN,NAN", "INF,-INF,INF", ",1", "LAMB,NAN", "LAMB,", "P,1,INF", "P,1,QZXW"})
    EXPECT_THROW(qx410::ParseItemToken(QString::fromLatin1(garbled), 64 | 32), groups::ReplyRangeError) << garbled;
}

TEST(Qx410Items, DisplayItemsCountWithinTheirArea) {
  // Area c (4): U, I, P, Uppeak... ; "WH" is the 9th row of that area.
  EXPECT_EQ(qx410::DisplayItemIndex("WH", false, 4), 9);
  // The token look-up is the inverse of the index look-up only when both get the same flag and
  // area.
  EXPECT_EQ(qx410::DisplayItemToken(9, false, 4), QString("WH"));
  EXPECT_EQ(qx410::DisplayItemIndex("NONE", false, 16), 18);
  EXPECT_EQ(qx410::DisplayItemToken(18, false, 16), QString("NONE"));
  EXPECT_EQ(qx410::DisplayItemIndex("ORD", true, 1), 3);
  // An index without a row gives an empty text.
  EXPECT_EQ(qx410::DisplayItemToken(40, false, 0), QString());
}

}  // namespace
