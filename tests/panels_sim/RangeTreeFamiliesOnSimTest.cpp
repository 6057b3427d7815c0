// The range rows of the setting tree on a simulated instrument of each model
// family: the voltage and current range rows name the ranges the instrument
// answers, and a range changed from the panel or typed into the tree
// reaches the instrument and shows in the tree.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "SimRunWorld.h"
#include "base/AppServices.h"
#include "framework/UiConstants.h"
#include "framework/ui/Button.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/UiTestSupport.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentFactory.h"
#include "instrument/ModelAbilities.h"
#include "panels/host/PanelTemplates.h"
#include "panels/filter/CSettingFilter.h"
#include "panels/motor/CSettingMotor.h"
#include "panels/motor/MotorParamText.h"
#include "panels/range/CSettingRange.h"
#include "panels/settings/CSettingHarmonics.h"
#include "panels/settings/CSettingIntegration.h"
#include "panels/settings/CSettingScaling.h"
#include "panels/settings/CSettingSyncSrc.h"
#include "panels/settings/CSettingUpdateRate.h"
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

// ---- Instruments of several families in one tree ----

// What the test knows of a family: whether its ranges are in the common
// column (else each element's in its own), how the instrument answers an
// element's enabled ranges ("%1": the element; null: a model without range
// configuration) and whether an element has a current range list of its own.
struct Member {
  const char* profile;
  bool common;
  const char* voltageConf;
  const char* currentConf;
  bool currentPerElement;
  // Sent before the connection: leaves some ranges disabled.
  const char* disable;
  // The update rate's command header.
  const char* rate = ":RATE";
};
const Member kMembers[] = {
    {"QX7300", false, ":INP:VOLT:CONF:ELEM%1?", ":INP:CURR:CONF:ELEM%1?", true, ":INP:VOLT:CONF:ELEM1 1000,300,30,3"},
    {"QX410", true, ":INP:VOLT:CONF?", ":INP:CURR:CONF?", false, ":INP:VOLT:CONF 600,60,15"},
    {"QX8500", false, nullptr, nullptr, true, nullptr},
    {"QX600", false, nullptr, nullptr, true, nullptr},
    {"QX9600", false, ":INP:VOLT:CONF:ELEM%1?", ":INP:CURR:CONF:ELEM%1?", true, ":INP:CURR:CONF:ELEM2 5,500E-3",
     ":UPD:RATE"},
};
const Member& MemberOf(const QString& profile) {
  for (const Member& m : kMembers)
    if (profile == QLatin1String(m.profile)) return m;
  ADD_FAILURE() << profile.toStdString();
  return kMembers[0];
}

// The ranges an instrument answers as enabled ("ALL" or a list of values).
std::optional<std::vector<double>> EnabledRanges(const QByteArray& reply) {
  const QByteArray r = reply.trimmed();
  if (r.toUpper() == "ALL") return std::nullopt;
  std::vector<double> out;
  for (const QByteArray& v : r.split(',')) out.push_back(v.trimmed().toDouble());
  return out;
}
bool SameRange(double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(std::fabs(a), std::fabs(b)); }

class SeveralFamiliesTree : public SimRunWorld, public ::testing::WithParamInterface<const char*> {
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

  FakeApp app;
  FakeParameterTree tree;
  fw::Wnd page;
  std::unique_ptr<P> panel;
};

