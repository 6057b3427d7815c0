// Every model family in the whole program's window, as an operator drives
// it: QXSim serves one profile on a free port, the connect pane's online
// button connects it, the measure step runs every view the family offers
// and each view must show the simulator's values and follow its updates;
// the setting step's tree must show what the instrument answers and take
// changes from the panels and from the tree; a settings file saved, a
// setting changed and the file loaded must give the instrument the file's
// value and leave the tree whole. One instance per profile
// (--gtest_filter='*FamilyRoad*QX600*'). With PE_FAMILY_SHOTS naming a
// folder, a picture of the main window is saved there in the measure and
// in the setting step.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "FamilyWindow.h"
#include "SimHarness.h"
#include "StartupTestSupport.h"
#include "base/AppState.h"
#include "brimlink/brimlink.h"
#include "core/CConfigData.h"
#include "core/SettingsFile.h"
#include "framework/ui/Button.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/Frames.h"
#include "framework/ui/ListCtrl.h"
#include "instrument/CEquipment.h"
#include "measurement/MeasureViewSlots.h"
#include "panels/host/CDetailParameterMain.h"
#include "panels/tree/CParameterTreeView.h"
#include "panels/filter/CSettingFilter.h"
#include "panels/range/CSettingRange.h"
#include "panels/settings/CSettingUpdateRate.h"
#include "panels/base/SettingKey.h"
#include "panes/CAssistantConnect.h"
#include "panes/CAssistantFile.h"
#include "shell/CMainFrame.h"
#include "shell/CModeToolBar.h"
#include "support/FamilyCoverage.h"
#include "support/SimProcess.h"
#include "support/SimProfileNeeds.h"
#include "views/CAssistantMeasureBar.h"
#include "views/CAssistantMeasureNumeric.h"
#include "views/CAssistantMeasureNumericMatrix.h"
#include "views/CAssistantMeasureTrend.h"
#include "views/CAssistantMeasureVector.h"
#include "views/CAssistantMeasureWave.h"
#include "views/CGraphWindow.h"
#include "views/NumericListPane.h"

namespace family_road_test_names {

using namespace startuptest;
using familytest::EmptyGroups;
using familytest::TreeFilled;
using familytest::IdentifyAsTheSearchDoes;

namespace {

constexpr int kOnline = 1023;  // the connect pane's online button
const QString kNoValue = QStringLiteral("---------");
// The instrument's "no data" value (9.91E+37) and above.
constexpr double kNoData = 9.9e37;

// A profile and its command set's spelling (the QX110 and QX130 have their
// own: ":CONF:VOLT:RANG", ":SAMP:RATE 1.00E+00S").
using Profile = simprofiles::Needs;

// A shown value text as a number: "100.93", "-1.2345k", "12.5 m"; nullopt
// for "---------", an over-range mark or an empty cell.
std::optional<double> ShownNumber(const QString& text) {
  static const QRegularExpression number(
      QStringLiteral("^\\s*([-+]?\\d+(?:\\.\\d*)?(?:[eE][-+]?\\d+)?)\\s*([pnumkMGT]?)"));
  const QRegularExpressionMatch m = number.match(text);
  if (!m.hasMatch()) return std::nullopt;
  double v = m.captured(1).toDouble();
  static const std::map<QString, double> prefixes = {{"p", 1e-12}, {"n", 1e-9}, {"u", 1e-6}, {"m", 1e-3},
                                                     {"k", 1e3},   {"M", 1e6},  {"G", 1e9},  {"T", 1e12}};
  if (!m.captured(2).isEmpty()) v *= prefixes.at(m.captured(2));
  return v;
}

// Whether a shown text stands for the served value within the text's own
// rounding (the digits it shows).
bool ShowsValue(const QString& text, double served) {
  const std::optional<double> shown = ShownNumber(text);
  if (!shown) return false;
  if (std::isnan(served)) return false;
  // One unit of the last digit shown (with its prefix), or a thousandth.
  static const QRegularExpression form(QStringLiteral("^\\s*[-+]?\\d+(?:\\.(\\d*))?\\s*([pnumkMGT]?)"));
  const QRegularExpressionMatch m = form.match(text);
  static const std::map<QString, double> prefixes = {{"", 1.0},  {"p", 1e-12}, {"n", 1e-9}, {"u", 1e-6}, {"m", 1e-3},
                                                     {"k", 1e3}, {"M", 1e6},   {"G", 1e9},  {"T", 1e12}};
  const double unit = std::pow(10.0, -double(m.captured(1).size())) * prefixes.at(m.captured(2));
  return std::fabs(*shown - served) <= std::max(unit, std::fabs(served) * 1e-3);
}

// A reply of ":NUM:NORM:VAL?" or ":NUM:LIST:VAL?" in text form; NaN where
// there is no number.
std::vector<double> ParseValues(const QByteArray& reply) {
  std::vector<double> out;
  for (const QByteArray& v : reply.split(',')) {
    bool ok = false;
    const double d = v.trimmed().toDouble(&ok);
    out.push_back(ok ? d : std::nan(""));
  }
  return out;
}

class FamilyRoad : public testing::TestWithParam<Profile> {
 protected:
  void TearDown() override {
    if (frame_ && AppState::Get().MeasureState.load() != 0) {
      frame_->OnMeasureStop();
      pumpUntil([] { return AppState::Get().MeasureState.load() == 0; }, 30000);
    }
    MeasureViewSlots::Get().Clear();
    CAssistantConnect::NewConnectionRows.clear();
    if (w_) w_->Exit();
    w_.reset();
    ClearModelDrivers();
  }

