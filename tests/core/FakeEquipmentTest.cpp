// The scripted model object that the tests above the instrument layer
// stand on: what it logs, answers and keeps.
#include <gtest/gtest.h>

#include "base/CQxException.h"
#include "support/FakeEquipment.h"

namespace {

// Scripts a FakeEquipment, calls it through the ordinary equipment methods and compares what it
// returned, what it wrote into the caller's struct and what it logged. Answers, results and throws
// have to be scripted before the call they are meant for. A call that is set to fail or throw is
// still logged, and the log keeps the order of the calls.
TEST(FakeEquipment, GetsAnswerByElementKeepingTheCallersKeysAndEveryCallIsLogged) {
  FakeEquipment eq(QStringLiteral("eq1"));
  RangeParam every, second;
  every.Mask = 0x7F;
  every.VoltageRange = 1;
  second.VoltageRange = 2;
  eq.Answer(every);
  // Bound to element 2, so element 1 further down still gets the answer given without an element.
  eq.Answer(second, 2);
  RangeGroup group;
  group.FieldMask = 0x1;
  group.ElementNumber = 3;
  group.VoltageRange = 9;
  // This answer carries element 3 but also serves the request for element 1 below; only the
  // voltage range is copied over.
  eq.Answer(group);

  RangeParam r;
  r.Mask = 0x80;
  EXPECT_EQ(0, eq.GetRangeParam(&r, 2, 0, 0));
  EXPECT_EQ(2, r.VoltageRange);
  EXPECT_EQ(0x80, r.Mask) << "the caller's mask stays";
  EXPECT_EQ(0, eq.GetRangeParam(&r, 1, 5, 0));
  EXPECT_EQ(1, r.VoltageRange);
  RangeGroup g;
  g.FieldMask = 0x5;
  g.ElementNumber = 1;
  EXPECT_EQ(0, eq.GetRange(&g));
  EXPECT_EQ(9, g.VoltageRange);
  EXPECT_EQ(1, g.ElementNumber) << "the caller's selector stays";

  eq.Result(QStringLiteral("SetRangeParam"), -1);
  r.Mask = 0x4;
  EXPECT_EQ(-1, eq.SetRangeParam(&r, 3, 0, 0));
  eq.Throw(QStringLiteral("Load"));
  EXPECT_THROW(eq.Load(), CQxException);
  EXPECT_EQ(eq.Log(), QStringList({"eq1 GetRangeParam mask=0x80 element=2", "eq1 GetRangeParam mask=0x80 element=1 args=5,0",
                                   "eq1 GetRange mask=0x5 element=1", "eq1 SetRangeParam mask=0x4 element=3",
                                   "eq1 Load"}));
  // Only the Set call counts as sent; the two GetRangeParam calls passed the same type.
  ASSERT_EQ(1u, eq.Sent<RangeParam>().size());
  EXPECT_EQ(0x4, eq.Sent<RangeParam>()[0].Mask);
}

TEST(FakeEquipment, OptionPartsAndTheNumericSetupBlockAreScriptedOrTheBaseClasss) {
  FakeEquipment eq;
  QString ext, g5, da;
  eq.SplitOption(QStringLiteral("EX1,G5,DA4"), ext, g5, da);
  EXPECT_EQ(QStringList({ext, g5, da}), QStringList({"EX1", "G5", "DA4"})) << "unscripted: the base class splits";
  eq.SetOptionParts(QStringLiteral("G5"), QString(), QStringLiteral("DA"));
  eq.SplitOption(QStringLiteral("EX1"), ext, g5, da);
  EXPECT_EQ(QStringList({ext, g5, da}), QStringList({"G5", "", "DA"}));

  std::uint16_t block[6] = {1, 2, 3, 4, 5, 6};
  // Both ends are included: first 1 and last 2 give block[1] and block[2], the values 2 and 3.
  eq.SetNumericSetup(block, 1, 2);
  EXPECT_EQ(eq.SentNumericSetup(), (std::vector<std::uint16_t>{2, 3})) << "unscripted: first to last";
  eq.KeepNumericSetup(6);
  eq.SetNumericSetup(block, 0, 1);
  EXPECT_EQ(eq.SentNumericSetup(), (std::vector<std::uint16_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(eq.Log(), QStringList({"SetNumericSetup 1 2", "SetNumericSetup 0 1"}));
}

}  // namespace