// Every instrument's column shows its own ranges: a mark on exactly the rows
// that name a range of its list (ticked where the instrument holds the range
// enabled), nothing on the rows of ranges it does not have, and the range
// it is on in its range row; a model without range configuration marks no
// row.
TEST_P(SeveralFamiliesTree, EachInstrumentsColumnShowsItsOwnRanges) {
  const QStringList profiles = QString::fromLatin1(GetParam()).split(u',');
  std::vector<const Member*> members;
  for (const QString& p : profiles) {
    members.push_back(&MemberOf(p));
    modelKinds.push_back(sim::FindProfile(p.toLatin1())->kind);
  }
  for (const Member* m : members) before.push_back(m->disable ? QList<QByteArray>{m->disable} : QList<QByteArray>{});
  ASSERT_TRUE(StartAndConnect({QStringLiteral("/EQ:") + QLatin1String(GetParam()), QStringLiteral("/PORT:0")},
                              int(members.size()), "500.0E-03"))
      << sim.errors().toStdString();
  AppServices::Get().SetActiveSettingTarget([] { return std::pair<int, int>(0, 1); });
  page.Create(0, fw::RECT{0, 0, 420, 520}, nullptr, 0);
  panel = std::make_unique<P>();
  ASSERT_TRUE(panel->Create(P::kTemplateId, &page));
  PendingLoadCount() = 1;
  panel->StartLoadData(1);
  ASSERT_TRUE(uitest::pumpUntil([] { return PendingLoadCount() == 0; }));

  // The range rows of the tree: every id a block's row may have.
  std::vector<int> rangeRows;
  for (int item = 1; item < 180; ++item) {
    const rangetree::Block block = rangetree::BlockOf(item);
    if (block != rangetree::Block::None && !rangetree::IsJumpRow(item) &&
        tree.HasRow(kSettingRange, rangetree::PathOf(item), item))
      rangeRows.push_back(item);
  }
  ASSERT_FALSE(rangeRows.empty());
  const QString ticked(QChar(0x11)), unticked(QChar(0x12));
  const auto isMark = [&](const QString& text) { return text == ticked || text == unticked; };

  for (std::size_t i = 0; i < members.size(); ++i) {
    const Member& m = *members[i];
    const int eq = int(i);
    SCOPED_TRACE(QStringLiteral("QX%1 (%2)").arg(eq + 1).arg(profiles[eq]).toStdString());
    CEquipment* model = cfg.GetEquipmentModel(eq);
    ASSERT_NE(model, nullptr);
    const int elements = model->GetElementNum(false);

    // Each column of the instrument's ranges (the common one, or every
    // element's) against the element's ranges: voltage and current.
    for (int column = 0; column <= elements; ++column) {
      SCOPED_TRACE("column of element " + std::to_string(column));
      const bool ranges = m.voltageConf && (m.common ? column == 0 : column >= 1);
      struct Kind {
        const char* name;
        bool voltage;
        std::vector<RangeEntry> rows;
        const char* conf;
      };
      std::vector<RangeEntry> voltage, current;
      std::vector<int> indexes;
      model->GetVoltageRangeList(voltage, indexes);
      indexes.clear();
      if (!m.currentPerElement)
        model->GetCurrentRangeList(current, indexes, false);
      else if (column >= 1)
        model->GetElementCurrentRangeList(column - 1, current, indexes, false);
      const Kind kinds[] = {{"voltage", true, voltage, m.voltageConf}, {"current", false, current, m.currentConf}};
      for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        const std::optional<std::vector<double>> enabled =
            ranges ? EnabledRanges(Control(eq).query(QString::fromLatin1(k.conf).arg(column).toLatin1()))
                   : std::optional<std::vector<double>>{};
        std::set<double> marked;
        for (int item : rangeRows) {
          const rangetree::Block block = rangetree::BlockOf(item);
          if (k.voltage != (block == rangetree::Block::Voltage) || block == rangetree::Block::External) continue;
          const QString label = tree.Label(kSettingRange, rangetree::PathOf(item), item);
          const QString cell = tree.Cell(kSettingRange, rangetree::PathOf(item), item, eq, column);
          const std::string where = "row " + std::to_string(item) + " \"" + label.toStdString() + "\"";
          if (!ranges) {
            // No range of this column: nothing to tick.
            EXPECT_FALSE(isMark(cell)) << where;
            continue;
          }
          if (!isMark(cell)) {
            EXPECT_TRUE(cell.isEmpty() || cell == QLatin1String("---")) << where << ": \"" << cell.toStdString() << "\"";
            continue;
          }
          const std::optional<double> range = RangeOfLabel(label);
          ASSERT_TRUE(range) << where;
          const bool own = std::any_of(k.rows.begin(), k.rows.end(), [&](const RangeEntry& r) {
            return RangeOfLabel(r.label) && SameRange(*RangeOfLabel(r.label), *range);
          });
          EXPECT_TRUE(own) << where << ": a range the instrument does not have is marked";
          const bool on = !enabled || std::any_of(enabled->begin(), enabled->end(),
                                                  [&](double v) { return SameRange(v, *range); });
          EXPECT_EQ(cell == ticked, on) << where;
          marked.insert(*range);
        }
        if (!ranges || (!k.voltage && marked.empty())) continue;  // an input whose block shows "---"
        // Every range of the element has its row.
        for (const RangeEntry& r : k.rows) {
          const std::optional<double> range = RangeOfLabel(r.label);
          ASSERT_TRUE(range) << r.label.toStdString();
          EXPECT_EQ(std::count_if(marked.begin(), marked.end(), [&](double v) { return SameRange(v, *range); }), 1)
              << "no row marks " << r.label.toStdString();
        }
      }
    }

    // The range it is on, in its range rows.
    const Family* f = nullptr;
    static const std::vector<Family> families = Families();
    for (const Family& candidate : families)
      if (profiles[eq] == QLatin1String(candidate.name)) f = &candidate;
    ASSERT_NE(f, nullptr);
    for (auto [item, query] : {std::pair{kVoltageItem, f->voltageQuery}, {kCurrentItem, f->currentQuery}}) {
      const QString shown = tree.Cell(kSettingRange, rangetree::PathOf(item), item, eq, f->element);
      const std::optional<double> range = RangeOfLabel(shown);
      ASSERT_TRUE(range) << "item " << item << ": \"" << shown.toStdString() << "\"";
      EXPECT_DOUBLE_EQ(*range, Control(eq).query(query).trimmed().toDouble()) << "item " << item;
    }
  }
  EXPECT_TRUE(sim.errors().isEmpty()) << sim.errors().toStdString();
}

