// The application object's start and shutdown around the batch mode: one
// program at a time, the framework's reports reaching the program log, and
// equipment failures that a window handler let through.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <stdexcept>

#include "BatchTestSupport.h"
#include "app/CPelmoraApp.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "base/CQxException.h"
#include "core/CCommandLineInfoEx.h"
#include "framework/IpcLog.h"
#include "framework/Messages.h"
#include "framework/SingleInstance.h"
#include "panes/PaneDialogTemplates.h"
#include "shell/ShellWindowClasses.h"

namespace app_start_test_names {

using namespace batchtest;

TEST(AppStart, ASecondStartEndsAtOnceAndChangesNothing) {
  fw::SingleInstanceLock running;
  ASSERT_TRUE(running.Acquire(QStringLiteral("PelmoraEfree")));
  const QString result = path(QStringLiteral("result.txt"));
  const ProgramRun run = runProgram(
      {"/CONFIG:" + settingsFile(), "/EQUIPMENT:QX7300", "/INTERFACE:LAN=127.22.100.250", "/RESULT:" + result}, result);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_FALSE(run.fileExists);
  // Neither the settings nor the log of the running program were touched.
  EXPECT_FALSE(QDir(testenv::configDir() + QStringLiteral("/Ostrinel")).exists());
}

TEST(AppStart, FrameworkReportsAndEquipmentFailuresOfWindowHandlersReachTheProgram) {
  ResultWindow mainWindow;
  RegisterPaneDialogTemplates();
  RegisterWindowClasses();
  {
    CPelmoraApp app;
    app.SetProgramFile(QDir(testenv::makeDir(QStringLiteral("program"))).filePath(QStringLiteral("PelmoraEfree")));
    CCommandLineInfoEx windowed;
    ASSERT_TRUE(app.InitInstance(windowed));
    // The reports go to the window the program knows as its main window.
    AppState::Get().MainWindow = mainWindow.GetSafeHwnd();

    fw::IpcLog(QStringLiteral("WorkerThread"), QStringLiteral("Stop"), QStringLiteral("stranded"), QString(),
               fw::IpcLogWarning);
    // Two failures of one burst: one report to the main window.
    fw::ReportDispatchException(std::make_exception_ptr(CQxException(QStringLiteral(":NUM:VAL? Error"))), 1124);
    fw::ReportDispatchException(std::make_exception_ptr(CQxException(QStringLiteral(":NUM:VAL? Error"))), 1124);
    fw::ReportDispatchException(std::make_exception_ptr(std::runtime_error("bad index")), 1124);
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    app.ExitInstance();
  }
  AppState::Get().MainWindow = 0;
  AppState::Get().CommFailureReported = false;

  EXPECT_EQ(mainWindow.Received(), QStringList{QString::asprintf("%u:0/0", fw::WM_EQUIPMENT_EXCEPTION)});
  const QString log = appLog();
  EXPECT_TRUE(log.contains(QStringLiteral("[WorkerThread::Stop]")));
  EXPECT_TRUE(log.contains(QStringLiteral("Exception\t:NUM:VAL? Error (message 1124)")));
  EXPECT_TRUE(log.contains(QStringLiteral("Exception\tbad index (message 1124)")));
}

}  // namespace app_start_test_names
