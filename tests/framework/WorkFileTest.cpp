#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>

#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include "../support/TestEnv.h"
#include "../support/WaitUntil.h"
#include "framework/IniFile.h"
#include "framework/Profile.h"
#include "framework/WorkFile.h"

namespace {

// A process id that no process has any more: a child that ended and was
// reaped.
long DeadPid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

// A child that runs until the returned guard goes.
struct LiveChild {
  pid_t pid = ::fork();
  LiveChild() {
    if (pid == 0) {
      ::pause();
      ::_exit(0);
    }
  }
  ~LiveChild() {
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
  }
};

void Touch(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write("cut");
}

QStringList Hidden(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The work files that writers killed during a save left go with the next
// write of the same file, but only those of processes that are gone: a live
// writer's (another instance in the middle of its save), another file's and
// anything not named as a work file stay.
TEST(WorkFile, TheNextWriteRemovesOnlyTheWorkFilesOfDeadWriters) {
  const QString folder = testenv::makeDir(QStringLiteral("work"));
  const QString target = QDir(folder).filePath(QStringLiteral("Last.cfg"));
  LiveChild live;
  const long dead = DeadPid();
  const QString deadWork = QStringLiteral(".Last.cfg.%1.0.tmp").arg(dead);
  const QString liveWork = QStringLiteral(".Last.cfg.%1.7.tmp").arg(live.pid);
  const QString otherFile = QStringLiteral(".Other.cfg.%1.0.tmp").arg(dead);
  const QString notWork = QStringLiteral(".Last.cfg.%1.x.tmp").arg(dead);
  for (const QString& name : {deadWork, liveWork, otherFile, notWork}) Touch(QDir(folder).filePath(name));

  EXPECT_TRUE(fw::workfile::IsStale(deadWork, QStringLiteral("Last.cfg")));
  EXPECT_FALSE(fw::workfile::IsStale(liveWork, QStringLiteral("Last.cfg")));
  EXPECT_FALSE(fw::workfile::IsStale(otherFile, QStringLiteral("Last.cfg")));
  EXPECT_FALSE(fw::workfile::IsStale(notWork, QStringLiteral("Last.cfg")));

  ASSERT_TRUE(fw::WritePrivateProfileString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("1"), target));
  QStringList expected = {QStringLiteral("Last.cfg"), liveWork, notWork, otherFile};
  expected.sort();
  EXPECT_EQ(Hidden(folder), expected);
}

// A work file is this writer's own: two made for one target differ, carry
// this process's id, and are made empty beside the target.
TEST(WorkFile, EachWorkFileIsItsWritersOwn) {
  const QString folder = testenv::makeDir(QStringLiteral("own"));
  const QString target = QDir(folder).filePath(QStringLiteral("x.cfg"));
  const QString a = fw::workfile::Create(target);
  const QString b = fw::workfile::Create(target);
  ASSERT_FALSE(a.isEmpty());
  ASSERT_FALSE(b.isEmpty());
  EXPECT_NE(a, b);
  for (const QString& w : {a, b}) {
    EXPECT_TRUE(QFileInfo(w).fileName().startsWith(QStringLiteral(".x.cfg.%1.").arg(::getpid()))) << w.toStdString();
    EXPECT_EQ(QFileInfo(w).absolutePath(), QFileInfo(target).absolutePath());
    EXPECT_EQ(QFileInfo(w).size(), 0);
    EXPECT_FALSE(fw::workfile::IsStale(QFileInfo(w).fileName(), QStringLiteral("x.cfg")));
  }
  EXPECT_TRUE(fw::workfile::Create(QDir(folder).filePath(QStringLiteral("missing/y.cfg"))).isEmpty());
}

// Writers of older versions wrote a work file through a work file of its own
// (".<work file>.<pid>.<n>.tmp"), and a writer killed then left that one
// behind as well. The next save of the target removes them at any depth when
// their writer is gone, also for a target whose name a file pattern would
// misread; a live writer's, another target's and a name that is no work file
// stay.
TEST(WorkFile, TheNextSaveRemovesEveryLeftoverOfADeadWriter) {
  const QString folder = testenv::makeDir(QStringLiteral("nested"));
  LiveChild live;
  const QString dead = QString::number(DeadPid());
  const QString alive = QString::number(live.pid);
  struct Case {
    QString name;
    bool stays;
  };
  const Case cases[] = {
      {".."
       "Last.cfg." +
           dead + ".3.tmp." + dead + ".5.tmp",
       false},
      {"..."
       "Last.cfg." +
           dead + ".1.tmp." + dead + ".2.tmp." + dead + ".3.tmp",
       false},
      {".."
       "Last.cfg." +
           alive + ".3.tmp." + dead + ".5.tmp",
       false},
      {".Last [2].cfg." + dead + ".0.tmp", false},
      {".."
       "Last.cfg." +
           dead + ".3.tmp." + alive + ".5.tmp",
       true},
      {".."
       "Other.cfg." +
           dead + ".0.tmp." + dead + ".1.tmp",
       true},
      {".."
       "Last.cfg." +
           dead + ".x.tmp." + dead + ".1.tmp",
       true},
      {"." + dead + ".0.tmp", true},
  };
  QStringList expected = {QStringLiteral("Last.cfg"), QStringLiteral("Last [2].cfg")};
  for (const Case& c : cases) {
    Touch(QDir(folder).filePath(c.name));
    if (c.stays) expected << c.name;
  }
  for (const QString& target : {QStringLiteral("Last.cfg"), QStringLiteral("Last [2].cfg")})
    ASSERT_TRUE(fw::WritePrivateProfileString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("1"),
                                              QDir(folder).filePath(target)));
  expected.sort();
  EXPECT_EQ(Hidden(folder).join(u'|').toStdString(), expected.join(u'|').toStdString());
}