// ---- The other groups' rows with instruments of several families ----

// A group's branch as the tree shows it: per row (path, item id) the cells
// of every instrument's columns, "QX<n>/<element>=<text>".
using Branch = std::map<std::pair<ParameterTree::Path, int>, QStringList>;

template <class Panel>
Branch BuildBranch(fw::Wnd& page, const FakeParameterTree& tree, CConfigData& cfg, int count) {
  Panel panel;
  EXPECT_TRUE(panel.Create(Panel::kTemplateId, &page));
  PendingLoadCount() = 1;
  panel.StartLoadData(1);
  EXPECT_TRUE(uitest::pumpUntil([] { return PendingLoadCount() == 0; }));
  const int key = panel.GetSettingKey();
  Branch out;
  for (const auto& row : tree.Rows(key)) {
    if (tree.Columns(key, row.first, row.second).isEmpty()) continue;  // a heading
    QStringList& cells = out[row];
    for (int eq = 0; eq < count; ++eq)
      for (int element = 0; element <= cfg.GetEquipmentModel(eq)->GetElementNum(false); ++element)
        cells << QStringLiteral("QX%1/%2=%3").arg(eq + 1).arg(element).arg(tree.Cell(key, row.first, row.second, eq, element));
  }
  panel.ClearInstance(1);
  return out;
}

std::string Describe(const Branch& branch) {
  std::string text;
  for (const auto& [row, cells] : branch) text += std::to_string(row.second) + ": " + cells.join(u' ').toStdString() + "\n";
  return text;
}

