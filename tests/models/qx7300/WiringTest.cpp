/*
 * Checks the wiring helpers on plain texts, with no instrument involved. A wiring text lists units
 * separated by commas, and each unit takes the next one, two or three elements. The tests go from
 * the table of possible texts to the sigma units within one text, then to the names shown for
 * them.
 */
#include <gtest/gtest.h>

#include "models/qx7300/Wiring.h"

namespace wiring_test_names {

using namespace qx7300;

namespace {

int ElementsOf(const QString& text) {
  int n = 0;
  for (const QString& t : text.split(QLatin1Char(','))) n += WiringElements(WiringCode(t));
  return n;
}

}  // namespace

// Order matters because a wiring is looked up by its position: at each place P1W2 comes first,
// then P1W3, P3W3, P3W4 and V3A3.
TEST(WiringTable, TextsForOneTwoAndThreeElements) {
  EXPECT_EQ(BuildWiringTable(1), QStringList{"P1W2"});
  EXPECT_EQ(BuildWiringTable(2), (QStringList{"P1W2,P1W2", "P1W3", "P3W3"}));
  EXPECT_EQ(BuildWiringTable(3), (QStringList{"P1W2,P1W2,P1W2", "P1W2,P1W3", "P1W2,P3W3",
                                              "P1W3,P1W2", "P3W3,P1W2", "P3W4", "V3A3"}));
}

// Each count follows from the three before it, a(n) = a(n-1) + 2a(n-2) + 2a(n-3), giving 1, 3, 7,
// 15, 35, 79. Duplicates are removed from a copy, so the size check still sees the full table.
TEST(WiringTable, SixElementsUseEverySixElementComposition) {
  const QStringList table = BuildWiringTable(6);
  ASSERT_FALSE(table.isEmpty());
  EXPECT_EQ(table.first(), QStringLiteral("P1W2,P1W2,P1W2,P1W2,P1W2,P1W2"));
  EXPECT_EQ(table.last(), QStringLiteral("V3A3,V3A3"));
  EXPECT_TRUE(table.contains(QStringLiteral("P3W4,P1W2,P1W3")));
  QStringList unique = table;
  EXPECT_EQ(unique.removeDuplicates(), 0);
  for (const QString& text : table) EXPECT_EQ(ElementsOf(text), 6) << text.toStdString();
  // Units of 1, 2, 2, 3, 3 elements summing to 6, in every order: 79 texts.
  EXPECT_EQ(table.size(), 79);
}

TEST(WiringTable, PositionOutsideTheTableHasNoText) {
  const QStringList table = BuildWiringTable(2);
  EXPECT_EQ(PresentWiringText(table, 1), QStringLiteral("P1W3"));
  EXPECT_EQ(PresentWiringText(table, 3), QString());
  EXPECT_EQ(PresentWiringText(table, -1), QString());
}

// P1W2 uses up element 0 but forms no sigma unit, so sigma A starts at element 1. ParseWiring
// gives one mask per sigma unit with bit e for element e: 0b1110 is elements 1 to 3.
TEST(WiringUnits, SigmaUnitsOfAWiringText) {
  const QString wiring = QStringLiteral("P1W2,P3W4,P1W3");
  EXPECT_EQ(GetSigmaFirstElements(wiring), (std::array<int, 3>{1, 4, -1}));
  const int expected[6] = {-1, 0, 0, 0, 1, 1};
  for (int e = 0; e < 6; ++e) EXPECT_EQ(GetSigmaOfElement(wiring, e), expected[e]) << e;
  EXPECT_EQ(GetSigmaFirstElements(QString()), (std::array<int, 3>{-1, -1, -1}));
  EXPECT_EQ(ParseWiring(QStringLiteral("P1W3,P3W4")), (std::array<int, 3>{0b11, 0b11100, 0}));
  EXPECT_EQ(ParseWiring(wiring), (std::array<int, 3>{0b1110, 0b110000, 0}));
}

// With six elements, indexes 0 to 5 are elements and 6 to 8 are sigma A to C.
TEST(WiringUnits, SigmaIndexResolvesToTheUnitsFirstElement) {
  const QString wiring = QStringLiteral("P1W2,P3W4,P1W3");
  int code = -1;
  EXPECT_EQ(GetElementRange(wiring, 6, 2, &code), 2);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(GetElementRange(wiring, 6, 6, &code), 1);   // sigma A
  EXPECT_EQ(code, 3);
  EXPECT_EQ(GetElementRange(wiring, 6, 7, &code), 4);   // sigma B
  EXPECT_EQ(code, 1);
  EXPECT_EQ(GetElementRange(wiring, 6, 8, &code), 6);   // no sigma C
  EXPECT_EQ(code, 1);
  EXPECT_EQ(GetElementRange(QStringLiteral("p3w4,v3a3"), 6, 7, &code), 3);  // any case
  EXPECT_EQ(code, 4);
}

// Each sigma name follows its unit's last element, while the plain list puts them at the end and
// keeps what the list already held.
TEST(WiringUnits, ElementAndSigmaNames) {
  QStringList names;
  GetWiringSigmaName(QStringLiteral("P3W4,P1W2,P1W3"), names, true);
  EXPECT_EQ(names, (QStringList{"1", "2", "3", "SIGMA", "4", "5", "6", "SIGMB"}));
  names.clear();
  GetWiringSigmaName(QStringLiteral("P3W4,P1W2,P1W3"), names, false);
  EXPECT_EQ(names.size(), 6);
  names = QStringList{"x"};
  GetElementSigmaNameList(5, names, true);
  EXPECT_EQ(names, (QStringList{"x", "1", "2", "3", "4", "5", "SIGMA", "SIGMB"}));
}

}  // namespace wiring_test_names
