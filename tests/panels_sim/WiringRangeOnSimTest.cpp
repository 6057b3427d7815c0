/*
 * Checks that a wiring group made on the wiring panel carries over to the range panel, with a
 * simulator behind both. The fixture opens the range panel first and loads its branch of the
 * parameter tree, then the wiring panel, and the host callbacks let each be found by its key. The
 * test forms a group, steps the voltage range of its first element, and compares the single
 * command in the traffic log with the cells the tree shows for grouped and ungrouped elements.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <memory>

#include "SimRunWorld.h"
#include "base/AppServices.h"
#include "framework/UiConstants.h"
#include "framework/ui/Button.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/UiTestSupport.h"
#include "panels/range/CSettingRange.h"
#include "panels/settings/CSettingWiring.h"
#include "panels/kit/PanelKit.h"
#include "panels/base/SettingKey.h"
#include "panels/WiringScalingTestWorld.h"
#include "support/FakeParameterTree.h"

namespace wiring_range_on_sim_test {

namespace {

// A QX7306E with the external-sensor option and the modules 50, 50, 50, 5,
// 5, 5 (instrument 0) and a QX7304 (instrument 1), one strict simulator,
// connected through the program's registry; the wiring panel and the range
// panel it reloads, both on the setting page.
class WiringRangeOnSim : public SimRunWorld {
 protected:
  void SetUp() override {
    SimRunWorld::SetUp();
    // The path has to be known before Connect, which passes it to the simulator as the log to
    // write.
    traffic = QDir(testenv::makeDir(QStringLiteral("traffic"))).filePath(QStringLiteral("traffic.log"));
    RegisterParameterTreeView(&tree);
    RegisterSettingWiring();
    RegisterSettingRange();
    // The element index is static and would carry over from an earlier test, so each test starts
    // from the first element.
    CSettingRange::CurrentElementIndex = 0;
    app.CurrentMode = 1;
    page.Create(0, fw::RECT{0, 0, 420, 760}, nullptr, 0);
    page.ShowWindow(fw::SW_SHOW);
    panelkit::PanelHostCalls calls;
    calls.isAllTarget = [] { return false; };
    calls.placeOf = [](const CSettingBase*) { return 1; };
    // The panel pointers are read at call time. While Open has not yet made the wiring panel, a
    // lookup for it gives null.
    calls.panelOf = [this](int key, int place) -> CSettingBase* {
      if (place != 1) return nullptr;
      if (key == kSettingRange) return range.get();
      if (key == kSettingWiring) return wiring.get();
      return nullptr;
    };
    panelkit::SetPanelHostCalls(calls);
    AppServices::Get().SetActiveSettingTarget([] { return std::pair<int, int>(1, 1); });
  }
  void TearDown() override {
    // A test that stops early may leave either panel unopened, hence the null checks. The panels
    // go before the callbacks and the tree view are withdrawn.
    if (wiring) wiring->ClearInstance(1);
    if (range) range->ClearInstance(1);
    wiring.reset();
    range.reset();
    panelkit::SetPanelHostCalls({});
    AppServices::Get().SetActiveSettingTarget({});
    RegisterParameterTreeView(nullptr);
    SimRunWorld::TearDown();
  }

  // The commands in first are handed on unchanged to StartAndConnect, so a test can set up the
  // instrument's starting state.
  bool Connect(const QList<QByteArray>& first = {}) {
    modelKinds = {14, 7};
    return StartAndConnect({QStringLiteral("/EQ:QX7306E,QX7304"), QStringLiteral("/OPT:EX|\"\""),
                            QStringLiteral("/MODULES:50,50,50,5,5,5"), QStringLiteral("/STRICT"),
                            QStringLiteral("/PORT:0"), QStringLiteral("/LOG:") + traffic},
                           2, "100.0E-03", first);
  }
  // Both panels as the host makes them; the range panel builds its branch
  // of the tree.
  void Open() {
    range = std::make_unique<CSettingRange>();
    ASSERT_TRUE(range->Create(CSettingRange::kTemplateId, &page));
    // Set before the load starts; the pump then waits for it to return to 0, so the tree's cells
    // are filled before the wiring panel acts on them.
    PendingLoadCount() = 1;
    range->StartLoadData(1);
    ASSERT_TRUE(uitest::pumpUntil([] { return PendingLoadCount() == 0; }));
    wiring = std::make_unique<CSettingWiring>();
    ASSERT_TRUE(wiring->Create(CSettingWiring::kTemplateId, &page));
  }
  void Choose(CSettingBase& panel, int id, const QString& text) {
    auto& combo = *dynamic_cast<fw::ComboBox*>(panel.GetDlgItem(id));
    const int index = combo.FindStringExact(-1, text);
    // A missing entry ends this helper without a notice to the panel, but the calling test goes on
    // after the failure.
    ASSERT_GE(index, 0) << text.toStdString();
    combo.SetCurSel(index);
    panel.SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(id, fw::CBN_SELCHANGE), fw::LPARAM(combo.GetSafeHwnd()));
  }
  qint64 Mark() const { return QFile(traffic).size(); }
  // The settings (not queries) the instruments heard after `from` whose
  // command starts with `prefix`: "<instrument> <command>".
  QStringList Settings(qint64 from, const QString& prefix) {
    QFile f(traffic);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    f.seek(from);
    // The expression takes commands that begin with a colon and have a space after the header, so
    // common commands such as a reset are passed over. It can be static because the prefix is
    // compared separately, as plain text.
    static const QRegularExpression line(QStringLiteral("^\\S+ \\[(\\d+)\\] .*? > (:\\S+ .*)$"));
    QStringList out;
    for (const QByteArray& raw : f.readAll().split('\n')) {
      const QRegularExpressionMatch m = line.match(QString::fromUtf8(raw).trimmed());
      if (m.hasMatch() && m.captured(2).startsWith(prefix) && !m.captured(2).contains(QLatin1Char('?')))
        out << QString::number(m.captured(1).toInt() - 1) + QLatin1Char(' ') + m.captured(2);
    }
    return out;
  }
  // The voltage range cell (tree item 7) of an element of instrument 0.
  QString VoltageCell(int element) { return tree.Cell(kSettingRange, rangetree::PathOf(7), 7, 0, element); }

  wstest::TextApp app;
  FakeParameterTree tree;
  fw::Wnd page;
  std::unique_ptr<CSettingRange> range;
  std::unique_ptr<CSettingWiring> wiring;
  QString traffic;
};

TEST_F(WiringRangeOnSim, AfterAThreePhaseFourWireGroupARangeStepOnElementOneShowsOnTheGroupWithOneSet) {
  // Element 1 is given a range of 300, which leaves a lower one for the down button to step to.
  ASSERT_TRUE(Connect({":INP:VOLT:RANG:ELEM1 300"})) << sim.errors().toStdString();
  Open();
  qint64 mark = Mark();
  Choose(*wiring, CSettingWiring::kSigmaAPattern, QStringLiteral("3P4W"));
  // The pattern accounts for all six elements: P3W4 takes three and the three P1W2 one each, 3 + 1
  // + 1 + 1 = 6. The later checks need this group, so a mismatch ends the test.
  ASSERT_EQ(Settings(mark, QStringLiteral(":INP:WIR")),
            QStringList({QStringLiteral("0 :INP:WIR P3W4,P1W2,P1W2,P1W2")}));
  EXPECT_TRUE(app.boxes.isEmpty());

  // Both cells are read after the grouping and before the step, so that any difference comes from
  // the button alone.
  const QString before = VoltageCell(1), fourth = VoltageCell(4);
  mark = Mark();
  dynamic_cast<fw::Button*>(range->GetDlgItem(CSettingRange::kVoltageDown))->Click();
  const QStringList sets = Settings(mark, QStringLiteral(":INP:VOLT:RANG"));
  // One command for element 1 must serve the whole group; separate ones for elements 2 and 3 would
  // make the count 3.
  ASSERT_EQ(sets.size(), 1) << Settings(mark, QString()).join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(sets[0].startsWith(QStringLiteral("0 :INP:VOLT:RANG:ELEM1 "))) << sets[0].toStdString();
  const QString after = range->Record().VoltageRangeLabel;
  EXPECT_NE(after, before);
  // The group's elements follow the first one's range; the fourth element,
  // outside the group, keeps its own.
  EXPECT_EQ(VoltageCell(1), after);
  EXPECT_EQ(VoltageCell(2), after);
  EXPECT_EQ(VoltageCell(3), after);
  EXPECT_EQ(VoltageCell(4), fourth);
}

}  // namespace

}  // namespace wiring_range_on_sim_test
