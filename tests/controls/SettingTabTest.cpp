// The setting window's picture tab strip with stand-in pages.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QWidget>

#include <map>
#include <utility>
#include <vector>

#include "base/AppServices.h"
#include "controls/CMFCTabCtrlEx.h"
#include "core/CConfigData.h"
#include "framework/ui/Images.h"
#include "framework/ui/Menu.h"
#include "framework/ui/UiTestSupport.h"
#include "support/FakeEquipment.h"
#include "support/RegistryEdit.h"

namespace setting_tab_test {

using namespace uitest;

namespace {

// A page of a given size that records its activations.
class StandInPage : public CSettingBarChild {
 public:
  StandInPage(int width, int height) {
    pageWidth = width;
    pageHeight = height;
  }
  // Keeps the whole history; the tests read back(), which needs at least one earlier call.
  void ActivatePage(bool active) override { activations.push_back(active); }
  void StretchHeaders(int width) override { bannerWidth = width; }
  std::vector<bool> activations;
  int bannerWidth = 0;
};

class StandInTarget : public StandInPage, public ISettingTargetPage {
 public:
  StandInTarget() : StandInPage(180, 120) {}
  // command id -> (instrument, element)
  std::map<int, std::pair<int, int>> buttons{{2001, {0, 0}}, {2002, {1, 1}}, {2017, {2, 3}}, {2030, {3, 0}}};
  int rebuilt = 0;
  // An unknown id returns false and leaves both outputs untouched, so the caller must not read
  // them then.
  bool FindTarget(int id, int* instrument, int* element) const override {
    const auto it = buttons.find(id);
    if (it == buttons.end()) return false;
    *instrument = it->second.first;
    *element = it->second.second;
    return true;
  }
  void CreateButtons(int, int) override { ++rebuilt; }
};

class StandInView : public StandInPage, public ISettingViewPage {
 public:
  StandInView() : StandInPage(90, 80) {}
  // Ids 3000 to 3005 give modes 0 to 5, so 3004 is mode 4; anything else gives -1.
  int FindViewMode(int id) const override { return id >= 3000 && id <= 3005 ? id - 3000 : -1; }
};

class StandInCopy : public StandInPage, public ISettingCopyPage {
 public:
  StandInCopy() : StandInPage(150, 100) {}
  void CreateButtons() override { ++rebuilt; }
  int rebuilt = 0;
};

class StandInHost : public ISettingTabHost {
 public:
  // Tab 2, the column tab, has no special page and gets a plain view page through the default
  // case.
  std::unique_ptr<CSettingBarChild> CreateTabPage(int tab) override {
    switch (tab) {
      case 0: return std::make_unique<StandInTarget>();
      case 1: return std::make_unique<StandInView>();
      case 3: return std::make_unique<StandInCopy>();
      default: return std::make_unique<StandInView>();
    }
  }
  // True lets a press go ahead; with keepEditing set the answer is false and the strip has to
  // leave its pages as they are.
  bool CheckCalcEditing() override { return !keepEditing; }
  void CloseCalc() override { ++calcClosed; }
  QString TabToolTip(int tab) override { return QStringLiteral("tab %1").arg(tab); }
  bool keepEditing = false;
  int calcClosed = 0;
};

// Instruments 1 and 2 (registry entries 0 and 1) with model objects.
struct Registry {
  CConfigData cfg;
  FakeEquipment first{QStringLiteral("eq1")}, second{QStringLiteral("eq2")};
  // With a count of 1 the second entry is left alone, which is what makes the strip build two tabs
  // instead of four.
  explicit Registry(int count) {
    registrytest::EditEntry(cfg, 0, [&](EquipmentEntry& e) { e.Equipment = &first; });
    if (count > 1) registrytest::EditEntry(cfg, 1, [&](EquipmentEntry& e) { e.Equipment = &second; });
    AppServices::Get().SetConfig(&cfg);
  }
  // The body runs before the members are destroyed, so the entries and the global pointer are
  // cleared while the fakes still exist. Tests declare the Registry before the Strip, so the strip
  // is gone by then.
  ~Registry() {
    cfg.DropEquipmentEntries();
    AppServices::Get().SetConfig(nullptr);
  }
};

// Member order matters: tabs is declared last and destroyed first, while its parent window and its
// page host are still there.
struct Strip {
  HostWindow host;
  StandInHost pages;
  CMFCTabCtrlEx tabs;
  Strip() {
    tabs.SetHost(&pages);
    tabs.modelKind = 7;
  }
  // Looks the page up afresh on each call, since recreating the tabs may replace it. The result is
  // null for a tab whose page is not a StandInPage.
  StandInPage* page(int tab) { return dynamic_cast<StandInPage*>(tabs.Page(tab)); }
  // A press on a tab's centre, as the user makes it.
  void press(int tab) {
    fw::RECT r;
    // A failed ASSERT leaves only this helper; the calling test runs on with the failure recorded.
    ASSERT_TRUE(tabs.GetTabRect(tab, &r));
    pressAt(QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  }
  // Sends press and release straight to the strip's widget, so both are handled before the call
  // returns. The release carries no held button, as Qt reports it for a real mouse.
  void pressAt(QPoint at) {
    QWidget* w = tabs.GetWidget();
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QCoreApplication::sendEvent(w, &up);
  }
  // Qt calls a child visible only while its ancestors are, so the host has to be shown before this
  // can be true.
  bool shown(int tab) { return tabs.Page(tab)->GetWidget()->isVisible(); }
};

}  // namespace

TEST(CMFCTabCtrlEx, TheTargetTabShowsTheCellOfTheChosenInstrumentAndElement) {
  Registry registry(2);
  Strip strip;
  ASSERT_TRUE(strip.tabs.CreateTabs(&strip.host, fw::RECT{0, 0, 400, 80}));
  EXPECT_EQ(strip.tabs.GetTabsNum(), 4);
  EXPECT_EQ(strip.tabs.GetImageList().GetImageCount(), 49);
  EXPECT_EQ(strip.tabs.GetImageList().GetIconSize().cx, 48);
  // 9999 is unknown to the page and 2030 names instrument 3 where only two exist; both fall back
  // to image 0. The order matters too: 9999 follows 2002, so a leftover image 6 would be noticed.
  struct Case {
    int command, image;
  } cases[] = {{2017, 15}, {2001, 0}, {2002, 6}, {9999, 0}, {2030, 0}};
  for (const Case& c : cases) {
    // SelectedCommand returns a reference, so this writes into the page itself. The tab's icon
    // follows only after UpdateTabIcons.
    strip.tabs.Page(0)->SelectedCommand() = c.command;
    strip.tabs.UpdateTabIcons();
    EXPECT_EQ(strip.tabs.GetTabIcon(0), c.image) << c.command;
  }
  strip.tabs.Page(1)->SelectedCommand() = 3004;
  // GetTabImage works from the page's current command, so no UpdateTabIcons is needed before it:
  // 3004 is mode 4 and gives image 38.
  EXPECT_EQ(strip.tabs.GetTabImage(1), 38);
  EXPECT_EQ(strip.tabs.GetTabImage(2), 40);
  EXPECT_EQ(strip.tabs.GetTabImage(3), 41);
  strip.tabs.Page(0)->SelectedCommand() = 2017;
  // 2017 belongs to instrument 2. Command 2001 below carries instrument 0, which is answered as
  // instrument 1.
  EXPECT_EQ(strip.tabs.GetSelectedEquipment(), 2);
  strip.tabs.Page(0)->SelectedCommand() = 2001;
  EXPECT_EQ(strip.tabs.GetSelectedEquipment(), 1);
  // Banners as wide as the widest page; the strip as high as its tabs + 3.
  EXPECT_EQ(strip.page(0)->bannerWidth, 180);
  // The copy page is only 150 wide itself, so 180 shows that its banners were stretched to the
  // widest page.
  EXPECT_EQ(strip.page(3)->bannerWidth, 180);
  fw::RECT window;
  strip.tabs.GetWindowRect(&window);
  EXPECT_EQ(fw::Height(window), strip.tabs.GetTabsHeight() + 3);
  EXPECT_EQ(strip.tabs.GetTabToolTip(1), QStringLiteral("tab 1"));
}

TEST(CMFCTabCtrlEx, WithOneInstrumentRecreatesTwoTabs) {
  Registry registry(1);
  Strip strip;
  ASSERT_TRUE(strip.tabs.CreateTabs(&strip.host, fw::RECT{0, 0, 400, 80}));
  // A second build over an existing one has to replace the tabs and pages; adding to them would
  // give four instead of two.
  ASSERT_TRUE(strip.tabs.RecreateTabs(&strip.host, fw::RECT{0, 0, 400, 80}));
  EXPECT_EQ(strip.tabs.GetTabsNum(), 2);
  EXPECT_EQ(strip.tabs.PageCount(), 2);
  strip.tabs.Page(0)->SelectedCommand() = 2002;
  EXPECT_EQ(strip.tabs.GetTabImage(0), 6);
  strip.tabs.UpdateTabs();
  // One call in total, so creating the tabs did not itself rebuild this page's buttons; only
  // UpdateTabs did.
  EXPECT_EQ(dynamic_cast<StandInTarget*>(strip.tabs.Page(0))->rebuilt, 1);
}

TEST(CMFCTabCtrlEx, PagesPopSwapAndCloseOnASecondPress) {
  Registry registry(2);
  Strip strip;
  // The strip starts at 10, 5 rather than at the origin, so a page placed without the strip's
  // offset would fail the position checks below.
  ASSERT_TRUE(strip.tabs.CreateTabs(&strip.host, fw::RECT{10, 5, 400, 80}));
  strip.host.ShowWindow(fw::SW_SHOW);
  strip.press(0);
  EXPECT_EQ(strip.tabs.PoppedPage(), 0);
  EXPECT_TRUE(strip.shown(0));
  EXPECT_EQ(strip.page(0)->activations.back(), true);
  // The page that stays in is told so as well, although it was never out.
  EXPECT_EQ(strip.page(1)->activations.back(), false);
  // Below the strip, as wide as the widest page.
  fw::RECT stripRect, pageRect;
  strip.tabs.GetWindowRect(&stripRect);
  strip.tabs.Page(0)->GetWindowRect(&pageRect);
  EXPECT_EQ(pageRect.left, stripRect.left);
  // The page starts at the height of the tabs, which is 3 pixels above the lower edge of the
  // strip's window.
  EXPECT_EQ(pageRect.top, stripRect.top + strip.tabs.GetTabsHeight());
  EXPECT_EQ(fw::Width(pageRect), 180);
  EXPECT_EQ(fw::Height(pageRect), 120);

  strip.press(1);  // swap
  EXPECT_EQ(strip.tabs.PoppedPage(), 1);
  EXPECT_FALSE(strip.shown(0));
  EXPECT_TRUE(strip.shown(1));
  strip.press(1);  // a second press closes it
  // -1 means that no page is out.
  EXPECT_EQ(strip.tabs.PoppedPage(), -1);
  EXPECT_FALSE(strip.shown(1));
  EXPECT_EQ(strip.page(1)->activations.back(), false);

  strip.press(3);
  strip.pressAt(QPoint(390, 3));  // the strip beside the tabs
  EXPECT_EQ(strip.tabs.PoppedPage(), -1);
  // Five presses have been made so far. The lower bound of 4 does not fix which of them closed the
  // calculator.
  EXPECT_GE(strip.pages.calcClosed, 4);

  // While the calculator keeps its edits a press changes nothing.
  strip.pages.keepEditing = true;
  strip.press(0);
  EXPECT_EQ(strip.tabs.PoppedPage(), -1);
}

TEST(CMFCTabCtrlEx, TheCopyPagesBottomStripKeepsItOpen) {
  Registry registry(2);
  Strip strip;
  ASSERT_TRUE(strip.tabs.CreateTabs(&strip.host, fw::RECT{0, 0, 400, 80}));
  strip.host.ShowWindow(fw::SW_SHOW);
  strip.press(3);
  ASSERT_EQ(strip.tabs.PoppedPage(), 3);
  fw::RECT page;
  strip.tabs.Page(3)->GetWindowRect(&page);
  // The message is built by hand and passed to HideActivePage directly, so the target window and
  // the point can be varied separately.
  fw::MSG msg;
  msg.message = fw::WM_LBUTTONDOWN;
  msg.hwnd = strip.host.GetSafeHwnd();
  // The page is 100 pixels high; these points lie 30, 22 and 14 pixels above its lower edge, and a
  // press on any of them keeps it out.
  for (int y : {page.bottom - 30, page.bottom - 22, page.bottom - 14}) {
    msg.pt = fw::POINT{page.left + 5, y};
    strip.tabs.HideActivePage(&msg);
    EXPECT_EQ(strip.tabs.PoppedPage(), 3) << y;
  }
  // A press addressed to the strip itself is its own to handle.
  msg.hwnd = strip.tabs.GetSafeHwnd();
  // Five pixels below the page's top is well outside the bottom strip, so here only the window
  // handle can keep the page open.
  msg.pt = fw::POINT{page.left + 5, page.top + 5};
  strip.tabs.HideActivePage(&msg);
  EXPECT_EQ(strip.tabs.PoppedPage(), 3);
  msg.hwnd = strip.host.GetSafeHwnd();
  // One pixel lower than the last point of the loop, at the same x and with the host as target
  // again: the strip ends between 14 and 13 pixels above the lower edge.
  msg.pt = fw::POINT{page.left + 5, page.bottom - 13};
  strip.tabs.HideActivePage(&msg);
  EXPECT_EQ(strip.tabs.PoppedPage(), -1);
  EXPECT_FALSE(strip.shown(3));
}

TEST(CMFCTabCtrlEx, TheColumnTabOpensTheColumnMenuOnce) {
  Registry registry(2);
  Strip strip;
  ASSERT_TRUE(strip.tabs.CreateTabs(&strip.host, fw::RECT{0, 0, 400, 80}));
  strip.host.ShowWindow(fw::SW_SHOW);
  strip.tabs.columnMode = CMFCTabCtrlEx::ColumnAll;
  std::vector<std::pair<fw::UINT, bool>> seen;
  int menus = 0;
  std::vector<fw::UINT> marked;
  // The hook stands in for the popup menu, which would otherwise wait for the user. It records the
  // items and returns 0, meaning that nothing was chosen.
  fw::SetPopupMenuHook([&](const fw::Menu& menu, fw::POINT) {
    ++menus;
    for (const auto& item : menu.GetItems()) {
      // Items without an id, such as separators, are left out of the list.
      if (item.id) seen.push_back({item.id, (item.flags & fw::MF_CHECKED) != 0});
      if (!item.uncheckedMark.isNull() || !item.checkedMark.isNull()) {
        EXPECT_EQ(item.uncheckedMark, fw::LoadBitmapImage(CMFCTabCtrlEx::kSetMark));
        EXPECT_EQ(item.checkedMark, fw::LoadBitmapImage(CMFCTabCtrlEx::kSetMark));
        marked.push_back(item.id);
      }
    }
    return fw::UINT(0);
  });
  strip.press(2);
  // Removed before the locals it captures by reference go out of scope.
  fw::SetPopupMenuHook(nullptr);
  EXPECT_EQ(menus, 1);
  // The order of the items is checked as well as their ids, and only 32883 is ticked, matching
  // ColumnAll.
  EXPECT_EQ(seen,
            (std::vector<std::pair<fw::UINT, bool>>{{32881, false}, {32883, true}, {32888, false}, {32886, false}}));
  EXPECT_EQ(marked, std::vector<fw::UINT>{CMFCTabCtrlEx::CmdSet});
  // The tab counts as popped even though the menu returned no choice; that is why the next press
  // closes it without a second menu.
  EXPECT_EQ(strip.tabs.PoppedPage(), 2);
  strip.press(2);  // resets without a menu
  EXPECT_EQ(menus, 1);
  EXPECT_EQ(strip.tabs.PoppedPage(), -1);
}

TEST(CMFCTabCtrlEx, NoTabIsWiderThan56Pixels) {
  Registry registry(2);
  Strip strip;
  ASSERT_TRUE(strip.tabs.CreateTabs(&strip.host, fw::RECT{0, 0, 400, 80}));
  strip.host.ShowWindow(fw::SW_SHOW);
  const QImage shot = strip.tabs.GetWidget()->grab().toImage();
  for (int tab = 0; tab < strip.tabs.GetTabsNum(); ++tab) {
    fw::RECT r;
    ASSERT_TRUE(strip.tabs.GetTabRect(tab, &r));
    EXPECT_LE(fw::Width(r), 56) << tab;
  }
  // The tabs area beside the tabs in the strip's own green.
  EXPECT_EQ(shot.pixelColor(380, 5), fw::ToQColor(CMFCTabCtrlEx::kTabsAreaColor));
}

}  // namespace setting_tab_test
