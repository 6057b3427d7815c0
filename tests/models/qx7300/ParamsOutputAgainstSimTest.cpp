// The computation, function, display and motor panels' pairs against the
// simulator: a field set through a pair is what a fresh model object reads
// back with the whole-instrument load.
#include <gtest/gtest.h>

#include <QString>

#include "base/AppState.h"
#include "instrument/ConnectionSetting.h"
#include "models/qx7300/CEqQX7300.h"
#include "support/SimProcess.h"
#include "support/TestEnv.h"

namespace params_output_against_sim_test {

namespace {

constexpr int Bit(int n) { return 1 << n; }
constexpr std::uint64_t Bit64(int n) { return std::uint64_t{1} << n; }

// The tests write through eq and check through a second model object, so a value that only reached
// eq's own memory would be noticed.
class PairsAgainstSim : public ::testing::Test {
 protected:
  void SetUp() override {
    AppState::Get().SetSettingsFilePath(testenv::root() + QStringLiteral("/PelmoraEfree.ini"));
    // The port is not fixed here; Connect asks the running simulator for it. The options listed
    // must agree with the flags that Connect sets on the model.
    sim_.start({QStringLiteral("/EQ:QX7304E"), QStringLiteral("/STRICT"), QStringLiteral("/OPT:G6,DT,DA,AUX,MTR"),
                QStringLiteral("/PORT:0")});
    // A fatal failure in SetUp skips the test body, but TearDown still runs and so also meets an
    // eq that never connected.
    ASSERT_TRUE(sim_.ready()) << sim_.errors().toStdString();
    Connect(eq);
  }
  void TearDown() override {
    eq.EqDisconnect(false);
    AppState::Get().SetSettingsFilePath(QString());
  }

  // The ASSERT macros return from this function only. A caller that goes on afterwards has to ask
  // HasFatalFailure() itself, as Reloaded does.
  void Connect(CEqQX7300& e) {
    ConnectionSetting record;
    record.ModelKind = 14;
    record.WireKind = 1;
    record.IP = kSimulatorIp;
    record.Serial = QStringLiteral("Simulator");
    record.SimPort = sim_.simPort(0);
    ASSERT_EQ(e.EqConnect(record, false), 0);
    // The element count and options are assigned by hand, after connecting and before the load.
    e.ElementCount = 4;
    e.OptionG6 = e.OptionDT = e.OptionDA = e.OptionAUX = e.OptionMTR = 1;
    ASSERT_EQ(e.Load(), 0);
  }

  // A fresh model object on the same instrument after a whole load.
  template <class F>
  void Reloaded(F check) {
    CEqQX7300 fresh;
    Connect(fresh);
    // Without this return, the checks would run on an object that was never loaded and add
    // misleading failures to the real one.
    if (HasFatalFailure()) return;
    check(fresh);
    QString reply;
    // Asked after the load and the checks, the simulator's count must still be 0, so each reload
    // ends with this test too.
    fresh.Query(fresh.DeviceId, QStringLiteral(":SIMulator:UNKNown?"), reply);
    EXPECT_EQ(reply, QStringLiteral("0"));
    fresh.EqDisconnect(false);
  }