  // The profile served on a free port, found as the program's search finds
  // a simulated instrument (its identification names the kind and the
  // model), and the program started with that row in the connect pane's
  // list.
  void Start() {
    ASSERT_TRUE(sim_.start({QStringLiteral("/EQ:") + QLatin1String(GetParam().profile), QStringLiteral("/PORT:0")}))
        << sim_.errors().toStdString();
    ASSERT_TRUE(control_.connectAndLogin(quint16(sim_.simPort(0))));
    control_.send(":COMM:HEAD OFF");
    // A wave time base whose record holds several periods of the 50 Hz
    // signal, so the trace reaches its peaks (the families with a wave view).
    if (GetParam().waveTimeBase) control_.send(GetParam().waveTimeBase);
    QString display;
    const int kind = IdentifyAsTheSearchDoes(sim_.simPort(0), display);
    ASSERT_GE(kind, 0) << "the program does not identify the simulated " << GetParam().profile;
    ConnectionSetting row;
    row.Enable = true;
    row.ModelKind = kind;
    row.WireKind = 1;
    row.IP = 0x7F000001;
    row.SimPort = sim_.simPort(0);
    row.Serial = QStringLiteral("Simulator");
    row.Model = display;
    CAssistantConnect::NewConnectionRows = {row};
    ClearModelDrivers();
    RegisterModelDrivers();
    w_ = std::make_unique<WindowedApp>();
    w_->app.ConnectInterface = 1;
    ASSERT_TRUE(w_->Start());
    frame_ = dynamic_cast<CMainFrame*>(w_->app.GetMainFrame());
    ASSERT_NE(frame_, nullptr);
    frame_->GetWidget()->resize(1280, 900);
    deliverPosted();
  }
  void Connect() {
    auto* pane = dynamic_cast<CAssistantConnect*>(w_->app.GetModeView(AppModeConnect, 0));
    ASSERT_NE(pane, nullptr);
    auto* online = dynamic_cast<fw::Button*>(pane->GetDlgItem(kOnline));
    ASSERT_NE(online, nullptr);
    online->Click();
    ASSERT_TRUE(pumpUntil([&] { return !pane->Busy(); }, 90000));
    ASSERT_TRUE(pane->Online());
    ASSERT_EQ(w_->app.ConfigData.GetEquipmentCount(), 1);
  }
  // A step of the assistant, clicked once the idle pass has enabled it.
  void Step(fw::UINT step) {
    static const std::map<fw::UINT, int> modes = {{CMainFrame::kStepConnect, AppModeConnect},
                                                  {CMainFrame::kStepSetting, AppModeSetting},
                                                  {CMainFrame::kStepMeasure, AppModeMeasure},
                                                  {CMainFrame::kStepFile, AppModeFile}};
    const int mode = modes.at(step);
    ASSERT_TRUE(pumpUntil([&] { return frame_->Assistant().EnabledSteps() & (1 << mode); }, 10000))
        << "step " << step << " stays disabled";
    ASSERT_TRUE(frame_->Assistant().PressControl(step)) << step;
    deliverPosted();
  }
  int Mode() const { return w_->app.CurrentMode; }
  void Toolbar(fw::UINT id) {
    CMeasureToolBar* bar = frame_->MeasureToolBar(0);
    ASSERT_NE(bar, nullptr);
    ASSERT_GE(bar->CommandToIndex(id), 0) << id;
    ASSERT_TRUE(pumpUntil([&] { return bar->IsButtonEnabled(id); }, 10000)) << id;
    bar->PressButton(id);
    deliverPosted();
  }
  static int State() { return AppState::Get().MeasureState.load(); }
  int Updates() { return control_.query(":SIM:UPD:COUN?").toInt(); }
  QByteArray Rate() const { return GetParam().rate; }
  // The instrument's answer to a query; empty when it has none (a query it
  // does not know answers nothing, so "*OPC?" closes every question).
  QByteArray Ask(const QByteArray& query) {
    const QByteArray reply = control_.query(query + ";*OPC?").trimmed();
    return reply.endsWith(";1") ? reply.chopped(2).trimmed() : QByteArray();
  }
  // The main window's picture into PE_FAMILY_SHOTS, when it is set.
  void Shot(const char* step) {
    const char* folder = std::getenv("PE_FAMILY_SHOTS");
    if (!folder || !*folder) return;
    deliverPosted();
    QDir().mkpath(QString::fromLocal8Bit(folder));
    const QString file =
        QDir(QString::fromLocal8Bit(folder))
            .filePath(QStringLiteral("%1-%2.png").arg(QLatin1String(GetParam().profile), QLatin1String(step)));
    EXPECT_TRUE(frame_->GetWidget()->grab().save(file)) << file.toStdString();
  }
  // The road's steps; a fatal failure ends its step only.
  void MeasureStep();
  void SettingStep();
  void FileStep();
  CEquipment* Model() {
    EquipmentEntry entry;
    return w_->app.ConfigData.GetEquipmentEntry(0, entry) ? entry.Equipment : nullptr;
  }
  CParameterTreeView* Tree() { return dynamic_cast<CParameterTreeView*>(w_->app.GetModeView(AppModeSetting, 0)); }
  // The values the instrument serves now for `items` ("URMS,1"), read as
  // text through its numeric items, which are given back afterwards.
  std::vector<double> Served(const QList<QByteArray>& items) {
    const QByteArray form = Ask(":NUM:FORM?");
    const QByteArray count = Ask(":NUM:NORM:NUM?");
    QList<QByteArray> kept;
    for (int k = 1; k <= items.size(); ++k) kept << Ask(":NUM:NORM:ITEM" + QByteArray::number(k) + "?");
    control_.send(":NUM:FORM ASC;:NUM:NORM:NUM " + QByteArray::number(items.size()));
    for (int k = 1; k <= items.size(); ++k)
      control_.send(":NUM:NORM:ITEM" + QByteArray::number(k) + ' ' + items[k - 1]);
    const QByteArray reply = control_.query(":NUM:NORM:VAL?");
    std::vector<double> values = ParseValues(reply);
    for (int k = 1; k <= kept.size(); ++k) control_.send(":NUM:NORM:ITEM" + QByteArray::number(k) + ' ' + kept[k - 1]);
    control_.send(":NUM:NORM:NUM " + count + ";:NUM:FORM " + form);
    values.resize(size_t(items.size()), std::nan(""));
    return values;
  }
  // The harmonic list values of list item k (Total, DC, order 1 ...), read
  // as text.
  std::vector<double> ServedList(int k) {
    const QByteArray form = Ask(":NUM:FORM?");
    control_.send(":NUM:FORM ASC");
    std::vector<double> values = ParseValues(control_.query(":NUM:LIST:VAL? " + QByteArray::number(k)));
    control_.send(":NUM:FORM " + form);
    return values;
  }
  template <class V>
  V* View(int slot, int n = 0) {
    return dynamic_cast<V*>(w_->app.GetModeView(AppModeMeasure, slot, n));
  }

