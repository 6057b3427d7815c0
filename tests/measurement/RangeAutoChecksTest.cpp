/*
 * Checks whether auto-range switches are reported as on, using fake instruments that return
 * scripted replies and log what they were asked. Each test scripts a reply, calls a check, then
 * compares both the answer and the mask sent, where field n is asked as bit n.
 */
#include <gtest/gtest.h>

#include "MeasureTestWorld.h"
#include "measurement/RangeAutoChecks.h"

namespace {

class RangeAutoChecks : public MeasureTestWorld {};

TEST_F(RangeAutoChecks, ElementSwitchesAskOneFieldOfTheElement) {
  FakeEquipment* eq = Add(1, 7);
  RangeParam r;
  r.VoltageAuto = 1;  // the instrument leaves the current switch unfilled
  // Replies are keyed by one-based element, while the checks take a zero-based index: 2 in the
  // calls below is element=3 in the log.
  eq->Answer(r, 3);
  EXPECT_TRUE(IsRangeAutoOn(1, 2, 6));
  EXPECT_FALSE(IsRangeAutoOn(1, 2, 2));
  EXPECT_FALSE(IsRangeAutoOn(1, 2, 3));  // no switch there, but still asked
  EXPECT_FALSE(IsRangeAutoOn(1, 0, 6));  // another element
  EXPECT_EQ(eq->Log(), QStringList({"eq2 GetRangeParam mask=0x40 element=3", "eq2 GetRangeParam mask=0x4 element=3",
                                    "eq2 GetRangeParam mask=0x8 element=3", "eq2 GetRangeParam mask=0x40 element=1"}));
  // No instrument at the index: false, nothing asked.
  EXPECT_FALSE(IsRangeAutoOn(2, 0, 6));
  EXPECT_FALSE(IsMotorRangeAutoOn(3, 0, 9));
  EXPECT_FALSE(IsAuxRangeAutoOn(0, 0, 7));
  EXPECT_FALSE(IsMotorAuxRangeAutoOn(0, 1, 6, 6, 0));
  EXPECT_EQ(eq->Log().size(), 4);
}

TEST_F(RangeAutoChecks, MotorAndAuxSwitches) {
  FakeEquipment* eq = Add(0, 7);
  MotorParam m;
  m.AnalogAutoRangeTorque.current = 1;
  eq->Answer(m, 1);
  AuxParam a;
  a.AutoRange[0].current = 1;
  eq->Answer(a, 1);
  EXPECT_FALSE(IsMotorRangeAutoOn(0, 0, 9));
  EXPECT_TRUE(IsMotorRangeAutoOn(0, 0, 10));
  EXPECT_FALSE(IsMotorRangeAutoOn(0, 0, 11));
  EXPECT_TRUE(IsAuxRangeAutoOn(0, 0, 7));
  EXPECT_FALSE(IsAuxRangeAutoOn(0, 0, 8));
  EXPECT_EQ(eq->Log().mid(0, 2),
            QStringList({"eq1 GetMotorParam mask=0x200 element=1", "eq1 GetMotorParam mask=0x400 element=1"}));
}

TEST_F(RangeAutoChecks, MotorAuxPartsAskOnlyTheirFields) {
  FakeEquipment* eq = Add(0, 17);
  std::array<std::uint64_t, 7> asked{};
  // Runs on every query, so asked holds just the latest masks and has to be compared before the
  // next call.
  eq->OnGet<MotorAuxParam>([&](MotorAuxParam& p, int) {
    asked = p.Mask;
    p.SpeedAutoRange[1].current = 1;
    p.AuxAutoRange[1].current = 0;
    p.TorqueAutoRange[0].current = 1;
    return 0;
  });
  // Part-A field 0: only the part-B switch counts.
  EXPECT_FALSE(IsMotorAuxRangeAutoOn(0, 2, 0, 6, 1));
  EXPECT_EQ(asked, (std::array<std::uint64_t, 7>{0, 0, 0, 0, 0x40, 0, 0}));
  // SpeedAutoRange[1] is on and AuxAutoRange[1] is off, so one switch is enough for true.
  EXPECT_TRUE(IsMotorAuxRangeAutoOn(0, 2, 6, 6, 1));
  EXPECT_EQ(asked, (std::array<std::uint64_t, 7>{0, 0, 0x40, 0, 0x40, 0, 0}));
  // Second argument 1 moves part A from Mask[2] to Mask[1]; field 24 gives 1 << 24 = 0x1000000.
  EXPECT_TRUE(IsMotorAuxRangeAutoOn(0, 1, 24, 0, 0));
  EXPECT_EQ(asked, (std::array<std::uint64_t, 7>{0, 0x1000000, 0, 0, 0, 0, 0}));
}

}  // namespace
