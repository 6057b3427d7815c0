// The setting window in the main frame: its bar comes and goes with the
// setting mode, and the wheel in that mode goes by the host's rule.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QImage>
#include <QScrollBar>

#include "MainFrameWorld.h"
#include "base/AppState.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/Frames.h"
#include "framework/ui/UiTestSupport.h"
#include "panels/host/CDetailChildDlg.h"
#include "panels/host/CDetailParameterMain.h"
#include "panels/tree/CParameterTreeView.h"
#include "panels/settings/CSettingAveraging.h"
#include "panels/host/CSettingControlBar.h"
#include "panels/PanelKitTestWorld.h"
#include "panels/host/PanelTemplates.h"
#include "panels/base/SettingDialogTable.h"

namespace setting_window_test_names {

using namespace mainframetest;

namespace {

// Checks how the setting bar, its panel host and the parameter tree behave as the main frame
// changes mode. The tests reach the host through the frame, fill it with panels, open the tree as
// a document view, and then drive loading, mode changes and wheel events. The mode is carried in
// two places: ShowModeBar shows or hides the bar, while app.CurrentMode decides who gets the
// wheel, so a test may have to set both. The load flag in AppServices outlives a test, and the
// tests set it back themselves.
class SettingWindow : public MainFrameWorld {
 public:
  void SetUp() override {
    // Comes before the base set-up, because the frame made there already holds the setting bar and
    // its host.
    RegisterPanelDialogTemplates();
    MainFrameWorld::SetUp();
  }
  void TearDown() override {
    // Null unless the test called OpenTree, so the other tests skip the closing.
    if (trees_) {
      for (fw::Document* doc : trees_->GetDocuments())
        if (fw::View* view = doc->GetView(0))
          if (fw::FrameWnd* child = view->GetParentFrame()) child->DestroyWindow();
      // Serves what the closing left in the queue while the template still exists.
      Deliver();
      trees_.reset();
    }
    // Cleared before the base tears down, or the global main window would go on pointing at a
    // frame that is gone.
    fw::SetMainWnd(nullptr);
    MainFrameWorld::TearDown();
  }
  // The setting mode's view, the parameter tree, in the frame.
  CParameterTreeView* OpenTree() {
    fw::SetMainWnd(frame.get());
    trees_ = std::make_unique<fw::DocTemplate>(10001, nullptr, nullptr, [] { return new CParameterTreeView; });
    fw::Document* doc = trees_->OpenDocumentFile(QString());
    // Null when no document was made or its view is of another type; the callers assert on the
    // result before using it.
    auto* view = doc ? dynamic_cast<CParameterTreeView*>(doc->GetView(0)) : nullptr;
    // As the program shows the setting mode's view: filling the frame.
    if (view && view->GetParentFrame()) view->GetParentFrame()->ShowWindow(fw::SW_SHOWMAXIMIZED);
    return view;
  }