  testsim::SimProcess sim_;
  QStringList treeBefore_;  // the setting tree's rows before the file step
  simtest::Client control_;
  Script script_;
  std::unique_ptr<WindowedApp> w_;
  CMainFrame* frame_ = nullptr;
};

// The rows under a tree item, each "label<US>cell<US>cell..." as the tree
// holds it, with its depth below `item`.
void TreeRows(fw::TreeCtrl& tree, fw::HTREEITEM item, int depth, QStringList& out) {
  for (fw::HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child)) {
    out << QString(depth * 2, QLatin1Char(' ')) + tree.GetItemText(child);
    TreeRows(tree, child, depth + 1, out);
  }
}

// The first instrument's shown value of a row: its instrument-wide cell, or
// element 1's where the row has a cell per element; and that column.
QString FirstCell(const QStringList& cells, int* column = nullptr) {
  for (int c = 0; c < cells.size(); ++c)
    if (!cells[c].isEmpty()) {
      if (column) *column = c + 1;
      return cells[c];
    }
  return {};
}

// A row of a setting group by its label: its cells after the label.
std::optional<QStringList> TreeRow(CParameterTreeView& tree, int key, const QString& label,
                                   fw::HTREEITEM* found = nullptr) {
  std::function<std::optional<QStringList>(fw::HTREEITEM)> walk =
      [&](fw::HTREEITEM item) -> std::optional<QStringList> {
    for (fw::HTREEITEM child = tree.Tree().GetChildItem(item); child; child = tree.Tree().GetNextSiblingItem(child)) {
      const QStringList cells = tree.Tree().GetItemText(child).split(QChar(0x1f));
      if (cells.value(0) == label && !FirstCell(cells.mid(1)).isEmpty()) {
        if (found) *found = child;
        return cells.mid(1);
      }
      if (auto deeper = walk(child)) return deeper;
    }
    return std::nullopt;
  };
  return walk(tree.GroupItem(key));
}

// Whether a tree cell ("1.5V", "500mA", "500ms", "1.0kHz", "OFF") says what
// the instrument answered ("1.5E+00", "500.0E-03", "OFF").
bool SaysTheSame(const QString& cell, const QByteArray& answer) {
  const QString a = QString::fromLatin1(answer).trimmed();
  bool number = false;
  const double v = a.toDouble(&number);
  if (!number) return cell.trimmed().compare(a, Qt::CaseInsensitive) == 0;
  // A switch answered as a number.
  if (cell.trimmed() == QStringLiteral("OFF")) return v == 0;
  if (cell.trimmed() == QStringLiteral("ON")) return v == 1;
  const std::optional<double> shown = ShownNumber(cell);
  return shown && std::fabs(*shown - v) <= std::fabs(v) * 1e-3 + 1e-12;
}

// ---- What each view shows ------------------------------------------------------------------

// The texts of a list's cells (rows x columns).
template <class List>
QStringList Cells(List& list, int firstColumn = 0) {
  QStringList out;
  for (int r = 0; r < list.GetItemCount(); ++r)
    for (int c = firstColumn; c < list.GetColumnCount(); ++c) out << list.GetItemText(r, c);
  return out;
}

int Numbers(const QStringList& texts) {
  int n = 0;
  for (const QString& t : texts) n += ShownNumber(t).has_value();
  return n;
}

// A graph window's data as the window holds it for its painting, as text.
QString GraphData(CGraphWindow& g) {
  std::lock_guard lock(g.FieldsLock());
  QStringList parts;
  for (const auto& trace : g.trendData)
    for (const GraphWord& w : trace) parts << QString::number(w.AsFloat());
  for (const auto& channel : g.waveData)
    for (float v : channel) parts << QString::number(v);
  for (float v : g.barValues) parts << QString::number(v);
  for (const VectorSegment& v : g.vectorLines)
    parts << QStringLiteral("%1,%2-%3,%4").arg(v.x1).arg(v.y1).arg(v.x2).arg(v.y2);
  parts << g.centreText;
  for (const QString& t : g.cornerText) parts << t;
  return parts.join(QLatin1Char(' '));
}

// The instrument's function of a matrix row.
QByteArray MatrixFunction(const QString& row) {
  static const std::map<QString, QByteArray> functions = {{"U", "URMS"},  {"I", "IRMS"},   {"P", "P"},
                                                          {"S", "S"},     {"Q", "Q"},      {"PF", "LAMB"},
                                                          {"Phi", "PHI"}, {"FreqU", "FU"}, {"FreqI", "FI"}};
  const auto it = functions.find(row.trimmed());
  return it == functions.end() ? QByteArray() : it->second;
}

}  // namespace

