#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <memory>
#include <vector>

#include "SimRunWorld.h"
#include "base/AppServices.h"
#include "framework/UiConstants.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/Edit.h"
#include "framework/ui/UiTestSupport.h"
#include "instrument/ModelKinds.h"
#include "models/qx8500/RegisterQX8500.h"
#include "panels/settings/CSettingScaling.h"
#include "panels/settings/CSettingWiring.h"
#include "panels/kit/PanelKit.h"
#include "panels/base/SettingKey.h"
#include "panels/WiringScalingTestWorld.h"
#include "support/FakeParameterTree.h"

namespace wiring_scaling_on_sim_test {

namespace {

// A QX7306E with the external-sensor option and the modules 50, 50, 50, 5,
// 5, 5 (instrument 0) and a QX7304 (instrument 1), one strict simulator,
// connected through the program's registry; the wiring and scaling panels
// on a page of their own, stand-ins for the panels they refresh.
class WiringScalingOnSim : public SimRunWorld {
 protected:
  void SetUp() override {
    SimRunWorld::SetUp();
    traffic = QDir(testenv::makeDir(QStringLiteral("traffic"))).filePath(QStringLiteral("traffic.log"));
    RegisterParameterTreeView(&tree);
    RegisterSettingWiring();
    RegisterSettingScaling();
    page.Create(0, fw::RECT{0, 0, 320, 260}, nullptr, 0);
    page.ShowWindow(fw::SW_SHOW);
    for (int key : {kSettingDelta, kSettingEfficiency, kSettingSyncSrc, kSettingHarmGroup, kSettingFilter,
                    kSettingRange})
      for (int place : {0, 1}) {
        standIns.push_back(std::make_unique<wstest::RefreshedStandIn>(key, place, &journal));
        ASSERT_TRUE(standIns.back()->Create(wstest::StandInTemplate(), &page));
      }
    panelkit::PanelHostCalls calls;
    calls.isAllTarget = [] { return false; };
    calls.placeOf = [this](const CSettingBase* p) {
      for (const auto& s : standIns)
        if (s.get() == p) return s->Place();
      return 1;
    };
    calls.panelOf = [this](int key, int place) -> CSettingBase* {
      for (const auto& s : standIns)
        if (s->GetSettingKey() == key && s->Place() == place) return s.get();
      return nullptr;
    };
    panelkit::SetPanelHostCalls(calls);
    AppServices::Get().SetActiveSettingTarget([] { return std::pair<int, int>(1, 1); });
  }
  void TearDown() override {
    if (wiring) wiring->ClearInstance(1);
    if (scaling) scaling->ClearInstance(1);
    wiring.reset();
    scaling.reset();
    standIns.clear();
    panelkit::SetPanelHostCalls({});
    AppServices::Get().SetActiveSettingTarget({});
    RegisterParameterTreeView(nullptr);
    SimRunWorld::TearDown();
  }

  bool Connect() {
    modelKinds = {14, 7};
    return StartAndConnect({QStringLiteral("/EQ:QX7306E,QX7304"), QStringLiteral("/OPT:EX|\"\""),
                            QStringLiteral("/MODULES:50,50,50,5,5,5"), QStringLiteral("/STRICT"),
                            QStringLiteral("/PORT:0"), QStringLiteral("/LOG:") + traffic},
                           2, "100.0E-03");
  }
  // The caller keeps the returned panel in wiring or scaling, where TearDown finds it and clears
  // its instance before destroying it.
  template <class Panel>
  std::unique_ptr<Panel> Open() {
    auto panel = std::make_unique<Panel>();
    EXPECT_TRUE(panel->Create(Panel::kTemplateId, &page));
    return panel;
  }
  void Choose(CSettingBase& panel, int id, const QString& text) {
    auto& combo = *dynamic_cast<fw::ComboBox*>(panel.GetDlgItem(id));
    const int index = combo.FindStringExact(-1, text);
    // The check stops the helper before the notice is sent, so a text not in the list never
    // reaches the panel as a choice.
    ASSERT_GE(index, 0) << text.toStdString();
    combo.SetCurSel(index);
    panel.SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(id, fw::CBN_SELCHANGE), fw::LPARAM(combo.GetSafeHwnd()));
  }
  void TypeAndLeave(CSettingBase& panel, int id, const QString& text) {
    panel.GetDlgItem(id)->SetWindowText(text);
    // Setting the text alone does not commit it; the panel takes the entry when the edit reports
    // that it lost the focus.
    panel.SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(id, fw::EN_KILLFOCUS), fw::LPARAM(panel.GetDlgItem(id)->GetSafeHwnd()));
  }
  qint64 Mark() const { return QFile(traffic).size(); }
  // The settings (not queries) the instruments heard after `from` whose
  // command starts with `prefix`: "<instrument> <command>".
  QStringList Settings(qint64 from, const QString& prefix) {
    QFile f(traffic);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    f.seek(from);
    // Only commands with a colon header and an argument match. The instrument number in brackets
    // counts from 1 and is lowered by one in the result, so [1] becomes "0 ".
    static const QRegularExpression line(QStringLiteral("^\\S+ \\[(\\d+)\\] .*? > (:\\S+ .*)$"));
    QStringList out;
    for (const QByteArray& raw : f.readAll().split('\n')) {
      const QRegularExpressionMatch m = line.match(QString::fromUtf8(raw).trimmed());
      if (m.hasMatch() && m.captured(2).startsWith(prefix) && !m.captured(2).contains(QLatin1Char('?')))
        out << QString::number(m.captured(1).toInt() - 1) + QLatin1Char(' ') + m.captured(2);
    }
    return out;
  }