  // Members are destroyed in reverse order, so eq goes before the simulator it talks to. Keep sim_
  // declared first.
  testsim::SimProcess sim_;
  CEqQX7300 eq;
};

TEST_F(PairsAgainstSim, ComputationSettingsReadBackAfterLoad) {
  MeasureParam m;
  m.Mask = -1;
  eq.GetMeasureParam(&m, 0, 0, 0);
  // Values are set by index but compared by text after the reload, so the test also covers the
  // mapping through the lists: 3 is "Umean*Irms" and 2 is "Type3".
  m.SFormula.current = 3;
  m.SQFormula.current = 2;  // "Type3" with harmonics
  m.Mask = Bit(1) | Bit(2);
  ASSERT_EQ(eq.SetMeasureParam(&m, 0, 0, 0), 0);
  IntegrationParam i;
  // The mask is narrowed before the Get, so the mode is the one field requested and then sent.
  i.Mask = Bit(2);
  eq.GetIntegrationParam(&i, 1, 0, 0);
  i.Mode.current = 1;
  ASSERT_EQ(eq.SetIntegrationParam(&i, 1, 0, 0), 0);
  Reloaded([](CEqQX7300& fresh) {
    MeasureParam got;
    got.Mask = -1;
    fresh.GetMeasureParam(&got, 0, 0, 0);
    EXPECT_EQ(got.SFormula.CurrentText(), QStringLiteral("Umean*Irms"));
    EXPECT_EQ(got.SQFormula.CurrentText(), QStringLiteral("Type3"));
    IntegrationParam in;
    in.Mask = Bit(2);
    fresh.GetIntegrationParam(&in, 1, 0, 0);
    EXPECT_EQ(in.Mode.CurrentText(), QStringLiteral("Continuous"));
  });
}

TEST_F(PairsAgainstSim, FunctionAndEventSettingsReadBackAfterLoad) {
  UDefParam u;
  u.Mask = -1;
  eq.GetUDefParam(&u, 0, 0, 0);
  u.Items[2].Name = QStringLiteral("Eff");
  u.Mask = Bit(3);
  // The third argument-style number counts from 1: 3 belongs to Items[2], as 2 belongs to
  // Events[1] below.
  ASSERT_EQ(eq.SetUDefParam(&u, 3, 0, 0), 0);
  EventParam e;
  e.Mask = -1;
  e.ExpressionMask = -1;
  eq.GetEventParam(&e, 0, 0, 0);
  e.Events[1].Name = QStringLiteral("Hot");
  e.Mask = Bit(2);
  // Keeps the event's expressions out of the Set, so that only the name is meant to change.
  e.ExpressionMask = 0;
  ASSERT_EQ(eq.SetEventParam(&e, 2, 0, 0), 0);
  Reloaded([](CEqQX7300& fresh) {
    UDefParam got;
    got.Mask = -1;
    fresh.GetUDefParam(&got, 0, 0, 0);
    EXPECT_EQ(got.Items[2].Name, QStringLiteral("Eff"));
    EventParam ev;
    ev.Mask = Bit(2);
    fresh.GetEventParam(&ev, 0, 0, 0);
    EXPECT_EQ(ev.Events[1].Name, QStringLiteral("Hot"));
  });
}

TEST_F(PairsAgainstSim, DisplaySettingsReadBackAfterLoad) {
  DisplayWaveParam w;
  w.Mask = -1;
  eq.GetDisplayWaveParam(&w, 0, 0, 0);
  w.TriggerSlope.current = 1;
  w.Mask = Bit(5);
  ASSERT_EQ(eq.SetDisplayWaveParam(&w, 0, 0, 0), 0);
  DisplayParam d;
  d.Mask = -1;
  eq.GetDisplayParam(&d, 0, 0, 0);
  d.Mode2.current = d.Mode2Kinds.current = 1;  // Numeric over Wave
  // The mask is still -1 from the Get, so the whole record is offered and the changed lower half
  // has to be picked out by comparison.
  ASSERT_EQ(eq.SetDisplayParam(&d, 0, 0, 0), 0);
  Reloaded([](CEqQX7300& fresh) {
    DisplayWaveParam got;
    got.Mask = -1;
    fresh.GetDisplayWaveParam(&got, 0, 0, 0);
    EXPECT_EQ(got.TriggerSlope.CurrentText(), QStringLiteral("Fall"));
    DisplayParam mode;
    mode.Mask = -1;
    fresh.GetDisplayParam(&mode, 0, 0, 0);
    EXPECT_EQ(mode.Mode1.CurrentText(), QStringLiteral("Numeric"));
    EXPECT_EQ(mode.Mode2.CurrentText(), QStringLiteral("Wave"));
  });
}

TEST_F(PairsAgainstSim, MotorSettingsAndCorrectionActionsReadBack) {
  MotorParam m;
  m.Mask = MotorParam::kAll;
  eq.GetMotorParam(&m, 0, 0, 0);
  // Index 3 is pole 4, since that list starts at 1. In the target list U1, I1, U2, I2 the same
  // index is "I2".
  m.PulseItems[0].Pole.current = 3;
  m.EAngleAutoEnterTarget.current = 3;  // "I2"
  m.Mask = Bit64(23) | Bit64(22) | Bit64(21);
  ASSERT_EQ(eq.SetMotorParam(&m, 1, 0, 0), 0);
  // The 27.5 comes from the simulator in answer to the auto-enter action, field 21. The record
  // never contained it.
  EXPECT_DOUBLE_EQ(eq.Motor.EangleCorrValue, 27.5);
  Reloaded([](CEqQX7300& fresh) {
    MotorParam got;
    got.Mask = MotorParam::kAll;
    fresh.GetMotorParam(&got, 0, 0, 0);
    EXPECT_EQ(got.PulseItems[0].Pole.CurrentText(), QStringLiteral("4"));
    EXPECT_EQ(got.EAngleAutoEnterTarget.CurrentText(), QStringLiteral("I2"));
    EXPECT_DOUBLE_EQ(got.EAngleCorrectionValue.GetRealValue(), 27.5);
  });
  // Field 20 alone clears the correction, and the model must follow from 27.5 to 0. The second
  // reload below confirms it on the instrument's side.
  m.Mask = Bit64(20);
  ASSERT_EQ(eq.SetMotorParam(&m, 0, 0, 0), 0);
  EXPECT_DOUBLE_EQ(eq.Motor.EangleCorrValue, 0.0);
  AuxParam a;
  a.Mask = -1;
  eq.GetAuxParam(&a, 0, 0, 0);
  a.Name[1] = QStringLiteral("Pump");
  a.Mask = Bit(2);
  ASSERT_EQ(eq.SetAuxParam(&a, 2, 0, 0), 0);
  Reloaded([](CEqQX7300& fresh) {
    EXPECT_DOUBLE_EQ(fresh.Motor.EangleCorrValue, 0.0);
    AuxParam got;
    got.Mask = -1;
    fresh.GetAuxParam(&got, 0, 0, 0);
    EXPECT_EQ(got.Name[1], QStringLiteral("Pump"));
  });
}

}  // namespace

}  // namespace params_output_against_sim_test
