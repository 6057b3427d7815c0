// The windowed program keeps the computer awake with the login manager's
// sleep lock from its start to its end, and the manager's suspend and
// resume reach the main window as its power events.
#include <gtest/gtest.h>

#include <QStringList>

#include "StartupTestSupport.h"
#include "support/FakeLogin.h"

namespace sleep_lock_test_names {

using namespace startuptest;

namespace {

QStringList settings(int logLevel) {
  return {"[SYSTEM]", "AdministratorWord=start-test", "User=start-test", QString::asprintf("LogLevel=%d", logLevel)};
}

// The log lines of the named class, without their time.
QStringList linesOf(const QString& log, const QString& className) {
  QStringList lines;
  const QString tag = QLatin1Char('[') + className + QLatin1String("::");
  for (const QString& line : log.split(QLatin1Char('\n')))
    if (const qsizetype at = line.indexOf(tag); at >= 0) lines << line.mid(at).trimmed();
  return lines;
}

}  // namespace

TEST(SleepLock, HeldFromStartToExitAndTheManagersSuspendAndResumeReachTheMainWindow) {
  dbustest::PrivateBus bus;
  ASSERT_FALSE(bus.Address().isEmpty()) << bus.Failure().toStdString();
  dbustest::FakeLoginManager manager(bus.Address());
  ASSERT_TRUE(manager.Ready());
  EnvVar systemBus("DBUS_SYSTEM_BUS_ADDRESS", bus.Address());
  writeSettings(settings(4));

  Script script;
  WindowedApp w;
  ASSERT_TRUE(w.Start());
  ASSERT_TRUE(pumpUntil([&] { return manager.OpenLocks() == 1; }, 20000));
  ASSERT_EQ(manager.Calls().size(), 1u);
  const dbustest::InhibitCall call = manager.Calls()[0];
  EXPECT_EQ(
      QStringList({call.what, call.who, call.why, call.mode}),
      QStringList({"sleep:idle", "PelmoraEfree", "Measuring and recording go on while PelmoraEfree runs", "block"}));

  manager.SendPrepareForSleep(true);
  manager.SendPrepareForSleep(false);
  ASSERT_TRUE(pumpUntil([] { return appLog().contains(QStringLiteral("PBT_APMRESUMEAUTOMATIC")); }, 20000));
  EXPECT_EQ(
      linesOf(appLog(), QStringLiteral("CMainFrame")).filter(QStringLiteral("PBT_APM")),
      QStringList({"[CMainFrame::PBT_APMSUSPEND]\t(Debug      )\tSystem is suspending operation.",
                   "[CMainFrame::PBT_APMRESUMEAUTOMATIC]\t(Debug      )\tOperation is resuming automatically from a "
                   "low-power state."}));

  // The lock ends with the program.
  EXPECT_EQ(manager.OpenLocks(), 1);
  w.Exit();
  EXPECT_TRUE(pumpUntil([&] { return manager.OpenLocks() == 0; }, 20000));
}

TEST(SleepLock, WithoutASystemBusTheStartSaysSoOnceAtInformationAndGoesOn) {
  // The test world's system bus address leads nowhere.
  writeSettings(settings(4));
  Script script;
  WindowedApp w;
  ASSERT_TRUE(w.Start());
  deliverPosted();
  w.Exit();
  const QStringList lines = linesOf(appLog(), QStringLiteral("SleepInhibitor"));
  ASSERT_EQ(lines.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(lines[0].startsWith(
      QStringLiteral("[SleepInhibitor::Acquire]\t(Information)\tThe computer may sleep while the program runs\tno "
                     "system bus: ")))
      << lines[0].toStdString();
  EXPECT_TRUE(script.boxes.empty());
}

}  // namespace sleep_lock_test_names