 private:
  // Keeps the template alive from OpenTree to TearDown, which finds the open documents through it.
  std::unique_ptr<fw::DocTemplate> trees_;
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
  // CurrentMode is not touched in this test, so the bar follows ShowModeBar alone.
  frame->ShowModeBar(AppModeMeasure, false);
  Deliver();
  EXPECT_TRUE(dock->isHidden());
  // Without this the next test would find the flag already true, and a check that showing the mode
  // sets it would prove nothing.
  AppServices::Get().SettingLoadedOnce = false;
}

TEST_F(SettingWindow, APictureOfTheMainWindowInTheSettingModeWithBothPagesAndTheTree) {
  // Two instruments whose averaging differs.
  Instrument* pair[2] = {Add(0, 7), Add(1, 7)};
  pair[0]->Answer(panelkittest::Averaging(1, 0, 1));
  pair[1]->Answer(panelkittest::Averaging(0, 1, 2));
  for (Instrument* eq : pair) eq->Value(QStringLiteral("GetElementNum"), 2);
  AppServices::Get().ConnectStartMode = 1;
  app.CurrentMode = AppModeSetting;
  CDetailParameterMain* host = frame->SettingMain();
  ASSERT_NE(host, nullptr);
  frame->ShowWindow(fw::SW_SHOW);
  frame->MoveWindow(0, 0, 1280, 860);
  CParameterTreeView* tree = OpenTree();
  ASSERT_NE(tree, nullptr);
  ASSERT_EQ(host->CreateSettingDialog(), 0);
  ASSERT_NE(host->FindSettingDialog(kSettingAverag), nullptr) << "the averaging panel at least";
  // Puts the averaging panel among the favorites, which gives that page the single entry counted
  // further down.
  host->FavoriteSettingDialog(host->FindSettingDialog(kSettingAverag), true, kSettingAverag, true);
  host->LayoutPages(0x10001, 0x10001);
  frame->ShowModeBar(AppModeSetting, false);
  // Loading goes on after the mode is shown, and values read too early would not be the
  // instruments' own. The lock is taken afresh for each look at the count and released when the
  // lambda returns, so it is not held while the loop serves events.
  ASSERT_TRUE(uitest::pumpUntil([] {
    std::lock_guard lock(AppState::Get().LockTable[3]);
    return PendingLoadCount() == 0;
  }));
  tree->Tree().Expand(tree->GroupItem(kSettingAverag), fw::TVE_EXPAND);
  Deliver();
  EXPECT_EQ(host->PageEntries(kPlaceFavorites).size(), 1u);
  EXPECT_TRUE(host->Page(kPlaceFavorites)->IsWindowVisible());
  EXPECT_TRUE(host->Page(kPlaceSetting)->IsWindowVisible());
  // What the pictures show: the panel's values and the tree's cells.
  auto* panel = host->FindSettingDialog(kSettingAverag);
  EXPECT_EQ(dynamic_cast<fw::ComboBox*>(panel->GetDlgItem(CSettingAveraging::kCountList))->GetCurSel(), 1);
  QString cell;
  EXPECT_TRUE(tree->GetItemValue(kSettingAverag, -1, 3, 1, 0, &cell));
  EXPECT_EQ(cell, QStringLiteral("32"));

  // grab renders the widget itself rather than copying the screen, so windows lying over it do not
  // get into the picture.
  const QImage picture = frame->GetWidget()->grab().toImage();
  ASSERT_FALSE(picture.isNull());
  const QString dir = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots")).absolutePath();
  // Succeeds as well when the folder is already there, so a repeated run replaces the earlier
  // pictures.
  QDir().mkpath(dir);
  EXPECT_TRUE(picture.save(dir + QStringLiteral("/main-window-setting-mode.png")));
  EXPECT_TRUE(host->GetWidget()->grab().save(dir + QStringLiteral("/setting-window-both-pages.png")));
  app.CurrentMode = AppModeConnect;
  frame->ShowModeBar(AppModeConnect, false);
  host->DestroySettingDialogs();
  AppServices::Get().SettingLoadedOnce = false;
}

TEST_F(SettingWindow, InTheSettingModeTheWheelScrollsThePageOrTheTreeUnderThePointerAndNothingElse) {
  Add(0, 7);
  AppServices::Get().ConnectStartMode = 1;
  CDetailParameterMain* host = frame->SettingMain();
  ASSERT_NE(host, nullptr);
  ASSERT_EQ(host->CreateSettingDialog(), 0);
  host->LayoutPages(0, 0x10001);
  frame->ShowWindow(fw::SW_SHOW);
  frame->ShowModeBar(AppModeSetting, false);
  app.CurrentMode = AppModeSetting;
  // The parameter tree, longer than its window.
  CParameterTreeView* view = OpenTree();
  ASSERT_NE(view, nullptr);
  view->AddGroupItem(QStringLiteral("Averaging"), kSettingAverag);
  for (int i = 1; i <= 200; ++i) view->AddItem(kSettingAverag, 100 + i, -1, QStringLiteral("Row %1").arg(i));
  // Collapsed, the 200 rows would take up no height, and the scroll bar would have no range to
  // test with.
  view->Tree().Expand(view->GroupItem(kSettingAverag), fw::TVE_EXPAND);
  Deliver();
  auto* tree = qobject_cast<QAbstractScrollArea*>(view->Tree().GetWidget());
  ASSERT_NE(tree, nullptr);
  ASSERT_GT(tree->verticalScrollBar()->maximum(), 0);

  CDetailChildDlg* page = host->Page(kPlaceSetting);
  ASSERT_FALSE(host->PageEntries(kPlaceSetting).empty());
  CSettingBase* panel = host->FindSettingDialog(kSettingAverag, kPlaceSetting);
  ASSERT_NE(panel, nullptr);
  QWidget* list = panel->GetDlgItem(CSettingAveraging::kCountList)->GetWidget();
  auto* combo = qobject_cast<QComboBox*>(list);
  ASSERT_NE(combo, nullptr);
  combo->addItems({QStringLiteral("8"), QStringLiteral("16"), QStringLiteral("32")});
  // Starts at the first of several choices, so a list that took the downward wheel would move to
  // index 1 and be noticed.
  combo->setCurrentIndex(0);
  ASSERT_EQ(page->ScrollPos(), 0);

  // Over a panel's list: the page scrolls, the list keeps its choice.
  uitest::userWheel(list, -120);
  // A delta of -120 is one notch turned towards the user, which scrolls down, so the position must
  // grow from 0.
  EXPECT_GT(page->ScrollPos(), 0);
  EXPECT_EQ(combo->currentIndex(), 0);
  // The reference for the steps that follow, in which the page must not move again.
  const int scrolled = page->ScrollPos();
  // Over the tree: the tree scrolls, the page stays.
  const int top = tree->verticalScrollBar()->value();
  // A scroll area receives its wheel events at the viewport, so the event is sent there and not to
  // the tree widget.
  uitest::userWheel(tree->viewport(), -120);
  EXPECT_GT(tree->verticalScrollBar()->value(), top);
  EXPECT_EQ(page->ScrollPos(), scrolled);
  // Over the host's own strip of tabs: nothing moves.
  const int treeTop = tree->verticalScrollBar()->value();
  uitest::userWheel(host->GetWidget(), -120, QPointF(20, 10));
  EXPECT_EQ(page->ScrollPos(), scrolled);
  EXPECT_EQ(tree->verticalScrollBar()->value(), treeTop);
  // Outside the setting mode the list takes the wheel itself.
  app.CurrentMode = AppModeMeasure;
  // Only CurrentMode has changed and the bar has not been told to hide, so it is the mode value
  // that switches the rule. The check is that the page stays where it was.
  uitest::userWheel(list, -120);
  EXPECT_EQ(page->ScrollPos(), scrolled);

  app.CurrentMode = AppModeConnect;
  frame->ShowModeBar(AppModeConnect, false);
  // The panels go after the frame has left the setting mode, so the bar is not asked to show pages
  // that are being emptied.
  host->DestroySettingDialogs();
  AppServices::Get().SettingLoadedOnce = false;
}

}  // namespace setting_window_test_names
