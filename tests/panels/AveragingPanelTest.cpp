/*
 * Runs the averaging settings panel against scripted instruments, a recording tree and host
 * callbacks that note each synchronisation. A test scripts the instruments' answers, sets the
 * target, opens the panel and then clicks, chooses or edits a tree cell. The log shows what was
 * written, with the mask bit equal to the tree item: 1 for on/off, 2 for the type, 3 for the
 * count. These instruments do not adopt what they are sent, so a test that expects new values
 * after a write has to script them first.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include <memory>
#include <vector>

#include "base/AppServices.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "framework/ui/Button.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/DialogTemplate.h"
#include "framework/ui/UiTestSupport.h"
#include "panels/settings/CSettingAveraging.h"
#include "panels/base/SettingDialogTable.h"
#include "support/DialogLayout.h"
#include "support/FakeApp.h"
#include "support/FakeParameterTree.h"
#include "support/TestLog.h"
#include "PanelKitTestWorld.h"

namespace averaging_panel_test {

namespace {

using namespace panelkittest;
using P = CSettingAveraging;

// One averaging panel on a page of its own, over scripted instruments, the
// recording tree and a host that records the synchronisation calls.
struct World {
  FakeApp app;
  // A caption reads as "3/" and its key, so a test can tell which text a label took.
  KeyedLangTexts texts{{101, 102, 103, 104, 105, 106}};
  Registry reg;
  FakeParameterTree tree;
  // Declared before the panel, so the parent window outlives its child.
  fw::Wnd page;
  std::unique_ptr<P> panel;
  bool allTarget = false;
  int place = 1;
  QStringList syncs;  // "key equipment field updateTree"

  World() {
    RegisterSettingAveraging();
    // The callbacks capture this World, so they may be called only while it lives. A new World
    // installs its own in their place.
    panelkit::SetPanelHostCalls(
        {[this] { return allTarget; },
         [this](CSettingBase*, int key, int eq, int el, int field, int arg, bool updateTree, int, const std::vector<int>*) {
           // The entry "7 1/0 1 0 1" reads as key 7, instrument 1 with element 0, field 1,
           // argument 0 and a tree update.
           syncs << QStringLiteral("%1 %2/%3 %4 %5 %6").arg(key).arg(eq).arg(el).arg(field).arg(arg).arg(updateTree);
         },
         [this](const CSettingBase*) { return place; }});
    page.Create(0, fw::RECT{0, 0, 320, 200}, nullptr, 0);
  }
  ~World() {
    // The class keeps the panel registered by place, so it is taken out before the object is
    // destroyed.
    if (panel) panel->ClearInstance(place);
    panel.reset();
  }
  // The target button: instrument number (0 all) and element.
  void Target(int number) {
    // The number is one above the instrument's index, since 0 stands for all: Target(2) selects
    // the instrument at index 1.
    AppServices::Get().SetActiveSettingTarget([number] { return std::pair<int, int>(number, 1); });
  }
  P& Open() {
    panel = std::make_unique<P>();
    EXPECT_TRUE(panel->Create(P::kTemplateId, &page));
    return *panel;
  }
  // The deferred load as the host starts it, up to its FinishLoad.
  void LoadTree() {
    // One pending load is counted by hand, as the panel's load is started here directly. The wait
    // ends when the count is back at 0; messages posted on the way are delivered after that.
    PendingLoadCount() = 1;
    panel->StartLoadData(1);
    EXPECT_TRUE(uitest::pumpUntil([&] { return PendingLoadCount() == 0; }));
    uitest::deliverPosted();
  }
  fw::ComboBox& List(int id) { return *dynamic_cast<fw::ComboBox*>(panel->GetDlgItem(id)); }
  QStringList Texts(int id) {
    QStringList out;
    for (int i = 0; i < List(id).GetCount(); ++i) out << List(id).GetLBText(i);
    return out;
  }
  // The user's choice in a drop-down list.
  void Choose(int id, int index) {
    List(id).SetCurSel(index);
    // Under the Win32 rules a selection set by code sends no CBN_SELCHANGE, so the notification
    // follows by hand.
    panel->SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(id, fw::CBN_SELCHANGE),
                       fw::LPARAM(panel->GetDlgItem(id)->GetSafeHwnd()));
  }
  void Click(int id) { dynamic_cast<fw::Button*>(panel->GetDlgItem(id))->Click(); }
  QStringList Sets() const { return reg.Log().filter(QStringLiteral("SetAveragingParam")); }
};

// The target is the second instrument, so the controls show its values, off, LIN and the third
// count, while the tree shows both instruments.
TEST(AveragingPanel, OpensOnTheTargetAndFillsTheTreeForEveryInstrumentWithoutSendingAnything) {
  World w;
  w.reg.Add(0, 2).Answer(Averaging(1, 0, 0));
  w.reg.Add(1, 1).Answer(Averaging(0, 1, 2));
  w.Target(2);
  P& p = w.Open();
  EXPECT_EQ(p.OnOffIndex, 0);
  EXPECT_EQ(w.Texts(P::kTypeList), QStringList({"EXP", "LIN"}));
  EXPECT_EQ(w.List(P::kTypeList).GetCurSel(), 1);
  EXPECT_EQ(w.List(P::kCountList).GetCurSel(), 2);
  EXPECT_EQ(p.GetDlgItemText(P::kCountLabel), QStringLiteral("3/106"));
  EXPECT_EQ(p.GetDlgItemText(P::kTypeLabel), QStringLiteral("3/103"));

  w.LoadTree();
  EXPECT_EQ(w.tree.GroupCaption(7), QStringLiteral("3/101"));
  // Three columns belong to each instrument here, and the value stands in the first of them.
  EXPECT_EQ(w.tree.Columns(7, {}, 1), QStringList({"ON", "", "", "OFF", "", ""}));
  EXPECT_EQ(w.tree.Columns(7, {}, 2), QStringList({"EXP", "", "", "LIN", "", ""}));
  EXPECT_EQ(w.tree.Columns(7, {}, 3), QStringList({"8", "", "", "32", "", ""}));
  EXPECT_EQ(w.tree.Label(7, {}, 3), QStringLiteral("3/106"));  // by the panel's own (the target's) type
  EXPECT_TRUE(w.Sets().isEmpty());
  EXPECT_TRUE(w.syncs.isEmpty());
  EXPECT_EQ(P::Registered(1), &p);
}

TEST(AveragingPanel, AClickSendsOneSetToTheTargetLightsItsCellAndReloadsTheOtherPage) {
  World w;
  w.reg.Add(0).Answer(Averaging(0, 0, 0));
  w.reg.Add(1).Answer(Averaging(0, 0, 0));
  w.Target(2);
  w.Open();
  w.LoadTree();
  w.reg.ClearLog();
  // Scripted before the click, because the panel rereads the instrument after a successful write
  // and would otherwise get the old "off" back.
  w.reg.models[1]->Answer(Averaging(1, 0, 0));  // what the instrument reports once switched on

  w.Click(P::kOnRadio);
  EXPECT_EQ(w.Sets(), QStringList({"1 SetAveragingParam mask=0x2 element=0"}));
  EXPECT_EQ(w.reg.models[1]->Sent<AveragingParam>().back().AveragingState.GetFirstChoice(), 1);
  EXPECT_EQ(w.syncs, QStringList({"7 1/0 1 0 1"}));
  EXPECT_EQ(w.tree.Cell(7, {}, 1, 1, 0), QStringLiteral("ON"));
  EXPECT_EQ(w.tree.Style(7, {}, 1, 1, 0)->mode, kItemStyleChanged.mode);
  // The other instrument keeps its cell, which shows that the write and the redraw stayed on the
  // target.
  EXPECT_EQ(w.tree.Cell(7, {}, 1, 0, 0), QStringLiteral("OFF"));

  // The choice that is already made sends nothing.
  w.reg.ClearLog();
  // The panel compares a choice with the one it holds: on, type 0 and count 0 are already set, so
  // no write and no further synchronisation follows.
  w.Click(P::kOnRadio);
  w.Choose(P::kTypeList, 0);
  w.Choose(P::kCountList, 0);
  EXPECT_TRUE(w.Sets().isEmpty());
  EXPECT_EQ(w.syncs.size(), 1);
}

// Instruments are written in index order until one fails. Synchronisation happens once after all
// have succeeded, and not at all after a failure, even if an earlier instrument took the value.
TEST(AveragingPanel, AllInstrumentsAreWrittenInOrderAndAFailureStopsTheRestLeavingTheChoice) {
  struct Case {
    const char* name;
    int failing;  // the instrument whose set answers 863, -1 none
    QStringList sets;
    int syncs;
  };
  const Case cases[] = {
      {"every instrument, also behind a gap", -1,
       {"0 SetAveragingParam mask=0x8 element=0", "2 SetAveragingParam mask=0x8 element=0"}, 1},
      {"the first fails", 0, {"0 SetAveragingParam mask=0x8 element=0"}, 0},
      {"the last fails", 2,
       {"0 SetAveragingParam mask=0x8 element=0", "2 SetAveragingParam mask=0x8 element=0"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    w.reg.Add(0).Answer(Averaging(1, 0, 0));
    w.reg.Add(2).Answer(Averaging(1, 0, 0));
    // The models are stored in the order they were added, so instrument 2 is found at position 1.
    if (c.failing >= 0) w.reg.models[c.failing == 0 ? 0 : 1]->Result(QStringLiteral("SetAveragingParam"), 863);
    w.allTarget = true;
    w.Target(0);
    P& p = w.Open();
    w.Choose(P::kCountList, 2);
    EXPECT_EQ(w.Sets(), c.sets);
    EXPECT_EQ(w.syncs.size(), c.syncs);
    EXPECT_EQ(w.List(P::kCountList).GetCurSel(), 2);  // the operator's choice stays
    // The scripted answer still says count 0, so a reread brings 0 back into the record. After a
    // failure there is no reread and the record keeps the chosen 2.
    EXPECT_EQ(p.Record().AveragingCount.current, c.failing < 0 ? 0 : 2);  // reread after success
  }
}

TEST(AveragingPanel, ChangingTheTypeRefillsTheCountListAndRenamesItsLabelAndTreeRow) {
  World w;
  w.reg.Add(0).Answer(Averaging(1, 0, 1));
  w.Target(1);
  P& p = w.Open();
  w.LoadTree();
  AveragingParam linear = Averaging(1, 1, 0);
  // The new type brings a shorter list of counts. The old choice, 1, must give way to the answer's
  // 0, which shows that the list and its selection both come from the reread.
  linear.AveragingCount = List({"2", "4"}, 0);
  w.reg.models[0]->Answer(linear);

  w.Choose(P::kTypeList, 1);
  EXPECT_EQ(w.Sets(), QStringList({"0 SetAveragingParam mask=0x4 element=0"}));
  EXPECT_EQ(w.Texts(P::kCountList), QStringList({"2", "4"}));
  EXPECT_EQ(w.List(P::kCountList).GetCurSel(), 0);
  EXPECT_EQ(p.GetDlgItemText(P::kCountLabel), QStringLiteral("3/106"));
  // The row's name depends on the type: text 106 for linear, 105 for exponential.
  EXPECT_EQ(w.tree.Label(7, {}, 3), QStringLiteral("3/106"));
  EXPECT_EQ(w.tree.Cell(7, {}, 3, 0, 0), QStringLiteral("2"));
  EXPECT_EQ(w.tree.Cell(7, {}, 2, 0, 0), QStringLiteral("LIN"));
}

// Each edit changes one field of instrument 1, which starts at off, EXP and count 1; the other two
// must keep those values and not take instrument 0's. Text that matches no choice exactly is
// written as 0, so "on", "LINEAR" and "64" all give 0.
TEST(AveragingPanel, ATreeEditWritesOnlyTheColumnsInstrumentAsTheTextSays) {
  struct Case {
    int item;
    const char* text;
    int state, type, count;  // what the sent record holds
  };
  const Case cases[] = {
      {1, "ON", 1, 0, 1},  {1, "on", 0, 0, 1},   {1, "", 0, 0, 1},     {2, "LIN", 0, 1, 1},
      {2, "LINEAR", 0, 0, 1}, {3, "32", 0, 0, 2}, {3, "64", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 '%2'").arg(c.item).arg(c.text).toStdString());
    World w;
    w.reg.Add(0).Answer(Averaging(1, 1, 2));
    w.reg.Add(1).Answer(Averaging(0, 0, 1));
    w.allTarget = true;  // the tree's column decides, not the target selector
    w.Target(0);
    w.Open();
    w.LoadTree();
    w.reg.ClearLog();
    w.tree.Type(7, {}, c.item, 1, 0, QString::fromLatin1(c.text));
    w.panel->ApplyTreeEdit(1, 0, 7, c.item);
    // The mask is 1 shifted by the item, so item 3 gives 0x8. The assertion also guards the read
    // of the last sent record below.
    ASSERT_EQ(w.Sets(), QStringList({QStringLiteral("1 SetAveragingParam mask=0x%1 element=0").arg(1 << c.item, 0, 16)}));
    const AveragingParam sent = w.reg.models[1]->Sent<AveragingParam>().back();
    EXPECT_EQ(sent.AveragingState.GetFirstChoice(), c.state);
    EXPECT_EQ(sent.AveragingType.current, c.type);
    EXPECT_EQ(sent.AveragingCount.current, c.count);
    // Unlike a choice in the panel, a tree edit does not call the host's synchronisation.
    EXPECT_TRUE(w.syncs.isEmpty());
  }
}

// The answer is 1 for the on/off item, 2 for a list and 0 where there is nothing to edit. The
// target is instrument 0, with other values, so taking the panel's own record would show up in the
// results.
TEST(AveragingPanel, TheEditDescriptionComesFromTheEditedInstrumentsRecord) {
  World w;
  w.reg.Add(0).Answer(Averaging(1, 0, 0));
  AveragingParam other = Averaging(0, 1, 0);
  other.AveragingCount = List({"2", "4"}, 1);
  w.reg.Add(1).Answer(other);
  w.Target(1);
  P& p = w.Open();
  ControlEditMode onOff, type, count, none, missing;
  EXPECT_EQ(p.GetControlEditMode(1, 0, 7, 1, &onOff), 1);
  EXPECT_EQ(onOff.intValues, std::vector<int>({0}));
  EXPECT_EQ(p.GetControlEditMode(1, 0, 7, 2, &type), 2);
  EXPECT_EQ(type.choices, QStringList({"EXP", "LIN"}));
  EXPECT_EQ(p.GetControlEditMode(1, 0, 7, 3, &count), 2);
  EXPECT_EQ(count.choices, QStringList({"2", "4"}));
  EXPECT_EQ(p.GetControlEditMode(1, 0, 7, 4, &none), 0);
  // No instrument is registered at index 3, so even a valid item gives 0.
  EXPECT_EQ(p.GetControlEditMode(3, 0, 7, 1, &missing), 0);
  EXPECT_TRUE(none.choices.isEmpty());
}

TEST(AveragingPanel, AModelWithoutTheOnOffStateShowsAnEmptyCellAndTheLastReadTypeNamesTheCountRow) {
  World w;
  AveragingParam absent = Averaging(1, 0, 0);
  // A kind of 0 marks the state as absent from the model, although the record was built with it
  // on.
  absent.AveragingState.kind = 0;
  w.reg.Add(0).Answer(Averaging(1, 1, 0));
  w.reg.Add(1).Answer(absent);
  w.Target(1);
  P& p = w.Open();
  w.LoadTree();
  EXPECT_EQ(w.tree.Cell(7, {}, 1, 1, 0), QString());
  EXPECT_EQ(w.tree.Label(7, {}, 3), QStringLiteral("3/106"));
  // Unlike the load before it, this call leaves the label with the type of the instrument read
  // last, not the target's.
  p.UpdateAllTreeItems(false);
  EXPECT_EQ(w.tree.Label(7, {}, 3), QStringLiteral("3/105"));  // instrument 1, read last, is exponential
}

TEST(AveragingPanel, NoInstrumentAtTheIndexLogsAndAnswersMinusOne) {
  World w;
  // Started before the panel is used, so that the error lines counted below are captured.
  testlog::Start();
  w.reg.Add(0).Answer(Averaging(1, 0, 0));
  w.Target(1);
  P& p = w.Open();
  AveragingParam r;
  // Index 2 has no instrument. Loading and writing both answer -1, and each leaves one error line.
  EXPECT_EQ(p.LoadData(&r, 2, 0, 0, false), -1);
  EXPECT_EQ(p.SetData(&r, 2, 1, false, true), -1);
  EXPECT_EQ(testlog::Count(QStringLiteral("[CSettingAveraging::LoadData]\t(Error      )\tError\tGetEquipmentParam")), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("[CSettingAveraging::SetData]\t(Error      )\tError\tGetEquipmentParam")), 1);
}

TEST(AveragingPanel, SynchronisationReloadsFromTheNamedInstrumentAndLogsIt) {
  World w;
  testlog::Start();
  w.reg.Add(0).Answer(Averaging(0, 0, 0));
  w.reg.Add(1).Answer(Averaging(1, 1, 2));
  w.Target(1);
  P& p = w.Open();
  // Loads from instrument 1 although the target is still instrument 0, so the on/off index changes
  // from 0 to 1.
  p.SyncLoadData(1, 0, 1, 0);
  EXPECT_EQ(p.OnOffIndex, 1);
  EXPECT_EQ(w.List(P::kCountList).GetCurSel(), 2);
  EXPECT_EQ(testlog::Count(QStringLiteral("[CSettingAveraging::SyncLoadData]\t(Debug      )\tequipment:1 element:0")), 1);
  // The named instrument and element appear in the log line, but the values come from the target,
  // which brings the index back to 0.
  p.SyncReLoadData(1, 2, {7}, false, false);  // back to the current target
  EXPECT_EQ(p.OnOffIndex, 0);
  EXPECT_EQ(testlog::Count(QStringLiteral("[CSettingAveraging::SyncReLoadData]\t(Debug      )\tequipment:1 element:2")), 1);
}

TEST(AveragingPanel, TheTitleStripShowsWholeOverTheFrameItReachesInto) {
  World w;
  w.reg.Add(0).Answer(Averaging(1, 1, 2));
  w.Target(1);
  P& p = w.Open();
  QWidget* strip = p.TitleStrip().GetWidget();
  QWidget* frame = p.GetDlgItem(kPanelFrameId)->GetWidget();
  ASSERT_TRUE(strip && frame);
  // The check below means something only if the two overlap; with no overlap the strip would be on
  // top in any case.
  ASSERT_TRUE(strip->geometry().intersects(frame->geometry())) << "the template overlaps them";
  // Every row of the strip, also those the frame covers, is the strip's:
  // what the operator sees and clicks there is the title.
  const QRect s = strip->geometry();
  // QRect::bottom is the last row inside the rectangle, hence the <=. childAt gives the topmost
  // visible child, so a frame lying above the strip would be returned instead.
  for (int y = s.top(); y <= s.bottom(); ++y)
    EXPECT_EQ(p.GetWidget()->childAt(s.left() + s.width() / 2, y), strip) << "row " << y;
  // A language change lays the strip out again and keeps it on top.
  p.UpdateCaptions();
  EXPECT_EQ(p.GetWidget()->childAt(s.center()), strip);
}

TEST(AveragingPanel, RegistersItsFactoryAndATemplateWhoseControlsFit) {
  World w;
  w.reg.Add(0).Answer(Averaging(1, 1, 2));
  w.Target(1);
  // The World's constructor registers the factory, so the World must exist before the lookup.
  const PanelFactory factory = FindPanelFactory(7);
  ASSERT_TRUE(factory);
  std::unique_ptr<CSettingBase> made = factory();
  EXPECT_NE(dynamic_cast<P*>(made.get()), nullptr);
  // The factory's object never gets a window; its ids and keys have to be available without one.
  EXPECT_EQ(made->GetDialogId(), 405);
  EXPECT_EQ(made->GetSettingKey(), 7);
  EXPECT_EQ(made->GetTitleKey(), 101);

  P& p = w.Open();
  QStringList problems;
  for (const QString& problem : dlglayout::Problems(p))
    if (!problem.contains(QStringLiteral("1535 ("))) problems << problem;  // the title strip spans the frame's top
  EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
  dlglayout::SavePicture(p, QStringLiteral("panel-averaging"));
  p.ClearInstance(1);
  // Clearing place 1 removes the registration while the panel itself still exists. The World's
  // destructor clears the same place again.
  EXPECT_EQ(P::Registered(1), nullptr);
}

}  // namespace

}  // namespace averaging_panel_test
