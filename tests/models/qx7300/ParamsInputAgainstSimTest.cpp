// The panel pairs against the simulator: a changed field set through the
// pair reaches the instrument, and a whole load of the instrument brings it
// back into the pair's Get.
#include <gtest/gtest.h>

#include <QString>

#include "base/AppState.h"
#include "instrument/ConnectionSetting.h"
#include "instrument/SettingRecords.h"
#include "models/qx7300/CEqQX7300.h"
#include "support/SimProcess.h"
#include "support/TestEnv.h"

namespace params_input_against_sim_test {

namespace {

// Sends panel settings to a simulator process and reads them back through a full load. Each test
// connects one of two model objects, changes fields with a Get and a Set, then overwrites the
// model's own copy with a different value before calling Load. What the second Get shows must
// therefore have come from the instrument. The closing query asks the simulator for a command it
// did not know or refused, so a wrongly spelled command fails the test even when the values agree.
constexpr int Bit(int field) { return 1 << field; }

class ParamsAgainstSim : public ::testing::Test {
 protected:
  void SetUp() override {
    // Points the program's settings at a file under the test root; TearDown clears the path again.
    AppState::Get().SetSettingsFilePath(testenv::root() + QStringLiteral("/PelmoraEfree.ini"));
    // The order of the models fixes the index used later: 0 is the six-element instrument, 1 the
    // four-element one.
    sim_.start({QStringLiteral("/EQ:QX7306E,QX7304"), QStringLiteral("/STRICT"), QStringLiteral("/OPT:G6,EX|G5"),
                QStringLiteral("/PORT:0")});
    ASSERT_TRUE(sim_.ready()) << sim_.errors().toStdString();
  }
  void TearDown() override {
    // A test connects one of the two objects, so the other still has a negative DeviceId and is
    // skipped.
    for (CEqQX7300* eq : {&six_, &four_})
      if (eq->DeviceId >= 0) eq->EqDisconnect(false);
    AppState::Get().SetSettingsFilePath(QString());
  }

  // Instrument i connected and loaded as the program connects it.
  CEqQX7300& Connected(int i) {
    CEqQX7300& eq = i == 0 ? six_ : four_;
    ConnectionSetting record;
    record.ModelKind = i == 0 ? 14 : 7;
    record.WireKind = 1;
    record.IP = kSimulatorIp;
    record.Serial = QStringLiteral("Simulator");
    // The port is asked of the running simulator, so SetUp must have started it.
    record.SimPort = sim_.simPort(i);
    // The order matters: connect, initialize, then load the state the Gets work from. These are
    // EXPECT checks because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(eq.EqConnect(record, false), 0);
    EXPECT_EQ(eq.Initialize(1), 0);
    EXPECT_EQ(eq.Load(), 0);
    return eq;
  }

  // The instrument's first unknown or refused command ("0" when none).
  static std::string Unknown(CEqQX7300& eq) {
    QString reply;
    eq.Query(eq.DeviceId, QStringLiteral(":SIMulator:UNKNown?"), reply);
    return reply.toStdString();
  }

