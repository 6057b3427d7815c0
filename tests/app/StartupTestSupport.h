#pragma once

// What the start-up tests share: the application settings file of the
// test's world, the windowed start inside the test process (the program
// folder is the build's, read only), scripted dialogs and boxes, event
// pumping and the screenshot folder.

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "../framework/ui/UiTestSupport.h"
#include "BatchTestSupport.h"
#include "app/CPelmoraApp.h"
#include "base/AppState.h"
#include "core/CCommandLineInfoEx.h"
#include "framework/Profile.h"
#include "framework/ui/Dialog.h"
#include "framework/ui/MessageBox.h"
#include "panes/PaneDialogTemplates.h"
#include "shell/CHelpThread.h"
#include "shell/ShellWindowClasses.h"
#include "support/TestEnv.h"

namespace startuptest {

using batchtest::appLog;
using uitest::deliverPosted;
using uitest::pumpUntil;
using uitest::screenshotDir;

// The application settings file the program reads in the test's world.
inline QString settingsPath() {
  return testenv::configDir() + QStringLiteral("/Ostrinel/PelmoraEfree/PelmoraEfree.ini");
}

inline void writeSettings(const QStringList& lines) {
  const QString file = settingsPath();
  QDir().mkpath(QFileInfo(file).absolutePath());
  QFile f(file);
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
}

// Demo mode on, with an administrator word of the test's own.
inline QStringList demoSettings() {
  return {"[SYSTEM]", "AdministratorWord=start-test", "User=start-test", "StartDemo=1"};
}

inline QString ini(const char* section, const char* key) {
  return fw::GetPrivateProfileString(QString::fromLatin1(section), QString::fromLatin1(key), QStringLiteral("<none>"),
                                     settingsPath());
}

// Sets an environment variable for the life of the object.
class EnvVar {
 public:
  EnvVar(const char* name, const QString& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = QByteArray(old);
    ::setenv(name, QFile::encodeName(value).constData(), 1);
  }
  ~EnvVar() {
    if (old_.isNull())
      ::unsetenv(name_);
    else
      ::setenv(name_, old_.constData(), 1);
  }
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

 private:
  const char* name_;
  QByteArray old_;
};

// Dialogs and boxes answered by script for the life of the object; every
// box is recorded.
class Script {
 public:
  using Modal = std::function<std::optional<fw::INT_PTR>(fw::Dialog&)>;
  explicit Script(Modal modal = nullptr) {
    fw::TakeModalRecords();
    fw::TakeMessageBoxRecords();
    fw::SetModalHook(std::move(modal));
    fw::SetMessageBoxHook([this](const fw::MessageBoxRequest& r) {
      boxes.push_back(r);
      return fw::DefaultMessageBoxAnswer(r.type);
    });
  }
  ~Script() {
    fw::SetModalHook(nullptr);
    fw::SetMessageBoxHook(nullptr);
  }
  Script(const Script&) = delete;
  Script& operator=(const Script&) = delete;
  std::vector<fw::MessageBoxRequest> boxes;
};

// The application of the test, started as the program starts without
// switches (the program folder is the build's, where QXSim lies).
class WindowedApp {
 public:
  WindowedApp() {
    RegisterPaneDialogTemplates();
    RegisterWindowClasses();
    app.SetProgramFile(testenv::binDir() + QStringLiteral("/PelmoraEfree"));
    // The program folder holds the manuals: a help request starts no real
    // viewer (a test that looks at the start puts its own in place).
    CHelpThread::SetStarter([](const QString&, const QStringList&) { return qint64(1); });
  }
  ~WindowedApp() {
    if (!exited) app.ExitInstance();
    CHelpThread::SetStarter(nullptr);
    AppState::Get().SimulatorStarted = false;
  }
  bool Start() { return app.InitInstance(commandLine); }
  void Exit() {
    exited = true;
    app.ExitInstance();
  }

  CCommandLineInfoEx commandLine;
  CPelmoraApp app;
  bool exited = false;
};

}  // namespace startuptest
