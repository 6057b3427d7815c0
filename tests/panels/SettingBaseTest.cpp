// The panel base: the title strip's zones and what a click on each does,
// and the pending-load counter.
#include <gtest/gtest.h>

#include "SettingHostFixture.h"
#include "base/LangText.h"

namespace setting_base_test {

using namespace hosttest;

namespace {

// Opens a host with both pages and finds click points from the strips as drawn, so the tests
// follow the layout instead of fixed coordinates.
class SettingBase : public SettingHostWorld {
 protected:
  // The setting page with every panel's title strip drawn.
  void OpenPanels() {
    Add(0, 17, 0xFF);
    Open();
    host->CreateSettingDialog();
    // The captions are updated on both pages because Mark reads the strip's mark rectangles, which
    // must be laid out before a click point is taken from them.
    for (int place : {kPlaceFavorites, kPlaceSetting})
      for (PanelEntry& e : host->PageEntries(place)) e.panel->UpdateCaptions();
    uitest::deliverPosted();
  }
  // Neither the index nor the page is checked, and the entry keeps ownership: the pointer is good
  // only as long as the panel stays on that page.
  CSettingBase* Panel(int place, size_t index) { return host->PageEntries(place)[index].panel.get(); }
  // A client point inside a mark of the panel's strip (0 favourite, 1
  // next, 2 previous).
  static fw::POINT Mark(CSettingBase* panel, int mark) {
    // The mark's rectangle is relative to the strip, while OnTitleClick and HitTestTitle take the
    // panel's client coordinates. The strip's window rectangle is therefore converted and added: a
    // strip at left 10 with a mark at 100 gives x = 113, three pixels inside the mark.
    const fw::RECT& r = panel->TitleStrip().MarkRect(mark);
    fw::RECT strip;
    panel->TitleStrip().GetWindowRect(&strip);
    panel->ScreenToClient(&strip);
    return fw::POINT{strip.left + r.left + 3, strip.top + r.top + 3};
  }
  CDetailChildDlg* SettingPage() { return host->Page(kPlaceSetting); }
};

}  // namespace

TEST_F(SettingBase, TheStripsZonesAreItsMarksThenTheRestOfTheStrip) {
  OpenPanels();
  CSettingBase* p = Panel(kPlaceSetting, 1);
  // Bit 0 is the star and the next two bits are the arrows, so 6 is 2 + 4 with the star off.
  EXPECT_EQ(p->TitleStrip().markFlags, 6) << "the arrows shown, no star";
  EXPECT_EQ(p->TitleStrip().Caption(), GetLangText(3, p->GetTitleKey()));
  fw::POINT favorite = Mark(p, 0), next = Mark(p, 1), previous = Mark(p, 2);
  // The favourite zone answers although the star is not shown; otherwise the first click could not
  // set it.
  EXPECT_EQ(p->HitTestTitle(favorite.x, favorite.y), CSettingBase::kZoneFavorite);
  EXPECT_EQ(p->HitTestTitle(next.x, next.y), CSettingBase::kZoneNext);
  EXPECT_EQ(p->HitTestTitle(previous.x, previous.y), CSettingBase::kZonePrevious);
  // Sixty pixels left of the next arrow lies outside the marks, where the strip folds the panel.
  EXPECT_EQ(p->HitTestTitle(next.x - 60, next.y), CSettingBase::kZoneCollapse);
  EXPECT_EQ(p->HitTestTitle(next.x, 200), CSettingBase::kZoneNone) << "below the strip";
  EXPECT_EQ(CSettingBase::TitleTipText(CSettingBase::kZoneFavorite), GetLangText(3, 558));
  EXPECT_EQ(CSettingBase::TitleTipText(CSettingBase::kZoneNext), GetLangText(3, 560));
  EXPECT_EQ(CSettingBase::TitleTipText(CSettingBase::kZonePrevious), GetLangText(3, 559));
  // Folding has no tip, so the caller gets an empty text.
  EXPECT_TRUE(CSettingBase::TitleTipText(CSettingBase::kZoneCollapse).isEmpty());
}

TEST_F(SettingBase, NextAndPreviousScrollByAPanelAndStopAtTheEnds) {
  OpenPanels();
  std::vector<PanelEntry>& entries = host->PageEntries(kPlaceSetting);
  // The test goes on to use the third panel, so too short a page ends it here.
  ASSERT_GT(entries.size(), 3u);
  CDetailChildDlg* page = SettingPage();
  // The last panel's next and the first panel's previous do nothing.
  CSettingBase* last = entries.back().panel.get();
  fw::POINT p = Mark(last, 1);
  last->OnTitleClick(p.x, p.y);
  p = Mark(Panel(kPlaceSetting, 0), 2);
  Panel(kPlaceSetting, 0)->OnTitleClick(p.x, p.y);
  // Scrolling is read only after the posted messages have run. Both clicks are checked together,
  // as neither may move the page.
  uitest::deliverPosted();
  EXPECT_EQ(page->ScrollPos(), 0);
  // The first panel's next scrolls its height down.
  p = Mark(Panel(kPlaceSetting, 0), 1);
  Panel(kPlaceSetting, 0)->OnTitleClick(p.x, p.y);
  uitest::deliverPosted();
  // The distance is the panel's current height, so a folded panel would scroll by less.
  EXPECT_EQ(page->ScrollPos(), entries[0].curHeight);
  // The third panel's previous goes back by the second's height.
  p = Mark(Panel(kPlaceSetting, 2), 2);
  Panel(kPlaceSetting, 2)->OnTitleClick(p.x, p.y);
  uitest::deliverPosted();
  EXPECT_EQ(page->ScrollPos(), 0);
  // The page is already at 0, where a further step back would ask for a negative position.
  Panel(kPlaceSetting, 2)->OnTitleClick(p.x, p.y);
  uitest::deliverPosted();
  EXPECT_EQ(page->ScrollPos(), 0) << "never above the top";
}

TEST_F(SettingBase, TheStarMakesAFavouriteOnTheSettingPageOnlyAndTheTitleFolds) {
  OpenPanels();
  CSettingBase* range = host->FindSettingDialog(kSettingRange);
  fw::POINT star = Mark(range, 0);
  range->OnTitleClick(star.x, star.y);
  // A hard stop, since the favourites page's first entry is fetched below without a check.
  ASSERT_EQ(Keys(kPlaceFavorites), std::vector<int>({kSettingRange}));
  EXPECT_TRUE(range->TitleStrip().markFlags & 1);
  // The favourites page holds a panel object of its own, not the setting page's panel.
  CSettingBase* copy = Panel(kPlaceFavorites, 0);
  // This panel was made after OpenPanels updated the captions, so its strip needs its own update
  // before Mark reads it.
  copy->UpdateCaptions();
  star = Mark(copy, 0);
  copy->OnTitleClick(star.x, star.y);
  EXPECT_EQ(Keys(kPlaceFavorites).size(), 1u) << "the favourites page's star does nothing";
  EXPECT_TRUE(copy->TitleStrip().markFlags & 1);
  // A second click on the setting page's star removes the favourite.
  star = Mark(range, 0);
  // The click empties the favourites page, so the pointer to its panel must not be used from here
  // on.
  range->OnTitleClick(star.x, star.y);
  EXPECT_TRUE(Keys(kPlaceFavorites).empty());
  EXPECT_FALSE(range->TitleStrip().markFlags & 1);

  // The rest of the strip folds and unfolds.
  fw::POINT title = Mark(range, 1);
  // The same offset as in the zone test, which puts the point in the folding zone.
  title.x -= 60;
  range->OnTitleClick(title.x, title.y);
  EXPECT_FALSE(range->IsExpanded());
  // Entry 2 on the setting page is the range panel; folding brings its height down to 25, and the
  // second click must make it larger again.
  EXPECT_EQ(host->PageEntries(kPlaceSetting)[2].curHeight, 25);
  range->OnTitleClick(title.x, title.y);
  EXPECT_TRUE(range->IsExpanded());
  EXPECT_GT(host->PageEntries(kPlaceSetting)[2].curHeight, 25);
}

TEST_F(SettingBase, FinishLoadWithNothingPendingChangesNothingButTheBusyFlag) {
  OpenPanels();
  // The counter is handed out by reference and shared by the panels, so the test sets it directly.
  // At 0 it must not go below zero, and the tree must not be restored.
  PendingLoadCount() = 0;
  Journal().clear();
  host->FindSettingDialog(kSettingAverag)->FinishLoad();
  uitest::deliverPosted();
  EXPECT_EQ(PendingLoadCount(), 0);
  EXPECT_TRUE(tree.restored.empty());
  EXPECT_TRUE(Journal().isEmpty());
  // With two loads pending, the first finish only counts down to 1; restoring the tree has to wait
  // for the last.
  PendingLoadCount() = 2;
  host->FindSettingDialog(kSettingAverag)->FinishLoad();
  EXPECT_EQ(PendingLoadCount(), 1);
  EXPECT_TRUE(tree.restored.empty()) << "not the last";
  // The next finish is the last one, 1 to 0, but with the mode at 2 the tree still stays as it is.
  app.CurrentMode = 2;
  host->FindSettingDialog(kSettingAverag)->FinishLoad();
  EXPECT_TRUE(tree.restored.empty()) << "outside the setting mode the tree is left alone";
  uitest::deliverPosted();
  // The journal was cleared and checked empty above, so both reloads come from the counted loads,
  // and they are journalled even outside the setting mode.
  EXPECT_EQ(Journal().filter(QStringLiteral("Reload 1")).size(), 2) << "range and motor/AUX";
}

}  // namespace setting_base_test
