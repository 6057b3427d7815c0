/*
 * Drives the harmonics settings panel over scripted instruments and checks what it shows, writes
 * and synchronises. A test adds instruments with a prepared answer, sets the target before Open,
 * and calls LoadTree where it looks at tree cells. A combo choice or a typed tree cell then ends
 * in SetHarmonicsParam entries in the registry log, whose mask names the field written. The panel
 * rereads after a successful write, so a test that expects a new value on screen must replace the
 * scripted answer before it acts.
 */
#include <gtest/gtest.h>

#include "panels/settings/CSettingHarmonics.h"
#include "panels/base/SettingDialogTable.h"
#include "HarmonicsPanelTestWorld.h"

namespace harmonics_panel_test {

namespace {

using namespace harmtest;
using P = CSettingHarmonics;

// The four integers are zero-based positions in the lists below: Harmonics(0, 1, 3, 0) means U1,
// lowest order 1, highest order 500 and 1/Total.
HarmonicsParam Harmonics(int pll, int minOrder, int maxOrder, int thd, int available = -1) {
  HarmonicsParam r;
  r.Available = available;
  r.PllSource = List({"U1", "I1", "U2", "I2", "Ext Clk"}, pll);
  // Bit 2 stands for the Min Order row. The default -1 has it set; -5 clears that bit alone, and
  // MinOrder then stays as constructed.
  if (available & 0x4) r.MinOrder = List({"0", "1"}, minOrder);
  r.MaxOrder = List({"1", "50", "100", "500"}, maxOrder);
  r.ThdFormula = List({"1/Total", "1/Fundamental"}, thd);
  return r;
}

struct HarmWorld : World<P> {
  KeyedLangTexts texts{{202, 203, 204, 205, 206}};
  HarmWorld() { RegisterSettingHarmonics(); }
};

TEST(HarmonicsPanel, OpensOnTheTargetAndFillsOneColumnPerInstrumentWithoutSending) {
  HarmWorld w;
  // The two answers differ in all four settings, so a panel that read the wrong instrument would
  // show it: Target(2) means index 1, hence U2 and 1/Fundamental below.
  w.Add(0, 7, 2).Answer(Harmonics(0, 1, 3, 0));
  w.Add(1, 7, 1).Answer(Harmonics(2, 0, 1, 1));
  w.Target(2);
  P& p = w.Open();
  EXPECT_EQ(w.Texts(P::kPllList), QStringList({"U1", "I1", "U2", "I2", "Ext Clk"}));
  EXPECT_EQ(w.Combo(P::kPllList).GetCurSel(), 2);
  EXPECT_EQ(w.Combo(P::kThdList).GetCurSel(), 1);
  EXPECT_EQ(p.GetDlgItemText(P::kMaxOrderLabel), QStringLiteral("3/204"));
  w.LoadTree();
  EXPECT_EQ(w.tree.GroupCaption(10), QStringLiteral("3/202"));
  // Instrument 0 takes one common and two element cells, instrument 1 one common and one element
  // cell, and a last cell stays empty: 3 + 2 + 1 = 6. The texts stand in the common cells.
  EXPECT_EQ(w.tree.Columns(10, {}, 1), QStringList({"U1", "", "", "U2", "", ""}));
  EXPECT_EQ(w.tree.Columns(10, {}, 2), QStringList({"1", "", "", "0", "", ""}));
  EXPECT_EQ(w.tree.Columns(10, {}, 4), QStringList({"1/Total", "", "", "1/Fundamental", "", ""}));
  EXPECT_TRUE(w.Sets("SetHarmonicsParam").isEmpty());
  EXPECT_EQ(PendingLoadCount(), 0);
}

TEST(HarmonicsPanel, AChoiceSendsOneSetReloadsAndSyncsAndTheSameChoiceSendsNothing) {
  HarmWorld w;
  w.Add(0, 7).Answer(Harmonics(0, 1, 3, 0));
  w.Target(1);
  w.Open();
  w.LoadTree();
  w.reg.ClearLog();
  w.Model(0).Answer(Harmonics(0, 1, 1, 0));  // what the instrument reports after the change
  w.Choose(P::kMaxOrderList, 1);
  EXPECT_EQ(w.Sets("SetHarmonicsParam"), QStringList({"0 SetHarmonicsParam mask=0x8 element=0"}));
  EXPECT_EQ(w.Model(0).Sent<HarmonicsParam>().back().MaxOrder.current, 1);
  // Reads as key 10, instrument 0, element 0, field 3, tree update on. The mask above follows from
  // the same field: 1 << 3 = 0x8.
  EXPECT_EQ(w.syncs, QStringList({"10 0/0 3 1"}));
  EXPECT_EQ(w.tree.Cell(10, {}, 3, 0, 0), QStringLiteral("50"));
  EXPECT_EQ(w.tree.Style(10, {}, 3, 0, 0)->mode, kItemStyleChanged.mode);

  w.reg.ClearLog();
  // The panel already holds index 1 from the reread, so there is no difference to send. The count
  // stays 1 because ClearLog empties the registry log and not syncs.
  w.Choose(P::kMaxOrderList, 1);
  EXPECT_TRUE(w.Sets("SetHarmonicsParam").isEmpty());
  EXPECT_EQ(w.syncs.size(), 1);
}

TEST(HarmonicsPanel, AllInstrumentsAreWrittenInOrderAndAFailureStopsTheRest) {
  // With failing -1 both writes succeed and a single synchronisation follows. With failing 0 the
  // first write returns 863, so instrument 1 is not written and nothing is synchronised.
  struct Case {
    int failing;
    QStringList sets;
    int syncs;
  } cases[] = {
      {-1, {"0 SetHarmonicsParam mask=0x10 element=0", "1 SetHarmonicsParam mask=0x10 element=0"}, 1},
      {0, {"0 SetHarmonicsParam mask=0x10 element=0"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    HarmWorld w;
    w.Add(0, 7).Answer(Harmonics(0, 1, 3, 0));
    w.Add(1, 7).Answer(Harmonics(0, 1, 3, 0));
    if (c.failing >= 0) w.Model(c.failing).Result(QStringLiteral("SetHarmonicsParam"), 863);
    w.allTarget = true;
    w.Target(0);
    w.Open();
    w.Choose(P::kThdList, 1);
    EXPECT_EQ(w.Sets("SetHarmonicsParam"), c.sets);
    EXPECT_EQ(w.syncs.size(), c.syncs);
    EXPECT_EQ(w.Combo(P::kThdList).GetCurSel(), c.failing < 0 ? 0 : 1);  // reread, or the operator's choice
  }
}

TEST(HarmonicsPanel, ATreeEditWritesOnlyTheColumnsInstrumentAndAnUnknownTextTakesTheFirstChoice) {
  // Instrument 1 starts at index 2, so the 0 sent for the unknown I9 is a real fallback and not
  // the current value sent back.
  struct Case {
    const char* text;
    int sent;
  } cases[] = {{"I2", 3}, {"I9", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    HarmWorld w;
    w.Add(0, 7).Answer(Harmonics(1, 1, 3, 0));
    w.Add(1, 7).Answer(Harmonics(2, 1, 3, 0));
    w.allTarget = true;
    w.Target(0);
    w.Open();
    w.LoadTree();
    w.reg.ClearLog();
    w.tree.Type(10, {}, 1, 1, 0, QString::fromLatin1(c.text));
    w.panel->ApplyTreeEdit(1, 0, 10, 1);
    EXPECT_EQ(w.Sets("SetHarmonicsParam"), QStringList({"1 SetHarmonicsParam mask=0x2 element=0"}));
    EXPECT_EQ(w.Model(1).Sent<HarmonicsParam>().back().PllSource.current, c.sent);
    EXPECT_TRUE(w.syncs.isEmpty());
  }
}

TEST(HarmonicsPanel, WithoutMinOrderTheRowLabelAndListGoAndTheLowerRowsCloseTheGap) {
  // The complete layout is opened and measured before w exists, because a World's constructor
  // passes in host calls bound to itself.
  HarmWorld full;
  full.Add(0, 7).Answer(Harmonics(0, 1, 3, 0));
  full.Target(1);
  full.Open();
  const fw::RECT fullThd = full.Rect(P::kThdList);
  const fw::RECT fullFrame = full.Rect(kPanelFrameId);
  full.Picture(QStringLiteral("panel-harmonics"));

  HarmWorld w;
  w.Add(0, 2).Answer(Harmonics(0, 0, 3, 0, -5));  // the QX410 family: no Min Order
  w.Target(1);
  P& p = w.Open();
  w.LoadTree();
  EXPECT_FALSE(p.GetDlgItem(P::kMinOrderList)->IsWindowVisible());
  EXPECT_FALSE(p.GetDlgItem(P::kMinOrderLabel)->IsWindowVisible());
  EXPECT_FALSE(w.tree.HasRow(10, {}, 2));
  EXPECT_TRUE(w.tree.HasRow(10, {}, 3));
  const fw::RECT minOrder = full.Rect(P::kMinOrderList);
  // A missing row gives up its list's height plus 5 pixels, and both the THD list and the frame's
  // lower edge must rise by exactly that much.
  const int shift = (minOrder.bottom - minOrder.top) + 5;
  EXPECT_EQ(w.Rect(P::kThdList).top, fullThd.top - shift);
  EXPECT_EQ(w.Rect(kPanelFrameId).bottom, fullFrame.bottom - shift);
  EXPECT_EQ(w.PanelHeight(), w.Rect(kPanelFrameId).bottom + 10);
  ControlEditMode none;
  EXPECT_EQ(p.GetControlEditMode(0, 0, 10, 2, &none), 0);
  w.Picture(QStringLiteral("panel-harmonics-qx410"));
}

TEST(HarmonicsPanel, ACurrentIndexOutsideItsListIsNoSelectionAndAnEmptyCell) {
  HarmWorld w;
  w.Add(0, 7).Answer(Harmonics(9, 1, 3, 0));
  w.Target(1);
  w.Open();
  w.LoadTree();
  EXPECT_EQ(w.Combo(P::kPllList).GetCurSel(), -1);
  EXPECT_EQ(w.tree.Cell(10, {}, 1, 0, 0), QString());
  EXPECT_EQ(w.panel->Selection[0], -1);
}

TEST(HarmonicsPanel, TheEditDescriptionListsTheRowsChoicesAndAnUnknownItemIsNotEditable) {
  HarmWorld w;
  w.Add(0, 7).Answer(Harmonics(0, 1, 3, 0));
  w.Target(1);
  P& p = w.Open();
  ControlEditMode thd, none;
  // The result 2 goes with a list of choices and 0 with a cell that can't be edited. Row 4 is the
  // THD formula, the last row, so 5 names nothing.
  EXPECT_EQ(p.GetControlEditMode(0, 0, 10, 4, &thd), 2);
  EXPECT_EQ(thd.choices, QStringList({"1/Total", "1/Fundamental"}));
  EXPECT_EQ(p.GetControlEditMode(0, 0, 10, 5, &none), 0);
  EXPECT_TRUE(none.choices.isEmpty());
  // HarmWorld's constructor registered the factory for key 10. The assertion ends the test here if
  // it is absent, before the next line would call it.
  ASSERT_TRUE(FindPanelFactory(10));
  EXPECT_EQ(FindPanelFactory(10)()->GetDialogId(), 409);
}

}  // namespace

}  // namespace harmonics_panel_test
