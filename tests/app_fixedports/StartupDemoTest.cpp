// Demo mode: the operator's choice in the demo start dialog starts the
// simulator with its command line, the simulator reports ready to the main
// window, and it ends when the program ends.
#include <gtest/gtest.h>

#include <signal.h>

#include "StartupTestSupport.h"
#include "framework/Process.h"
#include "framework/ui/Button.h"
#include "shell/CDemoStartDlg.h"
#include "shell/CMainFrame.h"

using namespace startuptest;

namespace {

bool ProcessAlive(qint64 pid) { return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0; }

}  // namespace

TEST(StartupDemo, TheChosenDemoStartsTheSimulatorWhichReportsReadyAndEndsWithTheProgram) {
  writeSettings(demoSettings() << "LogLevel=4");
  Script script([](fw::Dialog& dialog) -> std::optional<fw::INT_PTR> {
    EXPECT_EQ(dialog.GetTemplateId(), 383);
    // The operator picks the QX7300 demo.
    auto* row = dynamic_cast<fw::Button*>(dialog.GetDlgItem(CDemoStartDlg::kFirstRowButton + 5));
    EXPECT_NE(row, nullptr);
    if (row) row->Click();
    return std::nullopt;
  });
  WindowedApp w;
  ASSERT_TRUE(w.Start());
  auto* frame = dynamic_cast<CMainFrame*>(w.app.GetMainFrame());
  ASSERT_NE(frame, nullptr);
  const fw::HWND main = frame->GetSafeHwnd();

  ASSERT_NE(w.app.SimulatorProcess, nullptr);
  const QStringList expected = {testenv::binDir() + QStringLiteral("/QXSim"), QStringLiteral("/EQ:QX7300"),
                                QStringLiteral("/DATA:\"\""), QString::asprintf("/HWD:%08X", main),
                                QStringLiteral("/DEBUG")};
  EXPECT_EQ(w.app.SimulatorCommandLine, expected);
  // Demo mode searches the simulator on Ethernet.
  EXPECT_EQ(w.app.ConnectInterface, 1);
  const qint64 pid = w.app.SimulatorProcess->ProcessId();
  ASSERT_TRUE(ProcessAlive(pid));

  // The simulator's ready message reaches the main window from its process.
  ASSERT_TRUE(pumpUntil([&] { return w.app.SimulatorWindow != 0; }, 20000));
  EXPECT_TRUE(AppState::Get().SimulatorStarted.load());
  EXPECT_TRUE(fw::IsWindow(w.app.SimulatorWindow));
  EXPECT_EQ(frame->GetWindowText(), QStringLiteral("PelmoraEfree(DEMO)"));
  EXPECT_TRUE(appLog().contains(QStringLiteral("[CMainFrame::WindowProc]\t(Information)\t===StartDemo===")));

  // The program's end closes the simulator through its window.
  w.Exit();
  EXPECT_FALSE(ProcessAlive(pid));
  EXPECT_FALSE(appLog().contains(QStringLiteral("did not end on WM_CLOSE")));
}
