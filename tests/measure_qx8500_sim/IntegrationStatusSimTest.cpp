// The QX8500's data blocks carry no integration state: while the engine
// acquires, the integration display state comes from the auto-range
// thread, which the measurement pauses and which then keeps asking the
// instruments for their integration state, as the program runs it in the
// measure mode.
#include "measurement_fixedports/SimRunWorld.h"
#include "core/ViewManager.h"
#include "measurement/CAutoRangeThread.h"
#include "models/qx8500/CEqQX8500.h"
#include "models/qx8500/RegisterQX8500.h"
#include "support/FakeApp.h"

namespace {

class Qx8500IntegrationRun : public SimRunWorld {
 protected:
  void SetUp() override {
    SimRunWorld::SetUp();
    RegisterQX8500Driver();
    modelKinds = {CEqQX8500::kKindQX8500, CEqQX8500::kKindQX8500E};
    app.CurrentMode = AppModeMeasure;
    AppState::Get().IntegrationStatus = 0;
    // The auto-range thread as the program runs it: paused by a measurement.
    saved = MeasureFrame::Get().GetServices();
    MeasureFrame::Services services = saved;
    services.PauseAutoRange = [this] { thread.Pause(20000); };
    services.ReleaseAutoRange = [this] { thread.Release(); };
    MeasureFrame::Get().SetServices(services);
  }
  void TearDown() override {
    if (CMeasure* m = MeasureFrame::Get().Measure(0)) m->StopMeasure(2);
    MeasureFrame::Get().SetServices(saved);
    thread.RequestStop();
    EXPECT_TRUE(thread.WaitForEnd(20000));
    AppState::Get().IntegrationStatus = 0;
    SimRunWorld::TearDown();
  }
  static int Status() { return AppState::Get().IntegrationStatus.load(); }
  CEqQX8500& Model0() {
    EquipmentEntry entry;
    EXPECT_TRUE(cfg.GetEquipmentEntry(0, entry));
    return *dynamic_cast<CEqQX8500*>(entry.Equipment);
  }

  FakeApp app;
  CAutoRangeThread thread;
  MeasureFrame::Services saved;
};

TEST_F(Qx8500IntegrationRun, AnIntegrationStartedOnTheInstrumentShowsWhileTheEngineAcquires) {
  ASSERT_TRUE(StartAndConnect({QStringLiteral("/EQ:QX8504,QX8502E"), QStringLiteral("/OPT:G6,DA,MTR|"),
                               QStringLiteral("/STRICT"), QStringLiteral("/PORT:0")},
                              2, "100.0E-03"))
      << sim.errors().toStdString();
  ASSERT_FALSE(Model0().HasMotorAuxLayout()) << "the road of models whose blocks carry no integration state";
  thread.SetPassInterval(100);
  ASSERT_TRUE(thread.Resume());

  ASSERT_EQ(Measure(0).StartMeasure(1), 0);
  ASSERT_TRUE(thread.Paused());
  ASSERT_TRUE(Serve([&] { return Count(fw::WM_MEASURE_NUMERIC) >= 4; }));
  EXPECT_EQ(Status(), 0);

  // Started behind the program's back on every instrument, as the main
  // window's command starts them all (the display state is one for the
  // process, so each instrument's state is published in turn): only the
  // instruments know.
  for (int i = 0; i < 2; ++i) {
    Control(i).send(":INTEG:STAR");
    ASSERT_EQ(Control(i).query(":INTEG:STAT?"), "STAR") << i;
  }
  const int before = Count(fw::WM_MEASURE_NUMERIC);
  EXPECT_TRUE(Serve([&] { return Status() == 4; }, 20000))
      << "integration display state " << Status() << ", thread failed " << thread.EndedByFailure()
      << ", state reads " << Heard(0, "INTEG:STAT?") << " and " << Heard(1, "INTEG:STAT?");
  ASSERT_TRUE(Serve([&] { return Count(fw::WM_MEASURE_NUMERIC) >= before + 4; })) << "the engine acquires on";
  EXPECT_EQ(Status(), 4) << "and the state stays";
  Measure(0).StopMeasure(2);
  EXPECT_FALSE(thread.EndedByFailure());

  for (int i = 0; i < 2; ++i) Control(i).send(":INTEG:STOP;:INTEG:RES");
  for (int i = 0; i < 2; ++i) EXPECT_EQ(Control(i).query(":SIM:UNKN?"), "0") << i;
}

}  // namespace
