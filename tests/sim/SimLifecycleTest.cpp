#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <memory>

#include "SimHarness.h"
#include "framework/Messages.h"
#include "framework/WindowHandles.h"

using simtest::Client;
using testsim::SimProcess;

namespace {

// A window of the test process that the simulator reports to.
class OwnerWindow : public QObject, public fw::MessageTarget {
 public:
  OwnerWindow() { RegisterHandle(this); }
  ~OwnerWindow() override { UnregisterHandle(); }
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override {
    if (message == fw::WM_DEMO_STARTED) {
      simHandle = fw::HWND(wParam);
      readyValue = lParam;
    }
    return 0;
  }
  fw::HWND simHandle = 0;
  fw::LPARAM readyValue = 0;
};

QString hexHandle(fw::HWND h) { return QString::asprintf("/HWD:%08X", h); }

bool spinUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < timeoutMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

}  // namespace

TEST(SimLifecycle, ReportsReadyToThePublishedWindowAndEndsOnClose) {
  OwnerWindow owner;
  ASSERT_TRUE(owner.Publish());
  SimProcess sim;
  ASSERT_TRUE(sim.start({"/EQ:QX7300", "/PORT:0", hexHandle(owner.GetSafeHwnd())}));
  ASSERT_TRUE(spinUntil([&] { return owner.simHandle != 0; }, 10000));
  EXPECT_EQ(owner.readyValue, 1);
  EXPECT_NE(owner.simHandle, owner.GetSafeHwnd());
  EXPECT_TRUE(fw::IsWindow(owner.simHandle));
  Client client;  // the instruments serve while it runs
  ASSERT_TRUE(client.connectAndLogin(sim.simPort()));

  ASSERT_TRUE(fw::PostMessage(owner.simHandle, fw::WM_CLOSE, 0, 0));
  EXPECT_EQ(sim.waitExit(), 0);
  EXPECT_TRUE(client.closedWithin(3000));
  EXPECT_FALSE(fw::IsWindow(owner.simHandle));
}

TEST(SimLifecycle, EndsWhenTheWindowThatStartedItIsGone) {
  auto owner = std::make_unique<OwnerWindow>();
  ASSERT_TRUE(owner->Publish());
  SimProcess sim;
  ASSERT_TRUE(sim.start({"/EQ:QX7300", "/PORT:0", hexHandle(owner->GetSafeHwnd())}));
  ASSERT_TRUE(spinUntil([&] { return owner->simHandle != 0; }, 10000));
  owner.reset();  // the program died without closing it
  EXPECT_EQ(sim.waitExit(8000), 0);
}

TEST(SimLifecycle, WithoutAWindowItRunsUntilTerminated) {
  SimProcess sim;
  ASSERT_TRUE(sim.start({"/EQ:QX7300", "/PORT:0", "/HWD:00000000", "/DATA:\"/no/such/file.demo\""}));
  Client client;
  ASSERT_TRUE(client.connectAndLogin(sim.simPort()));
  EXPECT_EQ(sim.process().state(), QProcess::Running);
  EXPECT_EQ(sim.stop(), 0);
  EXPECT_TRUE(sim.process().readAllStandardError().contains("WARNING data file"));
}

TEST(SimLifecycle, BadCommandLinesEndWithAnError) {
  const QStringList cases[] = {
      {"/PORT:0"},
      {"/EQ:QX9999", "/PORT:0"},
      {"/EQ:QX7300", "/EQCOUNT:17", "/PORT:0"},
      {"/EQ:QX7300", "/PORT:0", "/SERIAL:A,B"},
      {"/EQ:QX7300", "/PORT:0", "/HWD:XYZ"},
      {"/EQ:QX7300", "/PORT:0", "/NOSUCH:1"},
      {"/EQ:QX7300", "/PORT:0", "plainword"},
      {"/EQ:QX7300", "/PORT:0", "/ELEMENTS:7"},
      {"/EQ:QX7300E,QX423", "/PORT:0", "/EMULATE:QX7300"},
      {"/EQ:QX7300", "/PORT:0", "/FAULT:EXPLODE"},
      {"/EQ:QX7300", "/PORT:65535", "/EQCOUNT:2"},
  };
  for (const QStringList& args : cases) {
    SimProcess sim;
    EXPECT_FALSE(sim.start(args)) << args.join(' ').toStdString();
    EXPECT_EQ(sim.waitExit(), 2) << args.join(' ').toStdString();
    EXPECT_TRUE(sim.process().readAllStandardError().startsWith("ERROR ")) << args.join(' ').toStdString();
  }
}

TEST(SimLifecycle, TakenPortEndsWithExitCode3) {
  SimProcess first;
  ASSERT_TRUE(first.start({"/EQ:QX7300", "/PORT:0"}));
  SimProcess second;
  // The port stays taken, so the start is not tried again for long: each
  // try ends the same way.
  EXPECT_FALSE(second.start({"/EQ:QX7300", QString("/PORT:%1").arg(first.simPort())}, 1000));
  EXPECT_EQ(second.waitExit(), 3);
}
