// The shared block and the named signals between the processes of one
// user: one publisher, private files, a dead publisher's block taken over,
// signals that behave as auto-reset events.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <thread>

#include <sys/stat.h>

#include "framework/Event.h"
#include "framework/Folders.h"
#include "framework/SharedBlock.h"
#include "support/WaitUntil.h"

namespace {

QString blockPath(const QString& name) { return QDir(fw::GetRuntimeFolder()).filePath(name); }

}  // namespace

TEST(SharedBlock, OnePublisherPrivateFileSeenByPeersAndRemovedAtItsEnd) {
  fw::SharedBlock owner;
  ASSERT_EQ(owner.Create(QStringLiteral("Block"), 80), fw::SharedBlock::CreateResult::Created);
  ASSERT_TRUE(owner.IsOwner());
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(blockPath(QStringLiteral("Block"))).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 80);
  EXPECT_EQ(fw::SharedBlock::OwnerProcessId(QStringLiteral("Block")), static_cast<long long>(::getpid()));

  // A second publisher (another process, or another object) finds it taken
  // and touches nothing.
  owner.Data()[0] = 7;
  fw::SharedBlock second;
  EXPECT_EQ(second.Create(QStringLiteral("Block"), 80), fw::SharedBlock::CreateResult::OwnedElsewhere);
  EXPECT_FALSE(second.IsOpen());

  // A peer sees and changes the same bytes.
  fw::SharedBlock peer;
  ASSERT_TRUE(peer.Open(QStringLiteral("Block"), 80));
  EXPECT_FALSE(peer.IsOwner());
  EXPECT_EQ(peer.Data()[0], 7);
  peer.Data()[79] = 9;
  EXPECT_EQ(owner.Data()[79], 9);
  EXPECT_FALSE(peer.Open(QStringLiteral("Block"), 81)) << "larger than the file";

  owner.Close();
  EXPECT_FALSE(QFileInfo::exists(blockPath(QStringLiteral("Block"))));
  EXPECT_FALSE(fw::SharedBlock().Open(QStringLiteral("Block"), 80));
  EXPECT_EQ(fw::SharedBlock().Create(QStringLiteral("../Block"), 80), fw::SharedBlock::CreateResult::Failed);
}

TEST(SharedBlock, ABlockLeftByADeadPublisherIsTakenOverAndALooseFileIsNotOpened) {
  // What a crashed publisher leaves: the block and an unlocked lock file.
  const QString path = blockPath(QStringLiteral("Left"));
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(80, '\x5A'));
    QFile lock(path + QStringLiteral(".lock"));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write("999999\n");
  }
  ::chmod(QFile::encodeName(path).constData(), 0644);
  // Loose modes are not trusted by a peer.
  EXPECT_FALSE(fw::SharedBlock().Open(QStringLiteral("Left"), 80));

  fw::SharedBlock owner;
  ASSERT_EQ(owner.Create(QStringLiteral("Left"), 80), fw::SharedBlock::CreateResult::TakenOver);
  EXPECT_EQ(fw::SharedBlock::OwnerProcessId(QStringLiteral("Left")), static_cast<long long>(::getpid()));
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  fw::SharedBlock peer;
  EXPECT_TRUE(peer.Open(QStringLiteral("Left"), 80));
}

TEST(NamedSemaphore, SignalledOnceHoweverOftenSetAndPrivateToTheSession) {
  fw::NamedSemaphore a, b;
  ASSERT_TRUE(a.Open(QStringLiteral("Signal")));
  ASSERT_TRUE(b.Open(QStringLiteral("Signal")));
  b.SetUnlinkOnClose(true);
  EXPECT_FALSE(b.Wait(0));
  a.Set();
  a.Set();
  EXPECT_TRUE(b.Wait(0));
  EXPECT_FALSE(b.Wait(20)) << "an auto-reset event, not a counter";

  // A set from another thread wakes a bounded wait.
  const pid_t waiter = testwait::ThreadId();
  std::thread setter([&a, waiter] {
    testwait::Until([&] { return testwait::Asleep(waiter); });
    a.Set();
  });
  EXPECT_TRUE(b.Wait(10000));
  setter.join();
  // And a wait without a bound (the shared parameter poller's).
  std::thread later([&a, waiter] {
    testwait::Until([&] { return testwait::Asleep(waiter); });
    a.Set();
  });
  EXPECT_TRUE(b.Wait(fw::INFINITE));
  later.join();
  EXPECT_FALSE(b.Wait(0)) << "the unbounded wait took the signal";
  a.Set();
  b.Reset();
  EXPECT_FALSE(b.Wait(0));

  const QString name = fw::NamedSemaphore::SystemName(QStringLiteral("Signal"));
  EXPECT_TRUE(name.startsWith(QStringLiteral("/pelmora.%1.").arg(::geteuid()))) << name.toStdString();
  EXPECT_FALSE(name.mid(1).contains(QLatin1Char('/')));
}
