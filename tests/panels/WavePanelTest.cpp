/*
 * Checks the waveform panel, which holds the time division and the trigger settings of an
 * instrument. The tests script a record with Wave, open the panel and change a value through a
 * list, the level edit or a tree cell. They then compare the write masks, the tree cells, the
 * enabled state of the controls and the reloads passed on to the display panels. Later tests cover
 * the ways the panel is refreshed from outside: a reload message, a direct reload call, the
 * deferred load and a timer.
 */
#include <gtest/gtest.h>

#include "panels/settings/CSettingWave.h"
#include "panels/base/SettingDialogTable.h"
#include "panels/base/SettingKey.h"
#include "HarmonicsPanelTestWorld.h"

namespace wave_panel_test {

namespace {

using namespace harmtest;
using P = CSettingWave;

// The first three arguments are indexes into the lists below, while level is a real value with
// limits of -100 and 100. Wave(2, 0, 0, 0.0) reads 1ms, Auto, U1 and 0.0.
WaveParam Wave(int timeDiv, int mode, int source, double level, int locked = 0) {
  WaveParam r;
  r.TimeDiv = List({"0.05ms", "0.1ms", "1ms"}, timeDiv);
  r.TriggerMode = List({"Auto", "Normal", "OFF"}, mode);
  r.TriggerSource = List({"U1", "I1", "Ext Clk"}, source);
  r.TriggerSlope = List({"Rise", "Fall", "Both"}, 0);
  r.TriggerLevel = Real(7, level, -100.0, 100.0);
  r.TriggerLocked = locked;
  return r;
}

struct WaveWorld : World<P> {
  KeyedLangTexts texts{{0x13A, 0x13B, 0x13C, 0x13D, 0x13E, 0x13F, 0x140}};
  // The base World is already built when this runs, and the panel is registered before a test can
  // open it.
  WaveWorld() { RegisterSettingWave(); }
  void TypeLevel(const QString& text) {
    // The new text must be in the edit before the focus loss is reported, since that is when the
    // panel reads it.
    panel->SetDlgItemText(P::kLevelEdit, text);
    panel->SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(P::kLevelEdit, fw::EN_KILLFOCUS),
                       fw::LPARAM(panel->GetDlgItem(P::kLevelEdit)->GetSafeHwnd()));
  }
  bool Enabled(int id) { return panel->GetDlgItem(id)->IsWindowEnabled(); }
};

TEST(WavePanel, AChoiceWritesItsFieldReloadsTheDisplayPanelsAndTheSameChoiceSendsNothing) {
  WaveWorld w;
  w.Add(0, 7).Answer(Wave(0, 0, 0, 0.0));
  w.StandInFor(kSettingDisplay, 0);
  w.StandInFor(kSettingDisplay, 1);
  w.Target(1);
  w.Open();
  w.LoadTree();
  // Only the instrument's own cell holds the level; the element cells stay empty because the
  // trigger is not set per element.
  EXPECT_EQ(w.tree.Columns(14, {}, 5), QStringList({"0.0", "", "", "", ""}));
  w.reg.ClearLog();
  // Scripted before the choice, so the cell takes 1ms from the read that follows the write.
  w.Model(0).Answer(Wave(2, 0, 0, 0.0));
  w.Choose(P::kTimeDivList, 2);
  EXPECT_EQ(w.Sets("SetWaveParam"), QStringList({"0 SetWaveParam mask=0x2 element=0"}));
  EXPECT_EQ(w.syncs, QStringList({"14 0/0 1 1"}));
  EXPECT_EQ(w.tree.Cell(14, {}, 1, 0, 0), QStringLiteral("1ms"));
  EXPECT_EQ(w.reloads, QStringList({"13 ReloadPanel 0 1", "13 ReloadPanel 0 1"}));
  w.reg.ClearLog();
  // The list already stands at this choice, so the panel sends nothing.
  w.Choose(P::kTimeDivList, 2);
  EXPECT_TRUE(w.Sets("SetWaveParam").isEmpty());
}

TEST(WavePanel, TriggerOffExternalClockAndTheLockDisableControlsAndGreyTheirCells) {
  // Rows 1 to 5 are time division, mode, source, slope and level. OFF takes away source, slope and
  // level, the external clock only the level, and the lock everything except the time division.
  struct Case {
    const char* name;
    WaveParam record;
    bool mode, source, level;
    std::vector<int> greyRows;
  } cases[] = {
      {"on", Wave(0, 0, 0, 5.0), true, true, true, {}},
      {"OFF", Wave(0, 2, 0, 5.0), true, false, false, {3, 4, 5}},
      {"Ext Clk", Wave(0, 0, 2, 5.0), true, true, false, {5}},
      {"locked", Wave(0, 0, 0, 5.0, 1), false, false, false, {2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WaveWorld w;
    w.Add(0, 14).Answer(c.record);
    w.Target(1);
    P& p = w.Open();
    w.LoadTree();
    EXPECT_EQ(w.Enabled(P::kModeList), c.mode);
    EXPECT_EQ(w.Enabled(P::kSourceList), c.source);
    // Slope has no column of its own because it follows the source in each case.
    EXPECT_EQ(w.Enabled(P::kSlopeList), c.source);
    EXPECT_EQ(w.Enabled(P::kLevelEdit), c.level);
    EXPECT_TRUE(w.Enabled(P::kTimeDivList));
    for (int row = 1; row <= 5; ++row) {
      const bool grey = std::find(c.greyRows.begin(), c.greyRows.end(), row) != c.greyRows.end();
      // A cell that was never styled counts as not grey.
      auto style = w.tree.Style(14, {}, row, 0, 0);
      EXPECT_EQ(style && style->mode == 1, grey) << row;
      ControlEditMode mode;
      // A grey cell must also refuse editing, which the panel reports with 0.
      EXPECT_EQ(p.GetControlEditMode(0, 0, 14, row, &mode) != 0, !grey) << row;
    }
    // Spaces become hyphens in the picture's name, so "Ext Clk" gives panel-wave-Ext-Clk.
    w.Picture(QStringLiteral("panel-wave-%1").arg(QString::fromLatin1(c.name).replace(u' ', u'-')));
  }
}

TEST(WavePanel, ALevelOutsideItsLimitsIsRefusedWithTheLimitsAndTheStoredValueComesBack) {
  WaveWorld w;
  w.Add(0, 7).Answer(Wave(0, 0, 0, 12.5));
  w.Target(1);
  P& p = w.Open();
  w.reg.ClearLog();
  // 150 lies above the upper limit of 100: box 2019 comes up and the edit returns to the stored
  // 12.5.
  w.TypeLevel(QStringLiteral("150"));
  EXPECT_EQ(w.app.messages, std::vector<int>({2019}));
  EXPECT_EQ(p.GetDlgItemText(P::kLevelEdit), QStringLiteral("12.5"));
  EXPECT_TRUE(p.IsEditPending());
  // The first attempt to leave is refused and uses up the pending state, so the second one
  // succeeds.
  EXPECT_FALSE(p.QueryLeave());
  EXPECT_TRUE(p.QueryLeave());
  w.TypeLevel(QStringLiteral("12.5"));  // unchanged: nothing sent
  EXPECT_TRUE(w.Sets("SetWaveParam").isEmpty());
  w.Model(0).Answer(Wave(0, 0, 0, -20.0));
  w.TypeLevel(QStringLiteral("-20"));
  EXPECT_EQ(w.Sets("SetWaveParam"), QStringList({"0 SetWaveParam mask=0x20 element=0"}));
  EXPECT_DOUBLE_EQ(w.Model(0).Sent<WaveParam>().back().TriggerLevel.GetRealValue(), -20.0);
  // The typed "-20" comes back in the panel's own format with one decimal.
  EXPECT_EQ(p.GetDlgItemText(P::kLevelEdit), QStringLiteral("-20.0"));
}

TEST(WavePanel, ATreeLevelIsCheckedAgainstTheItemsLimitsAndARefusalWritesNothing) {
  WaveWorld w;
  w.Add(0, 7).Answer(Wave(0, 0, 0, 12.5));
  w.Target(1);
  P& p = w.Open();
  w.LoadTree();
  w.reg.ClearLog();
  // An empty text is refused just as 101 is, which lies one above the limit.
  w.tree.Type(14, {}, 5, 0, 0, QString());
  p.ApplyTreeEdit(0, 0, 14, 5);
  w.tree.Type(14, {}, 5, 0, 0, QStringLiteral("101"));
  p.ApplyTreeEdit(0, 0, 14, 5);
  EXPECT_TRUE(w.Sets("SetWaveParam").isEmpty());
  EXPECT_EQ(w.tree.Cell(14, {}, 5, 0, 0), QStringLiteral("12.5"));
  // A refused tree edit also holds back the first attempt to leave.
  EXPECT_FALSE(p.QueryLeave());
  w.reg.ClearLog();
  w.tree.Type(14, {}, 2, 0, 0, QStringLiteral("OFF"));
  p.ApplyTreeEdit(0, 0, 14, 2);
  EXPECT_EQ(w.Sets("SetWaveParam"), QStringList({"0 SetWaveParam mask=0x4 element=0"}));
  // The typed text is looked up among the choices: "OFF" is the third, index 2.
  EXPECT_EQ(w.Model(0).Sent<WaveParam>().back().TriggerMode.current, 2);
}

TEST(WavePanel, AQX9600TargetShowsTimeDivOnlyAndThePanelIsShorterByTheTriggerGroup) {
  // A panel with the full layout serves as the measure; its positions are copied before the second
  // world is built.
  WaveWorld other;
  other.Add(0, 7).Answer(Wave(0, 0, 0, 0.0));
  other.Target(1);
  other.Open();
  const int fullFrame = other.Rect(kPanelFrameId).bottom;
  const fw::RECT trigger = other.Rect(P::kTriggerGroup);
  other.Picture(QStringLiteral("panel-wave"));

  WaveWorld w;
  WaveParam qx9600;
  // Only the time division is filled in; the trigger fields keep their default state.
  qx9600.TimeDiv = List({"0.01ms", "0.1ms"}, 1);
  w.Add(0, 17).Answer(qx9600);
  w.Target(1);
  P& p = w.Open();
  w.LoadTree();
  EXPECT_FALSE(p.GetDlgItem(P::kModeList)->IsWindowVisible());
  EXPECT_FALSE(p.GetDlgItem(P::kTriggerGroup)->IsWindowVisible());
  EXPECT_TRUE(w.tree.HasRow(14, {}, 1));
  EXPECT_FALSE(w.tree.HasRow(14, {}, 2));
  // The frame's lower edge rises by exactly the height of the trigger group, and the panel then
  // ends 10 below the frame.
  EXPECT_EQ(w.Rect(kPanelFrameId).bottom, fullFrame - (trigger.bottom - trigger.top));
  EXPECT_EQ(w.PanelHeight(), w.Rect(kPanelFrameId).bottom + 10);
  w.Picture(QStringLiteral("panel-wave-qx9600"));
}

TEST(WavePanel, TheUpdateRatesMessageAndTheDisplaysReloadRereadTheTargetWithTheirHighlight) {
  WaveWorld w;
  w.Add(0, 7).Answer(Wave(0, 0, 0, 0.0));
  w.Target(1);
  P& p = w.Open();
  w.LoadTree();
  w.Model(0).Answer(Wave(1, 0, 0, 0.0));
  // The last argument asks for the highlight, so the changed cell gets the changed style.
  p.SendMessage(fw::WM_PANEL_RELOAD, 0, 1);
  EXPECT_EQ(w.tree.Cell(14, {}, 1, 0, 0), QStringLiteral("0.1ms"));
  EXPECT_EQ(w.tree.Style(14, {}, 1, 0, 0)->mode, kItemStyleChanged.mode);
  EXPECT_EQ(w.Combo(P::kTimeDivList).GetCurSel(), 1);
  EXPECT_EQ(w.syncs, QStringList({"14 0/0 1 0"}));
  w.Model(0).Answer(Wave(2, 1, 0, 0.0));
  // Highlight 0 rereads in the same way but leaves the cell in the plain style.
  EXPECT_EQ(p.ReloadPanel(2, 0), 0);
  EXPECT_EQ(w.tree.Cell(14, {}, 2, 0, 0), QStringLiteral("Normal"));
  EXPECT_EQ(w.tree.Style(14, {}, 2, 0, 0)->mode, kItemStylePlain.mode);
  EXPECT_TRUE(w.Sets("SetWaveParam").isEmpty());
}

TEST(WavePanel, TheDeferredLoadEndsOnceAlsoWithoutAnInstrumentAtTheTarget) {
  WaveWorld w;
  w.Add(0, 7).Answer(Wave(0, 0, 0, 0.0));
  w.Target(3);  // no instrument there
  w.Open();
  // Starting at 2 makes a double countdown visible: one load must leave 1, and delivering the
  // remaining messages must not lower it further.
  PendingLoadCount() = 2;
  w.panel->StartLoadData(1);
  EXPECT_TRUE(uitest::pumpUntil([&] { return PendingLoadCount() == 1; }));
  uitest::deliverPosted();
  EXPECT_EQ(PendingLoadCount(), 1);
  // The count is shared beyond this test, so it is put back to zero.
  PendingLoadCount() = 0;
}

TEST(WavePanel, AllInstrumentsAreWrittenInOrderAndAFailureStopsTheRestAndTheDisplayReload) {
  WaveWorld w;
  w.Add(0, 7).Answer(Wave(0, 0, 0, 0.0));
  w.Add(1, 7).Answer(Wave(0, 0, 0, 0.0));
  // The first instrument answers with an error, so the second gets no write, and neither the
  // display reload nor the sync follows.
  w.Model(0).Result(QStringLiteral("SetWaveParam"), 5);
  w.StandInFor(kSettingDisplay, 1);
  w.allTarget = true;
  w.Target(0);
  w.Open();
  w.Choose(P::kSlopeList, 1);
  EXPECT_EQ(w.Sets("SetWaveParam"), QStringList({"0 SetWaveParam mask=0x10 element=0"}));
  EXPECT_TRUE(w.reloads.isEmpty());
  EXPECT_TRUE(w.syncs.isEmpty());
  // The list keeps the user's choice, because the failed write was not followed by a read that
  // would reset it.
  EXPECT_EQ(w.Combo(P::kSlopeList).GetCurSel(), 1);
}

}  // namespace

namespace {

TEST(WavePanel, ALaterModeSwitchRefreshesTheTimeDivCellsOfEveryColumnAtOnceAndAgainByTimer) {
  WaveWorld w;
  w.Add(0, 7, 2).Answer(Wave(0, 0, 0, 0.0));
  w.Target(1);
  P& p = w.Open();
  w.LoadTree();
  w.Model(0).Answer(Wave(2, 0, 0, 0.0));
  w.reg.ClearLog();
  // Load argument 2 is the path of a later mode switch, as against 1 for the first load. The cells
  // are checked without pumping any events, which proves that this refresh happens inside the
  // call.
  p.StartLoadData(2);
  for (int element = 0; element <= 2; ++element) EXPECT_EQ(w.tree.Cell(14, {}, 1, 0, element), QStringLiteral("1ms"));
  EXPECT_EQ(w.Combo(P::kTimeDivList).GetCurSel(), 2);
  // The reads so far are counted first, so the wait can only end with a further read made while
  // events are pumped.
  const int reads = w.reg.Log().filter(QStringLiteral("GetWaveParam")).size();
  EXPECT_TRUE(uitest::pumpUntil([&] { return w.reg.Log().filter(QStringLiteral("GetWaveParam")).size() > reads; }));
  EXPECT_TRUE(w.Sets("SetWaveParam").isEmpty());
}

}  // namespace

}  // namespace wave_panel_test
