/*
 * Checks the conversion between item texts such as "URMS,1,5" and triples of function row, element
 * index and order index, in both directions. Both directions take an ItemContext from Context(),
 * because element count and options decide which texts and rows exist. Further tests look up
 * positions in the D/A and event lists, which have their own numbering or gaps, and compare the
 * numeric function list with the function table row by row. The last test registers the driver's
 * tables and clears the registration afterwards.
 */
#include <gtest/gtest.h>

#include "instrument/EquipmentFactory.h"
#include "instrument/ModelKinds.h"
#include "models/common/NumericFunctionLists.h"
#include "models/qx9600/FunctionTable.h"
#include "models/qx9600/ItemTokens.h"
#include "models/qx9600/RegisterQX9600.h"
#include "support/DriverTablesCheck.h"

namespace {

using models::ItemCode;
using qx9600::ItemContext;

// The flag switches motor and aux together, while the second motor and aux options keep their
// defaults.
ItemContext Context(int elements, bool motor = false) {
  ItemContext c;
  c.elementCount = elements;
  c.options.harmonics = true;
  c.options.dualHarmonics = true;
  c.options.delta = true;
  c.options.motor = motor;
  c.options.aux = motor;
  return c;
}

TEST(Qx9600ItemTokens, ParsesItemTextsIntoTriples) {
  struct Case {
    const char* text;
    int elements;
    bool motor;
    // Elements count from 0, with SIGMA at the element count and SIGMB one above it: 4 and 5 for
    // four elements, 7 and 8 for seven. Order index 0 is TOT, 1 is DC and n + 1 is order n, so
    // order 5 becomes 6.
    ItemCode expected;
  } const cases[] = {
      {"URMS,1", 7, false, {0, 0, 0}},
      {"URMS,1,5", 7, false, {76, 0, 6}},  // an order makes the harmonic row
      {"UK,SIGMA,DC", 4, false, {76, 4, 1}},
      {"URMS,SIGMB", 7, false, {0, 8, 0}},
      {"NONE", 7, false, {-1, -1, -1}},
      {"SPE,2", 7, true, {124, -1, 0}},
      {"SPE,2", 7, false, {-1, -1, 0}},  // no motor option: no function
      {"urms,1", 7, false, {-1, 0, 0}},  // tokens compare exactly
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qx9600::ParseItemToken(QString::fromUtf8(c.text), qx9600::kNormalItems, false,
                                     Context(c.elements, c.motor)),
              c.expected)
        << c.text;
  }
}

TEST(Qx9600ItemTokens, FormatsTriplesAsTheInstrumentWritesThem) {
  EXPECT_EQ(qx9600::FormatItemToken(0, 124, -1, 0, Context(7, true)), "SPE,2");
  EXPECT_EQ(qx9600::FormatItemToken(0, 124, -1, 0, Context(7, false)), QString());
  // Order index -1 leaves the order field out of the text.
  EXPECT_EQ(qx9600::FormatItemToken(0, 0, 4, -1, Context(4)), "URMS,SIGMA");
  EXPECT_EQ(qx9600::FormatItemToken(0, 76, 0, 0, Context(7)), "UK,1,TOT");
  EXPECT_EQ(qx9600::FormatItemToken(0, 76, 0, 1, Context(7)), "UK,1,DC");
  EXPECT_EQ(qx9600::FormatItemToken(0, 76, 0, 501, Context(7)), "UK,1,500");
  EXPECT_EQ(qx9600::FormatItemToken(0, -1, 0, 0, Context(7)), "NONE");
  EXPECT_EQ(qx9600::FormatItemToken(0, 169, 0, 0, Context(7)), "TSD");  // no element field
  EXPECT_EQ(qx9600::FormatItemToken(0, 0, 8, -1, Context(7)), "URMS,SIGMB");
}

TEST(Qx9600ItemTokens, OrderBeyondTheOrderListHasNoText) {
  EXPECT_EQ(qx9600::FormatItemToken(0, 76, 0, 502, Context(7)), QString());
  ItemContext low = Context(7);
  // With a limit of 50 the last valid index is 51, which is order 50; index 52 has no text.
  low.maxHarmonicOrder = 50;
  EXPECT_EQ(qx9600::FormatItemToken(0, 76, 0, 52, low), QString());
  EXPECT_EQ(qx9600::FormatItemToken(0, 76, 0, 51, low), "UK,1,50");
}

