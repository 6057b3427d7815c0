// The connect pane's progress bars: made, moved and stepped on the user
// interface thread only, whatever thread the connect runs on.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>

#include <memory>
#include <thread>

#include "base/ConnectProgressProxy.h"
#include "controls/CProgressCtrlEx.h"
#include "framework/ui/ProgressCtrl.h"
#include "framework/ui/Wnd.h"
#include "panes/ConnectProgressWindows.h"

// The proxy is made, stepped and destroyed on other threads, and this thread runs its events by
// hand, so the checks can look both before and after the worker's requests are carried out.
TEST(ConnectProgressWindows, TheBarIsMadeAndMovedOnTheUserInterfaceThreadOnly) {
  fw::Wnd parent;
  ASSERT_TRUE(parent.Create(0, fw::RECT{0, 0, 400, 200}, nullptr, 0, QStringLiteral("pane")));
  auto windows = std::make_shared<ConnectProgressWindows>();
  std::unique_ptr<ConnectProgressProxy> bar;
  std::thread worker([&] {
    // Key 1 is what Bar() looks the control up by; 101 is the control's own id in the parent.
    bar = std::make_unique<ConnectProgressProxy>(windows, 1, parent.GetSafeHwnd(), fw::RECT{10, 50, 210, 70}, 101);
    bar->SetRange32(1, 100);
    bar->SetPos(1);
    bar->SetStep(2);
    bar->StepWithText(QStringLiteral("Display Load"));
    bar->StepWithText(QStringLiteral("Input Load"));
  });
  // After the join every request has been made, so a bar still missing shows that they wait for
  // this thread's events.
  worker.join();
  EXPECT_EQ(windows->Bar(1), nullptr);  // nothing happened on the worker

  QCoreApplication::processEvents();
  fw::ProgressCtrl* ctrl = windows->Bar(1);
  ASSERT_NE(ctrl, nullptr);
  // Starts at 1 and takes two steps of 2: 1 + 2 + 2 = 5.
  EXPECT_EQ(ctrl->GetPos(), 5);
  EXPECT_EQ(ctrl->GetDlgCtrlID(), 101);
  ASSERT_NE(ctrl->GetWidget(), nullptr);
  EXPECT_EQ(ctrl->GetWidget()->parentWidget(), parent.GetWidget());
  // The RECT holds edges, QRect a size: 210 - 10 = 200 wide, 70 - 50 = 20 high.
  EXPECT_EQ(ctrl->GetWidget()->geometry(), QRect(10, 50, 200, 20));

  // Destroying the proxy takes the bar down, again only once this thread has run its events.
  std::thread([&] { bar.reset(); }).join();
  QCoreApplication::processEvents();
  EXPECT_EQ(windows->Bar(1), nullptr);
}

TEST(ConnectProgressWindows, ThePaneChoosesTheBarClassAndItShowsTheStepText) {
  fw::Wnd parent;
  ASSERT_TRUE(parent.Create(0, fw::RECT{0, 0, 400, 200}, nullptr, 0, QStringLiteral("pane")));
  // The function passed here makes the control, which the cast below proves by its class.
  auto windows = std::make_shared<ConnectProgressWindows>([] { return std::make_unique<CProgressCtrlEx>(); });
  auto bar = std::make_unique<ConnectProgressProxy>(windows, 2, parent.GetSafeHwnd(), fw::RECT{10, 50, 210, 70}, 102);
  bar->SetRange32(1, 100);
  bar->SetPos(1);
  bar->SetStep(2);
  bar->StepWithText(QStringLiteral("Display Load"));
  QCoreApplication::processEvents();
  auto* ctrl = dynamic_cast<CProgressCtrlEx*>(windows->Bar(2));
  ASSERT_NE(ctrl, nullptr);
  EXPECT_EQ(ctrl->ShownText(), QStringLiteral("Display Load"));
  // One step of 2 from 1 gives 3.
  EXPECT_EQ(ctrl->GetPos(), 3);
  bar.reset();
  QCoreApplication::processEvents();
  EXPECT_EQ(windows->Bar(2), nullptr);
}
