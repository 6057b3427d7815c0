// The target page: its grid for one and several instruments, what a choice
// sets and reloads, the delayed caption click, the pictures, the page shown
// and hidden, a choice a rebuild dropped, and the one target lookup.
#include <gtest/gtest.h>

#include <QWidget>

#include "SettingTargetTestHost.h"
#include "base/LangText.h"
#include "framework/ui/Images.h"
#include "views/CTriggerSettingsDlg.h"

namespace setting_target_test {

using namespace selectortest;

namespace {

struct Target {
  int equipment, element;
};

std::vector<std::pair<int, int>> targets(CSettingTarget& t) {
  std::vector<std::pair<int, int>> out;
  for (int i = 0; i < CSettingTarget::kButtons; ++i)
    if (t.Button(i).Exists()) out.emplace_back(t.Button(i).equipment, t.Button(i).element);
  return out;
}

}  // namespace

TEST(SettingTarget, TheGridFollowsTheConnectedInstruments) {
  struct Instr {
    int index, kind, elements;
    std::vector<int> shown;
  };
  struct Case {
    const char* name;
    std::vector<Instr> instruments;
    int count, elements, kind;
    QStringList bands, captions;
    std::vector<std::pair<int, int>> targets;
    int chosen;
  };
  const Case cases[] = {
      {"one QX7300 with three elements",
       {{0, 7, 3, {}}},
       1, 3, 7,
       {"W1"},
       {"ALL", "EL1", "EL2", "EL3"},
       {{1, 0}, {1, 1}, {1, 2}, {1, 3}},
       2002},
      {"one QX422 showing elements 1 and 3",
       {{0, 4, 2, {1, 3}}},
       1, 2, 4,
       {"W1"},
       {"ALL", "EL1", "EL3"},
       {{1, 0}, {1, 1}, {1, 2}},
       2002},
      {"two instruments with 2 and 4 elements: four buttons under each",
       {{0, 7, 2, {}}, {1, 7, 4, {}}},
       2, 4, 7,
       {"ALL", "W1", "W2"},
       {"ALL", "W1", "W2", "EL1", "EL2", "EL3", "EL4", "EL1", "EL2", "EL3", "EL4"},
       {{0, 0}, {1, 0}, {2, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 1}, {2, 2}, {2, 3}, {2, 4}},
       2004},
      {"a registry gap: the band stays, no buttons, no ids used",
       {{0, 7, 2, {}}, {2, 7, 2, {}}},
       3, 2, 7,
       {"ALL", "W1", "W2", "W3"},
       {"ALL", "W1", "W2", "W3", "EL1", "EL2", "EL1", "EL2"},
       {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {1, 1}, {1, 2}, {3, 1}, {3, 2}},
       2005},
      {"no instrument object: no buttons, nothing chosen", {}, 1, 2, 8, {"W1"}, {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Strip s;
    for (const Instr& i : c.instruments) s.add(i.index, i.kind, i.elements, i.shown);
    s.build(c.count, c.elements, c.kind);
    CSettingTarget& t = s.target();
    EXPECT_EQ(bands(t), c.bands);
    EXPECT_EQ(captions(t), c.captions);
    EXPECT_EQ(targets(t), c.targets);
    // Ids in creation order, captions 40 above their buttons.
    for (int i = 0; i < t.ButtonCount(); ++i) {
      EXPECT_EQ(t.Button(i).button.GetDlgCtrlID(), 2001 + i);
      EXPECT_EQ(t.Caption(i).GetDlgCtrlID(), 2041 + i);
    }
    EXPECT_EQ(t.SelectedCommand(), c.chosen);
    EXPECT_TRUE(s.syncs.empty()) << "the default is chosen, not applied";
    // Every band as wide as the page, each row 7 pixels below the last.
    for (int b = 0; b < static_cast<int>(c.bands.size()); ++b) {
      const fw::RECT r = selector::RectIn(t.Band(b), &t);
      EXPECT_EQ(r.left, 0);
      EXPECT_EQ(fw::Width(r), t.GetPageWidth());
      EXPECT_EQ(fw::Height(r), 18);
    }
  }
}

TEST(SettingTarget, RowsStackSevenPixelsBelowTheLastCaptionOrBand) {
  Strip s;
  s.add(0, 7, 2);
  s.add(2, 7, 2);
  s.build(3, 2, 7);
  CSettingTarget& t = s.target();
  const fw::SIZE icon = selector::IconSize(440);
  // Row "ALL" (band, buttons, captions), then W1 with its elements, then
  // W2 without buttons, then W3.
  EXPECT_EQ(selector::RectIn(t.Band(0), &t).top, 7);
  const int firstRowBottom = selector::RectIn(t.Caption(0), &t).bottom;
  EXPECT_EQ(selector::RectIn(t.Button(0).button, &t).top, 7 + 18 + 1);
  EXPECT_EQ(firstRowBottom, 7 + 18 + 1 + icon.cy + 1 + 18);
  EXPECT_EQ(selector::RectIn(t.Band(1), &t).top, firstRowBottom + 7);
  const int w1Bottom = selector::RectIn(t.Caption(5), &t).bottom;
  EXPECT_EQ(selector::RectIn(t.Band(2), &t).top, w1Bottom + 7);
  EXPECT_EQ(selector::RectIn(t.Band(3), &t).top, selector::RectIn(t.Band(2), &t).bottom + 7);
  EXPECT_EQ(t.GetPageHeight(), selector::RectIn(t.Caption(7), &t).bottom + 14);
  // Buttons of a row side by side, one pixel apart.
  EXPECT_EQ(selector::RectIn(t.Button(1).button, &t).left, selector::RectIn(t.Button(0).button, &t).right + 1);
}

TEST(SettingTarget, AChoiceSetsTheReachAndReloadsEveryPanelForItsTarget) {
  Strip s;
  s.connect({2, 4});
  CSettingTarget& t = s.target();
  struct Case {
    int id;
    bool all, allElements;
    std::pair<int, int> sync;
    std::pair<int, int> active;
  };
  const Case cases[] = {
      {2001, true, true, {0, 1}, {0, 0}},    // ALL of the top row
      {2003, false, true, {1, 1}, {2, 0}},   // W2
      {2010, false, false, {1, 3}, {2, 3}},  // W2, EL3
      {2005, false, false, {0, 2}, {1, 2}},  // W1, EL2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    s.syncs.clear();
    t.Button(c.id - 2001).button.Click();
    EXPECT_EQ(t.SelectedCommand(), c.id);
    EXPECT_EQ(t.allTarget, c.all);
    EXPECT_EQ(t.allElement, c.allElements);
    ASSERT_EQ(s.syncs.size(), 1u);
    EXPECT_EQ(s.syncs[0], c.sync);
    EXPECT_EQ(t.ActiveTarget(), c.active);
  }
  // The strip's tab picture follows the choice (instrument 1, element 2).
  EXPECT_EQ(s.tabs.GetTabIcon(0), s.tabs.TargetCell((1u << 16) | 2u));
}

TEST(SettingTarget, ACaptionClickChoosesItsButtonFiftyMillisecondsLater) {
  Strip s;
  s.connect({3});
  CSettingTarget& t = s.target();
  uitest::userClick(t.Caption(3).GetWidget());
  EXPECT_TRUE(s.syncs.empty()) << "not at once";
  EXPECT_EQ(t.SelectedCommand(), 2002);
  ASSERT_TRUE(uitest::pumpUntil([&] { return t.SelectedCommand() == 2004; }));
  EXPECT_EQ(t.PendingCommand(), 0);
  ASSERT_EQ(s.syncs.size(), 1u);
  EXPECT_EQ(s.syncs[0], std::make_pair(0, 3));
}

TEST(SettingTarget, QX8500ElementButtonsShowTheirOwnPicturesAndAllButtonsTheModels) {
  Strip s;
  s.connect({4}, 8);
  CSettingTarget& t = s.target();
  const fw::SIZE size = selector::IconSize(440);
  ASSERT_EQ(t.ButtonCount(), 5);
  EXPECT_EQ(t.Button(0).button.CurrentIcon(), fw::LoadIconImage(440, size.cx, size.cy));
  for (int k = 1; k <= 4; ++k)
    EXPECT_EQ(t.Button(k).button.CurrentIcon(), fw::LoadIconImage(500 + k, size.cx, size.cy)) << k;
  EXPECT_EQ(CSettingTarget::ElementIcon(7, 1), 439) << "other models: the model picture";
}

TEST(SettingTarget, HiddenEveryButtonIsOffShownTheChoiceIsMarkedWithLanguageTips) {
  Strip s;
  s.add(0, 4, 2, {1, 3});
  s.build(1, 2, 4);
  CSettingTarget& t = s.target();
  t.ActivatePage(false);
  for (int i = 0; i < t.ButtonCount(); ++i) {
    EXPECT_FALSE(t.Button(i).button.IsWindowEnabled()) << i;
    EXPECT_EQ(t.Button(i).button.GetCheck(), fw::BST_UNCHECKED) << i;
  }
  t.ActivatePage(true);
  for (int i = 0; i < t.ButtonCount(); ++i) {
    const bool chosen = t.Button(i).commandId == 2002;
    EXPECT_TRUE(t.Button(i).button.IsWindowEnabled()) << i;
    EXPECT_EQ(t.Button(i).button.GetCheck(), chosen ? fw::BST_CHECKED : fw::BST_UNCHECKED) << i;
    EXPECT_EQ(t.Button(i).button.GetFaceColor(), chosen ? fw::RGB(255, 200, 140) : CMFCButtonEx::kNoFace) << i;
  }
  QStringList tips;
  for (int i = 0; i < t.ButtonCount(); ++i) tips << t.Button(i).button.GetWidget()->toolTip();
  EXPECT_EQ(tips, QStringList({"W1-ALL", "W1-EL1", "W1-EL3"}));
}

TEST(SettingTarget, SeveralInstrumentsGetTheirOwnTips) {
  Strip s;
  s.connect({2, 2});
  CSettingTarget& t = s.target();
  t.ActivatePage(true);
  QStringList tips;
  for (int i = 0; i < t.ButtonCount(); ++i) tips << t.Button(i).button.GetWidget()->toolTip();
  EXPECT_EQ(tips, QStringList({"ALL-ALL", "W1-ALL", "W2-ALL", "W1-EL1", "W1-EL2", "W2-EL1", "W2-EL2"}));
}

// A choice whose button a rebuild did not make again (fewer instruments,
// or a saved target of another configuration) is not applied with the
// numbers of an emptied slot: the default button is chosen and applied.
TEST(SettingTarget, AChoiceTheRebuildDroppedFallsBackToTheDefaultButton) {
  Strip s;
  s.connect({2, 2});
  CSettingTarget& t = s.target();
  t.Button(6).button.Click();  // W2, EL2 (2007)
  ASSERT_EQ(t.ActiveTarget(), std::make_pair(2, 2));
  s.syncs.clear();

  // The second instrument went away: one instrument with two elements.
  s.remove(1);
  s.build(1, 2, 7);
  EXPECT_EQ(t.ButtonCount(), 3);
  EXPECT_EQ(t.SelectedCommand(), 2002);
  EXPECT_FALSE(t.allTarget);
  EXPECT_FALSE(t.allElement);
  EXPECT_EQ(t.ActiveTarget(), std::make_pair(1, 1));
  ASSERT_EQ(s.syncs.size(), 1u);
  EXPECT_EQ(s.syncs[0], std::make_pair(0, 1));

  // A saved choice that exists is applied again by the rebuild.
  s.syncs.clear();
  t.SelectedCommand() = 2001;
  s.build(1, 2, 7);
  EXPECT_EQ(t.SelectedCommand(), 2001);
  EXPECT_TRUE(t.allElement);
  ASSERT_EQ(s.syncs.size(), 1u);
  EXPECT_EQ(s.syncs[0], std::make_pair(0, 1));

  // Nothing to fall back to: nothing is chosen and nothing reloads.
  s.syncs.clear();
  t.SelectedCommand() = 2003;
  s.remove(0);
  s.build(1, 2, 7);
  EXPECT_EQ(t.SelectedCommand(), 0);
  EXPECT_TRUE(s.syncs.empty());
}

// The trigger settings dialog, the file pane and the panels all read the
// same choice.
TEST(SettingTarget, OneLookupAnswersThePanelsTheTriggerDialogAndTheFilePane) {
  InstallSettingTargetLookup(true);
  {
    Strip s;
    s.connect({2, 4});
    CSettingTarget& t = s.target();
    struct Case {
      int id;
      int index, element, trigger;
      std::pair<int, int> active;
    };
    const Case cases[] = {
        {2004, 0, 1, 0, {1, 1}},   // the default: W1, EL1
        {2010, 1, 3, 1, {2, 3}},   // W2, EL3
        {2003, 1, 1, 1, {2, 0}},   // W2, every element
        {2001, 0, 1, 0, {0, 0}},   // every instrument
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.id);
      if (c.id != t.SelectedCommand()) t.Button(c.id - 2001).button.Click();
      EXPECT_EQ(SelectedTargetEquipment(), c.index);
      EXPECT_EQ(SelectedTargetElement(), c.element);
      EXPECT_EQ(CTriggerSettingsDlg::TargetEquipment(), c.trigger);
      EXPECT_EQ(AppServices::Get().ActiveSettingTarget(), c.active);
    }
  }
  // No page: the first instrument, element 1; no active button.
  EXPECT_EQ(CSettingTarget::Current(), nullptr);
  EXPECT_EQ(SelectedTargetEquipment(), 0);
  EXPECT_EQ(SelectedTargetElement(), 1);
  EXPECT_EQ(CTriggerSettingsDlg::TargetEquipment(), 0);
  EXPECT_EQ(AppServices::Get().ActiveSettingTarget(), std::make_pair(0, 0));
  InstallSettingTargetLookup(false);
}

TEST(SettingTarget, Screenshots) {
  {
    Strip s;
    s.connect({3});
    EXPECT_TRUE(savePage(s.tabs, 0, "setting-target-one-instrument.png"));
  }
  {
    Strip s;
    s.add(0, 7, 2);
    s.add(1, 8, 4);
    s.build(2, 4, 7);
    s.target().Button(8).button.Click();
    EXPECT_TRUE(savePage(s.tabs, 0, "setting-target-two-instruments.png"));
  }
}

}  // namespace setting_target_test
