// The batch mode, a separate process, sending a settings file written from
// one simulated QX8504 to a second one served on its own loopback address:
// the login, the steps and the settings that arrive; another instrument's
// options refuse the file.
#include <gtest/gtest.h>

#include <QFile>

#include "support/SimProcess.h"
#include "../sim/SimHarness.h"
#include "BatchTestSupport.h"
#include "framework/Messages.h"
#include "framework/Profile.h"
#include "instrument/EquipmentFactory.h"

using namespace batchtest;

namespace {

// The batch run's steps as the caller's window receives them.
QStringList RunSeenByWindow(const QStringList& args, int* exitCode) {
  const WindowRun seen = runSeenByWindow(args);
  EXPECT_TRUE(seen.published);
  EXPECT_TRUE(seen.run.finished) << seen.run.stderrText.toStdString();
  *exitCode = seen.run.exitCode;
  return seen.steps;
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
  ASSERT_TRUE(writeSettingsFileFrom(sim.simPort(0), 8, QStringLiteral("writer8500"), cfgFile, RegisterModelDrivers));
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
