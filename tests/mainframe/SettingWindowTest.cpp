// The setting window in the main frame: its bar comes and goes with the
// setting mode, and the wheel in that mode goes by the host's rule.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QImage>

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

TEST_F(SettingWindow, APictureOfTheMainWindowInTheSettingMode) {
  Add(0, 7);
  AppServices::Get().ConnectStartMode = 1;
  ASSERT_NE(frame->SettingMain(), nullptr);
  ASSERT_EQ(frame->SettingMain()->CreateSettingDialog(), 0);
  frame->SettingMain()->LayoutPages(0, 0x10001);
  frame->ShowWindow(fw::SW_SHOW);
  frame->ShowModeBar(AppModeSetting, false);
  Deliver();
  EXPECT_FALSE(frame->SettingMain()->PageEntries(kPlaceSetting).empty()) << "the averaging panel at least";
  const QImage picture = frame->GetWidget()->grab().toImage();
  ASSERT_FALSE(picture.isNull());
  const QString dir = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots")).absolutePath();
  QDir().mkpath(dir);
  EXPECT_TRUE(picture.save(dir + QStringLiteral("/main-window-setting-mode.png")));
  frame->ShowModeBar(AppModeConnect, false);
  frame->SettingMain()->DestroySettingDialogs();
  AppServices::Get().SettingLoadedOnce = false;
}
