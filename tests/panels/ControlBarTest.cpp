// The setting control bar: the host inside a dock bar of fixed width, shown
// and hidden by the host's shell calls; and the banner's own caption.
#include <gtest/gtest.h>

#include <QDockWidget>

#include "SettingHostFixture.h"
#include "controls/CSettingBanner.h"
#include "panels/host/CSettingControlBar.h"

namespace control_bar_test {

using namespace hosttest;

// The bar adds 6 pixels for its edge to the requested width, 305 + 6 = 311, and pins the minimum
// and maximum to the same number so that it cannot be dragged wider.
TEST_F(SettingHostWorld, TheBarHoldsTheHostAt305PixelsAndItsEdgeAndNeverResizes) {
  // A frame deletes itself when its window goes.
  auto* frame = new fw::FrameWnd;
  ASSERT_TRUE(frame->CreateFrame(QStringLiteral("frame"), fw::RECT{0, 0, 1200, 800}));
  frame->ShowWindow(fw::SW_SHOW);
  CDetailParameterMain settingHost;
  CSettingControlBar bar;
  bar.DockedWidth = 305;
  ASSERT_TRUE(bar.Create(frame, &settingHost, QStringLiteral("DetailParameter"), CDetailParameterMain::kTemplateId));
  // The host shows and hides itself through this bar, so it has to know it before the
  // ShowSettingBar calls.
  settingHost.SetControlBar(&bar);
  auto* dock = qobject_cast<QDockWidget*>(bar.GetWidget());
  ASSERT_NE(dock, nullptr);
  EXPECT_EQ(bar.DockedWidth, 311);
  EXPECT_EQ(dock->minimumWidth(), 311);
  EXPECT_EQ(dock->maximumWidth(), 311);
  EXPECT_FALSE(bar.AllowSizing());
  EXPECT_EQ(bar.GetDlgCtrlID(), CDetailParameterMain::kTemplateId);
  EXPECT_EQ(bar.GetContent(), &settingHost);
  EXPECT_FALSE(dock->features() & QDockWidget::DockWidgetClosable);
  EXPECT_TRUE(dock->isHidden()) << "hidden until the setting mode";
  settingHost.ShowSettingBar(true);
  // Pending events are delivered first, so that the widths compared below are the settled ones.
  uitest::deliverPosted();
  EXPECT_FALSE(dock->isHidden());
  EXPECT_EQ(settingHost.GetWidget()->width(), dock->widget()->width()) << "the host fills the bar";
  settingHost.ShowSettingBar(false);
  EXPECT_TRUE(dock->isHidden());
  // The host is a local object, so its window is destroyed explicitly, before the frame that
  // contains it.
  settingHost.DestroyWindow();
  frame->DestroyWindow();
}

// Create reports failure both for a template id that does not exist and for a missing parent
// frame.
TEST(SettingControlBar, ABarWhoseHostCannotBeMadeFails) {
  auto* frame = new fw::FrameWnd;
  ASSERT_TRUE(frame->CreateFrame(QStringLiteral("frame"), fw::RECT{0, 0, 800, 600}));
  CDetailParameterMain settingHost;
  CSettingControlBar bar;
  EXPECT_FALSE(bar.Create(frame, &settingHost, QStringLiteral("DetailParameter"), 987654));
  CSettingControlBar other;
  EXPECT_FALSE(other.Create(nullptr, &settingHost, QStringLiteral("DetailParameter"), 398));
  frame->DestroyWindow();
}

// The banner's own caption wins while it is not empty; setting an empty one brings the window text
// back.
TEST(SettingBanner, SetTextShowsItsOwnCaptionOverTheWindowText) {
  fw::Wnd parent;
  ASSERT_TRUE(parent.Create(0, fw::RECT{0, 0, 200, 60}, nullptr, 0, QStringLiteral("p")));
  CSettingBanner banner;
  ASSERT_TRUE(banner.Create(QStringLiteral("window"), fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{0, 0, 150, 20}, &parent,
                            10));
  // Read before any SetText, so it is the caption to return to.
  const QString windowText = banner.ShownCaption();
  banner.SetText(QStringLiteral("Target"));
  EXPECT_EQ(banner.ShownCaption(), QStringLiteral("Target"));
  banner.SetText(QString());
  EXPECT_EQ(banner.ShownCaption(), windowText);
  parent.DestroyWindow();
}

}  // namespace control_bar_test