// A work file is its writer's own until it takes its target's place: the
// settings writer writes it in place and makes no other file beside it. A
// write that fails part-way (a full disk) removes it and none is made again,
// so the save it belongs to fails at its rename and never puts an
// incomplete file in place of the target.
TEST(WorkFile, AWorkFileIsWrittenInPlaceAndGoesWhenAWriteFails) {
  const QString folder = testenv::makeDir(QStringLiteral("inplace"));
  const QString work = fw::workfile::Create(QDir(folder).filePath(QStringLiteral("Last.cfg")));
  ASSERT_FALSE(work.isEmpty());
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(folder).constData(), IN_CREATE | IN_MOVED_TO), 0);
  for (const char* key : {"a", "b"})
    ASSERT_TRUE(fw::WritePrivateProfileString(QStringLiteral("S"), QLatin1String(key), QStringLiteral("1"), work));
  alignas(inotify_event) char events[4096];
  QStringList made;
  for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;)
    for (char* p = events; p < events + n; p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len)
      made << QString::fromLocal8Bit(reinterpret_cast<inotify_event*>(p)->name);
  ::close(watch);
  EXPECT_TRUE(made.isEmpty()) << made.join(u' ').toStdString();
  EXPECT_EQ(fw::GetPrivateProfileString(QStringLiteral("S"), QStringLiteral("b"), QString(), work),
            QStringLiteral("1"));

  fw::ini::SetDiskLimit({false, 4});
  EXPECT_FALSE(fw::WritePrivateProfileString(QStringLiteral("S"), QStringLiteral("c"), QStringLiteral("1"), work));
  fw::ini::SetDiskLimit({});
  EXPECT_FALSE(QFileInfo::exists(work));
  EXPECT_FALSE(fw::WritePrivateProfileString(QStringLiteral("S"), QStringLiteral("d"), QStringLiteral("1"), work));
  EXPECT_FALSE(QFileInfo::exists(work));
}

// Writers killed in the middle of their saves (children writing a work file
// of the target key by key) leave nothing once the target is saved again.
TEST(WorkFile, WritersKilledDuringASaveLeaveNoWorkFileAfterTheNextSave) {
  const QString folder = testenv::makeDir(QStringLiteral("killed"));
  const QString target = QDir(folder).filePath(QStringLiteral("Last.cfg"));
  for (int trial = 1; trial <= 5; ++trial) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const QString work = fw::workfile::Create(target);
      for (int k = 0;; ++k)
        fw::WritePrivateProfileString(QStringLiteral("S"), QStringLiteral("k%1").arg(k), QString(40, u'x'), work);
    }
    // Killed once its work file holds some keys, at another point each time.
    const QString mark = QLatin1Char('.') + QString::number(child) + QLatin1Char('.');
    const bool writing = testwait::Until([&] {
      for (const QString& name : Hidden(folder))
        if (name.contains(mark) && QFileInfo(QDir(folder).filePath(name)).size() >= 1000 * trial) return true;
      return false;
    });
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(writing) << "child " << trial << " wrote nothing";
  }
  ASSERT_GT(Hidden(folder).size(), 0);
  ASSERT_TRUE(fw::WritePrivateProfileString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("1"), target));
  EXPECT_EQ(Hidden(folder).join(u'|').toStdString(), "Last.cfg");
}

}  // namespace
