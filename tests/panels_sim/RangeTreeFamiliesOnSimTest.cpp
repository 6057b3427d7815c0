// The range rows of the setting tree on a simulated instrument of each model
// family: the voltage and current range rows name the ranges the instrument
// answers, and a range changed from the panel or typed into the tree
// reaches the instrument and shows in the tree.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <map>
#include <memory>
#include <optional>

#include "SimRunWorld.h"
#include "base/AppServices.h"
#include "framework/UiConstants.h"
#include "framework/ui/Button.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/UiTestSupport.h"
#include "instrument/EquipmentFactory.h"
#include "instrument/ModelAbilities.h"
#include "panels/range/CSettingRange.h"
#include "panels/range/RangeTreeItemTable.h"
#include "panels/base/SettingKey.h"
#include "panels/kit/PanelKit.h"
#include "support/FakeApp.h"
#include "support/FakeParameterTree.h"
#include "support/SimProfileNeeds.h"

namespace range_tree_families_on_sim_test {

namespace {

using P = CSettingRange;
namespace rf = panel::range;

struct Family {
  const char* name;  // the simulator's profile, and the instance's name
  int kind;
  int element;  // the tree column of the ranges: the common one, or element 1
  const char* voltageQuery;
  const char* currentQuery;
  // The measuring-mode queries (voltage, current) of a family with the mode
  // choices; the QX410 family has one mode for both.
  const char* voltageModeQuery = nullptr;
  const char* currentModeQuery = nullptr;
};

void PrintTo(const Family& f, std::ostream* os) { *os << f.name; }

// The profiles the families' test folders put in the suite
// (tests/drivers/<folder>/<Folder>Profiles.cpp), in the simulator's order.
std::vector<Family> Families() {
  std::vector<Family> out;
  for (const simprofiles::Needs& n : simprofiles::TakenBy(&simprofiles::Needs::rangeTree)) {
    const simprofiles::Needs::RangeTree& r = n.rangeTree;
    out.push_back({n.profile, sim::FindProfile(n.profile)->kind, r.element, r.voltageQuery, r.currentQuery,
                   r.voltageModeQuery, r.currentModeQuery});
  }
  return out;
}

// The range a label names ("600V", "15 V", "200mA", "1.5 kV"), in volts or
// amperes; none for a text that names no range.
std::optional<double> RangeOfLabel(const QString& label) {
  static const QRegularExpression form(QStringLiteral("^\\s*(\\d+(?:\\.\\d*)?)\\s*([mk]?)[VA]\\s*$"));
  const QRegularExpressionMatch m = form.match(label);
  if (!m.hasMatch()) return std::nullopt;
  const double scale = m.captured(2) == QLatin1String("m") ? 1e-3 : m.captured(2) == QLatin1String("k") ? 1e3 : 1.0;
  return m.captured(1).toDouble() * scale;
}

class RangeTreeFamilies : public SimRunWorld, public ::testing::WithParamInterface<Family> {
 protected:
  void SetUp() override {
    SimRunWorld::SetUp();
    RegisterModelDrivers();
    panelkit::SetPanelHostCalls({[] { return false; }, {}, {}, {}});
    RegisterSettingRange();
    RegisterParameterTreeView(&tree);
    P::CurrentElementIndex = 0;
    app.CurrentMode = 1;
  }
  void TearDown() override {
    if (panel) panel->ClearInstance(1);
    panel.reset();
    RegisterParameterTreeView(nullptr);
    panelkit::SetPanelHostCalls({});
    AppServices::Get().SetActiveSettingTarget({});
    SimRunWorld::TearDown();
  }
  void Open(int element) {
    AppServices::Get().SetActiveSettingTarget([element] { return std::pair<int, int>(0, element); });
    page.Create(0, fw::RECT{0, 0, 420, 520}, nullptr, 0);
    panel = std::make_unique<P>();
    ASSERT_TRUE(panel->Create(P::kTemplateId, &page));
    PendingLoadCount() = 1;
    panel->StartLoadData(1);
    ASSERT_TRUE(uitest::pumpUntil([] { return PendingLoadCount() == 0; }));
  }
  QString Cell(int item) { return tree.Cell(kSettingRange, rangetree::PathOf(item), item, 0, GetParam().element); }
  double Instrument(const char* query) { return Control(0).query(query).trimmed().toDouble(); }
  // The tree's range row names the instrument's range.
  void ExpectShown(int item, const char* query) {
    const QString shown = Cell(item);
    const std::optional<double> range = RangeOfLabel(shown);
    ASSERT_TRUE(range) << "item " << item << ": \"" << shown.toStdString() << "\"";
    EXPECT_DOUBLE_EQ(*range, Instrument(query)) << "item " << item << ": \"" << shown.toStdString() << "\"";
  }

