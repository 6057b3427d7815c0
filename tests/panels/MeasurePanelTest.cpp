/*
 * Checks the measure settings panel: the checked entry of P1, the dependence of P1 and P2 on the
 * Pc formula, rows missing on some models, and the reach of a write. Measure builds the group that
 * an instrument answers with; tests open the panel on a target, load the tree and then act on a
 * control, a tree cell or ReloadPanel. Results are read from the SetMeasureParam log, the controls
 * and the tree cells, which have to agree. As the panel rereads after a write, a new value must be
 * scripted before it is typed.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <QWidget>

#include "framework/ui/DialogTemplate.h"
#include "panels/settings/CSettingMeasure.h"
#include "panels/base/SettingKey.h"
#include "support/DialogLayout.h"
#include "UpdateRatePanelWorld.h"

namespace measure_panel_test {

namespace {

using namespace ratetest;
using P = CSettingMeasure;
using W = World<P>;

// A QX7300's measure group; `available` is the model's availability mask.
MeasureParam Measure(int pc = 0, double p1 = 5.0, int available = -1) {
  // Bit n of the mask belongs to row n: 0x2 is the S formula, 0x20 is P1 and 0x100 is MAX hold.
  // The default -1 offers all rows, and pc 0 selects the first formula, the one that uses P1 and
  // P2.
  MeasureParam r;
  r.SFormula = List({"Urms*Irms", "Umean*Imean"}, 0);
  r.SQFormula = List({"Type1", "Type2"}, 0);
  r.Phase = List({"180 Lead/Lag", "360 degrees"}, 0);
  r.PcFormula = List({"IEC76-1(1976)", "IEC76-1(1993)"}, pc);
  // The arguments after the kind are the current value, the lowest and the highest. The message
  // box and the edit description both take their limits from here.
  r.P1 = Real(7, p1, 0.0001, 9.9999);
  r.P2 = Real(7, 1.0, 0.0001, 9.9999);
  r.SamplingFrequency = List({"Auto", "Clock A"}, 0);
  r.MaxHold = OnOff(0);
  r.Available = available;
  return r;
}

// Reads the flag set on the widget itself, so the answer does not depend on whether the page
// around it is on screen.
bool Shown(W& w, int id) { return !w.panels[1]->GetDlgItem(id)->GetWidget()->isHidden(); }

TEST(MeasurePanel, P1IsShownToTenDigitsAndATypedValueIsCheckedAgainstItsLimits) {
  struct Case {
    const char* typed;
    QStringList sets;
    QStringList boxes;
    QString shown;
    bool leaves;
  };
  // Typing 5 equals the current 5.0000, so it is only reformatted. 12 lies above 9.9999: the box
  // quotes the limits, the old text returns and nothing is sent. 2.5 is within them and goes out
  // with mask 1 << 5 = 0x20.
  const Case cases[] = {
      {"5", {}, {}, "5.0000", true},
      {"12", {}, {"from 0.0001 to 9.9999"}, "5.0000", false},
      {"2.5", {"0 SetMeasureParam mask=0x20 element=0"}, {}, "2.5000", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    W w(&RegisterSettingMeasure);
    w.Add(0, 7).Answer(Measure());
    w.Target(1);
    w.Open();
    w.LoadTree();
    EXPECT_EQ(w.Text(P::kP1Edit), QStringLiteral("5.0000"));
    if (!c.sets.isEmpty()) w.reg.models[0]->Answer(Measure(0, 2.5));
    w.TypeInto(P::kP1Edit, QString::fromLatin1(c.typed));
    EXPECT_EQ(w.Sets("SetMeasureParam"), c.sets);
    EXPECT_EQ(w.app.boxes, c.boxes);
    EXPECT_EQ(w.Text(P::kP1Edit), c.shown);
    EXPECT_EQ(w.tree.Cell(kSettingMeasure, {}, 5, 0, 0), c.shown);
    // A refused value holds the operator back once. The second call must succeed in all three
    // cases, or the panel could not be left after a typing error.
    EXPECT_EQ(w.panels[1]->QueryLeave(), c.leaves);
    EXPECT_TRUE(w.panels[1]->QueryLeave());
  }
}

TEST(MeasurePanel, WithThePcFormulaNotTheFirstP1AndP2AreDisabledGreyAndClosed) {
  W w(&RegisterSettingMeasure);
  // Only instrument 0 uses the second formula. Instrument 1 keeps the first, so its P1 cell has no
  // grey style and stays editable although the panel shows instrument 0.
  w.Add(0, 7).Answer(Measure(1));
  w.Add(1, 7).Answer(Measure(0));
  w.Target(1);
  w.Open();
  w.LoadTree();
  EXPECT_FALSE(w.Enabled(P::kP1Edit));
  EXPECT_FALSE(w.Enabled(P::kP2Edit));
  EXPECT_EQ(w.tree.Style(kSettingMeasure, {}, 5, 0, 0)->mode, panelkit::kItemStyleGrey.mode);
  EXPECT_EQ(w.tree.Style(kSettingMeasure, {}, 6, 0, 0)->mode, panelkit::kItemStyleGrey.mode);
  EXPECT_FALSE(w.tree.Style(kSettingMeasure, {}, 5, 1, 0).has_value());  // its own formula decides
  ControlEditMode mode;
  EXPECT_EQ(w.panels[1]->GetControlEditMode(0, 0, kSettingMeasure, 5, &mode), 0);
  EXPECT_EQ(w.panels[1]->GetControlEditMode(1, 0, kSettingMeasure, 5, &mode), 7);
  // The description carries the value followed by its limits, in the order in which Measure passed
  // them to Real.
  EXPECT_EQ(mode.realValues, (std::vector<double>{5.0, 0.0001, 9.9999}));
}

TEST(MeasurePanel, RowsAModelLacksAreHiddenAndTheRowsBelowCloseTheGap) {
  struct Case {
    const char* name;
    int kind;
    int available;
    std::vector<int> hidden;
    std::vector<int> shown;
  };
  // The mask ~0x2 removes the S formula alone, while 0x100 leaves nothing but MAX hold, the case
  // with the most rows to close up. The full mask of the last case hides no row.
  const Case cases[] = {
      {"QX8500", 8, ~0x2, {P::kSFormulaList}, {P::kSQFormulaList, P::kSamplingList}},
      {"QX410", 2, 0x100, {P::kSFormulaList, P::kP1Edit, P::kSamplingList}, {}},
      {"QX7300", 7, -1, {}, {P::kSFormulaList, P::kSamplingList}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    W w(&RegisterSettingMeasure);
    w.Add(0, c.kind).Answer(Measure(0, 5.0, c.available));
    w.Target(1);
    P& p = w.Open();
    for (int id : c.hidden) EXPECT_FALSE(Shown(w, id)) << id;
    for (int id : c.shown) EXPECT_TRUE(Shown(w, id)) << id;
    const fw::RECT frame = panelkit::ControlRect(p, kPanelFrameId);
    const fw::RECT maxHold = panelkit::ControlRect(p, P::kMaxHoldOn);
    // MAX hold stays the last row, inside the frame.
    EXPECT_LT(maxHold.bottom, frame.bottom);
    // A loose bound: the space under MAX hold must be smaller than the stretch from the frame's
    // top to the sampling list's lower edge. A frame that kept its full height above closed rows
    // would exceed it.
    EXPECT_LT(frame.bottom - maxHold.bottom, panelkit::ControlRect(p, P::kSamplingList).bottom - frame.top);
    if (c.kind == 8) {
      // The S,Q formula row moves up by the S formula row's height (its
      // list's height and 5 pixels): about where the S formula row was.
      EXPECT_NEAR(panelkit::ControlRect(p, P::kSQFormulaList).top, fw::DialogItemRect(87, 20, 70, 60).top, 4);
    }
    dlglayout::SavePicture(p, QStringLiteral("panel-measure-%1").arg(QString::fromLatin1(c.name).toLower()));
  }
}

TEST(MeasurePanel, AListChangeIsWrittenToEveryInstrumentUnderTheAllButtonButATreeEditOnlyToItsCell) {
  W w(&RegisterSettingMeasure);
  w.Add(0, 7).Answer(Measure());
  w.Add(1, 7).Answer(Measure());
  w.Target(0);
  w.Open();
  w.LoadTree();
  w.Choose(P::kPhaseList, 1);
  EXPECT_EQ(w.Sets("SetMeasureParam"),
            QStringList({"0 SetMeasureParam mask=0x8 element=0", "1 SetMeasureParam mask=0x8 element=0"}));
  // Two instruments were written but one synchronisation is expected, for key 16 and field 3, with
  // the tree update on.
  EXPECT_EQ(w.syncs, QStringList({"16 0/0 3 1"}));
  w.reg.ClearLog();
  w.tree.Type(kSettingMeasure, {}, 1, 1, 0, QStringLiteral("no such formula"));
  w.panels[1]->ApplyTreeEdit(1, 0, kSettingMeasure, 1);
  EXPECT_EQ(w.Sets("SetMeasureParam"), QStringList({"1 SetMeasureParam mask=0x2 element=0"}));
  // A text that matches no entry falls back to the first formula, index 0, and is still written.
  EXPECT_EQ(w.reg.models[1]->Sent<MeasureParam>().back().SFormula.current, 0);
}

TEST(MeasurePanel, AReloadFromAnotherPanelRefreshesTheSamplingFrequency) {
  W w(&RegisterSettingMeasure);
  w.Add(0, 7).Answer(Measure());
  w.Target(1);
  P& p = w.Open();
  w.LoadTree();
  MeasureParam changed = Measure();
  // The list grows as well as the selection: index 2 exists only in the new list, so the combo box
  // has to be refilled before the selection can take hold.
  changed.SamplingFrequency = List({"Auto", "Clock A", "Clock B"}, 2);
  w.reg.models[0]->Answer(changed);
  // The second argument asks for highlighting, which gives the cell the changed style. A reload
  // only reads, so the log must stay without a write.
  p.ReloadPanel(0, 1);
  EXPECT_EQ(w.Texts(P::kSamplingList), QStringList({"Auto", "Clock A", "Clock B"}));
  EXPECT_EQ(w.List(P::kSamplingList).GetCurSel(), 2);
  EXPECT_EQ(w.tree.Cell(kSettingMeasure, {}, 7, 0, 0), QStringLiteral("Clock B"));
  EXPECT_EQ(w.tree.Style(kSettingMeasure, {}, 7, 0, 0)->mode, kItemStyleChanged.mode);
  EXPECT_TRUE(w.Sets("SetMeasureParam").isEmpty());
}

}  // namespace

}  // namespace measure_panel_test
