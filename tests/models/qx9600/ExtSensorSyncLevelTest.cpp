// The external-sensor synchronization level: the sync-source and update-rate
// panels hand it to the element's rectifier-and-level block, which sends it
// and reads it back.
#include <functional>

#include "GroupFixture.h"
#include "instrument/SettingRecords.h"

namespace {

using qx9600test::Commands;

class ExtSensorSyncLevelTest : public qx9600test::GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    eq.ElementNum = 3;
    eq.OptEX = true;
    eq.SyncSourceList.Rebuild(eq);
    inst.ReplyToEveryQuery("0");
  }
  Commands Sets() const {
    Commands out;
    for (const std::string& c : Sent())
      if (c.back() != '?') out.push_back(c);
    return out;
  }
  // A panel record read for element 2 with only the sensor level chosen,
  // the level then changed to `level`.
  template <class R>
  R Edited(int (CEqQX9600::*get)(R*, int, int, int), double level) {
    R r;
    r.Mask = 1 << 12;
    EXPECT_EQ((eq.*get)(&r, 2, 0, 0), 0);
    r.SensorLevel.SetRealValue(level);
    return r;
  }
  qx9600::CInputElement& el = eq.Input.Element[1];
};

TEST_F(ExtSensorSyncLevelTest, BothPanelsSendTheChangedLevelAndKeepTheInstrumentsValue) {
  using E = CEqQX9600;
  inst.Reply(":INP:SYNC:LEV:EXTS:ELEM2?", "-20.0");
  const Commands sent = {":INP:SYNC:LEV:EXTS:ELEM2 -20.0", ":INP:SYNC:LEV:EXTS:ELEM2?"};
  struct Case {
    const char* pair;
    std::function<int()> set;
  } const cases[] = {
      {"sync source",
       [&] {
         SyncSrcParam r = Edited(&E::GetSyncSrcParam, -20.0);
         return eq.SetSyncSrcParam(&r, 2, 0, 0);
       }},
      {"update rate",
       [&] {
         UpdateRateParam r = Edited(&E::GetUpdateRateParam, -20.0);
         return eq.SetUpdateRateParam(&r, 2, 0, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pair);
    el.SensorSyncSourceLevel = 0.0;
    inst.ClearLog();
    EXPECT_EQ(c.set(), 0);
    EXPECT_EQ(Sent(), sent);
    EXPECT_EQ(el.SensorSyncSourceLevel, -20.0);
    // The same level again: nothing to send.
    inst.ClearLog();
    EXPECT_EQ(c.set(), c.pair == std::string("sync source") ? -1 : 0);
    EXPECT_TRUE(Sent().empty());
  }
  EXPECT_EQ(Posts(), 0);
}

// Sent by the rectifier-and-level block alone, with the external-sensor
// input; a positive level with more decimals than the command carries
// survives the instrument's rounding, as the other two levels do.
TEST_F(ExtSensorSyncLevelTest, TheRectifierBlockAloneSendsTheLevel) {
  struct Case {
    int part;
    bool ex;
    double level;
    const char* reply;
    Commands sets;
    double kept;
  } const cases[] = {
      {5, true, 5.04, "5.0", {":INP:SYNC:LEV:EXTS:ELEM2 5.0"}, 5.04},
      {5, true, -5.04, "-5.0", {":INP:SYNC:LEV:EXTS:ELEM2 -5.0"}, -5.0},
      {5, true, 5.04, "7.5", {":INP:SYNC:LEV:EXTS:ELEM2 5.0"}, 7.5},
      {5, false, 5.04, "0", {}, 5.04},
      {4, true, 5.04, "0", {}, 5.04},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "part " << c.part << " level " << c.level << " ex " << c.ex);
    eq.OptEX = c.ex;
    inst.Reply(":INP:SYNC:LEV:EXTS:ELEM2?", c.reply);
    el.SensorSyncSourceLevel = c.level;
    inst.ClearLog();
    EXPECT_EQ(el.Save(eq, id, c.part, 0x1000, 0), 0);
    EXPECT_EQ(Sets(), c.sets);
    EXPECT_EQ(el.SensorSyncSourceLevel, c.kept);
  }
  // A whole-element save keeps its sequence: no external-sensor level.
  eq.OptEX = true;
  inst.ClearLog();
  EXPECT_EQ(el.Save(eq, id, 0, -1, 1), 0);
  for (const std::string& s : Sets()) EXPECT_EQ(s.find(":INP:SYNC:LEV:EXTS"), std::string::npos) << s;
}

TEST_F(ExtSensorSyncLevelTest, AFailedReadBackEndsThePanelsSetWithOneReport) {
  inst.NoReplyTo(2);  // the level's read-back
  SyncSrcParam r = Edited(&CEqQX9600::GetSyncSrcParam, 30.0);
  EXPECT_EQ(eq.SetSyncSrcParam(&r, 2, 0, 0), 1);
  EXPECT_EQ(Sent(), (Commands{":INP:SYNC:LEV:EXTS:ELEM2 30.0", ":INP:SYNC:LEV:EXTS:ELEM2?"}));
  EXPECT_EQ(testlog::Count(QStringLiteral("QuerySyncLevelExtSensor::Error")), 1);
  EXPECT_EQ(Reports(), 1);
}

}  // namespace
