/*
 * Drives the synchronisation-source panel against scripted instrument models and checks what comes
 * out: the set calls with their mask and element, the reloads and syncs sent to other panels, the
 * tree cells and the frame height. A test adds instruments with the group they answer, picks a
 * target, opens the panel and then acts on a control or on the tree. The answer in force at that
 * moment is what the panel reads back, so tests replace it before acting. Log lines start with a
 * zero-based instrument index, while Target takes one-based numbers with 0 for all.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <QWidget>

#include "framework/ui/DialogTemplate.h"
#include "panels/settings/CSettingSyncSrc.h"
#include "panels/base/SettingKey.h"
#include "support/DialogLayout.h"
#include "UpdateRatePanelWorld.h"

namespace sync_src_panel_test {

namespace {

using namespace ratetest;
using P = CSettingSyncSrc;
using W = World<P>;

// A QX7300E element's group: the source, and the detail rows while the rate
// is automatic (detail flag).
SyncSrcParam Sync(int source, int detail, int sensor = 0, double level = 5.0) {
  // source is a zero-based index into the six choices, so Sync(1, 0) stands on "I1". level sets
  // only the voltage level; the current and sensor levels stay at 10.0.
  SyncSrcParam r;
  r.SyncSource = List({"U1", "I1", "U2", "I2", "Ext Clk", "None"}, source);
  r.DetailFlag = detail;
  r.SensorFlag = sensor;
  r.VoltageRectifier = List({"OFF", "ON"}, 0);
  r.CurrentRectifier = List({"OFF", "ON"}, 0);
  r.SensorRectifier = List({"OFF", "ON"}, 0);
  r.VoltageLevel = Real(7, level, -100, 100);
  r.CurrentLevel = Real(7, 10.0, -100, 100);
  r.SensorLevel = Real(7, 10.0, -100, 100);
  return r;
}

// A path and a row number together name a tree row: the voltage rows 5 and 6 are looked up under
// kVoltage, while the source, row 1, has an empty path.
const ParameterTree::Path kVoltage = {2, 4};
const ParameterTree::Path kCurrent = {2, 7};
const ParameterTree::Path kSensor = {2, 10};

// Reads the widget's own hide flag, which does not depend on the parent window being on screen as
// isVisible would.
bool Shown(W& w, int id) { return !w.panels[1]->GetDlgItem(id)->GetWidget()->isHidden(); }

// A result of -1 lets the writing go on to the next element, while the failing result 3 ends it
// and no other panel is reloaded. The mask holds the bit of the edited row, so the source in row 1
// gives 1 << 1 = 0x2.
TEST(SyncSrcPanel, ASourceChangeIsWrittenToEveryTargetElementPassingOverThoseWithNothingToSend) {
  struct Case {
    const char* name;
    int number, element;
    std::vector<int> unchanged;  // instrument indexes whose set answers -1
    int failing;                 // instrument index whose set fails (-1 none)
    QStringList sets;
    bool reloaded;
  };
  const Case cases[] = {
      {"target", 2, 2, {}, -1, {"1 SetSyncSrcParam mask=0x2 element=2"}, true},
      {"all elements", 2, 0, {}, -1, {"1 SetSyncSrcParam mask=0x2 element=1", "1 SetSyncSrcParam mask=0x2 element=2"}, true},
      {"all",
       0,
       0,
       {0},
       -1,
       {"0 SetSyncSrcParam mask=0x2 element=1", "0 SetSyncSrcParam mask=0x2 element=2",
        "1 SetSyncSrcParam mask=0x2 element=1", "1 SetSyncSrcParam mask=0x2 element=2"},
       true},
      {"failure", 0, 0, {}, 0, {"0 SetSyncSrcParam mask=0x2 element=1"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    W w(&RegisterSettingSyncSrc);
    w.Add(0, 14, 2).Answer(Sync(0, 0));
    w.Add(1, 14, 2).Answer(Sync(0, 0));
    for (int i : c.unchanged) w.reg.models[i]->Result(QStringLiteral("SetSyncSrcParam"), -1);
    if (c.failing >= 0) w.reg.models[c.failing]->Result(QStringLiteral("SetSyncSrcParam"), 3);
    w.Target(c.number, c.element);
    w.Open();
    w.LoadTree();
    w.StandIn(kSettingUpdateRate);
    // Cleared last, so that only the reloads caused by the choice below are compared.
    w.reloads.clear();
    w.Choose(P::kSourceList, 4);
    EXPECT_EQ(w.Sets("SetSyncSrcParam"), c.sets);
    EXPECT_EQ(!w.reloads.isEmpty(), c.reloaded);
    if (c.reloaded) {
      // An entry starts with the panel key, @ and the page. The update-rate panel is told on both
      // pages, and the final 1 goes with an edit made in the panel, where a tree edit gives 0.
      EXPECT_EQ(w.reloads, QStringList({"6@0 ReloadPanel 14 1", "6@1 ReloadPanel 14 1"}));
      // The other page's copy reloads the target element.
      ASSERT_EQ(w.syncs.size(), 1);
      const panelkit::Target t = panelkit::CurrentTarget();
      EXPECT_TRUE(w.syncs[0].startsWith(QStringLiteral("4 %1/%2 1 ").arg(t.equipment).arg(t.element)))
          << w.syncs[0].toStdString();
    }
  }
}

// Columns run instrument by instrument, the common one first and then the elements: a blank and
// two "I1" for the first, "OFF" and three blanks for the second, and one more blank that closes
// the list.
TEST(SyncSrcPanel, TheSourceStandsInTheElementColumnsAndTheQX410FamilysInTheCommonColumn) {
  W w(&RegisterSettingSyncSrc);
  w.Add(0, 14, 2).Answer(Sync(1, 0));
  SyncSrcParam qx410;
  qx410.SyncSource = List({"Voltage", "Current", "OFF"}, 2);
  qx410.DetailFlag = 1;
  w.Add(1, 9, 3).Answer(qx410);
  w.Target(1, 1);
  w.Open();
  w.LoadTree();
  EXPECT_EQ(w.tree.Columns(kSettingSyncSrc, {}, 1), QStringList({"", "I1", "I1", "OFF", "", "", "", ""}));
  // The E edition locks its source while the rate is automatic.
  EXPECT_EQ(w.tree.Style(kSettingSyncSrc, {}, 1, 1, 0)->mode, panelkit::kItemStyleGrey.mode);
  // Without the detail flag the detail rows are grey.
  EXPECT_EQ(w.tree.Style(kSettingSyncSrc, kVoltage, 5, 0, 1)->mode, panelkit::kItemStyleGrey.mode);
  ControlEditMode mode;
  // An answer of 0 means the cell opens no editor: the detail row lacks its flag and the second
  // instrument's source is locked. The first instrument's source still opens and answers 2.
  EXPECT_EQ(w.panels[1]->GetControlEditMode(0, 1, kSettingSyncSrc, 5, &mode), 0);
  EXPECT_EQ(w.panels[1]->GetControlEditMode(1, 0, kSettingSyncSrc, 1, &mode), 0);
  EXPECT_EQ(w.panels[1]->GetControlEditMode(0, 1, kSettingSyncSrc, 1, &mode), 2);
}

TEST(SyncSrcPanel, TheDetailBlockGrowsAndShrinksTheFrameAsTheDetailFlagComesAndGoes) {
  W w(&RegisterSettingSyncSrc);
  w.Add(0, 14, 1, true).Answer(Sync(0, 0));
  w.Target(1, 1);
  P& p = w.Open();
  // The full height comes from the template's coordinates and not from the panel, whose frame is
  // already shortened once it is open without the detail flag.
  const fw::RECT full = fw::DialogItemRect(3, 8, 182, 118);
  const int H = full.bottom - full.top;
  const int detail = w.Height(P::kDetailFrame);
  EXPECT_EQ(w.Height(kPanelFrameId), H - detail);
  EXPECT_FALSE(Shown(w, P::kVoltageRect));
  dlglayout::SavePicture(p, QStringLiteral("panel-syncsrc-fixed"));

  // The new answer has to be in place before the load that picks up its flags. Sensor flag 1 works
  // together with the option given as Add's last argument.
  w.reg.models[0]->Answer(Sync(0, 1, 1));
  p.SyncLoadData(0, 1, 0, 0);
  EXPECT_EQ(w.Height(kPanelFrameId), H);
  EXPECT_TRUE(Shown(w, P::kVoltageRect));
  // With the option and the element's sensor input the sensor row takes the
  // current row's place.
  EXPECT_TRUE(w.Enabled(P::kSensorRect));
  EXPECT_FALSE(w.Enabled(P::kCurrentRect));
  dlglayout::SavePicture(p, QStringLiteral("panel-syncsrc-auto"));

  // Dropping the flag must take away exactly the height that was gained, so the frame ends at H -
  // detail again.
  w.reg.models[0]->Answer(Sync(0, 0));
  p.SyncReLoadData(0, 1, {}, 0, 0);
  EXPECT_EQ(w.Height(kPanelFrameId), H - detail);
}

// The level is row 6, hence mask 1 << 6 = 0x40. 12.34 leaves as 12.3; 150 lies above the limit of
// 100, so a box names the range, nothing is sent and 5.0 returns.
TEST(SyncSrcPanel, ALevelIsNormalisedToOneDecimalAndAChangedOneReloadsTheUpdateRatePanel) {
  struct Case {
    const char* typed;
    QStringList sets;
    QStringList boxes;
    QString shown;
  };
  const Case cases[] = {
      {"12.34", {"0 SetSyncSrcParam mask=0x40 element=1"}, {}, "12.3"},
      {"150", {}, {"from -100.0 to 100.0"}, "5.0"},
      // An unchanged level still goes to the model, which sends nothing.
      {"5", {"0 SetSyncSrcParam mask=0x40 element=1"}, {}, "5.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    W w(&RegisterSettingSyncSrc);
    w.Add(0, 14, 1).Answer(Sync(0, 1));
    w.Target(1, 1);
    w.Open();
    w.LoadTree();
    w.StandIn(kSettingUpdateRate);
    w.reloads.clear();
    // This is what the model reports after the edit: the rounded value for an accepted entry, the
    // old 5.0 for 150.
    w.reg.models[0]->Answer(Sync(0, 1, 0, QString::fromLatin1(c.typed).toDouble() > 100 ? 5.0 : c.shown.toDouble()));
    w.TypeInto(P::kVoltageLevel, QString::fromLatin1(c.typed));
    EXPECT_EQ(w.Sets("SetSyncSrcParam"), c.sets);
    EXPECT_EQ(w.app.boxes, c.boxes);
    EXPECT_EQ(w.Text(P::kVoltageLevel), c.shown);
    if (c.boxes.isEmpty()) {
      EXPECT_DOUBLE_EQ(w.reg.models[0]->Sent<SyncSrcParam>().back().VoltageLevel.GetRealValue(), c.shown.toDouble());
      EXPECT_EQ(w.reloads, QStringList({"6@0 ReloadPanel 6 1", "6@1 ReloadPanel 6 1"}));
      EXPECT_EQ(w.tree.Cell(kSettingSyncSrc, kVoltage, 6, 0, 1), c.shown);
    } else {
      // A refused entry holds the operator back once; the second query below lets go.
      EXPECT_FALSE(w.panels[1]->QueryLeave());
    }
    EXPECT_TRUE(w.panels[1]->QueryLeave());
  }
}

TEST(SyncSrcPanel, ATreeEditWritesOnlyItsCellsElementAndARefusedLevelGetsItsTextBack) {
  W w(&RegisterSettingSyncSrc);
  w.Add(0, 14, 2).Answer(Sync(0, 1));
  w.Target(0, 0);  // the all buttons do not reach a tree edit
  w.Open();
  w.LoadTree();
  w.StandIn(kSettingUpdateRate);
  w.reloads.clear();
  // Type only puts the text into the cell; ApplyTreeEdit, called for the same instrument, element
  // and row, makes the panel write it. "I2" is index 3 of the choices.
  w.tree.Type(kSettingSyncSrc, {}, 1, 0, 2, QStringLiteral("I2"));
  w.panels[1]->ApplyTreeEdit(0, 2, kSettingSyncSrc, 1);
  EXPECT_EQ(w.Sets("SetSyncSrcParam"), QStringList({"0 SetSyncSrcParam mask=0x2 element=2"}));
  EXPECT_EQ(w.reg.models[0]->Sent<SyncSrcParam>().back().SyncSource.current, 3);
  EXPECT_EQ(w.reloads, QStringList({"6@0 ReloadPanel 14 0", "6@1 ReloadPanel 14 0"}));

  // Empties the log of the accepted edit, so that the empty list of sets below speaks for the
  // refused level alone.
  w.reg.ClearLog();
  w.tree.Type(kSettingSyncSrc, kVoltage, 6, 0, 1, QStringLiteral("-150"));
  // -150 is below the limit of -100: nothing is written, the stored 5.0 returns to the cell, and
  // the edit is reopened once and stays pending.
  w.panels[1]->ApplyTreeEdit(0, 1, kSettingSyncSrc, 6);
  EXPECT_TRUE(w.Sets("SetSyncSrcParam").isEmpty());
  EXPECT_EQ(w.tree.Cell(kSettingSyncSrc, kVoltage, 6, 0, 1), QStringLiteral("5.0"));
  EXPECT_EQ(w.tree.Reopened(kSettingSyncSrc, kVoltage, 6, 0, 1), 1);
  EXPECT_TRUE(w.panels[1]->IsEditPending(0, 1, kSettingSyncSrc, 6));
}

}  // namespace

}  // namespace sync_src_panel_test
