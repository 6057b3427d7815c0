/*
 * Checks the wiring and option-text helpers on plain strings, with no instrument or simulator.
 */
#include <gtest/gtest.h>

#include "models/qx9600/OptionText.h"
#include "models/qx9600/Wiring.h"

namespace {

TEST(Qx9600Wiring, TableListsEveryCombinationOfTheElementCount) {
  EXPECT_EQ(qx9600::CreateWiringTable(1), QStringList{"P1W2"});
  EXPECT_EQ(qx9600::CreateWiringTable(2), (QStringList{"P1W2,P1W2", "P1W3", "P3W3"}));
  EXPECT_EQ(qx9600::CreateWiringTable(3), (QStringList{"P1W2,P1W2,P1W2", "P1W2,P1W3", "P1W2,P3W3", "P1W3,P1W2",
                                                       "P3W3,P1W2", "P3W4", "V3A3"}));
  EXPECT_TRUE(qx9600::CreateWiringTable(0).isEmpty());
  // Every entry of a larger count uses exactly its elements, none twice.
  for (int n = 4; n <= 7; ++n) {
    const QStringList table = qx9600::CreateWiringTable(n);
    // removeDuplicates returns how many entries it dropped and edits in place, hence the copy of
    // the const table.
    EXPECT_EQ(QStringList(table).removeDuplicates(), 0);
    for (const QString& wiring : table) {
      int used = 0;
      // For n = 4, "P3W4,P1W2" adds 3 + 1.
      for (const QString& unit : wiring.split(QLatin1Char(','))) used += qx9600::WiringElements(qx9600::WiringKind(unit));
      EXPECT_EQ(used, n) << wiring.toStdString();
    }
  }
}

TEST(Qx9600Wiring, SumGroupsAreTheUnitsOfSeveralElements) {
  const qx9600::SigmaMasks m = qx9600::ParseWiring(QStringLiteral("P1W3,P1W3,P3W4"));
  // Bit 0 is the first element: the two P1W3 units take bits 0-1 and 2-3, P3W4 bits 4-6.
  EXPECT_EQ(m.a, 0x03);
  EXPECT_EQ(m.b, 0x0C);
  EXPECT_EQ(m.c, 0x70);
  const qx9600::SigmaMasks single = qx9600::ParseWiring(QStringLiteral("P1W2,P3W4,P1W2"));
  // P1W2 covers one element, so it forms no group but still shifts the next unit up a bit.
  EXPECT_EQ(single.a, 0x0E);
  EXPECT_EQ(single.b, 0);
  const qx9600::SigmaUnit b = qx9600::SigmaUnitOf(QStringLiteral("P1W2,P3W3,V3A3"), 1);
  // Index 1 is the second group, V3A3; firstElement counts from zero, after 1 + 2 elements.
  EXPECT_EQ(b.firstElement, 3);
  EXPECT_EQ(b.kind, 4);
  // Only P3W3 is a group here, so index 1 finds none.
  EXPECT_EQ(qx9600::SigmaUnitOf(QStringLiteral("P1W2,P3W3"), 1).firstElement, -1);
}

TEST(Qx9600OptionText, KeepsKnownCodesInTheirOwnOrder) {
  EXPECT_EQ(qx9600::GetOptionText(QStringLiteral("MTR1,DA20,G5")), "G5,DA20,MTR1");
  EXPECT_EQ(qx9600::GetOptionText(QString()), "");
  // A known code is found even inside a longer word; unknown text is dropped.
  EXPECT_EQ(qx9600::GetOptionText(QStringLiteral("XG6X,ZZ")), "G6");
  EXPECT_EQ(qx9600::GetOptionText(QStringLiteral("MTR2,MTR1,DS")), "MTR1,MTR2");
}

}  // namespace