  FakeApp app;
  FakeParameterTree tree;
  fw::Wnd page;
  std::unique_ptr<P> panel;
};

constexpr int kVoltageItem = 7, kCurrentItem = 4;

TEST_P(RangeTreeFamilies, RangeRowsNameTheInstrumentsRangesAndChangesReachIt) {
  const Family& f = GetParam();
  modelKind = f.kind;
  ASSERT_TRUE(
      StartAndConnect({QStringLiteral("/EQ:") + QLatin1String(f.name), QStringLiteral("/PORT:0")}, 1, "500.0E-03"))
      << sim.errors().toStdString();
  Open(f.element);
  ExpectShown(kVoltageItem, f.voltageQuery);
  ExpectShown(kCurrentItem, f.currentQuery);

  // One step from the panel, away from the end the instrument is at.
  const std::vector<RangeEntry> rows = panel->Record().VoltageRows;
  ASSERT_GE(rows.size(), 2u);
  const double before = Instrument(f.voltageQuery);
  const bool atTop = RangeOfLabel(rows.back().label) == before;
  dynamic_cast<fw::Button*>(panel->GetDlgItem(atTop ? P::kVoltageDown : P::kVoltageUp))->Click();
  const double stepped = Instrument(f.voltageQuery);
  EXPECT_TRUE(atTop ? stepped < before : stepped > before) << before << " -> " << stepped;
  ExpectShown(kVoltageItem, f.voltageQuery);

  // The range at the other end typed into the tree.
  const QString typed = (atTop ? rows.front() : rows.back()).label;
  tree.Type(kSettingRange, rangetree::PathOf(kVoltageItem), kVoltageItem, 0, f.element, typed);
  panel->ApplyTreeEdit(0, f.element, kSettingRange, kVoltageItem);
  EXPECT_EQ(RangeOfLabel(typed), Instrument(f.voltageQuery)) << typed.toStdString();
  EXPECT_EQ(Cell(kVoltageItem), typed);
}

// The tree's first build and a re-read without any change give every row
// the same text (a row a model lacks stays "---").
TEST_P(RangeTreeFamilies, ARereadWithoutAChangeLeavesEveryRowAsItWas) {
  const Family& f = GetParam();
  modelKind = f.kind;
  ASSERT_TRUE(
      StartAndConnect({QStringLiteral("/EQ:") + QLatin1String(f.name), QStringLiteral("/PORT:0")}, 1, "500.0E-03"))
      << sim.errors().toStdString();
  Open(f.element);
  const auto cells = [&] {
    std::map<std::pair<int, int>, QString> out;
    for (const rangetree::TreeRow& row : rangetree::Rows())
      for (int element : {0, 1})
        if (row.itemId != 0)
          out[{row.itemId, element}] = tree.Cell(kSettingRange, rangetree::PathOf(row.itemId), row.itemId, 0, element);
    return out;
  };
  const auto built = cells();
  panel->SyncReLoadData(0, f.element, {}, 0, 0);
  const auto reread = cells();
  for (const auto& [key, text] : built)
    EXPECT_EQ(reread.at(key), text) << "item " << key.first << ", element " << key.second;
}

// A measuring mode chosen in the panel's mode list or typed into the tree's
// mode row reaches the instrument, and both show what it holds; a family
// without modes shows neither.
TEST_P(RangeTreeFamilies, MeasuringModesChosenInThePanelOrTheTreeReachTheInstrument) {
  const Family& f = GetParam();
  modelKind = f.kind;
  ASSERT_TRUE(
      StartAndConnect({QStringLiteral("/EQ:") + QLatin1String(f.name), QStringLiteral("/PORT:0")}, 1, "500.0E-03"))
      << sim.errors().toStdString();
  Control(0).send(":SIM:STR ON");
  Open(f.element);
  page.ShowWindow(fw::SW_SHOW);
  const bool modes = f.voltageModeQuery != nullptr;
  for (int id : {P::kVoltageMode, P::kCurrentMode}) EXPECT_EQ(panel->GetDlgItem(id)->IsWindowVisible(), modes);
  if (!modes) return;
  const struct {
    int combo, item;
    const char* query;
  } modeRows[] = {{P::kVoltageMode, rf::VoltageMode, f.voltageModeQuery},
                  {P::kCurrentMode, rf::CurrentMode, f.currentModeQuery}};
  for (const auto& m : modeRows) {
    SCOPED_TRACE(m.item);
    auto& combo = *dynamic_cast<fw::ComboBox*>(panel->GetDlgItem(m.combo));
    ASSERT_GE(combo.GetCount(), 3);
    // The second choice (the mean) from the panel's list.
    combo.SetCurSel(1);
    panel->SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(m.combo, fw::CBN_SELCHANGE), fw::LPARAM(combo.GetSafeHwnd()));
    const QString mean = combo.GetLBText(1);
    EXPECT_TRUE(mean.startsWith(Control(0).query(m.query).trimmed())) << mean.toStdString();
    EXPECT_EQ(combo.GetCurSel(), 1);
    EXPECT_EQ(Cell(m.item), mean);
    // "DC" typed into the tree.
    tree.Type(kSettingRange, rangetree::PathOf(m.item), m.item, 0, f.element, QStringLiteral("DC"));
    panel->ApplyTreeEdit(0, f.element, kSettingRange, m.item);
    EXPECT_EQ(Control(0).query(m.query).trimmed(), "DC");
    EXPECT_EQ(Cell(m.item), "DC");
    EXPECT_EQ(combo.GetLBText(combo.GetCurSel()), "DC");
  }
  EXPECT_TRUE(sim.errors().isEmpty()) << sim.errors().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Families, RangeTreeFamilies, ::testing::ValuesIn(Families()),
                         [](const ::testing::TestParamInfo<Family>& info) { return std::string(info.param.name); });

// Every registered family is in the suite, or its test folder says why not.
TEST(RangeTreeFamiliesProfiles, CoverEveryFamily) {
  EXPECT_EQ(simprofiles::Stale(), std::vector<std::string>{});
  EXPECT_EQ(simprofiles::Uncovered(
                &simprofiles::Needs::rangeTree, HasModelAbilities,
                {familycoverage::kPowerScopeAsBase}),
            std::vector<std::string>{});
}

}  // namespace

}  // namespace range_tree_families_on_sim_test
