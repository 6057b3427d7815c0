// The program's windowless batch mode, a separate process, sending a
// settings file written from one simulated QX9604 to a second one on its own
// address, also when the target's integration had been stopped.
#include <gtest/gtest.h>

#include "app/BatchTestSupport.h"
#include "models/qx9600/RegisterQX9600.h"
#include "sim/SimHarness.h"
#include "support/SimProcess.h"

namespace batch_test_names {

using namespace batchtest;

namespace {

// Two QX9604s (MTR1, DA20; mixed modules) served from one simulator whose
// networked instruments listen from `bind` on, each with a client logged in.
void ServeTwoQX9604(testsim::SimProcess& sim, const char* bind, simtest::Client& source, simtest::Client& target) {
  ASSERT_TRUE(sim.start({QStringLiteral("/EQ:QX9604,QX9604"), QStringLiteral("/OPT:MTR1,DA20|MTR1,DA20"),
                         QStringLiteral("/MODULES:531901,531901,531902,531903"),
                         QStringLiteral("/BIND:") + QString::fromLatin1(bind), QStringLiteral("/PORT:0")}))
      << sim.errors().toStdString();
  ASSERT_TRUE(source.connectAndLogin(quint16(sim.simPort(0))));
  ASSERT_TRUE(target.connectAndLogin(quint16(sim.simPort(1))));
}

}  // namespace

TEST(QX9600Batch, ASettingsFileReachesASecondQX9604) {
  testsim::SimProcess sim;
  simtest::Client source, target;
  ServeTwoQX9604(sim, "127.22.100.96", source, target);
  if (::testing::Test::HasFatalFailure()) return;
  const QByteArray shown = ":INP:CFAC?;:DISP:WAVE:TDIV?;:HARM1:ORD?;:UPD:RATE?";
  source.send(":COMM:HEAD OFF;:INP:CFAC 6;:DISP:WAVE:TDIV 20.00E-03;:HARM1:ORD 2,40;:UPD:RATE 200E-3");
  target.send(":COMM:HEAD OFF");
  ASSERT_NE(target.query(shown), source.query(shown));

  // The file, written by the program's own driver from the source.
  const QString cfgFile = path(QStringLiteral("qx9604.cfg"));
  ASSERT_TRUE(writeSettingsFileFrom(sim.simPort(0), 17, QStringLiteral("writer"), cfgFile, RegisterQX9600Driver));

  const QStringList args = {"/CONFIG:" + cfgFile, "/EQUIPMENT:QX9600", "/INTERFACE:LAN=127.22.100.97"};
  const WindowRun applied = runSeenByWindow(args);
  EXPECT_EQ(applied.steps, (QStringList{"INIT:", "RUN:", "END:"}));
  EXPECT_EQ(applied.run.exitCode, 0);
  EXPECT_EQ(target.query(shown), source.query(shown));

  // A stopped integration on the target: the connect's initialization
  // resets it before the file is looked at, so the file arrives again
  // without a question (the guard's No is tried on the driver itself).
  target.send(":INP:CFAC 3;:INTEG:MODE NORM;:INTEG:STAR;:INTEG:STOP");
  ASSERT_EQ(target.query(":INTEG:STAT?").left(4), QByteArray("STOP"));
  const WindowRun again = runSeenByWindow(args);
  EXPECT_EQ(again.steps, (QStringList{"INIT:", "RUN:", "END:"}));
  EXPECT_EQ(again.run.exitCode, 0);
  EXPECT_EQ(target.query(":INTEG:STAT?").left(3), QByteArray("RES"));
  EXPECT_EQ(target.query(shown), source.query(shown));
}

// With nobody to answer, the question of a stopped integration keeps the
// instrument's data: when the connection could not reset the integration,
// the file finds it stopped, the question is logged as answered No, the run
// ends with an error and none of the file's settings reaches the target.
TEST(QX9600Batch, AStoppedIntegrationTheConnectionCouldNotResetIsKeptAndTheFileRefused) {
  testsim::SimProcess sim;
  simtest::Client source, target;
  ServeTwoQX9604(sim, "127.22.100.60", source, target);
  if (::testing::Test::HasFatalFailure()) return;
  const QByteArray shown = ":INP:CFAC?;:DISP:WAVE:TDIV?;:HARM1:ORD?";
  source.send(":COMM:HEAD OFF;:INP:CFAC 6;:DISP:WAVE:TDIV 20.00E-03;:HARM1:ORD 2,40");
  target.send(":COMM:HEAD OFF;:INTEG:MODE NORM;:INTEG:STAR;:INTEG:STOP");
  ASSERT_EQ(target.query(":INTEG:STAT?").left(4), QByteArray("STOP"));
  const QString cfgFile = path(QStringLiteral("qx9604-stopped.cfg"));
  ASSERT_TRUE(writeSettingsFileFrom(sim.simPort(0), 17, QStringLiteral("writer-stopped"), cfgFile, RegisterQX9600Driver));
  const QByteArray before = target.query(shown);
  ASSERT_NE(before, source.query(shown));

  // The instrument does not carry out the connection's reset.
  target.send(":SIMulator:FAULt FAIL,\":INTEG:RES\"");
  const WindowRun run =
      runSeenByWindow({"/CONFIG:" + cfgFile, "/EQUIPMENT:QX9600", "/INTERFACE:LAN=127.22.100.61"});
  EXPECT_EQ(run.steps, (QStringList{"INIT:", "RUN:", "ERROR:(102)"}));
  EXPECT_EQ(run.run.exitCode, 102);
  const QString log = appLog();
  const qsizetype asked = log.indexOf(QStringLiteral("Integration is stopped. Reset the integration?"));
  ASSERT_GE(asked, 0) << log.toStdString();
  EXPECT_NE(log.indexOf(QStringLiteral("answered 7 (windowless)"), asked), -1);
  EXPECT_EQ(target.query(":INTEG:STAT?").left(4), QByteArray("STOP"));
  EXPECT_EQ(target.query(shown), before);
}

}  // namespace batch_test_names
