// Interface operations of the QX600 that the views, the measurement thread
// and the connect pane reach only through the base class: re-reading the
// NULL and averaging states, the synchronized-measurement role and the walk
// over the sigma units after the elements.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Qx600Fixture.h"

namespace {

using qx600test::Commands;
using qx600test::Qx600Test;

using InterfaceAnswers = Qx600Test;

TEST_F(InterfaceAnswers, NullAndAveragingStatesAreReReadByType) {
  inst.Reply(":MEAS:AVER:STAT?", "1");
  inst.Reply(":INP:NULL?", "ON");
  const struct {
    int type;
    Commands sent;
    int averaging, null;
  } cases[] = {
      {0, {":MEAS:AVER:STAT?", ":INP:NULL?"}, 1, 1},
      {1, {":MEAS:AVER:STAT?"}, 1, 0},
      {2, {":INP:NULL?"}, 0, 1},
      {3, {}, 0, 0},
  };
  CEquipment& base = eq;
  for (const auto& c : cases) {
    inst.ClearLog();
    eq.MeasureCalc.AverageState = 0;
    eq.Input.Null = 0;
    base.QueryNullAverageState(c.type, 1);
    EXPECT_EQ(Sent(), c.sent) << c.type;
    EXPECT_EQ(eq.MeasureCalc.AverageState, c.averaging) << c.type;
    EXPECT_EQ(eq.Input.Null, c.null) << c.type;
  }
}

TEST_F(InterfaceAnswers, AFailedStateReadThrowsOnlyWhenAsked) {
  inst.NoReplyTo(1);
  CEquipment& base = eq;
  EXPECT_NO_THROW(base.QueryNullAverageState(1, 0));
  // Either way the state stays as it was: no reply is no state.
  eq.Input.Null = 1;
  inst.NoReplyTo(1);
  EXPECT_NO_THROW(base.QueryNullAverageState(2, 0));
  EXPECT_EQ(eq.Input.Null, 1);
  inst.NoReplyTo(1);
  EXPECT_EQ(Thrown([&] { base.QueryNullAverageState(1, 1); }), "QueryAverageState::Error");
}

TEST_F(InterfaceAnswers, SyncRoleIsStoredAndSentAtOnce) {
  inst.Reply(":MEAS:SYNC?", "SLAV");
  CEquipment& base = eq;
  base.SetSyncMeasure(1);
  EXPECT_EQ(base.GetSyncMeasure(), 1);
  ASSERT_FALSE(Sent().empty());
  EXPECT_EQ(Sent().front(), ":MEAS:SYNC SLAV");

  inst.ClearLog();
  // The link goes with the command: the failure reaches the caller.
  inst.DropLink(1);
  EXPECT_FALSE(Thrown([&] { base.SetSyncMeasure(0); }).empty());
}

TEST_F(InterfaceAnswers, SigmaUnitsFollowTheElementBlock) {
  const struct {
    int elements, wiring;
    int first, unit;  // of the first sigma unit
  } cases[] = {
      {3, 2, 1, 2},  // "P1W2,P3W3": the unit from element 2
      {3, 0, 3, 0},  // three single-phase elements: no unit
      {2, 1, 0, 1},  // "P1W3": from element 1
  };
  CEquipment& base = eq;
  for (const auto& c : cases) {
    eq.ElementCount = c.elements;
    eq.CreateWiringTable();
    eq.Input.Wiring = c.wiring;
    std::uint16_t index = 0;
    int unit = -1;
    EXPECT_EQ(base.GetElementRangeNext(&index, &unit), c.first) << c.elements << "/" << c.wiring;
    EXPECT_EQ(unit, c.unit) << c.elements << "/" << c.wiring;
    EXPECT_EQ(index, c.elements) << c.elements << "/" << c.wiring;
  }
}

}  // namespace
