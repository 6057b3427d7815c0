// The two pages: stacking, folding, page layout, the wheel, the tree column
// commands and the SETTINGINFO section.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QDir>
#include <QFile>
#include <QScrollBar>

#include "SettingHostFixture.h"
#include "framework/Profile.h"
#include "panels/tree/CParameterTreeView.h"
#include "panels/tree/CSettingDetailList.h"
#include "panels/tree/ColumnChoices.h"
#include "panels/host/SettingInfo.h"
#include "support/TestEnv.h"

namespace setting_pages_test {

using namespace hosttest;

namespace {

// Adds to the host fixture a one-call start and rectangles in page and host coordinates, so that
// the tests can compare positions directly.
class SettingPages : public SettingHostWorld {
 protected:
  // Fills index 0 and creates the panels at once, so other instruments a test needs must be added
  // before this call. The default kind and options give eighteen panels.
  void OpenWith(int kind = 17, unsigned options = 0xFF) {
    Add(0, kind, options);
    Open();
    host->CreateSettingDialog();
    uitest::deliverPosted();
  }
  // The index is a position on the page and not a settings key. The rectangle is in the page's
  // client coordinates, so a panel scrolled off the top has a negative top.
  fw::RECT PanelRect(int place, size_t index) {
    fw::RECT r;
    CSettingBase* p = host->PageEntries(place)[index].panel.get();
    p->GetWindowRect(&r);
    host->Page(place)->ScreenToClient(&r);
    return r;
  }
  // Both pages are measured in the host's client coordinates, which makes them comparable with
  // each other and with the host's client area.
  fw::RECT PageRect(int place) {
    fw::RECT r;
    host->Page(place)->GetWindowRect(&r);
    host->ScreenToClient(&r);
    return r;
  }
  QString File(const QString& name) { return QDir(testenv::makeDir(QStringLiteral("info"))).filePath(name); }
  // Opens without text mode, so the line ends stay as \r\n and can be compared exactly. A file
  // that cannot be opened reads as empty text and fails the comparison.
  static QString Read(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromLatin1(f.readAll());
  }
};

}  // namespace

TEST_F(SettingPages, AFoldedPanelIs25PixelsAndThePanelsBelowMoveUp) {
  OpenWith();
  // Taken before the fold, as the later check needs the old position.
  const fw::RECT third = PanelRect(kPlaceSetting, 2);
  PanelEntry& second = host->PageEntries(kPlaceSetting)[1];
  host->ShowSettingDialog(second.panel.get(), 0, false, true);
  uitest::deliverPosted();
  EXPECT_EQ(PanelRect(kPlaceSetting, 1).bottom - PanelRect(kPlaceSetting, 1).top, 25);
  // The panel below moves by what the fold saves: with a full height of 130 it goes up by 105.
  EXPECT_EQ(PanelRect(kPlaceSetting, 2).top, third.top - (second.height - 25));
  EXPECT_EQ(PanelRect(kPlaceSetting, 0).top, 0);
}

TEST_F(SettingPages, TheFavouritesPageIs350HighAboveTheSettingPageAndFillsTheWindowAlone) {
  OpenWith();
  fw::RECT client;
  host->GetClientRect(&client);
  // The first argument is the mode of the favourites page and the second that of the setting page.
  host->LayoutPages(1, 1);
  const fw::RECT fav = PageRect(kPlaceFavorites), set = PageRect(kPlaceSetting);
  EXPECT_EQ(fav.bottom - fav.top, 350);
  // Three pixels separate the pages, and the setting page takes all that is left below them.
  EXPECT_EQ(set.top, fav.bottom + 3);
  EXPECT_EQ(set.bottom, client.bottom);
  EXPECT_FALSE(host->Page(kPlaceFavorites)->GetWidget()->isHidden());
  host->LayoutPages(1, 0);
  EXPECT_EQ(PageRect(kPlaceFavorites).bottom, client.bottom);
  EXPECT_TRUE(host->Page(kPlaceSetting)->GetWidget()->isHidden());
  // 0x20000 is not zero, yet its page is hidden, while 0x10001 shows the other. The low part
  // decides whether a page is seen, so a plain test for nonzero would be wrong here.
  host->LayoutPages(0x20000, 0x10001);
  EXPECT_TRUE(host->Page(kPlaceFavorites)->GetWidget()->isHidden());
  EXPECT_EQ(PageRect(kPlaceSetting).top, PageRect(kPlaceFavorites).top) << "no room kept for a hidden page";
  // The modes come back whole, with their high parts, even for the hidden page. The saved section
  // depends on that.
  EXPECT_EQ(host->FavoriteMode(), 0x20000);
  EXPECT_EQ(host->SettingMode(), 0x10001);
}

TEST_F(SettingPages, AWheelNotchScrollsOneLineStepAndTwoNotchesTwo) {
  OpenWith();
  CDetailChildDlg* page = host->Page(kPlaceSetting);
  ASSERT_GT(page->ScrollLimit(), 0);
  const int line = page->LineStep();
  ASSERT_GT(line, 0);
  // Two integer divisions, each rounding down: a total height of 1999 gives 199 and then a line of
  // 19.
  EXPECT_EQ(page->TotalHeight() / 10 / 10, line);
  page->OnMouseWheel(0, -120, fw::POINT{});
  EXPECT_EQ(page->ScrollPos(), line);
  // One notch is 120 and a negative turn goes down. The position was one line, so two more notches
  // make three, and the positive notch after that takes it back to two.
  page->OnMouseWheel(0, -240, fw::POINT{});
  EXPECT_EQ(page->ScrollPos(), 3 * line);
  page->OnMouseWheel(0, 120, fw::POINT{});
  EXPECT_EQ(page->ScrollPos(), 2 * line);
  // The panels move with the page.
  EXPECT_EQ(PanelRect(kPlaceSetting, 0).top, -2 * line);
  // The host's wheel rule sends a turn over a panel to its page.
  host->RouteWheel(host->PageEntries(kPlaceSetting)[3].panel->GetSafeHwnd(), -120, 0, 0);
  EXPECT_EQ(page->ScrollPos(), 3 * line);
  // Its own scroll bar moves it as well.
  page->OnScroll(6u << 8, 0);
  EXPECT_EQ(page->ScrollPos(), 0);
  page->OnScroll(7u << 8, 0);
  EXPECT_EQ(page->ScrollPos(), page->ScrollLimit());
  page->OnScroll(0xFFu << 8, 0);
  EXPECT_EQ(page->ScrollPos(), page->ScrollLimit()) << "vertical part 0xFF keeps the position";
}

TEST_F(SettingPages, ColumnCommandsWriteTheTreesMasksAndSetGoesThroughTheListDialog) {
  // Two instruments with different element counts, so that each gets a choice of its own in the
  // list dialog.
  Add(0, 7, 0, 3);
  Add(1, 7, 0, 2);
  Open();
  host->SendMessage(fw::WM_COMMAND, CMFCTabCtrlEx::CmdAuto, 0);
  EXPECT_EQ(host->TreeColumnMode(), 1);
  ASSERT_EQ(tree.applied.size(), 1u);
  // AUTO sets bits 0 to 6 in all four masks, and ALL adds bit 7.
  EXPECT_EQ(tree.applied.back(), std::vector<std::uint32_t>({127, 127, 127, 127}));
  host->SendMessage(fw::WM_COMMAND, CMFCTabCtrlEx::CmdAll, 0);
  EXPECT_EQ(tree.applied.back(), std::vector<std::uint32_t>({255, 255, 255, 255}));
  host->SendMessage(fw::WM_COMMAND, CMFCTabCtrlEx::CmdLock, 0);
  EXPECT_EQ(host->TreeColumnMode(), 4);
  // LOCK applies the stored masks, and these still have all bits set because nothing has been
  // chosen yet.
  EXPECT_EQ(tree.applied.back(), std::vector<std::uint32_t>({0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}));

  // SET: the list dialog sees each instrument's stored choice (every
  // element of the three: bit 0 too) and OK stores what it chose; under
  // LOCK the tree takes it at once.
  std::array<ColumnChoice, 4> seen{};
  // The hook stands in for the modal dialog. It copies the choices the dialog would open with,
  // writes new ones as a user would, and returns the button. It holds seen by reference, so it
  // must be removed before this test ends.
  fw::SetModalHook([&](fw::Dialog& dialog) -> std::optional<fw::INT_PTR> {
    EXPECT_EQ(dialog.GetTemplateId(), CSettingDetailList::kTemplateId);
    seen = ColumnChoices;
    ColumnChoices[0] = {1, 0b0101, 0};
    ColumnChoices[1] = {0, 0b1111, 1};
    return fw::IDOK;
  });
  host->SendMessage(fw::WM_COMMAND, CMFCTabCtrlEx::CmdSet, 0);
  EXPECT_EQ(seen[0].common, 1);
  EXPECT_EQ(seen[0].elements, 0b1111);
  EXPECT_EQ(seen[0].extra, 1);
  EXPECT_EQ(host->ColumnMasks()[0], 0b0101);
  // A choice is packed into one mask: common 0 takes bit 0 out of 0b1111 and leaves 0b1110, and
  // extra 1 sets bit 7. The first instrument has common 1 and extra 0, so its 0b0101 passes
  // unchanged.
  EXPECT_EQ(host->ColumnMasks()[1], (1 << 7) | 0b1110);
  EXPECT_EQ(tree.applied.back()[0], 0b0101u);
  // Cancel changes nothing.
  const size_t applied = tree.applied.size();
  // Changes the choices before cancelling, so the test fails if the host stores them without
  // looking at the button.
  fw::SetModalHook([](fw::Dialog&) -> std::optional<fw::INT_PTR> {
    ColumnChoices[0] = {0, 0, 0};
    return fw::IDCANCEL;
  });
  host->SendMessage(fw::WM_COMMAND, CMFCTabCtrlEx::CmdSet, 0);
  EXPECT_EQ(host->ColumnMasks()[0], 0b0101);
  // The number of applied masks is compared too, since applying the same values again would not
  // show in the masks themselves.
  EXPECT_EQ(tree.applied.size(), applied);
  // The hook is global and would otherwise answer dialogs in later tests.
  fw::SetModalHook(nullptr);
  // AUTO does not touch the stored masks.
  host->SendMessage(fw::WM_COMMAND, CMFCTabCtrlEx::CmdAuto, 0);
  EXPECT_EQ(host->ColumnMasks()[0], 0b0101);
}

TEST_F(SettingPages, TheSectionGoesThroughAFileAndBackKeepingTheCopyOption) {
  OpenWith(7, OptMotor | OptAux);
  cfg.CopyResult = 5;
  cfg.TreeColumnWidths = {250, 80};
  cfg.TreeExpandStates = {true, false};
  host->FavoriteSettingDialog(host->FindSettingDialog(kSettingRange), true, kSettingRange, false);
  host->FavoriteSettingDialog(host->FindSettingDialog(kSettingAverag), true, kSettingAverag, true);
  // The second favourite is averaging, so this fold must end up as FavoriteShow7=0 while its
  // original on the setting page stays open.
  host->PageEntries(kPlaceFavorites)[1].panel->SetExpanded(false);
  host->FindSettingDialog(kSettingScaling)->SetExpanded(false);
  ASSERT_TRUE(ChooseTarget(1, 1));
  // The file stores the button's command number and not the instrument and element, so the number
  // is kept for both comparisons.
  const int targetId = CSettingTarget::Current()->SelectedCommand();
  // In decimal these are 131073 and 65537, the values expected in ViewFavorite and ViewSetting.
  host->LayoutPages(0x20001, 0x10001);
  const QString file = File(QStringLiteral("round.cfg"));
  // What a settings file holds already: the store's option, then others.
  fw::WritePrivateProfileString(QStringLiteral("SETTINGINFO"), QStringLiteral("CopyResult"), QStringLiteral("5"),
                                file);
  // This key must vanish on saving, because the section is written anew and only CopyResult is
  // carried over.
  fw::WritePrivateProfileString(QStringLiteral("SETTINGINFO"), QStringLiteral("Stale"), QStringLiteral("1"), file);
  fw::WritePrivateProfileString(QStringLiteral("OTHER"), QStringLiteral("Kept"), QStringLiteral("1"), file);
  AppServices::Get().SaveSettingInfo(file);

  // OTHER was written last but comes first here: the old section is taken out and the new one is
  // added at the end of the file, with CopyResult leading it.
  QString expected = QStringLiteral("[OTHER]\r\nKept=1\r\n[SETTINGINFO]\r\nCopyResult=5\r\n");
  // Two lines for each panel in page order. FavoriteSet is ON for keys 2 and 7, and NormalShow is
  // 0 only for the folded scaling panel.
  for (PanelEntry& e : host->PageEntries(kPlaceSetting))
    // A favourite's key is written again with the favourites: in place.
    expected += QStringLiteral("FavoriteSet%1=%2\r\nNormalShow%1=%3\r\n")
                    .arg(e.settingKey)
                    .arg(e.settingKey == kSettingRange || e.settingKey == kSettingAverag ? "ON" : "OFF")
                    .arg(e.settingKey == kSettingScaling ? 0 : 1);
  expected += QStringLiteral(
      "FavoriteShow2=1\r\nFavoriteShow7=0\r\nFavoriteRegist=2,7\r\n"
      "ViewSetting=65537\r\nViewFavorite=131073\r\nTargetActive=%1\r\nViewActive=0\r\n"
      "TreeColumnWidth0=250\r\nTreeColumnWidth1=80\r\nTreeColumnNumber=2\r\n"
      "TreeItemState0=1\r\nTreeItemState1=0\r\nTreeItemNumber=2\r\n")
                  .arg(targetId);
  // The whole text is compared, so a change in order, number format or line ends fails as well as
  // a wrong value.
  EXPECT_EQ(Read(file), expected);

  // Read back into a fresh window.
  host->DestroyWindow();
  host.reset();
  top.DestroyWindow();
  // The window is new but cfg is not. Without clearing these lists the checks at the end would
  // pass on the old values.
  cfg.TreeColumnWidths.clear();
  cfg.TreeExpandStates.clear();
  Open();
  // The panels have to exist before the load, since folds and favourite marks are applied to them.
  host->CreateSettingDialog();
  // A favourite that the file does not name, to show that loading replaces the list and does not
  // add to it.
  host->FavoriteSettingDialog(host->FindSettingDialog(kSettingFilter), true, kSettingFilter, true);
  AppServices::Get().LoadSettingInfo(file);
  EXPECT_EQ(Keys(kPlaceFavorites), std::vector<int>({kSettingRange, kSettingAverag})) << "the old favourite goes";
  EXPECT_FALSE(host->FindSettingDialog(kSettingFilter)->TitleStrip().markFlags & 1);
  EXPECT_TRUE(host->FindSettingDialog(kSettingRange)->TitleStrip().markFlags & 1);
  EXPECT_FALSE(host->FindSettingDialog(kSettingScaling)->IsExpanded());
  EXPECT_FALSE(host->PageEntries(kPlaceFavorites)[1].panel->IsExpanded());
  EXPECT_TRUE(host->PageEntries(kPlaceFavorites)[0].panel->IsExpanded());
  EXPECT_EQ(host->FavoriteMode(), 0x20001);
  EXPECT_EQ(host->SettingMode(), 0x10001);
  EXPECT_EQ(CSettingTarget::Current()->SelectedCommand(), targetId);
  EXPECT_EQ(cfg.TreeColumnWidths, std::vector<int>({250, 80}));
  EXPECT_EQ(cfg.TreeExpandStates, std::vector<bool>({true, false}));
}

TEST_F(SettingPages, AMissingSectionLeavesNoFavouritesEveryPanelOpenAndTheDefaultButtons) {
  OpenWith(7);
  host->FavoriteSettingDialog(host->FindSettingDialog(kSettingAverag), true, kSettingAverag, true);
  // Folds a panel, and the next line stores a width, so that the defaults have something to undo.
  host->FindSettingDialog(kSettingRange)->SetExpanded(false);
  cfg.TreeColumnWidths = {1};
  const QString file = File(QStringLiteral("empty.cfg"));
  fw::WritePrivateProfileString(QStringLiteral("OTHER"), QStringLiteral("A"), QStringLiteral("1"), file);
  // A file without the section is not a failure. The load returns true and puts defaults in place
  // of the present state instead of leaving it alone.
  EXPECT_TRUE(host->LoadSettingInfo(file));
  EXPECT_TRUE(Keys(kPlaceFavorites).empty());
  for (PanelEntry& e : host->PageEntries(kPlaceSetting)) EXPECT_TRUE(e.panel->IsExpanded()) << e.settingKey;
  EXPECT_EQ(host->FavoriteMode(), 0);
  EXPECT_EQ(host->SettingMode(), 0);
  EXPECT_EQ(CSettingTarget::Current()->SelectedCommand(), 2002);
  EXPECT_EQ(host->LoadedViewActive(), 2001);
  EXPECT_TRUE(cfg.TreeColumnWidths.empty());
  EXPECT_TRUE(cfg.TreeExpandStates.empty());
}

TEST_F(SettingPages, EnteringTheSettingModeAppliesTheLoadedTarget) {
  // Has to come before OpenWith, which makes the panels as soon as it has filled index 0.
  Add(1, 7);
  OpenWith(7);
  ASSERT_TRUE(ChooseTarget(2, 1));
  const int second = CSettingTarget::Current()->SelectedCommand();
  const QString file = File(QStringLiteral("target.cfg"));
  host->SaveSettingInfo(file);
  // Moves the target away again, so the final check cannot pass on a choice left over from before
  // the save.
  ASSERT_TRUE(ChooseTarget(1, 1));
  host->LoadSettingInfo(file);
  // The pages are made again when the setting mode is entered.
  host->ReloadSettingDialogs();
  uitest::deliverPosted();
  EXPECT_EQ(CSettingTarget::Current()->SelectedCommand(), second);
  // The index is zero-based, so 1 is the instrument chosen above as number 2.
  EXPECT_EQ(SelectedTargetEquipment(), 1) << "the panels write to the second instrument";
}

TEST_F(SettingPages, OnlyListedFavouritesThatAreOnComeBack) {
  OpenWith(7);
  const QString file = File(QStringLiteral("fav.cfg"));
  const QString s = QStringLiteral("SETTINGINFO");
  // 7 listed and on; 5 on but not listed; 3 listed but off; 22 has no panel.
  fw::WritePrivateProfileString(s, QStringLiteral("FavoriteRegist"), QStringLiteral("22,3,7"), file);
  fw::WritePrivateProfileString(s, QStringLiteral("FavoriteSet22"), QStringLiteral("ON"), file);
  fw::WritePrivateProfileString(s, QStringLiteral("FavoriteSet3"), QStringLiteral("OFF"), file);
  // Written in lower case on purpose: the value has to be accepted whatever its case.
  fw::WritePrivateProfileString(s, QStringLiteral("FavoriteSet7"), QStringLiteral("on"), file);
  fw::WritePrivateProfileString(s, QStringLiteral("FavoriteSet5"), QStringLiteral("ON"), file);
  host->LoadSettingInfo(file);
  // Only 7 meets all three conditions: it is listed, it is on and it has a panel. The mark on a
  // title strip follows FavoriteSet alone, which is why 5 is marked without being restored.
  EXPECT_EQ(Keys(kPlaceFavorites), std::vector<int>({kSettingAverag}));
  EXPECT_TRUE(host->FindSettingDialog(kSettingFilter)->TitleStrip().markFlags & 1) << "marked, not restored";
}

TEST_F(SettingPages, StoredCountsAreBoundedAndZeroWidthsReadAsDefaults) {
  const QString file = File(QStringLiteral("counts.cfg"));
  const QString s = QStringLiteral("SETTINGINFO");
  // The file promises far more entries than it holds. The count is cut to 33 for widths and to
  // 4096 for states, so a damaged number cannot make the lists grow without limit.
  fw::WritePrivateProfileString(s, QStringLiteral("TreeColumnNumber"), QStringLiteral("100000"), file);
  fw::WritePrivateProfileString(s, QStringLiteral("TreeColumnWidth2"), QStringLiteral("77"), file);
  fw::WritePrivateProfileString(s, QStringLiteral("TreeItemNumber"), QStringLiteral("2000000000"), file);
  fw::WritePrivateProfileString(s, QStringLiteral("TreeItemState5"), QStringLiteral("9"), file);
  SettingInfoRecord r;
  ReadSettingInfo(file, r);
  ASSERT_EQ(r.TreeColumnWidths.size(), 33u);
  // Columns without a stored width get 200 for the first and 100 for the others; the stored 77 is
  // kept at its own index.
  EXPECT_EQ(r.TreeColumnWidths[0], 200);
  EXPECT_EQ(r.TreeColumnWidths[1], 100);
  EXPECT_EQ(r.TreeColumnWidths[2], 77);
  ASSERT_EQ(r.TreeItemStates.size(), 4096u);
  // A state counts as open when its number is not zero, so 9 reads as true, and a missing key
  // reads as closed.
  EXPECT_TRUE(r.TreeItemStates[5]);
  EXPECT_FALSE(r.TreeItemStates[4]);
  // A negative count is treated as none. The record is used again without being cleared, so the
  // read must also remove the 33 widths from before.
  fw::WritePrivateProfileString(s, QStringLiteral("TreeColumnNumber"), QStringLiteral("-4"), file);
  ReadSettingInfo(file, r);
  EXPECT_TRUE(r.TreeColumnWidths.empty());
  // No favourites: an empty list.
  OpenWith(7);
  host->SaveSettingInfo(file);
  // The defaults x and -1 would come back if the keys were missing, so these two checks show that
  // the save writes them even with nothing to list.
  EXPECT_EQ(fw::GetPrivateProfileString(s, QStringLiteral("FavoriteRegist"), QStringLiteral("x"), file), QString());
  EXPECT_EQ(fw::GetPrivateProfileInt(s, QStringLiteral("TreeItemNumber"), -1, file), 0);
}

TEST_F(SettingPages, TheWheelOverTheTreeScrollsTheTree) {
  Add(0, 7);
  Open();
  fw::Wnd frame;
  ASSERT_TRUE(frame.Create(0, fw::RECT{0, 0, 600, 300}, nullptr, 0, QStringLiteral("tree")));
  // This is a real tree view and not the recording one the fixture registered, because the test
  // needs an actual scroll bar.
  auto* view = new CParameterTreeView;  // a view deletes itself with its window
  view->CreateView(&frame, 3, nullptr);
  view->OnInitialUpdate();
  view->MoveWindow(0, 0, 600, 300);
  frame.ShowWindow(fw::SW_SHOW);
  view->AddGroupItem(QStringLiteral("Averaging"), kSettingAverag);
  // Two hundred rows are far more than 300 pixels can show. They count towards the scroll range
  // only after the group has been expanded, which is why that follows.
  for (int i = 1; i <= 200; ++i) view->AddItem(kSettingAverag, i, -1, QStringLiteral("Row %1").arg(i));
  view->Tree().Expand(view->GroupItem(kSettingAverag), fw::TVE_EXPAND);
  uitest::deliverPosted();
  auto* area = qobject_cast<QAbstractScrollArea*>(view->Tree().GetWidget());
  ASSERT_NE(area, nullptr);
  ASSERT_GT(area->verticalScrollBar()->maximum(), 0);
  const int before = area->verticalScrollBar()->value();
  // The tree is in a different window from the host, so routing has to go by the handle it is
  // given and not by the host's own pages.
  host->RouteWheel(view->Tree().GetSafeHwnd(), -120, 100, 100);
  // Only the direction is checked, since how far one notch moves the list is left to the widget.
  EXPECT_GT(area->verticalScrollBar()->value(), before);
  const int down = area->verticalScrollBar()->value();
  host->RouteWheel(view->Tree().GetSafeHwnd(), 120, 100, 100);
  EXPECT_LT(area->verticalScrollBar()->value(), down);
  // The view goes before its parent frame. It deletes itself here, so the pointer must not be used
  // afterwards.
  view->DestroyWindow();
  frame.DestroyWindow();
}

}  // namespace setting_pages_test