  wstest::TextApp app;
  FakeParameterTree tree;
  fw::Wnd page;
  std::vector<std::unique_ptr<wstest::RefreshedStandIn>> standIns;
  QStringList journal;
  std::unique_ptr<CSettingWiring> wiring;
  std::unique_ptr<CSettingScaling> scaling;
  QString traffic;
};

TEST_F(WiringScalingOnSim, AThreePhaseFourWirePatternIsOneWiringSetAndAMixedOneIsRefusedWithItsBox) {
  ASSERT_TRUE(Connect()) << sim.errors().toStdString();
  wiring = Open<CSettingWiring>();
  qint64 mark = Mark();
  Choose(*wiring, CSettingWiring::kSigmaAPattern, QStringLiteral("3P4W"));
  EXPECT_EQ(Settings(mark, QStringLiteral(":INP:WIR")),
            QStringList({QStringLiteral("0 :INP:WIR P3W4,P1W2,P1W2,P1W2")}));
  // The log shows what was sent; this query shows that the instrument accepted it, and the next
  // line that the panel's diagram agrees.
  EXPECT_EQ(Control(0).query(":INP:WIR?").trimmed(), QByteArray("P3W4,P1W2,P1W2,P1W2"));
  EXPECT_EQ(wiring->Diagram().pattern, QStringLiteral("P3W4,P1W2,P1W2,P1W2"));
  EXPECT_TRUE(journal.contains(QStringLiteral("2@0 SyncReLoadData 0/1 0 1")));
  EXPECT_TRUE(journal.contains(QStringLiteral("2@1 SyncReLoadData 0/1 0 1")));
  EXPECT_TRUE(app.boxes.isEmpty());

  // The group moved to start at element 3 would take elements 3 (50 A), 4
  // and 5 (5 A).
  journal.clear();
  mark = Mark();
  Choose(*wiring, CSettingWiring::kSigmaAElement, QStringLiteral("Element3"));
  EXPECT_EQ(app.messages, std::vector<int>({2020}));
  // Refused before anything is sent: no wiring command in the log, and no refresh in the journal,
  // which was cleared just before the choice.
  EXPECT_TRUE(Settings(mark, QStringLiteral(":INP:WIR")).isEmpty());
  EXPECT_TRUE(journal.isEmpty());
  EXPECT_EQ(wiring->ComboIndex[3], 0);  // read back: the group still starts at element 1
}

TEST_F(WiringScalingOnSim, AZeroVTRatioIsRefusedWithItsLimitsAndAValidOneIsSentToTheTargetElement) {
  ASSERT_TRUE(Connect()) << sim.errors().toStdString();
  scaling = Open<CSettingScaling>();
  qint64 mark = Mark();
  TypeAndLeave(*scaling, CSettingScaling::kVTEdit, QStringLiteral("0"));
  // The box carries the permitted limits, and 0 lies below the lower one of 0.0001.
  EXPECT_EQ(app.boxes, QStringList({QStringLiteral("#2019 0.0001 99999.9999")}));
  EXPECT_TRUE(Settings(mark, QStringLiteral(":INP:SCAL")).isEmpty());
  // While the refused entry stands, the panel does not agree to be left.
  EXPECT_FALSE(scaling->QueryLeave());

  mark = Mark();
  TypeAndLeave(*scaling, CSettingScaling::kVTEdit, QStringLiteral("2.5"));
  // 2.5 is sent and shown with four decimals as 2.5000, the same precision as the limits.
  EXPECT_EQ(Settings(mark, QStringLiteral(":INP:SCAL")), QStringList({QStringLiteral("0 :INP:SCAL:PT:ELEM1 2.5000")}));
  EXPECT_EQ(scaling->VTText, QStringLiteral("2.5000"));
  // The wider prefix :INP takes in all input settings, so a command for element 2 under another
  // header would be caught as well.
  EXPECT_TRUE(Settings(mark, QStringLiteral(":INP")).filter(QStringLiteral("ELEM2")).isEmpty());
}