TEST(Qx9600ItemTokens, ParseAndFormatAgreeForEveryAllowedRow) {
  const ItemContext all = [] {
    ItemContext c = Context(7, true);
    c.options.motor2 = c.options.aux2 = true;
    return c;
  }();
  const auto table = qx9600::FunctionTable();
  for (int row = 0; row < static_cast<int>(table.size()); ++row) {
    // Index 3 is order 2. A row without an order must get -1, since a text such as "URMS,3,2"
    // would parse to row 76 instead of row 0.
    const int order = table[row].form == models::kFormElementOrder ? 3 : -1;
    const QString text = qx9600::FormatItemToken(0, row, 2, order, all);
    const ItemCode back = qx9600::ParseItemToken(text, 0, false, all);
    // Only the function is compared, because a row without an element field cannot give element 2
    // back.
    EXPECT_EQ(back.function, row) << text.toStdString();
  }
}

TEST(Qx9600ItemTokens, BarItemsNeverParse) {
  EXPECT_EQ(qx9600::ParseItemToken(QStringLiteral("U,1"), qx9600::kBarItems, false, Context(7)).function, -1);
  // Row numbers belong to their list: 5 is PF among the bar items but UFND among the D/A items.
  EXPECT_EQ(qx9600::FormatItemToken(qx9600::kBarItems, 5, 0, 3, Context(7)), "PF,1,2");
}

TEST(Qx9600ItemTokens, DaPositionsCountOnlyTheRowsTheOptionsAllow) {
  const ItemContext bare = Context(7, false);
  const ItemContext motor = Context(7, true);
  EXPECT_EQ(qx9600::FindFunctionIndex(QStringLiteral("AUX1"), qx9600::kDaItems, false, bare.options), -1);
  // 143 rows lie before AUX1; without MTR2, its ten motor rows and EAM3U,
  // EAM3I are not counted.
  const int aux1 = qx9600::FindFunctionIndex(QStringLiteral("AUX1"), qx9600::kDaItems, false, motor.options);
  EXPECT_EQ(aux1, 143 - 10 - 2);
  // The way back needs the same options, as they decide which rows are counted.
  EXPECT_EQ(qx9600::GetFunctionToken(aux1, qx9600::kDaItems, motor.options), "AUX1");
  EXPECT_EQ(qx9600::FindFunctionIndex(QStringLiteral("URMS"), qx9600::kDaItems, false, bare.options), 0);
  EXPECT_EQ(qx9600::FindFunctionIndex(QStringLiteral("UFND"), qx9600::kDaItems, false, bare.options), 5);
}

TEST(Qx9600ItemTokens, EventItemsAreFunctionTableRowsWithoutEventsRangesAndStamps) {
  const ItemContext c = Context(7);
  EXPECT_EQ(qx9600::FindFunctionIndex(QStringLiteral("UK"), qx9600::kEventItems, false, c.options), 76);
  EXPECT_EQ(qx9600::FindFunctionIndex(QStringLiteral("EV1"), qx9600::kEventItems, false, c.options), -1);
  EXPECT_EQ(qx9600::FindFunctionIndex(QStringLiteral("RNGU"), qx9600::kEventItems, false, c.options), -1);
  EXPECT_EQ(qx9600::GetFunctionToken(169, qx9600::kEventItems, c.options), "");
}

// The item pages' list is the function table as the tree names its rows.
TEST(Qx9600FunctionTable, NumericListFollowsTheTableRowForRow) {
  const auto table = qx9600::FunctionTable();
  const auto& list = qx9600::NumericFunctionList();
  // Both sizes are asserted first, because the loop indexes the list by the table's size.
  ASSERT_EQ(list.size(), table.size());
  ASSERT_EQ(table.size(), 172u);
  for (std::size_t k = 0; k < table.size(); ++k) {
    const char* tree = qx9600::FunctionTreeName(static_cast<int>(k));
    EXPECT_STREQ(list[k].name, tree != nullptr ? tree : table[k].name) << k;
    EXPECT_EQ(list[k].takesElement, table[k].form != models::kFormNoElement) << k;
    EXPECT_EQ(list[k].takesOrder, table[k].form == models::kFormElementOrder) << k;
  }
  // Fixed rows are checked as well, since the loop would also pass if both lists had shifted
  // alike.
  EXPECT_STREQ(list[13].name, "PF");
  EXPECT_STREQ(list[41].name, "qm");
  EXPECT_STREQ(table[169].name, "TSDate");
  EXPECT_STREQ(table[171].token, "TSS");
}

// The driver registers its layout and its list (function table 4) with its
// model object.
TEST(Qx9600FunctionTable, TheDriverRegistersItsTables) {
  RegisterQX9600Driver();
  ExpectDriverTables({modelkind::QX9600}, 4, qx9600::NumericFunctionList());
  ClearModelDrivers();
}

}  // namespace
