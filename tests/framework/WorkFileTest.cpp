#include "framework/WorkFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

#include "../support/TestEnv.h"
#include "framework/Profile.h"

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

}  // namespace
