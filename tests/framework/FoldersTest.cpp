/*
 * Checks where the folder functions point and that the private folders end up as mode 0700
 * directories. Expected paths come from testenv, so the results hold only inside the environment
 * it prepares. The runtime folder tests change state shared by the whole process, namely the
 * XDG_RUNTIME_DIR variable and the session folder on disk, and read the outcome back through
 * modeOf.
 */
#include "support/TestEnv.h"

#include "framework/Folders.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Uses lstat, so a symbolic link reports its own mode and not that of its target. A path that
// can't be examined gives 0, which fails a comparison with 0700.
mode_t modeOf(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

// Restores XDG_RUNTIME_DIR when a test changed it.
struct RuntimeEnvGuard {
  // Restoring in the destructor also covers a test that returns early.
  ~RuntimeEnvGuard() { ::setenv("XDG_RUNTIME_DIR", QFile::encodeName(testenv::runtimeDir()), 1); }
};
}  // namespace

TEST(Folders, ShellFoldersMapToTheUsersXdgFolders) {
  EXPECT_EQ(fw::GetDocumentsFolder(), testenv::home() + "/Documents");
  EXPECT_EQ(fw::GetAppDataFolder(), testenv::configDir());
  EXPECT_EQ(fw::GetLocalAppDataFolder(), testenv::home() + "/.local/share");
  EXPECT_EQ(fw::GetProgramFolder(), QCoreApplication::applicationDirPath());
}

TEST(Folders, RuntimeFolderIsAPrivateSubfolderOfTheSessionRuntimeFolder) {
  const QString folder = fw::GetRuntimeFolder();
  EXPECT_EQ(folder, testenv::runtimeDir() + "/pelmora");
  EXPECT_EQ(modeOf(folder), 0700u);

  ::chmod(QFile::encodeName(folder).constData(), 0755);
  // The folder already exists here, so the second call has to check and repair the mode, not just
  // create.
  EXPECT_EQ(fw::GetRuntimeFolder(), folder);
  EXPECT_EQ(modeOf(folder), 0700u) << "a loose mode is tightened";
}

TEST(Folders, RuntimeFolderFallsBackToAPrivateTempFolder) {
  RuntimeEnvGuard guard;
  // The effective user id keeps users of one temp directory apart: id 1000 gives "pelmora-1000".
  const QString fallback =
      QDir(QDir::tempPath()).filePath(QStringLiteral("pelmora-%1").arg(::geteuid()));
  struct Case {
    const char* what;
    std::function<void()> setUp;
  };
  const Case cases[] = {
      {"unset", [] { ::unsetenv("XDG_RUNTIME_DIR"); }},
      {"relative", [] { ::setenv("XDG_RUNTIME_DIR", "run", 1); }},
      {"world-readable session folder",
       [] {
         const QString loose = testenv::makeDir("loose");
         ::chmod(QFile::encodeName(loose).constData(), 0755);
         ::setenv("XDG_RUNTIME_DIR", QFile::encodeName(loose), 1);
       }},
      {"pelmora is a symbolic link",
       [] {
         const QString elsewhere = testenv::makeDir("elsewhere");
         ::setenv("XDG_RUNTIME_DIR", QFile::encodeName(testenv::runtimeDir()), 1);
         // An earlier call may have left a real folder under that name, and QFile::link doesn't
         // replace an existing entry.
         QDir(testenv::runtimeDir()).removeRecursively();
         QDir().mkpath(testenv::runtimeDir());
         ::chmod(QFile::encodeName(testenv::runtimeDir()).constData(), 0700);
         QFile::link(elsewhere, testenv::runtimeDir() + "/pelmora");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.setUp();
    EXPECT_EQ(fw::GetRuntimeFolder(), fallback);
    EXPECT_EQ(modeOf(fallback), 0700u);
  }
}

TEST(Folders, PrivateFolderCheckRefusesWhatIsNotAPlainDirectory) {
  const QString file = testenv::root() + "/plain-file";
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  EXPECT_FALSE(fw::EnsurePrivateFolder(file));
  // Only the last path element may be created; a missing parent is a failure.
  EXPECT_FALSE(fw::EnsurePrivateFolder(testenv::root() + "/missing/child"));
  EXPECT_FALSE(fw::EnsurePrivateFolder(QString()));
  EXPECT_TRUE(fw::EnsurePrivateFolder(testenv::root() + "/fresh"));
  EXPECT_EQ(modeOf(testenv::root() + "/fresh"), 0700u);
}

TEST(Folders, JoinPathUsesForwardSlashesAndCleansUp) {
  const struct {
    const char* folder;
    const char* name;
    const char* joined;
  } cases[] = {
      {"/a/b", "c.ini", "/a/b/c.ini"},
      {"/a/b/", "c.ini", "/a/b/c.ini"},
      {"/a/b", "sub/../c.ini", "/a/b/c.ini"},
      {"/a/b", "/abs/c.ini", "/abs/c.ini"},
      {"rel", "c.ini", "rel/c.ini"},
  };
  for (const auto& c : cases) EXPECT_EQ(fw::JoinPath(c.folder, c.name), QString(c.joined)) << c.folder << " + " << c.name;
}