void FamilyRoad::MeasureStep() {
  ASSERT_NO_FATAL_FAILURE(Step(CMainFrame::kStepMeasure));
  ASSERT_EQ(Mode(), AppModeMeasure);
  const unsigned supported = CMainFrame::SupportedViewSlots();
  for (int slot = 0; slot < ModeViewCount; ++slot)
    if ((supported & (1u << slot)) && !w_->app.GetModeView(AppModeMeasure, slot))
      w_->app.SwitchMode(AppModeMeasure, slot);
  deliverPosted();
  ASSERT_NO_FATAL_FAILURE(Toolbar(CMainFrame::kCmdTile));

  auto* numeric = View<CAssistantMeasureNumeric>(ModeViewNumeric);
  auto* matrix = View<CAssistantMeasureNumericMatrix>(ModeViewNumericMatrix);
  auto* listHead = View<CNumericListPane>(ModeViewNumericList, 0);
  auto* listItems = View<CNumericListPane>(ModeViewNumericList, 1);
  auto* trend = View<CAssistantMeasureTrend>(ModeViewTrend);
  auto* bar = View<CAssistantMeasureBar>(ModeViewBar);
  auto* vector = View<CAssistantMeasureVector>(ModeViewVector);
  auto* wave = View<CAssistantMeasureWave>(ModeViewWave);
  EXPECT_NE(numeric, nullptr);
  EXPECT_NE(matrix, nullptr);
  EXPECT_NE(trend, nullptr);
  EXPECT_EQ(listHead != nullptr || listItems != nullptr, bool(supported & (1u << ModeViewNumericList)));
  EXPECT_EQ(bar != nullptr, bool(supported & (1u << ModeViewBar)));
  EXPECT_EQ(vector != nullptr, bool(supported & (1u << ModeViewVector)));
  EXPECT_EQ(wave != nullptr, bool(supported & (1u << ModeViewWave)));

  // What every view shows, by name.
  auto shown = [&]() {
    std::map<std::string, QString> out;
    if (numeric) {
      QStringList data;
      for (int r = 0; r < numeric->List().GetItemCount(); ++r) data << numeric->List().GetItemText(r, 4);
      out["numeric sheet"] = data.join(QLatin1Char('|'));
    }
    if (matrix) out["matrix"] = Cells(matrix->List(), 2).join(QLatin1Char('|'));
    if (listHead || listItems)
      out["numeric list"] = ((listHead ? Cells(listHead->List(), 0) : QStringList()) +
                             (listItems ? Cells(listItems->List(), 1) : QStringList()))
                                .join(QLatin1Char('|'));
    if (trend) out["trend"] = GraphData(trend->Graph(0));
    if (bar) out["bar"] = GraphData(bar->Graph(0));
    if (vector && vector->Graph(0)) out["vector"] = GraphData(*vector->Graph(0));
    if (wave && wave->Graph(0)) out["wave"] = GraphData(*wave->Graph(0));
    return out;
  };
  auto hasValues = [&](const std::map<std::string, QString>& s, const std::string& name) {
    const auto it = s.find(name);
    if (it == s.end()) return false;
    // The vector's scale and value texts hold no placeholder.
    if (name == "vector" && (it->second.contains(QStringLiteral("****")) || it->second.contains(kNoValue)))
      return false;
    return Numbers(it->second.split(QRegularExpression(QStringLiteral("[|\\s=]+")))) > 0;
  };

  ASSERT_NO_FATAL_FAILURE(Toolbar(CMainFrame::kCmdMeasureStart));
  ASSERT_EQ(State(), 1);
  // Values are there: every view has numbers.
  pumpUntil(
      [&] {
        const auto s = shown();
        for (const auto& [name, text] : s)
          if (!hasValues(s, name)) return false;
        return true;
      },
      20000);
  const std::map<std::string, QString> first = shown();
  for (const auto& [name, text] : first)
    EXPECT_TRUE(hasValues(first, name)) << name << " shows no value: " << text.left(300).toStdString();
  Shot("measure");

  // The values change between two updates.
  const int update = Updates();
  pumpUntil([&] { return Updates() >= update + 2; }, 20000);
  pumpUntil(
      [&] {
        const auto s = shown();
        for (const auto& [name, text] : s)
          if (text == first.at(name)) return false;
        return true;
      },
      15000);
  for (const auto& [name, text] : shown())
    EXPECT_NE(text, first.at(name)) << name << " does not follow the updates: " << text.left(300).toStdString();
  // The run stopped, a single update: the simulator is held at once after
  // it, so what it serves is the update the views show. The update-ready
  // bit is taken first, so the single update waits for the next update;
  // tried again when the clock ticked once more before the hold.
  ASSERT_NO_FATAL_FAILURE(Toolbar(CMainFrame::kCmdMeasureStop));
  ASSERT_TRUE(pumpUntil([] { return State() == 0; }, 30000));
  const QByteArray period = Ask(":SIM:UPD?");
  bool held = false;
  for (int attempt = 0; attempt < 8 && !held; ++attempt) {
    control_.send(":SIM:UPD " + period);
    const int before = Updates();
    Ask(":STAT:EESR?");
    if (Updates() != before) continue;
    ASSERT_NO_FATAL_FAILURE(Toolbar(CMainFrame::kCmdMeasureUpdate));
    ASSERT_TRUE(pumpUntil([] { return State() == 0; }, 30000)) << "a single update ends by itself";
    control_.send(":SIM:UPD 600000");
    held = Updates() == before + 1;
  }
  ASSERT_TRUE(held) << "the simulator's clock could not be held after a single update";
  deliverPosted();
  struct Release {
    FamilyRoad* road;
    QByteArray period;
    ~Release() { road->control_.send(":SIM:UPD " + period); }
  } release{this, period};

  // What each view must show, as the instrument serves it now: a cell, its
  // served value and what it is.
  struct Expected {
    std::function<QString()> shown;
    double served;
    std::string what;
  };
  std::vector<Expected> expected;
  auto expect = [&](fw::ListCtrl& list, int row, int column, double served, std::string what) {
    if (std::isnan(served)) return;
    expected.push_back({[&list, row, column] { return list.GetItemText(row, column); }, served, std::move(what)});
  };

  // The instrument's element of an element the views name ("3" is the
  // second element of a two-element QX422), as the sheet's rows pair them.
  std::map<QString, QByteArray> elementOf;
  // The numeric sheet's rows are the instrument's numeric items in order.
  if (numeric) {
    fw::ListCtrl& list = numeric->List();
    const QByteArray form = Ask(":NUM:FORM?");
    control_.send(":NUM:FORM ASC");
    const std::vector<double> served = ParseValues(control_.query(":NUM:NORM:VAL?"));
    control_.send(":NUM:FORM " + form);
    const auto& rowData = numeric->Rows();
    const std::size_t before = expected.size();
    for (int r = 0; r < list.GetItemCount() && r < int(rowData.size()); ++r) {
      if (!rowData[size_t(r)].hasItem) continue;
      EXPECT_FALSE(list.GetItemText(r, 1).isEmpty()) << "sheet row " << r + 1 << " has no function name";
      if (rowData[size_t(r)].range != 0 || r >= int(served.size())) continue;
      const QByteArray item = Ask(":NUM:NORM:ITEM" + QByteArray::number(r + 1) + "?");
      if (item.toUpper().startsWith("NONE")) {
        ADD_FAILURE() << "sheet row " << r + 1 << " " << list.GetItemText(r, 1).toStdString()
                      << " is not among the instrument's numeric items";
        continue;
      }
      const QList<QByteArray> parts = item.split(',');
      if (parts.size() >= 2) elementOf[list.GetItemText(r, 2).trimmed()] = parts[1].trimmed();
      expect(list, r, 4, served[size_t(r)],
             "sheet row " + std::to_string(r + 1) + " " + list.GetItemText(r, 1).toStdString() + " " +
                 list.GetItemText(r, 2).toStdString() + " (" + item.toStdString() + ")");
    }
    EXPECT_GT(expected.size(), before) << "no sheet row has a served value";
  }

  // The matrix: each element's cell of a function row is what the
  // instrument serves for that function and element.
  if (matrix) {
    fw::ListCtrl& list = matrix->List();
    QList<QByteArray> items;
    std::vector<std::pair<int, int>> cells;
    for (int c = 0; c < list.GetColumnCount(); ++c) {
      const QString title = list.GetColumnTitle(c);
      if (!title.startsWith(QStringLiteral("Element"))) continue;
      for (int r = 0; r < list.GetItemCount(); ++r) {
        const QByteArray f = MatrixFunction(list.GetItemText(r, 0));
        if (f.isEmpty()) continue;
        const QString shownElement = title.mid(7);
        const auto known = elementOf.find(shownElement);
        items << f + ',' + (known != elementOf.end() ? known->second : shownElement.toLatin1());
        cells.emplace_back(r, c);
      }
    }
    const std::vector<double> served = Served(items);
    const std::size_t before = expected.size();
    for (std::size_t k = 0; k < cells.size(); ++k)
      expect(list, cells[k].first, cells[k].second, served[k], "matrix " + items[int(k)].toStdString());
    EXPECT_GT(expected.size(), before) << "no matrix cell has a served value";
  }

  // The numeric list: column k of the order pane is the instrument's list
  // item k, row by row (Total, DC, orders).
  if (listItems) {
    fw::ListCtrl& list = listItems->List();
    const std::size_t before = expected.size();
    for (int c = 1; c < list.GetColumnCount(); ++c) {
      const std::vector<double> served = ServedList(c);
      for (int r = 0; r < list.GetItemCount() && r < int(served.size()) && r < 60; ++r)
        expect(list, r, c, served[size_t(r)],
               "numeric list " + list.GetColumnTitle(c).toStdString() + " row " + list.GetItemText(r, 0).toStdString());
    }
    EXPECT_GT(expected.size(), before) << "no numeric list cell has a served value";
  }

  // The bars: each drawn bar graph is one of the instrument's harmonic list
  // items (Total, DC, then the orders), bar by bar.
  std::vector<std::vector<double>> lists;
  if (bar)
    for (int k = 1; k <= 8; ++k) {
      std::vector<double> served = ServedList(k);
      if (std::count_if(served.begin(), served.end(), [](double v) { return !std::isnan(v); }) > 2)
        lists.push_back(std::move(served));
    }
  auto barProblems = [&] {
    QStringList problems;
    for (int i = 0; bar && i < 3; ++i) {
      CGraphWindow& g = bar->Graph(i);
      std::vector<float> values;
      {
        std::lock_guard lock(g.FieldsLock());
        values = g.barValues;
      }
      if (values.empty()) continue;
      const bool served = std::any_of(lists.begin(), lists.end(), [&](const std::vector<double>& list) {
        int compared = 0;
        for (std::size_t b = 0; b < values.size() && b < list.size(); ++b) {
          if (std::isnan(list[b]) || std::fabs(list[b]) >= kNoData) continue;
          if (std::fabs(values[b] - list[b]) > std::fabs(list[b]) * 1e-4 + 1e-6) return false;
          ++compared;
        }
        return compared > 2;
      });
      if (!served)
        problems << QStringLiteral("bar graph %1 (%2 ...) is none of the instrument's harmonic lists")
                        .arg(i + 1)
                        .arg(values.size() > 2 ? values[2] : values[0]);
    }
    return problems;
  };

  // Each cell shows its served value ("no data" as dashes) once the views
  // have taken the update.
  auto agrees = [](const Expected& e) {
    const QString text = e.shown();
    return std::fabs(e.served) >= kNoData ? text.trimmed() == kNoValue : ShowsValue(text, e.served);
  };
  pumpUntil([&] { return std::all_of(expected.begin(), expected.end(), agrees) && barProblems().isEmpty(); }, 10000);
  for (const QString& problem : barProblems()) ADD_FAILURE() << problem.toStdString();
  int reported = 0;
  for (const Expected& e : expected)
    if (!agrees(e) && ++reported <= 40)
      ADD_FAILURE() << e.what << ": shows \"" << e.shown().toStdString() << "\", served " << e.served;

  // One signal: the wave's U1 swings with the numeric sheet's Urms of
  // element 1 (peak about sqrt(2) times the rms value).
  if (wave && wave->Graph(0) && matrix) {
    std::optional<double> urms;
    for (int r = 0; r < matrix->List().GetItemCount(); ++r)
      if (matrix->List().GetItemText(r, 0).trimmed() == QStringLiteral("U"))
        urms = ShownNumber(matrix->List().GetItemText(r, 2));
    CGraphWindow& g = *wave->Graph(0);
    std::lock_guard lock(g.FieldsLock());
    for (std::size_t ch = 0; ch < g.waveData.size(); ++ch) {
      if (g.channelLabels[ch] != QStringLiteral("U1") || g.waveData[ch].empty() || !urms) continue;
      float peak = 0;
      for (float v : g.waveData[ch]) peak = std::max(peak, std::fabs(v));
      EXPECT_NEAR(peak / (std::sqrt(2.0) * *urms), 1.0, 0.25)
          << "the wave's U1 peaks at " << peak << " while U shows " << *urms;
    }
    // At the ranges the instrument starts with, every trace lies within
    // its scale (the range times the crest factor).
    for (const auto& [channel, trace] : g.traces) {
      if (!trace.visible || channel < 0 || channel >= int(g.waveData.size())) continue;
      const double limit = std::max(std::fabs(trace.upper.AsFloat()), std::fabs(trace.lower.AsFloat()));
      for (float v : g.waveData[size_t(channel)])
        if (std::fabs(v) > limit * 1.05) {
          ADD_FAILURE() << "the wave's " << g.channelLabels[size_t(channel)].toStdString() << " reaches " << v
                        << " beyond its scale of " << limit;
          break;
        }
    }
  }
}

