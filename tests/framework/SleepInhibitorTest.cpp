// The login manager's sleep lock: asked for as "sleep:idle" in block mode
// with the program's words, held until released, its suspend and resume
// signal passed on, and one Information line where there is no lock to have.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include <cstdlib>
#include <memory>
#include <vector>

#include "IpcTestSupport.h"
#include "framework/IpcLog.h"
#include "framework/SleepInhibitor.h"
#include "support/FakeLogin.h"
#include "support/TestEnv.h"

using dbustest::FakeLoginManager;
using dbustest::PrivateBus;
using ipctest::drainEvents;
using ipctest::pumpUntil;

namespace {

// The parts of a log call that the tests compare; the class name is left out because Record has
// already filtered on it.
struct LogLine {
  QString method, description, details;
  int level;
};
// Record is a free function with no state of its own, so its lines gather here. SetUp empties the
// list, which keeps one test from counting the lines of another.
std::vector<LogLine> g_lines;

// Lines of other classes are dropped, so the counts below speak for the inhibitor alone.
void Record(const QString&, const QString& className, const QString& method, const QString& description,
            const QString& details, int level) {
  if (className == QStringLiteral("SleepInhibitor")) g_lines.push_back({method, description, details, level});
}

class SleepInhibitorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_lines.clear();
    fw::SetIpcLogSink(&Record);
  }
  void TearDown() override { fw::SetIpcLogSink(nullptr); }

  // The bus the inhibitor takes for the system bus.
  static void UseBus(const QString& address) {
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", QFile::encodeName(address).constData(), 1);
  }

  // Picks out the lines at Information level, the level at which the inhibitor says that there is
  // no lock to have. An empty result therefore means that it did not complain.
  std::vector<LogLine> Unavailable() const {
    std::vector<LogLine> lines;
    for (const LogLine& l : g_lines)
      if (l.level == fw::IpcLogInformation) lines.push_back(l);
    return lines;
  }
};

}  // namespace

TEST_F(SleepInhibitorTest, TheLockIsAskedForAsSleepIdleBlockAndHeldUntilReleased) {
  // Declared before the manager and the inhibitor, so the bus is destroyed last and both can still
  // use it while they end.
  PrivateBus bus;
  ASSERT_FALSE(bus.Address().isEmpty()) << bus.Failure().toStdString();
  FakeLoginManager manager(bus.Address());
  ASSERT_TRUE(manager.Ready());
  UseBus(bus.Address());

  {
    fw::SleepInhibitor inhibitor;
    // True from Acquire does not mean that the lock is held: a refused request gets true as well.
    // IsHeld turns true only when the manager's answer has come in, which needs the event loop to
    // run.
    ASSERT_TRUE(inhibitor.Acquire(QStringLiteral("Who"), QStringLiteral("Why")));
    ASSERT_TRUE(pumpUntil([&] { return inhibitor.IsHeld(); }, 20000));
    ASSERT_EQ(manager.Calls().size(), 1u);
    const dbustest::InhibitCall call = manager.Calls()[0];
    EXPECT_EQ(QStringList({call.what, call.who, call.why, call.mode}),
              QStringList({"sleep:idle", "Who", "Why", "block"}));
    // Only the holder keeps the lock open, so closing it is what ends it.
    EXPECT_TRUE(pumpUntil([&] { return manager.OpenLocks() == 1; }, 20000));
    // Counted again after the pending events have run, so a lock that opens and closes straight
    // away does not pass for a held one.
    drainEvents();
    EXPECT_EQ(manager.OpenLocks(), 1);

    inhibitor.Release();
    // The inhibitor's own state changes at once, without pumping, while the manager notices the
    // closed lock only later and has to be waited for.
    EXPECT_FALSE(inhibitor.IsHeld());
    EXPECT_TRUE(pumpUntil([&] { return manager.OpenLocks() == 0; }, 20000));

    // Taken again, the object's end releases it.
    ASSERT_TRUE(inhibitor.Acquire(QStringLiteral("Who"), QStringLiteral("Why")));
    ASSERT_TRUE(pumpUntil([&] { return inhibitor.IsHeld(); }, 20000));
    EXPECT_EQ(manager.OpenLocks(), 1);
  }
  EXPECT_TRUE(pumpUntil([&] { return manager.OpenLocks() == 0; }, 20000));
  EXPECT_TRUE(Unavailable().empty());
}

