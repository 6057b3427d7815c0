// The program's windowless batch mode, a separate process, sending a
// settings file written from one simulated QX9604 to a second one on its own
// address, also when the target's integration had been stopped.
#include <gtest/gtest.h>

#include "app/BatchTestSupport.h"
#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "core/ConnectRegistry.h"
#include "framework/Messages.h"
#include "instrument/ConnectionSetting.h"
#include "instrument/EquipmentFactory.h"
#include "models/qx9600/RegisterQX9600.h"
#include "sim/SimHarness.h"
#include "support/SimProcess.h"
#include "support/WaitUntil.h"

using namespace batchtest;

namespace {

// The steps a published window of the caller receives.
struct BatchRun {
  QStringList steps;
  int exitCode = -1;
};

BatchRun RunBatch(const QStringList& args) {
  BatchRun out;
  ResultWindow window;
  if (!window.Publish()) return out;
  const ProgramRun run =
      runProgram(QStringList(args) << QStringLiteral("/HWND:") + QString::asprintf("%08X", window.GetSafeHwnd()),
                 path(QStringLiteral("result.txt")));
  if (!run.finished) return out;
  const QString prefix = QString::asprintf("%u:", fw::WM_BATCH_RESULT);
  for (const QString& m : window.Received()) {
    const QStringList codeStep = m.mid(prefix.size()).split(QLatin1Char('/'));
    const QString code = codeStep.value(0), step = codeStep.value(1);
    out.steps << (step == QLatin1String("1")   ? QStringLiteral("INIT:")
                  : step == QLatin1String("2") ? QStringLiteral("RUN:")
                  : step == QLatin1String("3") ? QStringLiteral("END:")
                                               : QStringLiteral("ERROR:(%1)").arg(code));
  }
  out.exitCode = run.exitCode;
  return out;
}

}  // namespace

TEST(QX9600Batch, ASettingsFileReachesASecondQX9604) {
  testsim::SimProcess sim;
  ASSERT_TRUE(sim.start({QStringLiteral("/EQ:QX9604,QX9604"), QStringLiteral("/OPT:MTR1,DA20|MTR1,DA20"),
                         QStringLiteral("/MODULES:531901,531901,531902,531903"),
                         QStringLiteral("/BIND:127.22.100.96"), QStringLiteral("/PORT:0")}))
      << sim.errors().toStdString();
  simtest::Client source, target;
  ASSERT_TRUE(source.connectAndLogin(quint16(sim.simPort(0))));
  ASSERT_TRUE(target.connectAndLogin(quint16(sim.simPort(1))));
  const QByteArray shown = ":INP:CFAC?;:DISP:WAVE:TDIV?;:HARM1:ORD?;:UPD:RATE?";
  source.send(":COMM:HEAD OFF;:INP:CFAC 6;:DISP:WAVE:TDIV 5.00E-03;:HARM1:ORD 2,40;:UPD:RATE 200E-3");
  target.send(":COMM:HEAD OFF");
  ASSERT_NE(target.query(shown), source.query(shown));

  // The file, written by the program's own driver from the source.
  const QString cfgFile = path(QStringLiteral("qx9604.cfg"));
  {
    CConfigData cfg;
    cfg.InitFolders(path(QStringLiteral("writer/PelmoraEfree")));
    AppServices::Get().SetConfig(&cfg);
    RegisterQX9600Driver();
    ConnectionSetting cs;
    cs.Enable = true;
    cs.ModelKind = 17;
    cs.WireKind = 1;
    cs.IP = kSimulatorIp;
    cs.SimPort = sim.simPort(0);
    cs.Serial = QStringLiteral("Simulator");
    ASSERT_TRUE(cfg.CreateEquipment(0, cs, false));
    ASSERT_TRUE(testwait::OnWorker([] { return ConnectRegistry::Connect(ConnectRegistry::ModeInstrument, 1, 0); }));
    cfg.EquipmentRegistry.at(0).Equipment->EquipmentToFile(0, cfgFile);
    cfg.ClearEquipments();
    AppServices::Get().SetConfig(nullptr);
    ClearModelDrivers();
  }

  const QStringList args = {"/CONFIG:" + cfgFile, "/EQUIPMENT:QX9600", "/INTERFACE:LAN=127.22.100.97"};
  const BatchRun applied = RunBatch(args);
  EXPECT_EQ(applied.steps, (QStringList{"INIT:", "RUN:", "END:"}));
  EXPECT_EQ(applied.exitCode, 0);
  EXPECT_EQ(target.query(shown), source.query(shown));

  // A stopped integration on the target: the connect's initialization
  // resets it before the file is looked at, so the file arrives again
  // without a question (the guard's No is tried on the driver itself).
  target.send(":INP:CFAC 3;:INTEG:MODE NORM;:INTEG:STAR;:INTEG:STOP");
  ASSERT_EQ(target.query(":INTEG:STAT?").left(4), QByteArray("STOP"));
  const BatchRun again = RunBatch(args);
  EXPECT_EQ(again.steps, (QStringList{"INIT:", "RUN:", "END:"}));
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_EQ(target.query(":INTEG:STAT?").left(3), QByteArray("RES"));
  EXPECT_EQ(target.query(shown), source.query(shown));
}