  // Declared before the two models and so destroyed after them, which keeps the simulator alive
  // while they go.
  testsim::SimProcess sim_;
  CEqQX7300 six_;
  CEqQX7300 four_;
};

TEST_F(ParamsAgainstSim, WiringSetComesBackAfterALoad) {
  CEqQX7300& eq = Connected(0);
  ASSERT_EQ(eq.GetElementNum(false), 6);
  WiringParam r;
  r.Mask = -1;
  eq.GetWiringParam(&r, 0, 0, 0);
  // These two bits pick the sigma A pattern and its element; the other wiring fields are not
  // applied.
  r.Mask = Bit(2) | Bit(3);
  r.SigmaAPattern.current = 3;  // 3P4W
  r.SigmaAElement.current = 0;
  ASSERT_EQ(eq.SetWiringParam(&r, 0, 0, 0), 0);
  // Spoils the model's copy, so the pattern below can come only from the load.
  eq.Input.Wiring = 0;
  ASSERT_EQ(eq.Load(), 0);
  WiringParam back;
  back.Mask = -1;
  eq.GetWiringParam(&back, 0, 0, 0);
  EXPECT_TRUE(back.PatternText.startsWith(QStringLiteral("P3W4"))) << back.PatternText.toStdString();
  EXPECT_EQ(eq.SigmaNames()[0], QStringLiteral("3P4W"));
  EXPECT_EQ(Unknown(eq), "0");
}

TEST_F(ParamsAgainstSim, RangeAndScalingSetsComeBackAfterALoad) {
  CEqQX7300& eq = Connected(1);
  ASSERT_EQ(eq.GetElementNum(false), 4);
  RangeParam r;
  r.Mask = -1;
  eq.GetRangeParam(&r, 2, 0, 0);
  // One step from the range the simulator starts with, so the Set has a difference to send.
  const int voltage = r.VoltageRange + 1;
  r.Mask = Bit(6) | Bit(7);
  r.VoltageAuto = 0;
  r.VoltageRange = voltage;
  ASSERT_EQ(eq.SetRangeParam(&r, 2, 0, 0), 0);
  ScalingParam s;
  s.Mask = -1;
  eq.GetScalingParam(&s, 2, 0, 0);
  s.CTRatio.SetRealValue(2.5);
  ASSERT_EQ(eq.SetScalingParam(&s, 2, 0, 0), 0);
  // Element 2 is index 1. Both values are put back to something other than what was sent.
  eq.Input.Elements[1].VoltageRange = 0;
  eq.Input.Elements[1].CtRatio = 1.0;
  ASSERT_EQ(eq.Load(), 0);
  RangeParam back;
  back.Mask = -1;
  eq.GetRangeParam(&back, 2, 0, 0);
  EXPECT_EQ(back.VoltageRange, voltage);
  ScalingParam scaling;
  scaling.Mask = -1;
  eq.GetScalingParam(&scaling, 2, 0, 0);
  EXPECT_DOUBLE_EQ(scaling.CTRatio.GetRealValue(), 2.5);
  EXPECT_EQ(Unknown(eq), "0");
}

TEST_F(ParamsAgainstSim, SynchronizationAndRateSetsComeBackAfterALoad) {
  CEqQX7300& eq = Connected(0);
  SyncSrcParam r;
  r.Mask = -1;
  eq.GetSyncSrcParam(&r, 3, 0, 0);
  r.Mask = Bit(1);
  // Looked up by text, because the position of "Ext Clk" moves with the element count.
  r.SyncSource.current = r.SyncSource.FindText(QStringLiteral("Ext Clk"));
  ASSERT_EQ(eq.SetSyncSrcParam(&r, 3, 0, 0), 0);
  UpdateRateParam rate;
  rate.Mask = -1;
  eq.GetUpdateRateParam(&rate, 0, 0, 0);
  rate.Mask = Bit(1);
  rate.UpdateRate.current = rate.UpdateRate.FindText(QStringLiteral("2s"));
  ASSERT_EQ(eq.SetUpdateRateParam(&rate, 0, 0, 0), 0);
  // Element 3 is index 2. The load has to replace both of these zeros.
  eq.Input.Elements[2].Synchronize = 0;
  eq.Rate.UpdateRate = 0;
  ASSERT_EQ(eq.Load(), 0);
  SyncSrcParam back;
  back.Mask = -1;
  eq.GetSyncSrcParam(&back, 3, 0, 0);
  EXPECT_EQ(back.SyncSource.CurrentText(), QStringLiteral("Ext Clk"));
  UpdateRateParam rateBack;
  rateBack.Mask = -1;
  eq.GetUpdateRateParam(&rateBack, 0, 0, 0);
  EXPECT_EQ(rateBack.UpdateRate.CurrentText(), QStringLiteral("2s"));
  EXPECT_EQ(Unknown(eq), "0");
}

TEST_F(ParamsAgainstSim, HarmonicsSetsComeBackAfterALoad) {
  CEqQX7300& eq = Connected(0);
  HarmGroupParam r;
  r.Mask = -1;
  eq.GetHarmGroupParam(&r, 0, 0, 0);
  // Group 2's bits: 14 for the minimum order, 18 for the THD formula.
  r.Mask = Bit(14) | Bit(18);
  r.Group[1].MinOrder.current = r.Group[1].MinOrder.FindText(QStringLiteral("0"));
  r.Group[1].ThdFormula.current = 1;
  ASSERT_EQ(eq.SetHarmGroupParam(&r, 1, 0, 0), 0);
  // 7 is not a choice for the minimum order, so if the load missed it, "0" could not come back as
  // the current text by way of the stored order.
  eq.Harmonics.OrderMin[1] = 7;
  eq.Harmonics.Thd[1] = 0;
  ASSERT_EQ(eq.Load(), 0);
  HarmGroupParam back;
  back.Mask = -1;
  eq.GetHarmGroupParam(&back, 0, 0, 0);
  EXPECT_EQ(back.Group[1].MinOrder.CurrentText(), QStringLiteral("0"));
  EXPECT_EQ(back.Group[1].ThdFormula.CurrentText(), QStringLiteral("1/Fundamental"));
  EXPECT_EQ(Unknown(eq), "0");
}

}  // namespace

}  // namespace params_input_against_sim_test
