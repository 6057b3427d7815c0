// The batch mode, a separate process, sending a settings file written from
// one simulated QX8504 to a second one served on its own loopback address:
// the login, the steps and the settings that arrive; another instrument's
// options refuse the file.
#include <gtest/gtest.h>

#include <QFile>

#include "support/SimProcess.h"
#include "../sim/SimHarness.h"
#include "BatchTestSupport.h"
#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "core/ConnectRegistry.h"
#include "framework/Messages.h"
#include "framework/Profile.h"
#include "instrument/ConnectionSetting.h"
#include "instrument/EquipmentFactory.h"
#include "support/WaitUntil.h"

using namespace batchtest;

namespace {

// The batch run's steps as the caller's window receives them.
QStringList RunSeenByWindow(const QStringList& args, int* exitCode) {
  ResultWindow window;
  EXPECT_TRUE(window.Publish());
  const ProgramRun run =
      runProgram(QStringList(args) << QStringLiteral("/HWND:") + QString::asprintf("%08X", window.GetSafeHwnd()),
                 path(QStringLiteral("result.txt")));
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

}  // namespace

TEST(BatchQx8500, ASettingsFileReachesAQX8504AndAnotherInstrumentsIsRefused) {
  const QString traffic = path(QStringLiteral("traffic8500batch.log"));
  QFile::remove(traffic);
  testsim::SimProcess sim;
  ASSERT_TRUE(sim.start({QStringLiteral("/EQ:QX8504,QX8504"), QStringLiteral("/OPT:G6,DA,MTR|G6,DA,MTR"),
                         QStringLiteral("/BIND:127.22.100.40"), QStringLiteral("/PORT:0"), QStringLiteral("/STRICT"),
                         QStringLiteral("/LOG:") + traffic}))
      << sim.errors().toStdString();
  simtest::Client source, target;
  ASSERT_TRUE(source.connectAndLogin(quint16(sim.simPort(0))));
  ASSERT_TRUE(target.connectAndLogin(quint16(sim.simPort(1))));
  const QByteArray shown = ":INP:CFAC?;:INP:VOLT:RANG:ELEM1?;:RATE?;:DISP:MODE?;:MEAS:PHAS?";
  ASSERT_EQ(source.query(":COMM:HEAD OFF;:INP:CFAC 6;:INP:VOLT:RANG:ELEM1 7.5;:RATE 500E-3;:DISP:MODE WAVE;"
                         ":MEAS:PHAS 360;:STAT:ERR?"),
            simtest::kNoError);
  target.send(":COMM:HEAD OFF");
  ASSERT_NE(target.query(shown), source.query(shown));

  // The file, written by the program's own driver from the source.
  const QString cfgFile = path(QStringLiteral("qx8504.cfg"));
  {
    CConfigData cfg;
    cfg.InitFolders(path(QStringLiteral("writer8500/PelmoraEfree")));
    AppServices::Get().SetConfig(&cfg);
    RegisterModelDrivers();
    ConnectionSetting cs;
    cs.Enable = true;
    cs.ModelKind = 8;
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
  const QString option =
      fw::GetPrivateProfileString(QStringLiteral("EQVERSION1"), QStringLiteral("Option"), QString(), cfgFile);
  ASSERT_FALSE(option.isEmpty());

  const QStringList args = {"/CONFIG:" + cfgFile, "/EQUIPMENT:QX8500", "/INTERFACE:LAN=127.22.100.41"};
  int exitCode = -1;
  EXPECT_EQ(RunSeenByWindow(args, &exitCode), (QStringList{"INIT:", "RUN:", "END:"}));
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(target.query(shown), source.query(shown));
  EXPECT_EQ(target.query(":STAT:ERR?"), simtest::kNoError);
  {
    // Besides the test's own session, the batch run's logged in.
    QFile log(traffic);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    int logins = 0;
    for (const QByteArray& line : log.readAll().split('\n'))
      logins += line.contains("[2] ") && line.contains("login accepted") ? 1 : 0;
    EXPECT_EQ(logins, 2);
  }

  // Another instrument's options: refused before anything is sent.
  fw::WritePrivateProfileString(QStringLiteral("EQVERSION1"), QStringLiteral("Option"), option + QStringLiteral(",CC"),
                                cfgFile);
  EXPECT_EQ(RunSeenByWindow(args, &exitCode), (QStringList{"INIT:", "RUN:", "ERROR:(102)"}));
  EXPECT_EQ(exitCode, 102);
  EXPECT_TRUE(appLog().contains(QStringLiteral("Equipment Setting Error")));
}
