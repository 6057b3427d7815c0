/*
 * Drives settings panels against simulated instruments and checks each change in three places: the
 * command log the simulator writes, the instrument's own answer to a query, and what the panel or
 * parameter tree then shows. A test connects first, sets the target, opens a panel, notes the
 * log's length, acts as an operator would and reads just the commands logged since. The steps
 * shared by the list settings live in one template that runs single target, ALL and tree edit in
 * turn. The last test adds the background worker, so it has to pump messages until the panel
 * catches up.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <functional>
#include <memory>
#include <vector>

#include "AutoRangeSimApp.h"
#include "SimRunWorld.h"
#include "base/AppServices.h"
#include "framework/UiConstants.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/Edit.h"
#include "measurement/CAutoRangeThread.h"
#include "panels/motor/CSettingAux.h"
#include "panels/settings/CSettingDelta.h"
#include "panels/settings/CSettingEfficiency.h"
#include "panels/settings/CSettingFrequency.h"
#include "panels/kit/PanelKit.h"
#include "panels/base/SettingKey.h"
#include "framework/ui/UiTestSupport.h"
#include "support/FakeApp.h"
#include "support/FakeParameterTree.h"

namespace aux_delta_on_sim_test {

namespace {

using WorkerApp = panelsim::AutoRangeWorkerApp;

// A QX7304 without the frequency option (instrument 0), a QX7306E and a
// QX7304, all with AUX, D/A outputs and delta computation, served by one
// simulator and connected through the program's registry; one panel at a
// time on a page of its own.
class AuxDeltaOnSim : public SimRunWorld {
 protected:
  void SetUp() override {
    SimRunWorld::SetUp();
    // Set before any test connects, because Connect hands this path to the simulator as its log
    // file.
    traffic = QDir(testenv::makeDir(QStringLiteral("traffic"))).filePath(QStringLiteral("traffic.log"));
    // The target flag is read through the fixture at each call, so a test may flip it while a
    // panel is open. With no panel found for any key, the opened panel has no neighbours to
    // refresh.
    panelkit::SetPanelHostCalls({[this] { return allTarget; }, {}, [](const CSettingBase*) { return kPlaceSetting; },
                                 [](int, int) -> CSettingBase* { return nullptr; }});
    RegisterSettingAux();
    RegisterSettingDelta();
    RegisterSettingEfficiency();
    RegisterSettingFrequency();
    page.Create(0, fw::RECT{0, 0, 340, 600}, nullptr, 0);
    app.CurrentMode = 1;
  }
  void TearDown() override {
    // The panel goes first, while its page, the worker's application and the host calls still
    // exist.
    if (panel) panel->ClearInstance(kPlaceSetting);
    panel.reset();
    // A test that ended early may leave the worker running; it is joined here, ahead of the base
    // teardown.
    app.Stop();
    // The installed calls capture this fixture, so they must not outlive it.
    panelkit::SetPanelHostCalls({});
    AppServices::Get().SetActiveSettingTarget({});
    SimRunWorld::TearDown();
  }

  bool Connect() {
    // Kinds, names and option sets run in parallel, one entry per instrument; names are split by
    // commas, option sets by bars. The first set lacks FQ, which makes instrument 0 the plain one.
    modelKinds = {7, 14, 7};
    return StartAndConnect({QStringLiteral("/EQ:QX7304,QX7306E,QX7304"),
                            QStringLiteral("/OPT:G6,DT,DA,AUX|G6,DT,FQ,DA,AUX|G6,DT,FQ,DA,AUX"),
                            QStringLiteral("/PORT:0"), QStringLiteral("/LOG:") + traffic},
                           3, "100.0E-03");
  }
  // The target button: instrument number (0 all).
  void Target(int number) {
    // Numbers count from 1 while registry indexes count from 0, so Target(2) means instrument 1.
    // The ALL flag is separate and has to be set along with Target(0).
    AppServices::Get().SetActiveSettingTarget([number] { return std::pair<int, int>(number, 1); });
  }
  template <class P>
  P& Open() {
    auto made = std::make_unique<P>();
    P& p = *made;
    // The fixture takes ownership before Create, and the reference stays valid because moving the
    // pointer does not move the panel.
    panel = std::move(made);
    EXPECT_TRUE(p.Create(P::kTemplateId, &page));
    return p;
  }
  bool LoadTree() {
    // The count must be raised before the load starts, or the wait below would see 0 and return at
    // once. False means the load did not finish in time.
    PendingLoadCount() = 1;
    panel->StartLoadData(1);
    return uitest::pumpUntil([] { return PendingLoadCount() == 0; });
  }
  fw::ComboBox& List(int id) { return *dynamic_cast<fw::ComboBox*>(panel->GetDlgItem(id)); }
  // The operator picks another entry than the current one and than the
  // texts to avoid; answers its index.
  int ChooseOther(int id, const QStringList& avoid = {}) {
    fw::ComboBox& list = List(id);
    // Starts one past the current entry and wraps: entry 3 of 4 leads to (3 + 1) % 4 = 0. The list
    // must not be empty. The loop takes at most one full round, so it ends even when every text is
    // to be avoided.
    int index = (list.GetCurSel() + 1) % list.GetCount();
    for (int n = 0; n < list.GetCount() && avoid.contains(list.GetLBText(index)); ++n)
      index = (index + 1) % list.GetCount();
    list.SetCurSel(index);
    // The selection notice is sent by hand, so the panel handles the pick before this call
    // returns.
    panel->SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(id, fw::CBN_SELCHANGE), fw::LPARAM(list.GetSafeHwnd()));
    return index;
  }
  // The log's size in bytes serves as a bookmark; take it just before the action whose commands
  // are to be read.
  qint64 Mark() const { return QFile(traffic).size(); }
  // The settings the instruments heard after `from` whose command starts
  // with `header`, in order: "<instrument> <command>".
  QStringList Heard(qint64 from, const QString& header) {
    QFile f(traffic);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    f.seek(from);
    // Requires a blank after the command word, so a setting with an argument matches while a bare
    // query such as ":AUX1:FILT:LINE?" does not. That keeps read-backs out of the result.
    static const QRegularExpression line(QStringLiteral("^\\S+ \\[(\\d+)\\] .*? > (:\\S+ .*)$"));
    QStringList out;
    for (const QByteArray& raw : f.readAll().split('\n')) {
      const QRegularExpressionMatch m = line.match(QString::fromUtf8(raw).trimmed());
      if (m.hasMatch() && m.captured(2).startsWith(header))
        out << QString::number(m.captured(1).toInt() - 1) + QLatin1Char(' ') + m.captured(2);
    }
    return out;
  }
  // The instruments of the lines, in order, each once.
  static QStringList Instruments(const QStringList& lines) {
    QStringList out;
    for (const QString& l : lines)
      if (out.isEmpty() || out.last() != l.section(QLatin1Char(' '), 0, 0)) out << l.section(QLatin1Char(' '), 0, 0);
    return out;
  }

  // A list change on target 2, then on ALL, then a tree edit in column 2,
  // each checked against the instruments' traffic and read back.
  template <class P>
  void CheckTargets(int list, const QString& header, int key, const ParameterTree::Path& path, int itemId,
                    const std::function<QByteArray(int)>& readBack) {
    // Reads the three instruments' cells afresh on each call, so the same lambda serves before and
    // after a change.
    const auto cells = [&] {
      QStringList out;
      for (int i = 0; i < 3; ++i) out << tree.Cell(key, path, itemId, i, 0);
      return out;
    };
    Target(2);
    P& p = Open<P>();
    ASSERT_TRUE(LoadTree());
    qint64 mark = Mark();
    const int chosen = ChooseOther(list);
    EXPECT_EQ(Instruments(Heard(mark, header)), QStringList({"1"}));
    const QString text = List(list).GetLBText(chosen);
    EXPECT_EQ(List(list).GetCurSel(), chosen);  // read back by the panel
    EXPECT_EQ(tree.Cell(key, path, itemId, 1, 0), text);
    EXPECT_FALSE(readBack(1).isEmpty());

    // Flag and target change together, then the open panel is reloaded so that its list stands for
    // ALL before the next choice.
    allTarget = true;
    Target(0);
    p.SyncReLoadData(0, 1, {}, 0, 0);
    mark = Mark();
    // A choice none of them has yet, so each instrument has something to take.
    const QString all = List(list).GetLBText(ChooseOther(list, cells()));
    EXPECT_EQ(Instruments(Heard(mark, header)), QStringList({"0", "1", "2"}));
    EXPECT_EQ(cells(), QStringList({all, all, all}));

    mark = Mark();
    QString typed;
    // Takes the first entry that differs from column 2's present text; if that column shows entry
    // 0, entry 1 is typed.
    for (int n = 0; n < List(list).GetCount() && typed.isEmpty(); ++n)
      if (List(list).GetLBText(n) != tree.Cell(key, path, itemId, 2, 0)) typed = List(list).GetLBText(n);
    // The text goes into the cell first, since the edit call below carries just the position. The
    // panel is still on ALL here, yet instrument 2 alone may hear the command.
    tree.Type(key, path, itemId, 2, 0, typed);
    p.ApplyTreeEdit(2, 0, key, itemId);
    EXPECT_EQ(Instruments(Heard(mark, header)), QStringList({"2"}));
    EXPECT_EQ(tree.Cell(key, path, itemId, 2, 0), typed);  // reread from the instrument
  }

  WorkerApp app;
  FakeParameterTree tree;
  fw::Wnd page;
  // Declared after the page, so it is also destroyed before it.
  std::unique_ptr<CSettingBase> panel;
  bool allTarget = false;
  QString traffic;
};

TEST_F(AuxDeltaOnSim, TheAuxLineFilterReachesTheTargetAllInOrderAndATreeEditOnlyItsColumn) {
  ASSERT_TRUE(Connect()) << sim.errors().toStdString();
  CheckTargets<CSettingAux>(CSettingAux::kLineFilter, QStringLiteral(":AUX1:FILT:LINE"), kSettingAux, {}, 11,
                            [this](int i) { return Control(i).query(":AUX1:FILT:LINE?"); });
}

TEST_F(AuxDeltaOnSim, AnAuxNameTypedInThePanelIsWrittenAndReadBack) {
  ASSERT_TRUE(Connect()) << sim.errors().toStdString();
  Target(3);
  CSettingAux& p = Open<CSettingAux>();
  auto& edit = *dynamic_cast<fw::Edit*>(p.GetDlgItem(CSettingAux::kName2));
  const qint64 mark = Mark();
  edit.SetWindowText(QStringLiteral("Pump-2"));
  // Leaving the field is what commits the name; setting the text alone is not taken as the
  // operator's entry.
  p.SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(CSettingAux::kName2, fw::EN_KILLFOCUS), fw::LPARAM(edit.GetSafeHwnd()));
  EXPECT_EQ(Instruments(Heard(mark, QStringLiteral(":AUX2:NAME"))), QStringList({"2"}));
  EXPECT_TRUE(Control(2).query(":AUX2:NAME?").contains("Pump-2"));
  // The record counts from 0, so AUX2's name is at index 1.
  EXPECT_EQ(p.Record().Name[1], QStringLiteral("Pump-2"));
}

TEST_F(AuxDeltaOnSim, TheDeltaModeReachesTheTargetAllInOrderAndATreeEditOnlyItsColumn) {
  ASSERT_TRUE(Connect()) << sim.errors().toStdString();
  CheckTargets<CSettingDelta>(CSettingDelta::kModeList, QStringLiteral(":MEAS:DM:MODE"), kSettingDelta, {}, 11,
                              [this](int i) { return Control(i).query(":MEAS:DM:MODE?"); });
}

TEST_F(AuxDeltaOnSim, TheEfficiencyDenominatorReachesTheTargetAllInOrderAndATreeEditOnlyItsColumn) {
  ASSERT_TRUE(Connect()) << sim.errors().toStdString();
  // This row lies under path {5}, unlike the AUX and delta rows, which use the empty path.
  CheckTargets<CSettingEfficiency>(CSettingEfficiency::kEta2D, QStringLiteral(":MEAS:EFF:ETA2"), kSettingEfficiency,
                                   {5}, 7, [this](int i) { return Control(i).query(":MEAS:EFF:ETA2?"); });
}

TEST_F(AuxDeltaOnSim, TheFrequencySourceOfThePlainInstrumentIsWrittenThereAndReadBack) {
  ASSERT_TRUE(Connect()) << sim.errors().toStdString();
  Target(1);
  CSettingFrequency& p = Open<CSettingFrequency>();
  ASSERT_TRUE(LoadTree());
  EXPECT_EQ(p.Record().ItemCount, 3);
  qint64 mark = Mark();
  const int chosen = ChooseOther(CSettingFrequency::kList3);
  // The header covers the whole frequency group and full lines are compared, so a write to another
  // item or instrument would fail too.
  EXPECT_EQ(Heard(mark, QStringLiteral(":MEAS:FREQ")),
            QStringList({QStringLiteral("0 :MEAS:FREQ:ITEM3 ") + List(CSettingFrequency::kList3).GetLBText(chosen)}));
  EXPECT_EQ(Control(0).query(":MEAS:FREQ:ITEM3?"), List(CSettingFrequency::kList3).GetLBText(chosen).toLatin1());
  EXPECT_EQ(p.Record().Frequency3.current, chosen);

  mark = Mark();
  // Two entries on, wrapping: current 4 of 6 gives 0. With more than two entries this differs from
  // the current one.
  const QString typed = List(CSettingFrequency::kList1).GetLBText((p.Record().Frequency1.current + 2) %
                                                                  List(CSettingFrequency::kList1).GetCount());
  tree.Type(kSettingFrequency, {}, 1, 0, 0, typed);
  p.ApplyTreeEdit(0, 0, kSettingFrequency, 1);
  EXPECT_EQ(Heard(mark, QStringLiteral(":MEAS:FREQ")), QStringList({QStringLiteral("0 :MEAS:FREQ:ITEM1 ") + typed}));
  EXPECT_EQ(tree.Cell(kSettingFrequency, {}, 1, 0, 0), typed);
}

TEST_F(AuxDeltaOnSim, AuxAutoRangeFollowsTheInstrumentsRangeAndOffOnEveryInstrumentStopsTheWorker) {
  ASSERT_TRUE(Connect()) << sim.errors().toStdString();
  Target(1);
  CSettingAux& p = Open<CSettingAux>();
  ASSERT_TRUE(LoadTree());
  // Loading alone must not start the worker; otherwise the check after switching auto range on
  // would prove nothing.
  ASSERT_EQ(app.worker, nullptr);
  fw::ComboBox& range = List(CSettingAux::kRange1);
  // Auto range on: the panel takes its place as the worker's AUX user.
  List(CSettingAux::kAutoRange1).SetCurSel(1);
  p.SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(CSettingAux::kAutoRange1, fw::CBN_SELCHANGE),
                fw::LPARAM(List(CSettingAux::kAutoRange1).GetSafeHwnd()));
  ASSERT_NE(app.worker, nullptr);
  EXPECT_EQ(app.worker->Users(2), std::vector<fw::HWND>({p.GetSafeHwnd()}));
  // The instrument moves the range by itself; the panel shows where to.
  const int before = range.GetCurSel();
  // Jumps to the far end of the list, so the target differs from the present range whenever there
  // are at least two.
  const int to = before == 0 ? range.GetCount() - 1 : 0;
  const QString target = range.GetLBText(to);
  QByteArray value = target.toLatin1();
  // Turns the list text into a number: "500mV" becomes "500E-3" and "10V" becomes "10". "mV" has
  // to be replaced first, or removing "V" would leave a stray "m".
  value.replace("mV", "E-3").replace("V", "");
  Control(0).send(":SIM:AUTO:AUX1 " + value);
  // The range was moved at the instrument, not through the panel, so the wait pumps messages until
  // the worker's passes bring the change here.
  EXPECT_TRUE(uitest::pumpUntil([&] { return range.GetCurSel() == to; }, 20000))
      << "shows " << range.GetLBText(range.GetCurSel()).toStdString() << ", instrument " << Control(0).query(":AUX1:RANG?").toStdString();
  EXPECT_EQ(tree.Cell(kSettingAux, {12}, 9, 0, 0), target);

  // AUX2 on as well, then AUX1 off: the worker goes on for AUX2; off on
  // both, it ends.
  const auto choose = [&](int id, int index) {
    List(id).SetCurSel(index);
    p.SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(id, fw::CBN_SELCHANGE), fw::LPARAM(List(id).GetSafeHwnd()));
  };
  // AUX2 is switched on before AUX1 goes off, so the panel never stops being a user in between.
  choose(CSettingAux::kAutoRange2, 1);
  choose(CSettingAux::kAutoRange1, 0);
  ASSERT_NE(app.worker, nullptr);
  EXPECT_EQ(app.worker->Users(2), std::vector<fw::HWND>({p.GetSafeHwnd()}));
  choose(CSettingAux::kAutoRange2, 0);
  // The pointer is cleared only after the worker has been waited for and has ended, so null here
  // means it really stopped.
  EXPECT_EQ(app.worker, nullptr);
  EXPECT_EQ(Control(0).query(":AUX1:AUTO?").toInt(), 0);
  EXPECT_EQ(Control(0).query(":AUX2:AUTO?").toInt(), 0);
}

}  // namespace

}  // namespace aux_delta_on_sim_test
