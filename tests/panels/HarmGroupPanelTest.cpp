/*
 * Checks the harmonics group panel, its radio-button element list and its group list against
 * scripted instruments. A click, key, list commit or tree edit should end in one
 * SetHarmGroupParam, after which the panel reads the record back, so a test that expects a new
 * state scripts that answer before acting. Element e is field 1 + e, and the group rows start at
 * field 11 with the two groups alternating; field n is bit n of the mask. The last tests exercise
 * the radio list alone and two copies of the panel side by side.
 */
#include <gtest/gtest.h>

#include "controls/CListComboEx.h"
#include "panels/kit/CListCtrlRadio.h"
#include "panels/settings/CSettingHarmGroup.h"
#include "panels/kit/PanelEntries.h"
#include "panels/base/SettingDialogTable.h"
#include "panels/base/SettingKey.h"
#include "HarmonicsPanelTestWorld.h"

namespace harm_group_panel_test {

namespace {

using namespace harmtest;
using P = CSettingHarmGroup;

// The choices are the group numbers 1 and 2, but current is an index: 0 means group 1 and 1 means
// group 2.
ParamItem GroupChoice(int current) {
  ParamItem item;
  item.kind = 2;
  item.AddInt(1);
  item.AddInt(2);
  item.current = current;
  return item;
}

// Every element in group 1 but those listed in group 2.
HarmGroupParam Groups(std::vector<int> inGroup2 = {}, int lock = 0) {
  // All seven element slots are filled whatever the instrument's element count, so one record
  // serves models with three, six or seven elements. Element numbers in inGroup2 start at 1, hence
  // the e - 1.
  HarmGroupParam r;
  for (int e = 0; e < 7; ++e) r.ElementGroup[static_cast<size_t>(e)] = GroupChoice(0);
  for (int e : inGroup2) r.ElementGroup[static_cast<size_t>(e - 1)] = GroupChoice(1);
  for (int g = 0; g < 2; ++g) {
    HarmGroupSettings& s = r.Group[static_cast<size_t>(g)];
    // The source differs by group, U1 for the first and I1 for the second; the other settings are
    // equal in both.
    s.PllSource = List({"U1", "I1", "U2"}, g);
    s.MinOrder = List({"0", "1"}, 1);
    s.MaxOrder = List({"1", "50", "500"}, 2);
    s.ThdFormula = List({"1/Total", "1/Fundamental"}, 0);
    s.FftPoints = List({"8192", "1024"}, 0);
  }
  r.GroupLock = lock;
  return r;
}

// Adds the panel's texts and its registration to the shared world, along with short access to the
// two lists.
struct GroupWorld : World<P> {
  KeyedLangTexts texts{{202, 207, 208, 209, 210, 211, 212, 213, 214, 215, 216, 217, 218, 219, 220, 221, 222}};
  GroupWorld() { RegisterSettingHarmGroup(); }
  CListCtrlRadio& Elements() { return panel->ElementList(); }
  CListCtrlEx& GroupList() { return panel->GroupList(); }
};

// Element 2 is row 1 of the list and field 3 of the record, so its write carries 1 << 3 = 0x8.
TEST(HarmGroupPanel, AClickOnTheOtherGroupSendsOneSetForThatElementAndTheSameClickAgainSendsNothing) {
  GroupWorld w;
  w.Add(0, 14, 3).Answer(Groups());
  w.Target(1);
  w.Open();
  w.LoadTree();
  w.reg.ClearLog();
  // Set before the click, because the panel takes its new state from the answer it reads back
  // after the write.
  w.Model(0).Answer(Groups({2}));
  ClickCell(w.Elements(), 1, 2);
  EXPECT_EQ(w.Sets("SetHarmGroupParam"), QStringList({"0 SetHarmGroupParam mask=0x8 element=2"}));
  EXPECT_EQ(w.Model(0).Sent<HarmGroupParam>().back().ElementGroup[1].current, 1);
  EXPECT_EQ(w.syncs, QStringList({"11 0/0 3 1"}));
  EXPECT_EQ(w.tree.Cell(11, {1}, 3, 0, 0), QStringLiteral("2"));
  // Bit 1 marks an enabled row, bit 2 a choice of group 1 and bit 4 a choice of group 2.
  EXPECT_EQ(w.Elements().GetItemData(1), fw::UINT_PTR{1 | 4});

  w.reg.ClearLog();
  ClickCell(w.Elements(), 1, 2);
  ClickCell(w.Elements(), 1, 0);  // the name column chooses nothing
  EXPECT_TRUE(w.Sets("SetHarmGroupParam").isEmpty());
  EXPECT_EQ(w.syncs.size(), 1);
}

// The space key moves element 1 from group 2 back to group 1. With the lock set, neither the key
// nor the clicks may write anything.
TEST(HarmGroupPanel, TheSpaceKeySwitchesTheSelectedElementUnlessTheGroupIsLocked) {
  for (int lock : {0, 1}) {
    SCOPED_TRACE(lock);
    GroupWorld w;
    w.Add(0, 14, 3).Answer(Groups({1}, lock));
    w.Target(1);
    w.Open();
    w.Elements().SetItemState(0, fw::LVIS_SELECTED | fw::LVIS_FOCUSED, fw::LVIS_SELECTED | fw::LVIS_FOCUSED);
    fw::MSG key{};
    key.hwnd = w.Elements().GetSafeHwnd();
    key.message = fw::WM_KEYUP;
    key.wParam = fw::VK_SPACE;
    EXPECT_TRUE(w.Elements().PreTranslateMessage(&key));
    // The list only posts the key to its owner, so the message has to be delivered before the
    // write can show in the log.
    uitest::deliverPosted();
    // The scripted answer keeps element 3 in group 1, so after the first click is read back the
    // second one is again a real change. With the key's write that makes three.
    ClickCell(w.Elements(), 2, 2);  // a click too
    ClickCell(w.Elements(), 2, 2);
    if (lock) {
      EXPECT_TRUE(w.Sets("SetHarmGroupParam").isEmpty());
    } else {
      ASSERT_EQ(w.Sets("SetHarmGroupParam").size(), 3);  // the fake keeps reporting element 1 in group 2
      EXPECT_EQ(w.Sets("SetHarmGroupParam")[0], QStringLiteral("0 SetHarmGroupParam mask=0x4 element=1"));
      EXPECT_EQ(w.Model(0).Sent<HarmGroupParam>()[0].ElementGroup[0].current, 0);
    }
  }
}

// The lock works in opposite directions: it fixes the element and group 2 cells but frees the FFT
// points of group 1. Style mode 1 is the grey cell; edit mode 2 stands for editable and 0 for
// fixed.
TEST(HarmGroupPanel, TheLockGreysTheElementAndGroupTwoCellsAndTheFftRowFollowsTheModel) {
  struct Case {
    int kind, lock;
    bool elementGrey, group2Grey, fftGrey;
    int fftEdit;  // GetControlEditMode of FFT points of group 1
  } cases[] = {
      {14, 0, false, false, true, 0},  // QX7300E unlocked: FFT fixed
      {14, 1, true, true, false, 2},   // locked: FFT of group 1 editable
      {7, 1, true, true, false, 2},    // QX7300: no FFT row at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind * 10 + c.lock);
    GroupWorld w;
    w.Add(0, c.kind, 3).Answer(Groups({}, c.lock));
    w.Target(1);
    P& p = w.Open();
    w.LoadTree();
    auto grey = [&](std::vector<int> path, int item) {
      auto s = w.tree.Style(11, path, item, 0, 0);
      return s && s->mode == 1;
    };
    EXPECT_EQ(grey({1}, 2), c.elementGrey);
    EXPECT_EQ(grey({10}, 12), c.group2Grey);
    EXPECT_FALSE(grey({9}, 11));
    // Fields 19 and 20 would be the FFT points of groups 1 and 2. Group 2 gets no such row on
    // either model, and kind 7 lacks both, which leaves its group list four rows instead of five.
    EXPECT_EQ(w.tree.HasRow(11, {9}, 19), c.kind != 7);
    if (c.kind != 7) {
      EXPECT_EQ(grey({9}, 19), c.fftGrey);
    }
    EXPECT_FALSE(w.tree.HasRow(11, {10}, 20));
    ControlEditMode element, group2, fft;
    EXPECT_EQ(p.GetControlEditMode(0, 0, 11, 2, &element), c.lock ? 0 : 2);
    EXPECT_EQ(p.GetControlEditMode(0, 0, 11, 12, &group2), c.lock ? 0 : 2);
    if (c.kind != 7) {
      EXPECT_EQ(p.GetControlEditMode(0, 0, 11, 19, &fft), c.fftEdit);
    }
    EXPECT_EQ(w.GroupList().GetItemCount(), c.kind == 7 ? 4 : 5);
    EXPECT_EQ(w.GroupList().GetItemData(0), c.lock ? 4u : 0u);
    w.Picture(QStringLiteral("panel-harmgroup-kind%1-lock%2").arg(c.kind).arg(c.lock));
  }
}

// Six elements run first to record the reference positions for the other two counts.
TEST(HarmGroupPanel, TheElementListFollowsTheElementCountAndTheGroupListAndFrameMoveWithIt) {
  int sixBottom = 0, sixGroupTop = 0, sixFrame = 0;
  for (int n : {6, 3, 7}) {
    SCOPED_TRACE(n);
    GroupWorld w;
    w.Add(0, 14, n).Answer(Groups());
    w.Target(1);
    w.Open();
    w.LoadTree();
    EXPECT_EQ(w.Elements().GetItemCount(), n);
    EXPECT_TRUE(w.tree.HasRow(11, {1}, 2 + n - 1));  // Element1 .. Element n
    // With seven elements every slot of the record is in use, so there is no spare row to look
    // for.
    if (n < 7) {
      EXPECT_FALSE(w.tree.HasRow(11, {1}, 2 + n));
    }
    const fw::RECT list = w.Rect(P::kElementList);
    if (n == 6) {
      sixBottom = list.bottom;
      sixGroupTop = w.Rect(P::kGroupList).top;
      sixFrame = w.Rect(kPanelFrameId).bottom;
      continue;
    }
    // Three elements give d = 3 row steps and everything moves up; seven give d = -1 row step and
    // everything moves down.
    const int d = (6 - n) * P::kRowStep;
    EXPECT_EQ(list.bottom, sixBottom - d);
    EXPECT_EQ(w.Rect(P::kGroupList).top, sixGroupTop - d);
    EXPECT_EQ(w.Rect(kPanelFrameId).bottom, sixFrame - d);
    EXPECT_EQ(w.PanelHeight(), w.Rect(kPanelFrameId).bottom + 10);
  }
}

// Row 2 is the maximum order and column 2 is group 2, which is field 11 + 2 * 2 + 1 = 16 and so
// mask 0x10000. The element argument carries the group number here.
TEST(HarmGroupPanel, AGroupListChoiceWritesThatGroupsFieldAndAChoiceAlreadyMadeSendsNothing) {
  GroupWorld w;
  w.Add(0, 14, 3).Answer(Groups());
  w.Target(1);
  P& p = w.Open();
  w.LoadTree();
  w.reg.ClearLog();
  // The click prepares the cell's drop-down with the group's choices.
  w.GroupList().SetItemState(2, fw::LVIS_SELECTED, fw::LVIS_SELECTED);
  ClickCell(w.GroupList(), 2, 2);
  ASSERT_NE(w.GroupList().GetComboEditor(), nullptr);
  // Stands in for picking from the drop-down: the text goes into the cell, and the commit message
  // names its row and column. "50" is index 1 of the three orders.
  w.GroupList().SetItemText(2, 2, QStringLiteral("50"));
  p.SendMessage(fw::WM_LISTEDIT_COMMIT, 2, 2);
  EXPECT_EQ(w.Sets("SetHarmGroupParam"), QStringList({"0 SetHarmGroupParam mask=0x10000 element=2"}));
  EXPECT_EQ(w.Model(0).Sent<HarmGroupParam>().back().Group[1].MaxOrder.current, 1);
  EXPECT_EQ(w.syncs, QStringList({"11 0/0 16 1"}));

  w.reg.ClearLog();
  w.GroupList().SetItemText(0, 1, QStringLiteral("u1"));  // letters compared without case
  p.SendMessage(fw::WM_LISTEDIT_COMMIT, 0, 1);
  EXPECT_TRUE(w.Sets("SetHarmGroupParam").isEmpty());
}

// Field 4 is element 3 and field 14 the minimum order of group 2, giving masks 0x10 and 0x4000.
// Only instrument 1, the edited column, is written although all instruments are the target.
TEST(HarmGroupPanel, ATreeEditWritesTheColumnsInstrumentWithTheElementOrGroupNumber) {
  GroupWorld w;
  w.Add(0, 14, 3).Answer(Groups());
  w.Add(1, 14, 3).Answer(Groups());
  w.allTarget = true;
  w.Target(0);
  w.Open();
  w.LoadTree();
  w.reg.ClearLog();
  w.tree.Type(11, {1}, 4, 1, 0, QStringLiteral("2"));
  w.panel->ApplyTreeEdit(1, 0, 11, 4);
  w.tree.Type(11, {10}, 14, 1, 0, QStringLiteral("0"));
  w.panel->ApplyTreeEdit(1, 0, 11, 14);
  EXPECT_EQ(w.Sets("SetHarmGroupParam"), QStringList({"1 SetHarmGroupParam mask=0x10 element=3",
                                                      "1 SetHarmGroupParam mask=0x4000 element=2"}));
  EXPECT_EQ(w.Model(1).Sent<HarmGroupParam>()[0].ElementGroup[2].current, 1);
  EXPECT_EQ(w.Model(1).Sent<HarmGroupParam>()[1].Group[1].MinOrder.current, 0);
}

// Both reloads only read: they refresh the tree and the lists from the new record and send no
// write. The first turns the lock on and the second turns it off again.
TEST(HarmGroupPanel, TheUpdateRateAndWiringReloadsFollowTheNewLockOnTheTarget) {
  GroupWorld w;
  w.Add(0, 14, 3).Answer(Groups());
  w.Target(1);
  w.Open();
  w.LoadTree();
  w.Model(0).Answer(Groups({3}, 1));  // the update rate went to Auto
  auto* entry = dynamic_cast<UpdateRateReload*>(w.panel.get());
  ASSERT_NE(entry, nullptr);
  entry->ReloadForUpdateRate(0, 1);
  EXPECT_EQ(w.tree.Style(11, {1}, 2, 0, 0)->mode, 1);
  EXPECT_EQ(w.tree.Style(11, {10}, 12, 0, 0)->mode, 1);
  EXPECT_EQ(w.Elements().GetItemData(0) & 1u, 0u);
  EXPECT_EQ(w.GroupList().GetItemData(0), 4u);

  w.Model(0).Answer(Groups({1}, 0));
  EXPECT_EQ(w.panel->ReloadPanel(0, 1), 0);
  EXPECT_EQ(w.tree.Cell(11, {1}, 2, 0, 0), QStringLiteral("2"));
  // Element 1 went from group 1 to group 2 between the loads, so its cell carries the style of a
  // changed value.
  EXPECT_EQ(w.tree.Style(11, {1}, 2, 0, 0)->mode, kItemStyleChanged.mode);
  EXPECT_EQ(w.Elements().GetItemData(0), fw::UINT_PTR{1 | 4});
  EXPECT_TRUE(w.Sets("SetHarmGroupParam").isEmpty());
}

// The wiring's reload refreshes the row of every element the model has: the
// QX9600's seventh as well.
TEST(HarmGroupPanel, TheWiringReloadRefreshesEveryElementRowOfAQX9600) {
  GroupWorld w;
  w.Add(0, modelkind::QX9600, 7).Answer(Groups());
  w.Target(1);
  w.Open();
  w.LoadTree();
  // Confirms the starting value of all seven rows, so that a "2" found later must come from the
  // reload.
  for (int e = 1; e <= 7; ++e) ASSERT_EQ(w.tree.Cell(11, {1}, 1 + e, 0, 0), QStringLiteral("1")) << e;
  w.Model(0).Answer(Groups({1, 7}));
  EXPECT_EQ(w.panel->ReloadPanel(0, 1), 0);
  for (int e = 1; e <= 7; ++e)
    EXPECT_EQ(w.tree.Cell(11, {1}, 1 + e, 0, 0), QString::fromLatin1(e == 1 || e == 7 ? "2" : "1")) << e;
}

// ---- The radio-button list ----

struct RadioList {
  // The owner is declared before the list, so the list, its child, is destroyed first.
  fw::Wnd owner;
  CListCtrlRadio list;
  RadioList(std::unique_ptr<fw::ImageList> images) {
    owner.Create(0, fw::RECT{0, 0, 300, 200}, nullptr, 0);
    list.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::LVS_REPORT | fw::LVS_SINGLESEL, fw::RECT{0, 0, 280, 180}, &owner,
                1583);
    list.InsertColumn(0, QStringLiteral("El"), fw::LVCFMT_LEFT, 60);
    list.InsertColumn(1, QStringLiteral("G1"), fw::LVCFMT_LEFT, 60);
    list.InsertColumn(2, QStringLiteral("G2"), fw::LVCFMT_LEFT, 60);
    for (int r = 0; r < 2; ++r) list.InsertItem(r, QStringLiteral("Element%1").arg(r + 1));
    list.SetItemData(0, 1 | 2);  // enabled, group 1
    list.SetItemData(1, 2);      // disabled, group 1
    list.SetRadioImages(std::move(images));
  }
};

// Both rows start in group 1, the first enabled and the second disabled. In the bare list a row
// must be selected before a click can choose, whereas in the panel tests above a single click
// already writes.
TEST(RadioList, AClickInTheRadioOfASelectedEnabledRowChoosesItsColumnAndNothingElseChangesBits) {
  RadioList r(CListCtrlRadio::BuildRadioImageList());
  ASSERT_NE(r.list.RadioImages(), nullptr);
  EXPECT_EQ(r.list.RadioImages()->GetImageCount(), 5);
  ClickCell(r.list, 0, 2);  // the first click only selects
  EXPECT_EQ(r.list.GetItemData(0), fw::UINT_PTR{3});
  ClickCell(r.list, 0, 2, 25);  // inside the cell, outside the radio
  EXPECT_EQ(r.list.GetItemData(0), fw::UINT_PTR{3});
  ClickCell(r.list, 0, 2);
  EXPECT_EQ(r.list.GetItemData(0), fw::UINT_PTR{1 | 4});
  // The first click selects the row, so the second would choose group 2 if the row were enabled.
  ClickCell(r.list, 1, 2);
  ClickCell(r.list, 1, 2);  // a disabled row keeps its bits
  EXPECT_EQ(r.list.GetItemData(1), fw::UINT_PTR{2});
}

// An enabled row uses image 1 for an unchosen column and 2 for the chosen one; a disabled row uses
// 3 and 4. For example, data 1 | 4 is enabled with group 2 chosen, so column 1 gets image 1 and
// column 2 gets image 2.
TEST(RadioList, TheImageOfACellFollowsTheEnableAndChoiceBitsAndMissingImagesAreNotDrawn) {
  struct Case {
    fw::UINT_PTR data;
    int column, image;
  } cases[] = {{1, 1, 1}, {1 | 2, 1, 2}, {2, 1, 4}, {0, 2, 3}, {1 | 4, 1, 1}, {1 | 4, 2, 2}};
  for (const Case& c : cases) EXPECT_EQ(CListCtrlRadio::RadioImageIndex(c.data, c.column), c.image);
  // Our own strip has three images: a disabled row then shows no radio.
  auto strip = std::make_unique<fw::ImageList>();
  ASSERT_TRUE(strip->Create(272, 13, 1, fw::RGB(255, 0, 255)));
  RadioList r(std::move(strip));
  // Grabbing the widget paints it, which takes the drawing through the disabled row, whose images
  // 3 and 4 lie beyond a strip of three.
  r.list.GetWidget()->resize(280, 180);
  const QImage shot = r.list.GetWidget()->grab().toImage();
  EXPECT_FALSE(shot.isNull());
  EXPECT_EQ(r.list.RadioImages()->GetImageCount(), 3);
}

// PreTranslateMessage returns true when the list has consumed the key. With no row selected it
// returns false and leaves the key to normal handling.
TEST(RadioList, TheSpaceKeyPostsTheSelectedRowToTheOwnerAndWithoutASelectionGoesOn) {
  RadioList r(CListCtrlRadio::BuildRadioImageList());
  fw::MSG key{};
  key.hwnd = r.list.GetSafeHwnd();
  key.message = fw::WM_KEYUP;
  key.wParam = fw::VK_SPACE;
  EXPECT_FALSE(r.list.PreTranslateMessage(&key));
  r.list.SetItemState(1, fw::LVIS_SELECTED, fw::LVIS_SELECTED);
  EXPECT_TRUE(r.list.PreTranslateMessage(&key));
}

}  // namespace