namespace {

// A setting row of the tree and the command whose query answers it.
struct SettingRow {
  int key;
  const char* label;
  const char* header;  // null: the profile's update rate command
};
const SettingRow kSettingRows[] = {{kSettingRange, "Voltage", ":INP:VOLT:RANG"},
                                   {kSettingRange, "Current", ":INP:CURR:RANG"},
                                   {kSettingFilter, "LineFilter", ":INP:FILT:LINE"},
                                   {kSettingFilter, "FreqFilter", ":INP:FILT:FREQ"},
                                   {kSettingUpdateRate, "UpdateRate", nullptr}};

// Every row label of the tree, indented by depth.
QStringList TreeLabels(CParameterTreeView& tree) {
  QStringList rows, labels;
  TreeRows(tree.Tree(), tree.RootItem(), 0, rows);
  for (const QString& r : rows) labels << r.section(QChar(0x1f), 0, 0);
  return labels;
}

// Chooses an entry of a panel's list other than the shown one and "Auto",
// as the operator does; its text, empty when there is none.
QString ChooseOther(CSettingBase& panel, int id) {
  auto* combo = dynamic_cast<fw::ComboBox*>(panel.GetDlgItem(id));
  if (!combo) return {};
  const QString now = combo->GetWindowText();
  for (int i = combo->GetCount() - 1; i >= 0; --i) {
    const QString text = combo->GetLBText(i);
    if (i == combo->GetCurSel() || text == now || text.contains(QStringLiteral("Auto"), Qt::CaseInsensitive)) continue;
    combo->SetCurSel(i);
    panel.SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(id, fw::CBN_SELCHANGE), fw::LPARAM(combo->GetSafeHwnd()));
    deliverPosted();
    return text;
  }
  return {};
}

}  // namespace

