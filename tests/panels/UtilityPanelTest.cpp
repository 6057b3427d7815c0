/*
 * Checks the utility panel: crest factor radios, the MATH list, the Execute button and the tree
 * rows that mirror them. Each test scripts one or two instruments with records from Utility, opens
 * the panel on the setting page and then acts through a control or a tree edit. The results are
 * read from three sides: the writes the instruments received, the cells of the tree and the
 * reloads requested from the host. Records are scripted before the action, because the panel reads
 * the instrument again after writing.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <QWidget>

#include "panels/settings/CSettingUtility.h"
#include "panels/base/SettingKey.h"
#include "support/DialogLayout.h"
#include "UpdateRatePanelWorld.h"

namespace utility_panel_test {

namespace {

using namespace ratetest;
using P = CSettingUtility;
using W = World<P>;

// A utility group: crest factor 3 or 6, the 6A byte, whether 6A is
// offered, and the QX410 family's MATH list.
UtilityParam Utility(int cf, int cf6a = 0, int offers6a = 0, bool math = false) {
  UtilityParam r;
  // These are field bits: -1 has all of them set, and -9 has all but 0x8, so only the MATH variant
  // offers that field.
  r.Available = math ? -1 : -9;
  r.CrestFactor.kind = 2;
  r.CrestFactor.AddInt(3);
  r.CrestFactor.AddInt(6);
  // An index into the two choices, not the factor itself: 0 means 3 and 1 means 6.
  r.CrestFactor.current = cf;
  r.CF6A = static_cast<std::uint8_t>(cf6a);
  r.CF6AEnabled = static_cast<std::uint8_t>(offers6a);
  if (math) r.Math = List({"Efficiency", "CF U1", "A+B"}, 1);
  return r;
}

// Asks whether the control itself was hidden. In Qt, isVisible would also depend on the parents
// being shown, and the page need not be on screen here.
bool Shown(W& w, int id) { return !w.panels[1]->GetDlgItem(id)->GetWidget()->isHidden(); }

TEST(UtilityPanel, CF6AWritesCrestFactorSixWithTheSixAFlagAndReloadsTheRangePanels) {
  W w(&RegisterSettingUtility);
  w.Add(0, 14).Answer(Utility(0, 0, 1));
  w.Target(1);
  w.Open();
  w.LoadTree();
  EXPECT_TRUE(Shown(w, P::kCF6A));
  EXPECT_EQ(w.tree.Cell(kSettingUtility, {}, 1, 0, 0), QStringLiteral("3"));
  // The next answer is scripted before the click, so the read after the write finds the new state
  // and the cell goes from 3 to 6A.
  w.reg.models[0]->Answer(Utility(1, 1, 1));
  w.Click(P::kCF6A);
  EXPECT_EQ(w.Sets("SetUtilityParam"), QStringList({"0 SetUtilityParam mask=0x2 element=0"}));
  const UtilityParam sent = w.reg.models[0]->Sent<UtilityParam>().back();
  // 6A travels as choice 1, which is factor 6, together with the separate flag byte; factor 6
  // alone would have the same index.
  EXPECT_EQ(sent.CrestFactor.current, 1);
  EXPECT_EQ(sent.CF6A, 1);
  EXPECT_EQ(w.tree.Cell(kSettingUtility, {}, 1, 0, 0), QStringLiteral("6A"));
  EXPECT_EQ(w.syncs, QStringList({"1 0/0 1 1"}));
  // Only key 2 is in the list; the last two flags ask for a tree update and a highlight.
  EXPECT_EQ(w.reloads, QStringList({"SyncReLoad 0 0 {2} 1 1"}));

  // The radio already chosen writes nothing.
  w.reg.ClearLog();
  w.Click(P::kCF6A);
  EXPECT_TRUE(w.Sets("SetUtilityParam").isEmpty());
}

TEST(UtilityPanel, LayoutsFollowTheModel) {
  struct Case {
    const char* name;
    int kind;
    UtilityParam record;
    bool crest, cf6a, math, treeGroup;
  };
  // The second record offers 6A and still shows no radio, so the model kind decides there and not
  // the record alone.
  const Case cases[] = {
      {"qx7300", 7, Utility(0), true, false, false, true},
      {"qx9600", 17, Utility(0, 0, 1), false, false, false, false},
      {"qx410", 9, Utility(0, 0, 1, true), true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    W w(&RegisterSettingUtility);
    w.Add(0, c.kind).Answer(c.record);
    w.Target(1);
    P& p = w.Open();
    EXPECT_EQ(Shown(w, P::kCF3), c.crest);
    EXPECT_EQ(Shown(w, P::kCF6A), c.cf6a);
    EXPECT_EQ(Shown(w, P::kMathList), c.math);
    // The frame ends below the last row shown, the Execute row always.
    const fw::RECT frame = panelkit::ControlRect(p, kPanelFrameId);
    // The MATH list lies below the Execute row when it is shown, so it then sets the lower end.
    const int last = c.math ? panelkit::ControlRect(p, P::kMathList).bottom : panelkit::ControlRect(p, P::kExecute).bottom;
    // Together the two checks leave a margin of 1 to 19 below the last row.
    EXPECT_GT(frame.bottom, last);
    EXPECT_LT(frame.bottom - last, 20);
    if (!c.crest) {
      // Without the crest factor rows, Execute has moved up into the space they occupied.
      EXPECT_LT(panelkit::ControlRect(p, P::kExecute).top, panelkit::ControlRect(p, P::kCF3).bottom);
    }
    // The deferred load ends once, with or without a tree group.
    PendingLoadCount() = 1;
    p.StartLoadData(1);
    EXPECT_TRUE(uitest::pumpUntil([] { return PendingLoadCount() == 0; }));
    EXPECT_EQ(w.tree.HasGroup(kSettingUtility), c.treeGroup);
    EXPECT_EQ(w.tree.HasRow(kSettingUtility, {}, 3), c.math);
    dlglayout::SavePicture(p, QStringLiteral("panel-utility-%1").arg(QLatin1String(c.name)));
  }
}

TEST(UtilityPanel, TheDeferredLoadEndsAlsoWithoutAnInstrument) {
  W w(&RegisterSettingUtility);
  // No instrument was added, so target 2 finds none. The count must still reach zero, or whoever
  // waits for the loads would keep waiting.
  w.Target(2);
  P& p = w.Open();
  PendingLoadCount() = 1;
  p.StartLoadData(1);
  EXPECT_TRUE(uitest::pumpUntil([] { return PendingLoadCount() == 0; }));
}

TEST(UtilityPanel, InitializeActsOnTheTargetOrEveryInstrumentInOrderAndAlwaysEndsTheWaitAndReloads) {
  struct Case {
    const char* name;
    int reply;
    int number;
    // Position of the instrument whose write fails, or -1 for none.
    int failing;
    QStringList sets;
    QStringList reloads;
  };
  // Target number 2 writes index 1, and 0 writes both in order. In the failure case instrument 0
  // answers with an error, so instrument 1 is not written, yet both reload calls still follow.
  // Answering No leaves out the writes and the reloads alike.
  const Case cases[] = {
      {"no", fw::IDNO, 2, -1, {}, {}},
      {"target", fw::IDYES, 2, -1, {"1 SetUtilityParam mask=0x4 element=0"}, {"SyncAll 1 0", "SyncReLoad 1 1 {} 1 1"}},
      {"all",
       fw::IDYES,
       0,
       -1,
       {"0 SetUtilityParam mask=0x4 element=0", "1 SetUtilityParam mask=0x4 element=0"},
       {"SyncAll 0 0", "SyncReLoad 0 1 {} 1 1"}},
      {"failure", fw::IDYES, 0, 0, {"0 SetUtilityParam mask=0x4 element=0"}, {"SyncAll 0 0", "SyncReLoad 0 1 {} 1 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    W w(&RegisterSettingUtility);
    w.Add(0, 14).Answer(Utility(0));
    w.Add(1, 14).Answer(Utility(0));
    if (c.failing >= 0) w.reg.models[c.failing]->Result(QStringLiteral("SetUtilityParam"), 9);
    w.app.reply = c.reply;
    w.Target(c.number);
    w.Open();
    w.Click(P::kExecute);
    // The question comes once in each case, and a failed write adds no second box.
    EXPECT_EQ(w.app.boxes, QStringList({"#604"}));
    EXPECT_EQ(w.Sets("SetUtilityParam"), c.sets);
    EXPECT_EQ(w.reloads, c.reloads);
  }
}

TEST(UtilityPanel, ATreeEditOfTheCrestFactorReadsAnyOtherTextAsThree) {
  W w(&RegisterSettingUtility);
  // Starts at choice 1, factor 6, so that falling back to 3 is a visible change.
  w.Add(0, 14).Answer(Utility(1, 0, 1));
  w.Target(1);
  w.Open();
  w.LoadTree();
  ControlEditMode mode;
  EXPECT_EQ(w.panels[1]->GetControlEditMode(0, 0, kSettingUtility, 1, &mode), 2);
  EXPECT_EQ(mode.choices, QStringList({"3", "6", "6A"}));
  w.tree.Type(kSettingUtility, {}, 1, 0, 0, QStringLiteral("7"));
  w.panels[1]->ApplyTreeEdit(0, 0, kSettingUtility, 1);
  // "7" is none of the offered texts, and choice 0 is what gets sent.
  EXPECT_EQ(w.reg.models[0]->Sent<UtilityParam>().back().CrestFactor.current, 0);
  // The final 0 shows that a tree edit asks for no highlight, whereas the click on a radio asked
  // for one.
  EXPECT_EQ(w.reloads, QStringList({"SyncReLoad 0 0 {2} 1 0"}));
}

}  // namespace

}  // namespace utility_panel_test