namespace {

TEST(HarmGroupPanel, BothPagesCopiesAreReachedByKeyForTheUpdateRatesReloadAndTheOtherCopyFollowsAChange) {
  GroupWorld w;
  w.Add(0, 14, 3).Answer(Groups());
  w.Target(1);
  P& setting = w.Open();
  P favourite;  // the copy on the favourites page (place 0)
  ASSERT_TRUE(favourite.Create(P::kTemplateId, &w.page));
  EXPECT_EQ(P::Registered(0), &favourite);
  EXPECT_EQ(P::Registered(1), &setting);
  // The world finds placed panels through this map, so both copies are entered by hand, under
  // place 0 and place 1, for the loop below to reach them.
  w.placed[{kSettingHarmGroup, 0}] = &favourite;
  w.placed[{kSettingHarmGroup, 1}] = &setting;
  w.Model(0).Answer(Groups({2}, 1));
  int reached = 0;
  panelkit::ForEachPlacedEntry<UpdateRateReload>(kSettingHarmGroup, [&](UpdateRateReload& p) {
    p.ReloadForUpdateRate(0, 1);
    ++reached;
  });
  EXPECT_EQ(reached, 2);
  EXPECT_EQ(favourite.Record().GroupLock, 1);
  EXPECT_EQ(setting.Record().ElementGroup[1].current, 1);
  // The host's synchronisation after a change in the other copy.
  w.Model(0).Answer(Groups({3}));
  // Field 4 is element 3, the one that moved. Only the favourites copy is told, and it picks up
  // the change by reading the instrument's record again.
  favourite.SyncLoadData(0, 0, 4, 0);
  EXPECT_EQ(favourite.Record().ElementGroup[2].current, 1);
  EXPECT_EQ(favourite.ElementList().GetItemData(2), fw::UINT_PTR{1 | 4});
  // The copy is a local object, so its registration is removed before it goes out of scope.
  favourite.ClearInstance(0);
  EXPECT_EQ(P::Registered(0), nullptr);
}

}  // namespace

}  // namespace harm_group_panel_test
