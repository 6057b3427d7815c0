// The setting window in the main frame: its bar comes and goes with the
// setting mode, and the wheel in that mode goes by the host's rule.
#include <gtest/gtest.h>

#include <QDockWidget>

#include "MainFrameWorld.h"
#include "panels/CDetailChildDlg.h"
#include "panels/CDetailParameterMain.h"
#include "panels/CSettingControlBar.h"
#include "panels/PanelTemplates.h"

using namespace mainframetest;

namespace {

class SettingWindow : public MainFrameWorld {
 public:
  void SetUp() override {
    RegisterPanelDialogTemplates();
    MainFrameWorld::SetUp();
  }
};

}  // namespace

TEST_F(SettingWindow, EnteringTheSettingModeShowsTheBarAndLeavingItHidesIt) {
  CSettingControlBar* bar = frame->SettingBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(frame->SettingMain(), nullptr);
  EXPECT_EQ(GetDetailParameterMain(), frame->SettingMain());
  EXPECT_EQ(bar->GetContent(), frame->SettingMain());
  QWidget* dock = bar->GetWidget();
  EXPECT_TRUE(dock->isHidden());
  EXPECT_EQ(dock->width(), 311);
  frame->ShowModeBar(AppModeSetting, false);
  Deliver();
  EXPECT_FALSE(dock->isHidden());
  EXPECT_TRUE(AppServices::Get().SettingLoadedOnce.load()) << "showing the setting mode reloads the panels";
  frame->ShowModeBar(AppModeMeasure, false);
  Deliver();
  EXPECT_TRUE(dock->isHidden());
  AppServices::Get().SettingLoadedOnce = false;
}
