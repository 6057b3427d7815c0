/*
 * Checks how the update-rate panel reshapes itself, writes to scripted models and passes changes
 * on to panels that depend on it. Each test gives the models a group from Rate7300E, Rate410E or
 * Rate9600, opens the panel for a target and compares set calls, reloads, syncs, tree cells or
 * control states. Because the panel shows what the model answers after a write, the next answer is
 * put in place before the edit that leads to it. Page 1 is the setting page, whose panel the tests
 * inspect, and page 0 holds the favourites. The modal hook, the trigger dialog's target lookup and
 * the table of model abilities are shared by the program, so tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <QWidget>

#include "UpdateRatePanelWorld.h"
#include "framework/ui/Dialog.h"
#include "framework/ui/DialogTemplate.h"
#include "instrument/ModelAbilities.h"
#include "panels/base/SettingKey.h"
#include "panels/settings/CSettingUpdateRate.h"
#include "support/DialogLayout.h"
#include "views/CTriggerSettingsDlg.h"

namespace update_rate_panel_test {

namespace {

using namespace ratetest;
using P = CSettingUpdateRate;
using W = World<P>;

// kAuto and k1s are positions in this list, so an entry added before them has to move both.
const QStringList kRates7300E = {"50ms", "100ms", "200ms", "500ms", "1s", "2s", "5s", "10s", "20s", "Auto"};
constexpr int kAuto = 9;
constexpr int k1s = 4;

// A QX7300E's update-rate group at a rate; levels at 10 percent.
UpdateRateParam Rate7300E(int rate, int sensorInput = 0) {
  // The voltage level starts at 5.0 and the other two at 10.0. The test of typed levels counts on
  // 5.0, as typing "5" there must be no change.
  UpdateRateParam r;
  r.UpdateRate = List(kRates7300E, rate);
  r.SensorInput = sensorInput;
  r.Timeout = List({"1s", "5s", "10s", "20s"}, 1);
  r.VoltageRectifier = List({"OFF", "ON"}, 0);
  r.CurrentRectifier = List({"OFF", "ON"}, 0);
  r.SensorRectifier = List({"OFF", "ON"}, 0);
  r.VoltageLevel = Real(7, 5.0, -100, 100);
  r.CurrentLevel = Real(7, 10.0, -100, 100);
  r.SensorLevel = Real(7, 10.0, -100, 100);
  r.FreqFilter = List({"OFF", "100", "1.6"}, 1);
  // The units are kept apart from the numbers and set per choice, so the list box shows "100Hz"
  // and "1.6kHz".
  r.FreqFilter.SetText(QStringLiteral("Hz"), 1);
  r.FreqFilter.SetText(QStringLiteral("kHz"), 2);
  return r;
}

// A QX410E's group: rates with "Auto" last, the time-out and the source.
UpdateRateParam Rate410E(int rate) {
  // In this shorter list "1s" is index 3 and "Auto" index 8, so kAuto and k1s do not fit here.
  UpdateRateParam r;
  r.UpdateRate = List({"100ms", "250ms", "500ms", "1s", "2s", "5s", "10s", "20s", "Auto"}, rate);
  r.Timeout = List({"1s", "5s", "10s", "20s"}, 0);
  r.SyncSrc = List({"U1", "I1"}, 0);
  return r;
}

bool Shown(W& w, int id) { return !w.panels[1]->GetDlgItem(id)->GetWidget()->isHidden(); }

// Turns a control's template coordinates into the height it has on screen, which gives the frame's
// full height without asking a panel that may already have changed it.
int TemplateHeight(int x, int y, int cx, int cy) {
  const fw::RECT r = fw::DialogItemRect(x, y, cx, cy);
  return r.bottom - r.top;
}

// A change made in the panel posts message 510 to both pages, except for the wave panel, which has
// a window on page 1 only. A tree edit posts to page 1 alone, though the direct reloads still go
// to both pages. Their last argument tells the two apart: 1 from the panel, 0 from the tree.
TEST(UpdateRatePanel, ARateChangeReloadsEveryDependentPanelOnBothPagesAndATreeEditOnlyTheSettingPagesMessages) {
  struct Case {
    const char* name;
    bool fromTree;
    QStringList journal;
  };
  const Case cases[] = {
      {"panel",
       false,
       {"13@0 510 0 1", "14@1 510 0 1", "13@1 510 0 1", "5@0 ReloadFrequencyFilter 1", "5@1 ReloadFrequencyFilter 1",
        "4@0 ReloadPanel 1 1", "4@1 ReloadPanel 1 1", "16@0 ReloadPanel 0 1", "16@1 ReloadPanel 0 1",
        "8@0 ReloadPanel 0 1", "8@1 ReloadPanel 0 1", "11@0 ReloadForUpdateRate 1", "11@1 ReloadForUpdateRate 1"}},
      {"tree",
       true,
       {"14@1 510 1 0", "13@1 510 2 0", "5@0 ReloadFrequencyFilter 0", "5@1 ReloadFrequencyFilter 0",
        "4@0 ReloadPanel 1 0", "4@1 ReloadPanel 1 0", "16@0 ReloadPanel 0 0", "16@1 ReloadPanel 0 0",
        "8@0 ReloadPanel 0 0", "8@1 ReloadPanel 0 0", "11@0 ReloadForUpdateRate 0", "11@1 ReloadForUpdateRate 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    W w(&RegisterSettingUpdateRate);
    w.Add(0, 14, 2).Answer(Rate7300E(k1s));
    w.Target(1);
    w.Open();
    w.LoadTree();
    // The wave panel has no window on the favourites page: it gets nothing there.
    w.StandIn(kSettingWave, {1});
    for (int key : {kSettingDisplay, kSettingFilter, kSettingSyncSrc, kSettingMeasure, kSettingIntegration,
                    kSettingHarmGroup})
      w.StandIn(key);
    w.reloads.clear();
    // Must precede the edit, so that the group read back afterwards already stands on "Auto".
    w.reg.models[0]->Answer(Rate7300E(kAuto));
    if (c.fromTree) {
      w.tree.Type(kSettingUpdateRate, {}, 1, 0, 0, QStringLiteral("Auto"));
      w.panels[1]->ApplyTreeEdit(0, 0, kSettingUpdateRate, 1);
    } else {
      w.Choose(P::kRateList, kAuto);
    }
    // Without this the posted 510 messages would still be waiting and missing from the reloads.
    uitest::deliverPosted();
    // The panel writes to the target element 1, the tree to the common column, which is element 0.
    EXPECT_EQ(w.Sets("SetUpdateRateParam"), QStringList({"0 SetUpdateRateParam mask=0x2 element=" +
                                                         QString::number(c.fromTree ? 0 : 1)}));
    QStringList sorted = w.reloads;
    // Posted messages arrive after the direct calls: compare each group in order.
    QStringList posted = sorted.filter(QStringLiteral(" 510 "));
    QStringList direct = sorted;
    for (const QString& line : posted) direct.removeAll(line);
    EXPECT_EQ(posted + direct, c.journal);
    EXPECT_EQ(w.tree.Cell(kSettingUpdateRate, {}, 1, 0, 0), QStringLiteral("Auto"));
  }
}

// Three heights are in play: the full template H, H without the whole automatic block for a fixed
// rate, and H without only the source row for "Auto", since this model does not show that row
// here.
TEST(UpdateRatePanel, TheQX7300EFrameGrowsForAutoAndShrinksBackForAFixedRate) {
  W w(&RegisterSettingUpdateRate);
  w.Add(0, 14, 1).Answer(Rate7300E(k1s));
  w.Target(1);
  w.Open();
  const int H = TemplateHeight(3, 7, 182, 179);
  const int fixed = H - w.Height(P::kFrameAll);
  const int automatic = H - w.Height(P::kFrameSyncRow);
  EXPECT_EQ(w.Height(kPanelFrameId), fixed);
  EXPECT_FALSE(Shown(w, P::kTimeoutList));
  EXPECT_FALSE(Shown(w, P::kSyncGroup));
  dlglayout::SavePicture(*w.panels[1], QStringLiteral("panel-updaterate-fixed"));

  w.reg.models[0]->Answer(Rate7300E(kAuto));
  w.Choose(P::kRateList, kAuto);
  EXPECT_EQ(w.Height(kPanelFrameId), automatic);
  EXPECT_TRUE(Shown(w, P::kTimeoutList));
  EXPECT_TRUE(Shown(w, P::kSyncGroup));
  EXPECT_TRUE(Shown(w, P::kFilterList));
  EXPECT_FALSE(Shown(w, P::kSyncSrcList));
  EXPECT_EQ(w.Texts(P::kFilterList), QStringList({"OFF", "100Hz", "1.6kHz"}));
  dlglayout::SavePicture(*w.panels[1], QStringLiteral("panel-updaterate-auto"));

  // Going back must give exactly the first height, which shows that the growth is fully undone.
  w.reg.models[0]->Answer(Rate7300E(k1s));
  w.Choose(P::kRateList, k1s);
  EXPECT_EQ(w.Height(kPanelFrameId), fixed);
  EXPECT_FALSE(Shown(w, P::kSyncGroup));
}

// The source row sits lower in the template and moves up at the first "Auto". A fixed rate
// afterwards leaves it there: in both rounds the label's top is the same before and after the
// switch back.
TEST(UpdateRatePanel, TheQX410ESyncSrcRowMovesUpOnceAndStaysThereOverRepeatedSwitches) {
  W w(&RegisterSettingUpdateRate);
  w.Add(0, 9, 3).Answer(Rate410E(3));
  w.Target(1);
  w.Open();
  // Read at the fixed rate, before the first "Auto" has moved the row.
  const int templateTop = panelkit::ControlRect(*w.panels[1], P::kSyncSrcLabel).top;
  for (int round = 0; round < 2; ++round) {
    w.reg.models[0]->Answer(Rate410E(8));
    w.Choose(P::kRateList, 8);
    EXPECT_TRUE(Shown(w, P::kSyncSrcList));
    EXPECT_TRUE(Shown(w, P::kTimeoutList));
    EXPECT_FALSE(Shown(w, P::kSyncGroup));
    const int movedTop = panelkit::ControlRect(*w.panels[1], P::kSyncSrcLabel).top;
    EXPECT_LT(movedTop, templateTop);
    // The row lies inside the frame it now ends.
    EXPECT_LT(movedTop, panelkit::ControlRect(*w.panels[1], kPanelFrameId).bottom);
    w.reg.models[0]->Answer(Rate410E(3));
    w.Choose(P::kRateList, 3);
    EXPECT_EQ(panelkit::ControlRect(*w.panels[1], P::kSyncSrcLabel).top, movedTop);
  }
  w.reg.models[0]->Answer(Rate410E(8));
  w.Choose(P::kRateList, 8);
  dlglayout::SavePicture(*w.panels[1], QStringLiteral("panel-updaterate-qx410"));
}

// The sensor and current rows exclude each other. The sensor row needs both the option, Add's last
// argument, and the element's sensor input; if one is missing, the current row is enabled instead.
TEST(UpdateRatePanel, TheSensorRowIsEnabledOnlyWithTheOptionAndTheElementsSensorInput) {
  struct Case {
    bool ex;
    int sensorInput;
    bool sensor;
  };
  for (const Case& c : {Case{true, 1, true}, Case{true, 0, false}, Case{false, 1, false}}) {
    SCOPED_TRACE(testing::Message() << c.ex << c.sensorInput);
    W w(&RegisterSettingUpdateRate);
    w.Add(0, 14, 1, c.ex).Answer(Rate7300E(kAuto, c.sensorInput));
    w.Target(1);
    w.Open();
    EXPECT_EQ(w.Enabled(P::kSensorRect), c.sensor);
    EXPECT_EQ(w.Enabled(P::kSensorLevel), c.sensor);
    EXPECT_EQ(w.Enabled(P::kCurrentRect), !c.sensor);
    EXPECT_EQ(w.Enabled(P::kCurrentLevel), !c.sensor);
  }
}

// The text is turned into a number, checked against the limits and rounded to one decimal. "abc"
// counts as 0, which differs from 5.0 and is therefore written; "5" equals the stored value and
// sends nothing; 150 brings the range box and 5.0 returns.
TEST(UpdateRatePanel, TypedLevelsAreNormalisedToOneDecimalCheckedAgainstTheLimitsAndWrittenOnlyWhenChanged) {
  struct Case {
    const char* typed;
    QStringList sets;
    QStringList boxes;
    QString shown;
    bool leaves;
  };
  const Case cases[] = {
      {"150", {}, {"from -100.0 to 100.0"}, "5.0", false},
      {"5", {}, {}, "5.0", true},
      {"abc", {"0 SetUpdateRateParam mask=0x40 element=1"}, {}, "0.0", true},
      {"12.34", {"0 SetUpdateRateParam mask=0x40 element=1"}, {}, "12.3", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    W w(&RegisterSettingUpdateRate);
    w.Add(0, 14, 1).Answer(Rate7300E(kAuto));
    w.Target(1);
    w.Open();
    w.StandIn(kSettingSyncSrc);
    w.reloads.clear();
    UpdateRateParam after = Rate7300E(kAuto);
    after.VoltageLevel = Real(7, QString::fromLatin1(c.typed).toDouble(), -100, 100);
    // Only a case that writes gets a new answer; in the others the model must go on reporting 5.0.
    if (!c.sets.isEmpty()) w.reg.models[0]->Answer(after);
    w.TypeInto(P::kVoltageLevel, QString::fromLatin1(c.typed));
    EXPECT_EQ(w.Sets("SetUpdateRateParam"), c.sets);
    EXPECT_EQ(w.app.boxes, c.boxes);
    EXPECT_EQ(w.Text(P::kVoltageLevel), c.shown);
    if (!c.sets.isEmpty()) {
      EXPECT_DOUBLE_EQ(w.reg.models[0]->Sent<UpdateRateParam>().back().VoltageLevel.GetRealValue(),
                       c.shown.toDouble());
      EXPECT_EQ(w.reloads, QStringList({"4@0 ReloadPanel 6 1", "4@1 ReloadPanel 6 1"}));
      // The level is row 6 in this panel, key 6, and in the synchronisation-source panel, key 4,
      // so both copies are synced for instrument 0, element 1.
      EXPECT_EQ(w.syncs, QStringList({"6 0/1 6 0", "4 0/1 6 1"}));
    }
    // A refused entry blocks the first attempt to leave and only that one, so the query on the
    // next line has to succeed.
    EXPECT_EQ(w.panels[1]->QueryLeave(), c.leaves);
    EXPECT_TRUE(w.panels[1]->QueryLeave());
  }
}

// Target 0, 0 means all instruments and elements, written element by element within one instrument
// before the next. The time-out is row 2, hence mask 1 << 2 = 0x4.
TEST(UpdateRatePanel, AllInstrumentsAndElementsAreWrittenInOrderAndTheFirstFailureStopsTheRest) {
  W w(&RegisterSettingUpdateRate);
  w.Add(0, 14, 2).Answer(Rate7300E(k1s));
  w.Add(1, 14, 2).Answer(Rate7300E(k1s));
  w.Target(0, 0);
  w.Open();
  w.Choose(P::kTimeoutList, 2);  // the time-out of a fixed rate: still written
  EXPECT_EQ(w.Sets("SetUpdateRateParam"),
            QStringList({"0 SetUpdateRateParam mask=0x4 element=1", "0 SetUpdateRateParam mask=0x4 element=2",
                         "1 SetUpdateRateParam mask=0x4 element=1", "1 SetUpdateRateParam mask=0x4 element=2"}));
  w.reg.ClearLog();
  w.syncs.clear();
  // Result 5 on the first instrument's first element ends the run: its second element and the
  // other instrument get no call, and no copy on another page is synced.
  w.reg.models[0]->Result(QStringLiteral("SetUpdateRateParam"), 5);
  w.Choose(P::kTimeoutList, 3);
  EXPECT_EQ(w.Sets("SetUpdateRateParam"), QStringList({"0 SetUpdateRateParam mask=0x4 element=1"}));
  EXPECT_TRUE(w.syncs.isEmpty());
  EXPECT_EQ(w.List(P::kTimeoutList).GetCurSel(), 3);  // the operator's choice stays
}

// The rate and time-out belong to the whole instrument, so they fill the common column and leave
// the two element columns blank. At a fixed rate the time-out still shows its "5s", but the row is
// grey and opens no editor.
TEST(UpdateRatePanel, TreeRowsOfTheAutomaticUpdateAreGreyAndClosedAtAFixedRateAndElementColumnsStayEmpty) {
  W w(&RegisterSettingUpdateRate);
  w.Add(0, 14, 2).Answer(Rate7300E(k1s));
  w.Target(1);
  w.Open();
  w.LoadTree();
  EXPECT_EQ(w.tree.Columns(kSettingUpdateRate, {}, 1), QStringList({"1s", "", "", ""}));
  EXPECT_EQ(w.tree.Columns(kSettingUpdateRate, {}, 2), QStringList({"5s", "", "", ""}));
  EXPECT_EQ(w.tree.Style(kSettingUpdateRate, {}, 2, 0, 0)->mode, panelkit::kItemStyleGrey.mode);
  EXPECT_FALSE(w.tree.HasRow(kSettingUpdateRate, {}, 14));
  ControlEditMode mode;
  // 0 means that the cell cannot be edited; 2 comes with the choices filled in, here the full list
  // of rates.
  EXPECT_EQ(w.panels[1]->GetControlEditMode(0, 0, kSettingUpdateRate, 2, &mode), 0);
  EXPECT_EQ(w.panels[1]->GetControlEditMode(0, 0, kSettingUpdateRate, 1, &mode), 2);
  EXPECT_EQ(mode.choices, kRates7300E);
}

// Only instrument number 1 exists, so target 3 finds nothing to load. The count of pending loads
// has to return to 0 even so.
TEST(UpdateRatePanel, TheDeferredLoadEndsOnceAlsoWhenTheTargetHasNoInstrument) {
  W w(&RegisterSettingUpdateRate);
  w.Add(0, 14).Answer(Rate7300E(k1s));
  w.Target(3);
  w.Open();
  w.LoadTree();
  EXPECT_EQ(PendingLoadCount(), 0);
  EXPECT_FALSE(w.tree.HasRow(kSettingUpdateRate, {}, 1));
}

// ---- The QX9600 layout ----

UpdateRateParam Rate9600(int mode, int method, bool automatic) {
  // mode 1 is "Trigger" and method 1 is "Digital Filter". automatic picks the rate "Auto",
  // otherwise it is "1s".
  UpdateRateParam r;
  QStringList rates = kRates7300E;
  r.UpdateRate = List(rates, automatic ? kAuto : k1s);
  r.Timeout = List({"1s", "5s", "10s", "20s"}, 0);
  r.UpdateMode = List({"Constant", "Trigger"}, mode);
  r.MeasureMethod = List({"Sync Source Period", "Digital Filter"}, method);
  r.Response = List({"Fast", "Mid", "Slow", "VSlow"}, 0);
  r.TriggerMode = List({"Auto", "Normal"}, 0);
  r.TriggerSource = List({"U1", "I1", "Ext Clk"}, 0);
  r.TriggerSlope = List({"Rise", "Fall", "Both"}, 0);
  r.TriggerLevel = Real(7, 0.0, -100, 100);
  return r;
}

// The response list is enabled by the digital filter and the trigger button by the trigger mode.
// "Auto" shows the time-out, hides the response and disables the rate and method lists.
TEST(UpdateRatePanel, TheQX9600TemplateEndsBelowItsFrameAndEnablesByModeAndMethod) {
  struct Case {
    int mode, method;
    bool automatic;
    bool response, trigger, timeoutShown, rateEnabled;
  };
  for (const Case& c : {Case{1, 1, false, true, true, false, true}, Case{0, 0, false, false, false, false, true},
                        Case{0, 1, true, true, false, true, false}}) {
    SCOPED_TRACE(testing::Message() << c.mode << c.method << c.automatic);
    W w(&RegisterSettingUpdateRate);
    w.Add(0, 17, 2).Answer(Rate9600(c.mode, c.method, c.automatic));
    w.Target(1);
    P& p = w.Open(1, P::kTemplateModeLayout);
    EXPECT_TRUE(p.IsOwnPanelLayout());
    fw::RECT panel;
    p.GetWindowRect(&panel);
    // This template brings its own layout, so the window must end 10 pixels below its frame
    // whatever the mode.
    EXPECT_EQ(panel.bottom - panel.top, panelkit::ControlRect(p, kPanelFrameId).bottom + 10);
    EXPECT_EQ(w.Enabled(P::kResponseList), c.response);
    // Enabled and shown are separate answers: in the third case the response list is enabled by
    // its method yet hidden by "Auto".
    EXPECT_EQ(Shown(w, P::kResponseList), !c.automatic);
    EXPECT_EQ(Shown(w, P::kTimeoutList), c.timeoutShown);
    EXPECT_EQ(w.Enabled(P::kTriggerButton), c.trigger);
    EXPECT_EQ(w.Enabled(P::kRateList), c.rateEnabled);
    EXPECT_EQ(w.Enabled(P::kMethodList), c.rateEnabled);
    // Every choice shows whole ("Sync Source Period" the longest).
    const QStringList cut = dlglayout::TextOverflows(p.GetWidget());
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    if (c.mode == 1 && c.method == 1) dlglayout::SavePicture(p, QStringLiteral("panel-updaterate-qx9600"));
  }
}

// The dialog edits its own Param, and the panel writes it only after OK. Cancel leaves the log
// empty, while OK sends four separate calls, one mask bit each, and the first failing call ends
// them.
TEST(UpdateRatePanel, TriggerSettingsCancelWritesNothingAndOkWritesFieldByFieldUpToTheFirstFailure) {
  W w(&RegisterSettingUpdateRate);
  w.Add(0, 17, 2).Answer(Rate9600(1, 0, false));
  w.Target(1);
  w.Open(1, P::kTemplateModeLayout);
  // The dialog finds its instrument through this lookup, which is static and has to be emptied
  // again further down.
  CTriggerSettingsDlg::SetTargetLookup([] { return 0; });
  fw::SetModalHook([](fw::Dialog&) -> std::optional<fw::INT_PTR> { return fw::IDCANCEL; });
  w.Click(P::kTriggerButton);
  EXPECT_TRUE(w.Sets("SetUpdateRateParam").isEmpty());

  // Plays the operator: changes two fields and closes with OK. The cast to a reference throws if
  // any other dialog was opened.
  fw::SetModalHook([](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
    auto& dialog = dynamic_cast<CTriggerSettingsDlg&>(d);
    dialog.Param.TriggerMode.current = 1;
    dialog.Param.TriggerSource.current = 1;
    return fw::IDOK;
  });
  // Reads keep returning the unchanged group with trigger mode 0, so the 1 found in the first
  // write can only come from the dialog.
  w.reg.models[0]->OnGet<UpdateRateParam>([](UpdateRateParam& r, int) {
    r = Rate9600(1, 0, false);
    return 0;
  });
  w.Click(P::kTriggerButton);
  fw::SetModalHook({});
  CTriggerSettingsDlg::SetTargetLookup({});
  // The masks are bits 20 to 23 in rising order. All four fields go out although the hook changed
  // only two of them.
  EXPECT_EQ(w.Sets("SetUpdateRateParam"),
            QStringList({"0 SetUpdateRateParam mask=0x100000 element=0", "0 SetUpdateRateParam mask=0x200000 element=0",
                         "0 SetUpdateRateParam mask=0x400000 element=0", "0 SetUpdateRateParam mask=0x800000 element=0"}));
  EXPECT_EQ(w.reg.models[0]->Sent<UpdateRateParam>().front().TriggerMode.current, 1);

  w.reg.ClearLog();
  // With the first call failing, only the mask 0x100000 appears and the other three fields are not
  // tried.
  w.reg.models[0]->Result(QStringLiteral("SetUpdateRateParam"), 7);
  fw::SetModalHook([](fw::Dialog&) -> std::optional<fw::INT_PTR> { return fw::IDOK; });
  w.Click(P::kTriggerButton);
  fw::SetModalHook({});
  EXPECT_EQ(w.Sets("SetUpdateRateParam"), QStringList({"0 SetUpdateRateParam mask=0x100000 element=0"}));
}

}  // namespace

namespace {

// Number 1 and element 2 appear as "0/2" in the syncs. A shared field is synced in this panel and
// in the other panel that shows it, and only the last entry of a case ends in 1.
TEST(UpdateRatePanel, TheOtherPagesCopiesReloadTheTargetElementThatWasWritten) {
  struct Case {
    const char* name;
    int list;
    int index;
    QStringList syncs;
  };
  const Case cases[] = {
      {"time-out", P::kTimeoutList, 2, {"6 0/2 2 1"}},
      {"voltage rectifier", P::kVoltageRect, 1, {"6 0/2 5 0", "4 0/2 5 1"}},
      {"frequency filter", P::kFilterList, 2, {"6 0/2 13 0", "5 0/2 2 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    W w(&RegisterSettingUpdateRate);
    w.Add(0, 14, 2).Answer(Rate7300E(kAuto));
    w.Target(1, 2);
    w.Open();
    w.StandIn(kSettingSyncSrc);
    w.StandIn(kSettingFilter);
    w.Choose(c.list, c.index);
    EXPECT_EQ(w.syncs, c.syncs);
  }
  // A typed level.
  W w(&RegisterSettingUpdateRate);
  w.Add(0, 14, 2).Answer(Rate7300E(kAuto));
  w.Target(1, 2);
  w.Open();
  w.StandIn(kSettingSyncSrc);
  w.TypeInto(P::kVoltageLevel, QStringLiteral("12.5"));
  EXPECT_EQ(w.syncs, QStringList({"6 0/2 6 0", "4 0/2 6 1"}));
}

// The update mode rows (mode, measuring method, response) and the trigger
// rows are two answers: a model may have either without the other, and the
// tree shows the instrument's values in those it has.
TEST(UpdateRatePanel, TheModeRowsAndTheTriggerRowsAreEachTheirOwnAnswer) {
  namespace ur = panel::updaterate;
  constexpr int kKind = 17;
  // The trigger heading is a row of its own at the top level, and its number is also the path
  // under which the four trigger rows are found.
  constexpr int kHeading = 19;
  struct Case {
    const char* name;
    bool modeRows, triggerRows;
  };
  const Case cases[] = {{"both", true, true},
                        {"the mode rows alone", true, false},
                        {"the trigger rows alone", false, true},
                        {"neither", false, false}};
  // Keeps a copy of the model's abilities and registers it again on leaving the test, also when a
  // check ends it early. Otherwise later tests of this kind would see the last changed case.
  struct Restore {
    ModelAbilities kept = AbilitiesOf(kKind);
    ~Restore() { RegisterModelAbilities(kKind, kept); }
  } restore;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from the kept copy and not from the previous case, so that exactly the two flags
    // differ.
    ModelAbilities changed = restore.kept;
    changed.update.modeRows = c.modeRows;
    changed.update.triggerRows = c.triggerRows;
    // Registered before the world is built, so that the panel and the tree are set up with the
    // changed flags.
    RegisterModelAbilities(kKind, changed);
    W w(&RegisterSettingUpdateRate);
    w.Add(0, kKind, 2).Answer(Rate9600(1, 1, false));
    w.Target(1);
    w.Open(1, P::kTemplateModeLayout);
    w.LoadTree();
    // The rate row must be there in all four cases, which shows that neither flag takes more than
    // its own rows.
    EXPECT_EQ(w.tree.Columns(kSettingUpdateRate, {}, ur::UpdateRate).value(0), QStringLiteral("1s"));
    for (int item : {ur::UpdateMode, ur::MeasureMethod, ur::Response})
      EXPECT_EQ(w.tree.HasRow(kSettingUpdateRate, {}, item), c.modeRows) << item;
    if (c.modeRows) {
      EXPECT_EQ(w.tree.Columns(kSettingUpdateRate, {}, ur::UpdateMode).value(0), QStringLiteral("Trigger"));
      EXPECT_EQ(w.tree.Columns(kSettingUpdateRate, {}, ur::Response).value(0), QStringLiteral("Fast"));
    }
    // The heading comes and goes with its rows; with the trigger flag off no empty heading may
    // remain.
    EXPECT_EQ(w.tree.HasRow(kSettingUpdateRate, {}, kHeading), c.triggerRows);
    for (int item : {ur::TriggerMode, ur::TriggerSource, ur::TriggerSlope, ur::TriggerLevel})
      EXPECT_EQ(w.tree.HasRow(kSettingUpdateRate, {kHeading}, item), c.triggerRows) << item;
    if (c.triggerRows)
      EXPECT_EQ(w.tree.Columns(kSettingUpdateRate, {kHeading}, ur::TriggerSource).value(0), QStringLiteral("U1"));
  }
}

}  // namespace

}  // namespace update_rate_panel_test