// The filter and motor rows an instrument's column shows: for each row of
// the branch, the text of the value the instrument holds (the filters per
// element, read from the instrument now), empty where its own branch lacks
// the row (the advanced filter settings of a model without them, the
// linear scaling and electrical angle while the instrument has them off).
std::optional<QString> FilterCell(CEquipment& model, int kind, int item, int element) {
  constexpr int kBuiltColumns = 7;
  if (element > kBuiltColumns) return QString();
  const bool own = item == 1 || item == 2 || AbilitiesOf(kind).filter.details;
  FilterParam r;
  r.Mask = -1;
  if (model.GetFilterParam(&r, element, 0, 0) != 0) return std::nullopt;
  QString text;
  if (own) CSettingFilter::GetFieldValueText(kind, item, r, element, text);
  return text;
}
std::optional<QString> MotorCell(CEquipment& model, int, int item, int element) {
  MotorParam r;
  r.Mask = MotorParam::kAll;
  if (model.GetMotorParam(&r, 0, 0, 0) != 0) return std::nullopt;
  const bool eangle = item == 17 || item == 18 || item == 19 || item == 22;
  const bool own = (!motorfield::IsLinear(item) || r.LinearScaleEnable == 1) && (!eangle || r.EAngleEnable == 1);
  QString text;
  if (element == 0 && own) CSettingMotor::GetItemValueText(item, r, 0, text);
  return text;
}