void FamilyRoad::SettingStep() {
  ASSERT_NO_FATAL_FAILURE(Step(CMainFrame::kStepSetting));
  ASSERT_EQ(Mode(), AppModeSetting);
  CParameterTreeView* tree = Tree();
  ASSERT_NE(tree, nullptr);
  const bool filled = pumpUntil([&] { return TreeFilled(*tree); }, 30000);
  Shot("setting");
  ASSERT_TRUE(filled) << "the setting tree is not filled; groups without rows: "
                      << EmptyGroups(*tree).join(QLatin1Char('/')).toStdString();

  // A row's cell and the instrument's answer for it (element 1's where the
  // row has a cell per element).
  auto cell = [&](const SettingRow& r, fw::HTREEITEM* item = nullptr, int* column = nullptr) {
    const std::optional<QStringList> cells = TreeRow(*tree, r.key, QLatin1String(r.label), item);
    return cells ? FirstCell(*cells, column) : QString();
  };
  auto answer = [&](const SettingRow& r) {
    int column = 0;
    cell(r, nullptr, &column);
    QByteArray header = r.header ? QByteArray(r.header) : Rate();
    if (header.startsWith(":INP:")) header = GetParam().input + header.mid(4);
    return Ask(header + (r.header && column > 1 ? GetParam().element1 + QByteArray("?") : QByteArray("?")));
  };
  auto agrees = [&](const SettingRow& r) { return SaysTheSame(cell(r), answer(r)); };
  auto why = [&](const SettingRow& r) {
    return std::string(r.label) + ": the tree shows \"" + cell(r).toStdString() + "\", the instrument answers \"" +
           answer(r).toStdString() + "\"";
  };
  const bool full = Model() && Model()->IsCompatibleSetting15();
  for (const SettingRow& r : kSettingRows) {
    if (cell(r).isEmpty()) {
      // Every full family has the range and update rate rows.
      if (full && r.key != kSettingFilter)
        ADD_FAILURE() << "no " << r.label
                      << " row; the tree: " << TreeLabels(*tree).join(QLatin1Char('/')).toStdString();
      continue;
    }
    EXPECT_TRUE(agrees(r)) << why(r);
  }
  CDetailParameterMain* main = frame_->SettingMain();
  ASSERT_NE(main, nullptr);

  // Each row changed from its panel, then set back from the tree: the
  // instrument takes it (its answer) and the tree shows it.
  struct Change {
    const SettingRow& row;
    int panelKey;
    int control;
    bool list;  // a list to choose from, else a button
  };
  const Change changes[] = {{kSettingRows[0], kSettingRange, CSettingRange::kVoltageUp, false},
                            {kSettingRows[2], kSettingFilter, CSettingFilter::kLineCombo, true},
                            {kSettingRows[4], kSettingUpdateRate, CSettingUpdateRate::kRateList, true}};
  for (const Change& c : changes) {
    SCOPED_TRACE(c.row.label);
    const QString before = cell(c.row);
    if (before.isEmpty()) continue;
    const QByteArray answered = answer(c.row);
    CSettingBase* panel = main->FindSettingDialog(c.panelKey);
    if (!panel) {
      ADD_FAILURE() << "no panel for " << c.row.label;
      continue;
    }
    if (c.list) {
      // The panel's box shows what the instrument answers.
      auto* combo = dynamic_cast<fw::ComboBox*>(panel->GetDlgItem(c.control));
      ASSERT_NE(combo, nullptr);
      EXPECT_TRUE(SaysTheSame(combo->GetWindowText(), answered))
          << "the panel's box shows \"" << combo->GetWindowText().toStdString() << "\", the instrument answers \""
          << answered.toStdString() << "\"";
      if (ChooseOther(*panel, c.control).isEmpty()) {
        ADD_FAILURE() << "the panel offers no other choice";
        continue;
      }
    } else {
      // One range up, or down where it stands at the top.
      for (int id : {CSettingRange::kVoltageUp, CSettingRange::kVoltageDown}) {
        auto* button = dynamic_cast<fw::Button*>(panel->GetDlgItem(id));
        ASSERT_NE(button, nullptr);
        if (!button->IsWindowEnabled()) continue;
        button->Click();
        deliverPosted();
        if (answer(c.row) != answered) break;
      }
    }
    EXPECT_NE(answer(c.row), answered) << "the panel's change did not reach the instrument";
    EXPECT_TRUE(pumpUntil([&] { return agrees(c.row); }, 10000)) << "after the panel's change: " << why(c.row);

    // Back from the tree, as its editor commits a cell.
    fw::HTREEITEM item = nullptr;
    int column = 0;
    cell(c.row, &item, &column);
    ASSERT_NE(item, nullptr);
    tree->ApplyEditedValue(item, column, tree->Tree().GetItemText(item), before);
    deliverPosted();
    EXPECT_EQ(answer(c.row), answered) << "the tree's edit to " << before.toStdString()
                                       << " did not reach the instrument";
    EXPECT_TRUE(pumpUntil([&] { return agrees(c.row); }, 10000)) << "after the tree's edit: " << why(c.row);
  }
  treeBefore_ = TreeLabels(*tree);
}

