// The batch mode, a separate process, sending a settings file written from
// one simulated QX423E to a second one served on its own loopback address:
// the steps, the settings that arrive, a running integration that the
// connection itself resets, and another instrument's options refusing the
// file.
#include <gtest/gtest.h>

#include <QFile>

#include "../sim/SimHarness.h"
#include "BatchTestSupport.h"
#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "core/ConnectRegistry.h"
#include "framework/Messages.h"
#include "framework/Profile.h"
#include "instrument/ConnectionSetting.h"
#include "instrument/EquipmentFactory.h"
#include "models/qx410/CEqQX410.h"
#include "support/SimProcess.h"
#include "support/WaitUntil.h"

namespace batch_qx410_test_names {

using namespace batchtest;

namespace {

// The batch run's steps as the caller's window receives them.
QStringList RunSeenByWindow(const QStringList& args, int* exitCode) {
  ResultWindow window;
  EXPECT_TRUE(window.Publish());
  const ProgramRun run =
      runProgram(QStringList(args) << QStringLiteral("/HWND:") + QString::asprintf("%08X", window.GetSafeHwnd()),
                 path(QStringLiteral("result410.txt")));
  EXPECT_TRUE(run.finished) << run.stderrText.toStdString();
  *exitCode = run.exitCode;
  QStringList steps;
  const QString prefix = QString::asprintf("%u:", fw::WM_BATCH_RESULT);
  for (const QString& m : window.Received()) {
    const QStringList codeStep = m.mid(prefix.size()).split(QLatin1Char('/'));
    const QString step = codeStep.value(1);
    steps << (step == QLatin1String("1")   ? QStringLiteral("INIT:")
              : step == QLatin1String("2") ? QStringLiteral("RUN:")
              : step == QLatin1String("3") ? QStringLiteral("END:")
                                           : QStringLiteral("ERROR:(%1)").arg(codeStep.value(0)));
  }
  return steps;
}

// The settings the test compares between the two instruments.
QList<QByteArray> Shown(simtest::Client& c) {
  QList<QByteArray> out;
  for (const char* q : {":MATH?", ":MEAS:AVER:TYPE?", ":MEAS:AVER:COUN?", ":INP:WIR?"}) out << c.query(q);
  return out;
}

}  // namespace

TEST(BatchQx410, ASettingsFileReachesAQX423EAndAnotherInstrumentsIsRefused) {
  testsim::SimProcess sim;
  ASSERT_TRUE(sim.start({QStringLiteral("/EQ:QX423E,QX423E"), QStringLiteral("/OPT:G5,DA12,EX1|G5,DA12,EX1"),
                         QStringLiteral("/BIND:127.22.104.10"), QStringLiteral("/PORT:0"), QStringLiteral("/STRICT")}))
      << sim.errors().toStdString();
  simtest::Client source, target;
  ASSERT_TRUE(source.connectAndLogin(quint16(sim.simPort(0))));
  ASSERT_TRUE(target.connectAndLogin(quint16(sim.simPort(1))));

  // The source's settings changed through the program's own driver, and the
  // file written from it.
  const QString cfgFile = path(QStringLiteral("qx423e.cfg"));
  {
    CConfigData cfg;
    cfg.InitFolders(path(QStringLiteral("writer410/PelmoraEfree")));
    AppServices::Get().SetConfig(&cfg);
    RegisterModelDrivers();
    ConnectionSetting cs;
    cs.Enable = true;
    cs.ModelKind = 12;
    cs.WireKind = 1;
    cs.IP = kSimulatorIp;
    cs.SimPort = sim.simPort(0);
    cs.Serial = QStringLiteral("Simulator");
    ASSERT_TRUE(cfg.CreateEquipment(0, cs, false));
    ASSERT_TRUE(testwait::OnWorker([] { return ConnectRegistry::Connect(ConnectRegistry::ModeInstrument, 1, 0); }));
    auto& eq = dynamic_cast<CEqQX410&>(*cfg.GetEquipmentModel(0));
    eq.Setup.MathType = eq.Setup.MathType == 7 ? 8 : 7;
    EXPECT_EQ(eq.Setup.Save(eq, eq.DeviceId, 6, 0x8), 0);
    eq.Averaging.Type = 1 - eq.Averaging.Type;
    eq.Averaging.Count = eq.Averaging.Count == 2 ? 3 : 2;
    EXPECT_EQ(eq.Averaging.Save(eq, eq.DeviceId, 0x4 | 0x8), 0);
    eq.Setup.Wiring = eq.Setup.Wiring == 2 ? 1 : 2;
    EXPECT_EQ(eq.Setup.Save(eq, eq.DeviceId, 1, 0x4), 0);
    eq.EquipmentToFile(0, cfgFile);
    cfg.ClearEquipments();
    AppServices::Get().SetConfig(nullptr);
    ClearModelDrivers();
  }
  const QString option =
      fw::GetPrivateProfileString(QStringLiteral("EQVERSION1"), QStringLiteral("Option"), QString(), cfgFile);
  ASSERT_FALSE(option.isEmpty());
  ASSERT_NE(Shown(target), Shown(source));

  // A running integration on the target: the connection stops and resets it
  // before the file is read, so the file's integration question never comes.
  target.send(":INTEG:STAR");
  ASSERT_EQ(target.query(":INTEG:STAT?"), "STAR");

  const QStringList args = {"/CONFIG:" + cfgFile, "/EQUIPMENT:QX423E", "/INTERFACE:LAN=127.22.104.11"};
  int exitCode = -1;
  EXPECT_EQ(RunSeenByWindow(args, &exitCode), (QStringList{"INIT:", "RUN:", "END:"}));
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(Shown(target), Shown(source));
  EXPECT_EQ(target.query(":INTEG:STAT?"), "RES");
  EXPECT_EQ(target.query(":STAT:ERR?"), simtest::kNoError);

  // Another instrument's options: refused before anything is sent.
  fw::WritePrivateProfileString(QStringLiteral("EQVERSION1"), QStringLiteral("Option"), option + QStringLiteral(",CC"),
                                cfgFile);
  EXPECT_EQ(RunSeenByWindow(args, &exitCode), (QStringList{"INIT:", "RUN:", "ERROR:(102)"}));
  EXPECT_EQ(exitCode, 102);
  EXPECT_TRUE(appLog().contains(QStringLiteral("Equipment Setting Error")));
}

}  // namespace batch_qx410_test_names
