// The batch mode, a separate process, sending a settings file written from
// one simulated QX8504 to a second one served on its own loopback address:
// the login, the steps and the settings that arrive; another instrument's
// options refuse the file; a stopped integration the connection could not
// reset is kept, the file's reset question answered No without an operator.
#include <gtest/gtest.h>

#include <QFile>

#include "../sim/SimHarness.h"
#include "BatchTestSupport.h"
#include "framework/Messages.h"
#include "framework/Profile.h"
#include "instrument/EquipmentFactory.h"
#include "support/SimProcess.h"

namespace batch_qx8500_test_names {

using namespace batchtest;

namespace {

// Settings changed on the source by command, and the queries that show them.
constexpr const char* kChanges = ":INP:CFAC 6;:INP:VOLT:RANG:ELEM1 7.5;:RATE 500E-3;:DISP:MODE WAVE;:MEAS:PHAS 360";
constexpr const char* kShown = ":INP:CFAC?;:INP:VOLT:RANG:ELEM1?;:RATE?;:DISP:MODE?;:MEAS:PHAS?";

// The batch run's steps as the caller's window receives them.
QStringList RunSeenByWindow(const QStringList& args, int* exitCode) {
  const WindowRun seen = runSeenByWindow(args);
  EXPECT_TRUE(seen.published);
  EXPECT_TRUE(seen.run.finished) << seen.run.stderrText.toStdString();
  *exitCode = seen.run.exitCode;
  return seen.steps;
}

class BatchQx8500 : public ::testing::Test {
 protected:
  void SetUp() override {
    traffic_ = path(QStringLiteral("traffic8500batch.log"));
    QFile::remove(traffic_);
    ASSERT_TRUE(sim_.start({QStringLiteral("/EQ:QX8504,QX8504"), QStringLiteral("/OPT:G6,DA,MTR|G6,DA,MTR"),
                            QStringLiteral("/BIND:127.22.100.40"), QStringLiteral("/PORT:0"), QStringLiteral("/STRICT"),
                            QStringLiteral("/LOG:") + traffic_}))
        << sim_.errors().toStdString();
    ASSERT_TRUE(source_.connectAndLogin(quint16(sim_.simPort(0))));
    ASSERT_TRUE(target_.connectAndLogin(quint16(sim_.simPort(1))));
    ASSERT_EQ(source_.query(QByteArray(":COMM:HEAD OFF;") + kChanges + ";:STAT:ERR?"), simtest::kNoError);
    target_.send(":COMM:HEAD OFF");
    ASSERT_NE(target_.query(kShown), source_.query(kShown));

    // The file, written by the program's own driver from the source.
    cfgFile_ = path(QStringLiteral("qx8504.cfg"));
    ASSERT_TRUE(
        writeSettingsFileFrom(sim_.simPort(0), 8, QStringLiteral("writer8500"), cfgFile_, RegisterModelDrivers));
  }

  QStringList Args() const { return {"/CONFIG:" + cfgFile_, "/EQUIPMENT:QX8500", "/INTERFACE:LAN=127.22.100.41"}; }

  testsim::SimProcess sim_;
  simtest::Client source_, target_;
  QString traffic_, cfgFile_;
};

}  // namespace

TEST_F(BatchQx8500, ASettingsFileReachesAQX8504AndAnotherInstrumentsIsRefused) {
  const QString option =
      fw::GetPrivateProfileString(QStringLiteral("EQVERSION1"), QStringLiteral("Option"), QString(), cfgFile_);
  ASSERT_FALSE(option.isEmpty());

  int exitCode = -1;
  EXPECT_EQ(RunSeenByWindow(Args(), &exitCode), (QStringList{"INIT:", "RUN:", "END:"}));
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(target_.query(kShown), source_.query(kShown));
  EXPECT_EQ(target_.query(":STAT:ERR?"), simtest::kNoError);
  {
    // Besides the test's own session, the batch run's logged in.
    QFile log(traffic_);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    int logins = 0;
    for (const QByteArray& line : log.readAll().split('\n'))
      logins += line.contains("[2] ") && line.contains("login accepted") ? 1 : 0;
    EXPECT_EQ(logins, 2);
  }

  // Another instrument's options: refused before anything is sent.
  fw::WritePrivateProfileString(QStringLiteral("EQVERSION1"), QStringLiteral("Option"), option + QStringLiteral(",CC"),
                                cfgFile_);
  EXPECT_EQ(RunSeenByWindow(Args(), &exitCode), (QStringList{"INIT:", "RUN:", "ERROR:(102)"}));
  EXPECT_EQ(exitCode, 102);
  EXPECT_TRUE(appLog().contains(QStringLiteral("Equipment Setting Error")));
}

TEST_F(BatchQx8500, AStoppedIntegrationTheConnectionCouldNotResetIsKeptAndTheFileRefused) {
  ASSERT_EQ(target_.query(":INTEG:STAR;:INTEG:STOP;:STAT:ERR?"), simtest::kNoError);
  ASSERT_EQ(target_.query(":INTEG:STAT?"), "STOP");
  // The instrument does not carry out the connection's reset: the file
  // finds the integration stopped, and nobody is there to agree to a reset.
  target_.send(":SIMulator:FAULt FAIL,\":INTEG:RES\"");
  ASSERT_EQ(target_.query(":SIMulator:FAULt?"), "FAIL,\":INTEG:RES\"");
  const QByteArray before = target_.query(kShown);
  const qint64 mark = QFile(traffic_).size();

  int exitCode = -1;
  EXPECT_EQ(RunSeenByWindow(Args(), &exitCode), (QStringList{"INIT:", "RUN:", "ERROR:(102)"}));
  EXPECT_EQ(exitCode, 102);
  // The question is logged with its answer, No: the integration is kept and
  // none of the file's settings is sent.
  const QString log = appLog();
  const qsizetype asked = log.indexOf(QStringLiteral("Integration is stopped. Reset the integration?"));
  ASSERT_GE(asked, 0) << log.toStdString();
  EXPECT_NE(log.indexOf(QStringLiteral("answered 7 (windowless)"), asked), -1);
  EXPECT_TRUE(log.contains(QStringLiteral("Equipment Setting Error")));
  EXPECT_EQ(target_.query(":SIMulator:UNKNown?"), "0");
  const QStringList sent = testsim::LoggedCommands(traffic_, mark, 1);
  EXPECT_EQ(sent.filter(QStringLiteral(":INTEG:RES")).size(), 1) << sent.join('\n').toStdString();
  EXPECT_TRUE(sent.filter(QStringLiteral(":INP:CFAC 6")).isEmpty()) << sent.join('\n').toStdString();
  EXPECT_EQ(target_.query(":INTEG:STAT?"), "STOP");
  EXPECT_EQ(target_.query(kShown), before);
}

}  // namespace batch_qx8500_test_names