void FamilyRoad::FileStep() {
  ASSERT_NO_FATAL_FAILURE(Step(CMainFrame::kStepFile));
  ASSERT_EQ(Mode(), AppModeFile);
  auto* files = dynamic_cast<CAssistantFile*>(w_->app.GetModeView(AppModeFile, 0));
  ASSERT_NE(files, nullptr);
  ASSERT_TRUE(pumpUntil([&] { return files->FillCount() >= 1; }, 10000));
  auto click = [&](int id) {
    auto* b = dynamic_cast<fw::Button*>(files->GetDlgItem(id));
    ASSERT_NE(b, nullptr) << id;
    b->Click();
    deliverPosted();
  };
  ASSERT_NO_FATAL_FAILURE(click(1110));  // Save
  const int row = files->List().GetNextItem(-1, fw::LVNI_SELECTED);
  ASSERT_GE(row, 0) << "no saved file selected";
  if (fw::LPARAM(files->List().GetItemData(row)) == -1) {
    // What the file says of the instrument, against the instrument, as the
    // pane compares them.
    QStringList differ;
    CEquipment* eq = Model();
    QDirIterator it(testenv::root(), {QStringLiteral("*.cfg")}, QDir::Files, QDirIterator::Subdirectories);
    while (eq && it.hasNext()) {
      const QString file = it.next();
      auto compare = [&](const char* what, const QString& inFile, const QString& inInstrument) {
        if (inFile != inInstrument)
          differ << QStringLiteral("%1: file \"%2\", instrument \"%3\"").arg(QLatin1String(what), inFile, inInstrument);
      };
      // The file list reads an instrument only with all four texts.
      for (const auto& [what, text] :
           {std::pair{"model", ReadEqModel(0, file)}, std::pair{"option", ReadEqOption(0, file)},
            std::pair{"serial", ReadEqSerial(0, file)}})
        if (text.isEmpty()) differ << QStringLiteral("the file's %1 text is empty").arg(QLatin1String(what));
      compare("model", ReadEqModel(0, file), eq->GetModel());
      compare("option", ReadEqOption(0, file), eq->GetOption());
      compare("serial", ReadEqSerial(0, file), eq->GetSerial());
      for (int e = 0; e < std::min(eq->GetElementNum(false), 7); ++e) {
        compare("module", QString::number(ReadInputModule(0, e, file)), QString::number(eq->GetSensorIndex(e)));
        compare("module serial", ReadInputModuleSerial(0, e, file), eq->GetModuleName(e));
      }
    }
    ADD_FAILURE() << "the saved file does not fit the instrument it was made with: "
                  << differ.join(QLatin1String("; ")).toStdString();
  }
  const QByteArray saved = Ask(Rate() + '?');
  control_.send(Rate() + (saved.startsWith("1.0") ? GetParam().halfSecond : GetParam().oneSecond));
  ASSERT_NE(Ask(Rate() + '?'), saved);
  const std::size_t boxes = script_.boxes.size();
  ASSERT_NO_FATAL_FAILURE(click(1111));  // Load
  EXPECT_TRUE(pumpUntil([&] { return Ask(Rate() + '?') == saved; }, 10000))
      << "the load did not give the instrument the file's rate " << saved.toStdString() << " but "
      << Ask(Rate() + '?').toStdString();
  // The load asks its two questions (answered yes) and reports nothing else.
  for (std::size_t b = boxes; b < script_.boxes.size(); ++b)
    EXPECT_TRUE(script_.boxes[b].text.contains(QStringLiteral("Do you want to execute?")))
        << "box: " << script_.boxes[b].text.toStdString();

  ASSERT_NO_FATAL_FAILURE(Step(CMainFrame::kStepSetting));
  ASSERT_EQ(Mode(), AppModeSetting);
  CParameterTreeView* tree = Tree();
  ASSERT_NE(tree, nullptr);
  const SettingRow& rate = kSettingRows[4];
  auto rateShown = [&] {
    const std::optional<QStringList> cells = TreeRow(*tree, rate.key, QLatin1String(rate.label));
    return cells ? FirstCell(*cells) : QString();
  };
  EXPECT_TRUE(pumpUntil(
      [&] { return TreeFilled(*tree) && (treeBefore_.isEmpty() || TreeLabels(*tree) == treeBefore_); }, 15000))
      << "the tree is not whole after the load: " << TreeLabels(*tree).size() << " rows, before " << treeBefore_.size()
      << "; groups without rows: " << EmptyGroups(*tree).join(QLatin1Char('/')).toStdString();
  if (treeBefore_.join(QLatin1Char('/')).contains(QLatin1String(rate.label))) {
    EXPECT_TRUE(pumpUntil([&] { return SaysTheSame(rateShown(), saved); }, 5000))
        << "after the load the tree shows \"" << rateShown().toStdString() << "\" for the file's rate "
        << saved.toStdString();
  }
}