// The update rate, scaling, sync source, harmonics, integration, filter
// and motor groups hold the rows of every instrument, each column showing
// its own instrument's rows and values: the branch and every cell are the
// same whichever instrument is the panel's target, each instrument's update
// rate cell reads the rate the instrument holds, each filter and motor cell
// reads what its instrument holds, and every row of the other groups has a
// value in some instrument's column.
TEST_P(SeveralFamiliesTree, EveryGroupShowsEachInstrumentsOwnRowsWhicheverIsTheTarget) {
  const QStringList profiles = QString::fromLatin1(GetParam()).split(u',');
  for (const QString& p : profiles) modelKinds.push_back(sim::FindProfile(p.toLatin1())->kind);
  const int count = int(profiles.size());
  // The second instrument updates at a rate of its own.
  const auto rateOf = [&](int eq) { return QByteArray(MemberOf(profiles[eq]).rate); };
  before = {{}, {rateOf(1) + " 1.0E+00"}};
  ASSERT_TRUE(StartAndConnect({QStringLiteral("/EQ:") + QLatin1String(GetParam()), QStringLiteral("/PORT:0")}, count,
                              "500.0E-03"))
      << sim.errors().toStdString();
  page.Create(0, fw::RECT{0, 0, 420, 700}, nullptr, 0);
  RegisterPanelDialogTemplates();

  struct Group {
    const char* name;
    std::function<Branch(const FakeParameterTree&)> build;
    // The text an instrument's cell shows (null: not judged cell by cell).
    std::optional<QString> (*cell)(CEquipment&, int kind, int item, int element) = nullptr;
  };
  const Group groups[] = {
      {"update rate", [&](const FakeParameterTree& t) { return BuildBranch<CSettingUpdateRate>(page, t, cfg, count); }},
      {"scaling", [&](const FakeParameterTree& t) { return BuildBranch<CSettingScaling>(page, t, cfg, count); }},
      {"sync source", [&](const FakeParameterTree& t) { return BuildBranch<CSettingSyncSrc>(page, t, cfg, count); }},
      {"harmonics", [&](const FakeParameterTree& t) { return BuildBranch<CSettingHarmonics>(page, t, cfg, count); }},
      {"integration", [&](const FakeParameterTree& t) { return BuildBranch<CSettingIntegration>(page, t, cfg, count); }},
      {"filter", [&](const FakeParameterTree& t) { return BuildBranch<CSettingFilter>(page, t, cfg, count); },
       FilterCell},
      {"motor", [&](const FakeParameterTree& t) { return BuildBranch<CSettingMotor>(page, t, cfg, count); }, MotorCell},
  };
  for (const Group& g : groups) {
    SCOPED_TRACE(g.name);
    std::vector<Branch> byTarget;
    for (int target = 0; target < count; ++target) {
      FakeParameterTree fresh;
      RegisterParameterTreeView(&fresh);
      AppServices::Get().SetActiveSettingTarget([target] { return std::pair<int, int>(target + 1, 1); });
      byTarget.push_back(g.build(fresh));
      RegisterParameterTreeView(&tree);
    }
    ASSERT_FALSE(byTarget[0].empty());
    for (int target = 1; target < count; ++target)
      EXPECT_TRUE(byTarget[std::size_t(target)] == byTarget[0])
          << "target QX" << target + 1 << ":\n" << Describe(byTarget[std::size_t(target)]) << "target QX1:\n"
          << Describe(byTarget[0]);
    if (g.name == std::string_view("update rate")) {
      // Each instrument's rate cell ("500ms", "1s") reads the rate it holds.
      static const QRegularExpression rate(QStringLiteral("^QX(\\d)/0=([0-9.]+)\\s*(ms|s)$"));
      int read = 0;
      for (const QString& cell : byTarget[0][{{}, 1}]) {
        const QRegularExpressionMatch m = rate.match(cell);
        if (!m.hasMatch()) continue;
        const int eq = m.captured(1).toInt() - 1;
        const double seconds = m.captured(2).toDouble() * (m.captured(3) == u"ms" ? 1e-3 : 1.0);
        EXPECT_DOUBLE_EQ(seconds, Control(eq).query(rateOf(eq) + '?').trimmed().toDouble()) << cell.toStdString();
        ++read;
      }
      EXPECT_EQ(read, count) << "every instrument's rate: " << byTarget[0][{{}, 1}].join(u' ').toStdString();
    }
    if (!g.cell) {
      for (const auto& [row, cells] : byTarget[0])
        EXPECT_TRUE(std::any_of(cells.begin(), cells.end(), [](const QString& c) { return !c.endsWith(u'='); }))
            << "row " << row.second << " has no instrument's value";
      continue;
    }
    // Every cell of every instrument's column (a row over others may be
    // empty in all), and every row an instrument has a value in stands in
    // the branch.
    std::set<int> items;
    for (const auto& entry : byTarget[0]) items.insert(entry.first.second);
    for (int eq = 0; eq < count; ++eq) {
      CEquipment* model = cfg.GetEquipmentModel(eq);
      ASSERT_NE(model, nullptr);
      for (int item = 1; item <= 63; ++item)
        for (int element = 0; element <= model->GetElementNum(false); ++element) {
          const std::optional<QString> expected = g.cell(*model, modelKinds[std::size_t(eq)], item, element);
          if (!expected) continue;
          const QString where = QStringLiteral("QX%1/%2").arg(eq + 1).arg(element);
          if (!items.count(item)) {
            EXPECT_TRUE(expected->isEmpty()) << "row " << item << " missing, " << where.toStdString() << " holds \""
                                             << expected->toStdString() << '"';
            continue;
          }
          const auto it = std::find_if(byTarget[0].begin(), byTarget[0].end(),
                                       [&](const auto& entry) { return entry.first.second == item; });
          const QString prefix = where + u'=';
          const QStringList& cells = it->second;
          const auto shown =
              std::find_if(cells.begin(), cells.end(), [&](const QString& c) { return c.startsWith(prefix); });
          ASSERT_NE(shown, cells.end()) << where.toStdString();
          EXPECT_EQ(shown->mid(prefix.size()).toStdString(), expected->toStdString())
              << "row " << item << ", " << where.toStdString();
        }
    }
  }
  EXPECT_TRUE(sim.errors().isEmpty()) << sim.errors().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Mixed, SeveralFamiliesTree,
                         ::testing::Values("QX7300,QX410,QX8500,QX600", "QX7300,QX9600"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return QString::fromLatin1(info.param).remove(u',').toStdString();
                         });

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
