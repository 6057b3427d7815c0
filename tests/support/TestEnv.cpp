#include "TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <sys/stat.h>

#include "base/ShowMessageBox.h"
#include "framework/ui/MessageBox.h"

namespace testenv {
namespace {
std::unique_ptr<QTemporaryDir> g_world;

void setEnv(const char* name, const QString& value) { ::setenv(name, QFile::encodeName(value).constData(), 1); }
}  // namespace

QString root() { return g_world ? g_world->path() : QString(); }
QString home() { return root() + "/home"; }
QString runtimeDir() { return root() + "/run"; }
QString configDir() { return home() + "/.config"; }

QString makeDir(const QString& relative) {
  const QString path = QDir(root()).filePath(relative);
  QDir().mkpath(path);
  return path;
}

QString binDir() {
  const char* env = std::getenv("PE_BIN_DIR");
  if (env && *env) return QString::fromLocal8Bit(env);
  // Test programs live in <build>/tests; the program folder is <build>/bin.
  return QDir(QCoreApplication::applicationDirPath() + "/../bin").absolutePath();
}

QString fixturesDir() { return QStringLiteral(PE_FIXTURES_DIR); }

void enterTest() {
  g_world = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/pe-test-XXXXXX");
  const QString r = g_world->path();
  for (const char* sub : {"home", "home/.config", "home/.local/share", "home/.cache", "home/Documents", "run"})
    QDir().mkpath(r + "/" + sub);
  ::chmod(QFile::encodeName(r + "/run").constData(), 0700);
  setEnv("HOME", r + "/home");
  setEnv("XDG_CONFIG_HOME", r + "/home/.config");
  setEnv("XDG_DATA_HOME", r + "/home/.local/share");
  setEnv("XDG_CACHE_HOME", r + "/home/.cache");
  setEnv("XDG_DOCUMENTS_DIR", r + "/home/Documents");
  setEnv("XDG_RUNTIME_DIR", r + "/run");
  setEnv("TMPDIR", r);
  // No test reaches the machine's system bus (its login manager's sleep
  // lock); a test that wants one starts a private bus and names it here.
  setEnv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + r + "/run/no-system-bus");
  QStandardPaths::setTestModeEnabled(false);
}

void leaveTest() {
  if (g_world) {
    // PE_KEEP_TEST_DIR keeps a test's folder (its logs, files) to look at.
    if (std::getenv("PE_KEEP_TEST_DIR")) {
      g_world->setAutoRemove(false);
      std::fprintf(stderr, "test folder kept: %s\n", qPrintable(g_world->path()));
      g_world.reset();
      return;
    }
    g_world->remove();
    g_world.reset();
  }
}

void installWindowMessageBoxes() {
  SetMessageBoxHandler([](const QString& text, const QString& caption, fw::UINT flags, fw::Wnd* owner) {
    return fw::MessageBox(text, caption, flags, owner);
  });
}

}  // namespace testenv