TEST_P(FamilyRoad, ConnectMeasureSetAndLoad) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(Connect());
  CEquipment* model = Model();
  ASSERT_NE(model, nullptr);
  if (model->IsCompatibleSetting15()) {
    MeasureStep();
    if (State() != 0) {
      frame_->OnMeasureStop();
      pumpUntil([] { return State() == 0; }, 30000);
    }
  } else {
    // The family cannot measure in the window: the measure step stays shut.
    frame_->Assistant().PressControl(CMainFrame::kStepMeasure);
    deliverPosted();
    EXPECT_NE(Mode(), AppModeMeasure);
  }
  SettingStep();
  FileStep();
}

INSTANTIATE_TEST_SUITE_P(Profiles, FamilyRoad, testing::ValuesIn(simprofiles::Taken()),
                         [](const testing::TestParamInfo<Profile>& info) { return std::string(info.param.profile); });

// The road's profiles cover every family of the kind table, or name why one
// is left out: a family added later takes the road from its first profile.
TEST(FamilyRoadProfiles, CoverEveryFamily) {
  EXPECT_EQ(simprofiles::Stale(), std::vector<std::string>{});
  EXPECT_EQ(simprofiles::Missing(simprofiles::TakenKinds(),
                                    {familycoverage::kPowerScopeAsBase}),
            std::vector<std::string>{});
}

}  // namespace family_road_test_names