// A QX8500's sum-group pattern chosen on the panel: the instrument takes
// the wiring, and the panel's lists and the tree's pattern and element rows
// show the groups it holds.
TEST_F(WiringScalingOnSim, AQX8500sPatternChoiceShowsInTheTreesPatternRows) {
  // The driver is registered before the connection is made. Connect is not used, because this test
  // runs a single instrument of another model.
  RegisterQX8500Driver();
  modelKinds = {modelkind::QX8500};
  ASSERT_TRUE(StartAndConnect({QStringLiteral("/EQ:QX8500"), QStringLiteral("/STRICT"), QStringLiteral("/PORT:0"),
                               QStringLiteral("/LOG:") + traffic},
                              1, "100.0E-03"))
      << sim.errors().toStdString();
  wiring = Open<CSettingWiring>();
  // The tree rows read below come from this load, so the test waits until the count is back to 0.
  PendingLoadCount() = 1;
  wiring->StartLoadData(1);
  ASSERT_TRUE(uitest::pumpUntil([] { return PendingLoadCount() == 0; }));
  Choose(*wiring, CSettingWiring::kSigmaAPattern, QStringLiteral("1P3W"));
  // P1W3 takes two elements and each P1W2 one, 2 + 1 + 1 = 4. With group B added the answer
  // becomes P1W3,P1W3, again 2 + 2 = 4.
  EXPECT_EQ(Control(0).query(":INP:WIR?").trimmed(), QByteArray("P1W3,P1W2,P1W2"));
  // Reads a cell of the wiring branch by parent and item. Group A has its pattern at item 2 and
  // its element at item 3 under parent 1; group B has its pattern at item 5 under parent 4.
  const auto cell = [&](int parent, int item) { return tree.Cell(kSettingWiring, {parent}, item, 0, 0); };
  EXPECT_EQ(cell(1, 2), QStringLiteral("1P3W"));
  EXPECT_EQ(cell(1, 3), QStringLiteral("Element1"));
  // Group B holds no pattern yet, which the tree shows as dashes.
  EXPECT_EQ(cell(4, 5), QStringLiteral("---"));
  // A re-read without a change shows the same.
  wiring->SyncReLoadData(0, 1, {}, 0, 0);
  EXPECT_EQ(cell(1, 2), QStringLiteral("1P3W"));
  EXPECT_EQ(cell(1, 3), QStringLiteral("Element1"));
  // Group B typed into the tree, and taken away again.
  for (const char* pattern : {"1P3W", "---"}) {
    // The order of the two patterns matters: the first pass forms group B, the second removes it
    // and must bring back the earlier wiring. The trace names the pattern in a failure message.
    SCOPED_TRACE(pattern);
    // Type only places the text in the tree; the panel acts on it when ApplyTreeEdit is called for
    // the same item.
    tree.Type(kSettingWiring, {4}, 5, 0, 0, QString::fromLatin1(pattern));
    wiring->ApplyTreeEdit(0, 0, kSettingWiring, 5);
    // The leading dash tells the two passes apart: without group B its two elements return to P1W2
    // each.
    EXPECT_EQ(Control(0).query(":INP:WIR?").trimmed(),
              QByteArray(pattern[0] == '-' ? "P1W3,P1W2,P1W2" : "P1W3,P1W3"));
    EXPECT_EQ(cell(4, 5), QString::fromLatin1(pattern));
    // Group A must come through each change of group B untouched, in its pattern and in its first
    // element.
    EXPECT_EQ(cell(1, 2), QStringLiteral("1P3W"));
    EXPECT_EQ(cell(1, 3), QStringLiteral("Element1"));
  }
  // Group B chosen on the panel, and taken away again.
  for (const char* pattern : {"1P3W", "---"}) {
    SCOPED_TRACE(pattern);
    Choose(*wiring, CSettingWiring::kSigmaBPattern, QString::fromLatin1(pattern));
    // The same wiring is expected as for the edit in the tree, so both ways of entry must lead to
    // the same command state.
    EXPECT_EQ(Control(0).query(":INP:WIR?").trimmed(),
              QByteArray(pattern[0] == '-' ? "P1W3,P1W2,P1W2" : "P1W3,P1W3"));
    EXPECT_EQ(cell(4, 5), QString::fromLatin1(pattern));
    EXPECT_EQ(cell(1, 2), QStringLiteral("1P3W"));
  }
  // Group A typed into the tree.
  tree.Type(kSettingWiring, {1}, 2, 0, 0, QStringLiteral("---"));
  wiring->ApplyTreeEdit(0, 0, kSettingWiring, 2);
  // Group A already held 1P3W, so it is first taken away; typing the pattern again is then a real
  // change that has to reach the instrument.
  tree.Type(kSettingWiring, {1}, 2, 0, 0, QStringLiteral("1P3W"));
  wiring->ApplyTreeEdit(0, 0, kSettingWiring, 2);
  EXPECT_EQ(Control(0).query(":INP:WIR?").trimmed(), QByteArray("P1W3,P1W2,P1W2"));
  EXPECT_EQ(cell(1, 2), QStringLiteral("1P3W"));
  // Checked once at the end, this covers each step above: none of the choices or edits may raise a
  // box.
  EXPECT_TRUE(app.boxes.isEmpty());
}

}  // namespace

}  // namespace wiring_scaling_on_sim_test