TEST_F(SleepInhibitorTest, SuspendAndResumeReachTheSleepHandlerUntilReleased) {
  PrivateBus bus;
  ASSERT_FALSE(bus.Address().isEmpty()) << bus.Failure().toStdString();
  FakeLoginManager manager(bus.Address());
  ASSERT_TRUE(manager.Ready());
  UseBus(bus.Address());

  fw::SleepInhibitor inhibitor;
  std::vector<bool> events;
  inhibitor.SetSleepHandler([&](bool suspending) { events.push_back(suspending); });
  ASSERT_TRUE(inhibitor.Acquire(QStringLiteral("Who"), QStringLiteral("Why")));
  // The lock's answer comes after the subscription is in place.
  ASSERT_TRUE(pumpUntil([&] { return inhibitor.IsHeld(); }, 20000));
  manager.SendPrepareForSleep(true);
  // Each signal is waited for before the next goes out, so a failure shows which of the two did
  // not arrive.
  ASSERT_TRUE(pumpUntil([&] { return events.size() == 1; }, 20000));
  manager.SendPrepareForSleep(false);
  ASSERT_TRUE(pumpUntil([&] { return events.size() == 2; }, 20000));
  EXPECT_EQ(events, (std::vector<bool>{true, false}));

  inhibitor.Release();
  manager.SendPrepareForSleep(true);
  // A round trip to the manager after the signal: the signal had its chance.
  fw::SleepInhibitor probe;
  ASSERT_TRUE(probe.Acquire(QStringLiteral("Who"), QStringLiteral("Why")));
  ASSERT_TRUE(pumpUntil([&] { return probe.IsHeld(); }, 20000));
  drainEvents();
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(SleepInhibitorTest, WithoutALockToHaveOneInformationLineAndNoLock) {
  PrivateBus bus;
  ASSERT_FALSE(bus.Address().isEmpty()) << bus.Failure().toStdString();
  // Three ways to have no lock: an address where no bus is, a bus on which nobody owns the
  // manager's name, and a manager that answers with an error.
  enum Setup { NoBus, NoManager, Refused };
  struct Case {
    Setup setup;
    const char* why;  // in the logged details
  };
  const Case cases[] = {
      {NoBus, "no system bus"},
      {NoManager, "org.freedesktop.DBus.Error.ServiceUnknown"},
      {Refused, "org.freedesktop.DBus.Error.AccessDenied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // SetUp runs once for the whole test, so each case has to clear the lines of the one before
    // it.
    g_lines.clear();
    // Filled only for the refused case and destroyed with each turn of the loop, so the case
    // without a manager finds none on the shared bus.
    std::unique_ptr<FakeLoginManager> manager;
    if (c.setup == Refused) {
      manager = std::make_unique<FakeLoginManager>(bus.Address());
      ASSERT_TRUE(manager->Ready());
      manager->refuse = true;
    }
    UseBus(c.setup == NoBus ? QStringLiteral("unix:path=") + testenv::root() + QStringLiteral("/run/no-bus")
                            : bus.Address());

    fw::SleepInhibitor inhibitor;
    // Only a missing bus is known at once and gives false. In the other two cases the request goes
    // out, and the failure arrives later as an error reply.
    EXPECT_EQ(inhibitor.Acquire(QStringLiteral("Who"), QStringLiteral("Why")), c.setup != NoBus);
    ASSERT_TRUE(pumpUntil([&] { return !Unavailable().empty(); }, 20000));
    // Asked again, it says nothing new.
    inhibitor.Acquire(QStringLiteral("Who"), QStringLiteral("Why"));
    // Both requests must have reached the manager before the lines are counted; otherwise a second
    // line could still be on its way. The other cases have no manager whose calls could be
    // counted.
    if (c.setup == Refused) {
      ASSERT_TRUE(pumpUntil([&] { return manager->Calls().size() == 2; }, 20000));
    }
    drainEvents();
    EXPECT_FALSE(inhibitor.IsHeld());
    const std::vector<LogLine> lines = Unavailable();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].description, QStringLiteral("The computer may sleep while the program runs"));
    EXPECT_TRUE(lines[0].details.contains(QLatin1String(c.why))) << lines[0].details.toStdString();
    // Goes through all the recorded lines, not just the Information ones: a machine without a lock
    // to offer is no reason for a warning.
    for (const LogLine& l : g_lines) {
      EXPECT_NE(l.level, fw::IpcLogWarning) << l.description.toStdString();
    }
  }
}
