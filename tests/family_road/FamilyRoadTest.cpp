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
#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "SimHarness.h"
#include "StartupTestSupport.h"
#include "base/AppState.h"
#include "core/CConfigData.h"
#include "framework/ui/Button.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/Frames.h"
#include "framework/ui/ListCtrl.h"
#include "instrument/CEquipment.h"
#include "measurement/MeasureViewSlots.h"
#include "panels/CDetailParameterMain.h"
#include "panels/CParameterTreeView.h"
#include "panels/CSettingUpdateRate.h"
#include "panels/SettingKey.h"
#include "panes/CAssistantConnect.h"
#include "panes/CAssistantFile.h"
#include "shell/CMainFrame.h"
#include "shell/CModeToolBar.h"
#include "support/SimProcess.h"
#include "views/CAssistantMeasureBar.h"
#include "views/CAssistantMeasureNumeric.h"
#include "views/CAssistantMeasureNumericMatrix.h"
#include "views/CAssistantMeasureTrend.h"
#include "views/CAssistantMeasureVector.h"
#include "views/CAssistantMeasureWave.h"
#include "views/CGraphWindow.h"
#include "views/NumericListPane.h"

using namespace startuptest;

namespace {

constexpr int kOnline = 1023;  // the connect pane's online button
const QString kNoValue = QStringLiteral("---------");
// The instrument's "no data" value (9.91E+37) and above.
constexpr double kNoData = 9.9e37;

struct Profile {
  const char* name;  // the simulator's /EQ: name and the instance's name
  const char* rate;  // the update rate's command
};

const Profile kProfiles[] = {{"QX7300", ":RATE"}, {"QX9600", ":UPD:RATE"}, {"QX8500", ":RATE"}, {"QX600", ":RATE"},
                             {"QX410", ":RATE"},  {"QX410HC", ":RATE"},    {"QX422", ":RATE"},  {"QX423", ":RATE"},
                             {"QX110", ":RATE"},  {"QX130", ":RATE"}};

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
  const double tolerance = std::max(std::fabs(served) * 2e-4, 1e-9) + std::fabs(*shown) * 2e-4;
  return std::fabs(*shown - served) <= tolerance * 5;
}

// A reply of ":NUM:NORM:VAL?" in the instrument's present format: ASCII
// values or a block of 32-bit floats.
std::vector<double> ParseValues(const QByteArray& reply, bool lsbf) {
  std::vector<double> out;
  if (reply.startsWith('#') && reply.size() > 2) {
    const int digits = reply[1] - '0';
    const int length = reply.mid(2, digits).toInt();
    const QByteArray data = reply.mid(2 + digits, length);
    for (qsizetype k = 0; k + 4 <= data.size(); k += 4) {
      const auto* p = reinterpret_cast<const uchar*>(data.constData() + k);
      const quint32 w = lsbf ? quint32(p[0] | p[1] << 8 | p[2] << 16 | quint32(p[3]) << 24)
                             : quint32(quint32(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]);
      float f;
      std::memcpy(&f, &w, 4);
      out.push_back(double(f));
    }
    return out;
  }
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
  // a simulated instrument (its identification names the kind), and the
  // program started with that row in the connect pane's list.
  void Start() {
    const QString dir = testenv::makeDir(QStringLiteral("family"));
    traffic_ = dir + QStringLiteral("/traffic.log");
    QFile::remove(traffic_);
    ASSERT_TRUE(sim_.start({QStringLiteral("/EQ:") + QLatin1String(GetParam().name), QStringLiteral("/PORT:0"),
                            QStringLiteral("/LOG:") + traffic_}))
        << sim_.errors().toStdString();
    ASSERT_TRUE(control_.connectAndLogin(quint16(sim_.simPort(0))));
    control_.send(":COMM:HEAD OFF");
    const QList<QByteArray> idn = control_.query("*IDN?").split(',');
    ASSERT_GE(idn.size(), 2);
    QString display;
    const int kind = CEquipment::GetEquipmentKind(QString::fromLatin1(idn[1].trimmed()), display);
    ASSERT_GE(kind, 0) << idn[1].toStdString();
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
  void Step(fw::UINT step) {
    ASSERT_TRUE(frame_->Assistant().PressControl(step)) << step;
    deliverPosted();
    for (const auto& box : script_.boxes) std::cerr << "box: " << box.text.toStdString() << "\n";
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
  QByteArray Ask(const QByteArray& query) { return control_.query(query).trimmed(); }
  // The main window's picture into PE_FAMILY_SHOTS, when it is set.
  void Shot(const char* step) {
    const char* folder = std::getenv("PE_FAMILY_SHOTS");
    if (!folder || !*folder) return;
    deliverPosted();
    QDir().mkpath(QString::fromLocal8Bit(folder));
    const QString file =
        QDir(QString::fromLocal8Bit(folder))
            .filePath(QStringLiteral("%1-%2.png").arg(QLatin1String(GetParam().name), QLatin1String(step)));
    EXPECT_TRUE(frame_->GetWidget()->grab().save(file)) << file.toStdString();
  }
  template <class V>
  V* View(int slot, int n = 0) {
    return dynamic_cast<V*>(w_->app.GetModeView(AppModeMeasure, slot, n));
  }

  testsim::SimProcess sim_;
  simtest::Client control_;
  QString traffic_;
  Script script_;
  std::unique_ptr<WindowedApp> w_;
  CMainFrame* frame_ = nullptr;
};

// The rows under a tree item, each "label\tcell\tcell..." as the tree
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
  if (cell.trimmed() == QStringLiteral("OFF")) return v == 0;  // a switch answered as 0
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
  parts << g.centreText;
  for (const QString& t : g.cornerText) parts << t;
  return parts.join(QLatin1Char(' '));
}

}  // namespace

TEST_P(FamilyRoad, EveryViewShowsTheServedValuesAndFollowsTheUpdates) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(Connect());

  // ---- Measure: every view the family offers, running --------------------------------------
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
    if (matrix) out["matrix"] = Cells(matrix->List(), 1).join(QLatin1Char('|'));
    if (listHead || listItems)
      out["numeric list"] = ((listHead ? Cells(listHead->List(), 1) : QStringList()) +
                             (listItems ? Cells(listItems->List(), 1) : QStringList()))
                                .join(QLatin1Char('|'));
    if (trend) out["trend"] = GraphData(trend->Graph(0));
    if (bar) out["bar"] = GraphData(bar->Graph(0));
    if (vector && vector->Graph(0)) out["vector"] = GraphData(*vector->Graph(0));
    if (wave && wave->Graph(0)) out["wave"] = GraphData(*wave->Graph(0));
    return out;
  };

  ASSERT_NO_FATAL_FAILURE(Toolbar(CMainFrame::kCmdMeasureStart));
  ASSERT_EQ(State(), 1);
  // Values are there: every view has numbers.
  auto hasValues = [&](const std::map<std::string, QString>& s, const std::string& name) {
    const auto it = s.find(name);
    if (it == s.end()) return false;
    // The vector's scale and value texts hold no placeholder.
    if (name == "vector" && (it->second.contains(QStringLiteral("****")) || it->second.contains(kNoValue)))
      return false;
    return Numbers(it->second.split(QRegularExpression(QStringLiteral("[|\\s=]+")))) > 0;
  };
  auto everyViewHasValues = [&] {
    const auto s = shown();
    for (const auto& [name, text] : s)
      if (!hasValues(s, name)) return false;
    return true;
  };
  pumpUntil(everyViewHasValues, 30000);
  const std::map<std::string, QString> first = shown();
  for (const auto& [name, text] : first)
    EXPECT_TRUE(hasValues(first, name)) << name << " shows no value: " << text.left(400).toStdString();
  Shot("measure");

  // The values change between two updates.
  const int update = Updates();
  pumpUntil([&] { return Updates() >= update + 2; }, 20000);
  auto everyViewChanged = [&] {
    const auto s = shown();
    for (const auto& [name, text] : s)
      if (text == first.at(name)) return false;
    return true;
  };
  pumpUntil(everyViewChanged, 20000);
  const std::map<std::string, QString> second = shown();
  for (const auto& [name, text] : second)
    EXPECT_NE(text, first.at(name)) << name << " does not follow the updates: " << text.left(400).toStdString();

  // The simulator stops updating; once the program has taken the last
  // update the views show it and the run is stopped.
  control_.send(":SIM:UPD 600000");
  const int held = Updates();
  const int polls = control_.query(":SIM:COUN?").toInt();
  pumpUntil([&] { return control_.query(":SIM:COUN?").toInt() >= polls + 20; }, 20000);
  ASSERT_EQ(Updates(), held);
  ASSERT_NO_FATAL_FAILURE(Toolbar(CMainFrame::kCmdMeasureStop));
  ASSERT_TRUE(pumpUntil([] { return State() == 0; }, 30000));
  deliverPosted();

  // The numeric sheet's rows are the instrument's items in order: each row
  // shows the value the instrument serves for its item.
  if (numeric) {
    const bool lsbf = Ask(":NUM:BYT?") == "LSBF";
    const std::vector<double> served = ParseValues(control_.query(":NUM:NORM:VAL?"), lsbf);
    int compared = 0, valued = 0;
    for (int r = 0; r < numeric->List().GetItemCount() && r < int(served.size()); ++r) {
      const auto& rowData = numeric->Rows();
      if (r >= int(rowData.size()) || !rowData[size_t(r)].hasItem) continue;
      EXPECT_FALSE(numeric->List().GetItemText(r, 1).isEmpty()) << "row " << r + 1 << " has no function name";
      if (rowData[size_t(r)].range != 0) continue;
      const QString text = numeric->List().GetItemText(r, 4);
      // Rows whose item the instrument does not carry in its numeric items
      // (read from another block) are not compared here.
      if (Ask(":NUM:NORM:ITEM" + QByteArray::number(r + 1) + "?").toUpper().startsWith("NONE")) continue;
      if (std::isnan(served[size_t(r)])) continue;
      ++compared;
      // The instrument's "no data" word shows as dashes.
      if (std::fabs(served[size_t(r)]) >= kNoData) {
        EXPECT_EQ(text, kNoValue) << "row " << r + 1;
        continue;
      }
      ++valued;
      EXPECT_TRUE(ShowsValue(text, served[size_t(r)]))
          << "row " << r + 1 << " " << numeric->List().GetItemText(r, 1).toStdString() << " "
          << numeric->List().GetItemText(r, 2).toStdString() << ": shows \"" << text.toStdString() << "\", served "
          << served[size_t(r)];
    }
    RecordProperty("numeric_rows_compared", valued);
    if (compared > 0) {
      EXPECT_GT(valued, 0) << compared << " rows compared";
    }
  }
}

// The setting step's tree against the instrument, and changes made from a
// panel and from the tree; then a settings file saved, the update rate
// changed on the instrument and the file loaded.
TEST_P(FamilyRoad, TheSettingTreeShowsTheInstrumentAndAFileLoadKeepsItWhole) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(Connect());
  ASSERT_NO_FATAL_FAILURE(Step(CMainFrame::kStepSetting));
  ASSERT_EQ(Mode(), AppModeSetting);
  auto* tree = dynamic_cast<CParameterTreeView*>(w_->app.GetModeView(AppModeSetting, 0));
  ASSERT_NE(tree, nullptr);
  auto rateRow = [&] { return TreeRow(*tree, kSettingUpdateRate, QStringLiteral("UpdateRate")); };
  ASSERT_TRUE(pumpUntil([&] { return rateRow().has_value() && !FirstCell(*rateRow()).isEmpty(); }, 30000))
      << "the tree has no update rate row";
  Shot("setting");

  // What the instrument answers for element 1 (the element form where the
  // row has a cell per element).
  auto answer = [&](const char* header, bool perElement) {
    return Ask(QByteArray(header) + (perElement ? ":ELEM1?" : "?"));
  };
  struct Row {
    int key;
    const char* label;
    const char* header;
  };
  const Row rows[] = {{kSettingRange, "Voltage", ":INP:VOLT:RANG"},
                      {kSettingRange, "Current", ":INP:CURR:RANG"},
                      {kSettingFilter, "LineFilter", ":INP:FILT:LINE"},
                      {kSettingUpdateRate, "UpdateRate", GetParam().rate}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    const std::optional<QStringList> cells = TreeRow(*tree, r.key, QLatin1String(r.label));
    if (r.key == kSettingFilter && !cells) continue;  // a family without a line filter
    ASSERT_TRUE(cells.has_value()) << "no row " << r.label;
    int column = 0;
    const QString shown = FirstCell(*cells, &column);
    const bool perElement = r.key != kSettingUpdateRate && column > 1;
    const QByteArray said = answer(r.header, perElement);
    EXPECT_TRUE(SaysTheSame(shown, said)) << r.label << ": the tree shows \"" << shown.toStdString()
                                          << "\", the instrument answers \"" << said.toStdString() << "\"";
  }

  // The update rate from its panel: another choice of its list reaches the
  // instrument and the tree.
  CDetailParameterMain* main = frame_->SettingMain();
  ASSERT_NE(main, nullptr);
  auto* ratePanel = dynamic_cast<CSettingUpdateRate*>(main->FindSettingDialog(kSettingUpdateRate));
  ASSERT_NE(ratePanel, nullptr);
  auto* rates = dynamic_cast<fw::ComboBox*>(ratePanel->GetDlgItem(CSettingUpdateRate::kRateList));
  ASSERT_NE(rates, nullptr);
  const QByteArray before = Ask(Rate() + '?');
  const int now = rates->GetCurSel();
  ASSERT_GE(rates->GetCount(), 2);
  // A fixed rate other than the present one (not "Auto").
  int choice = -1;
  for (int i = rates->GetCount() - 1; i >= 0 && choice < 0; --i) {
    QString text;
    rates->GetLBText(i, text);
    if (i != now && !text.contains(QStringLiteral("Auto"), Qt::CaseInsensitive)) choice = i;
  }
  ASSERT_GE(choice, 0);
  rates->SetCurSel(choice);
  ratePanel->SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(CSettingUpdateRate::kRateList, fw::CBN_SELCHANGE),
                         fw::LPARAM(rates->GetSafeHwnd()));
  deliverPosted();
  const QByteArray fromPanel = Ask(Rate() + '?');
  EXPECT_NE(fromPanel, before) << "the panel's choice did not reach the instrument";
  EXPECT_TRUE(pumpUntil([&] { return SaysTheSame(FirstCell(*rateRow()), fromPanel); }, 10000))
      << "tree " << FirstCell(*rateRow()).toStdString() << ", instrument " << fromPanel.toStdString();

  // The update rate from the tree: the cell's text edited as the tree's
  // editor commits it.
  fw::HTREEITEM rateItem = nullptr;
  int rateColumn = 0;
  const QString rateShown =
      FirstCell(*TreeRow(*tree, kSettingUpdateRate, QStringLiteral("UpdateRate"), &rateItem), &rateColumn);
  ASSERT_NE(rateItem, nullptr);
  QString edited;
  rates->GetLBText(now == choice ? 0 : now, edited);
  tree->ApplyEditedValue(rateItem, rateColumn, tree->Tree().GetItemText(rateItem), edited);
  deliverPosted();
  const QByteArray fromTree = Ask(Rate() + '?');
  EXPECT_NE(fromTree, fromPanel) << "the tree's edit to " << edited.toStdString() << " did not reach the instrument";
  EXPECT_TRUE(SaysTheSame(FirstCell(*rateRow()), fromTree))
      << "tree " << FirstCell(*rateRow()).toStdString() << ", instrument " << fromTree.toStdString();
  EXPECT_EQ(rates->GetCurSel(), now == choice ? 0 : now) << "the panel follows the tree";

  // ---- File: save, change, load ---------------------------------------------------------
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
  ASSERT_GE(row, 0);
  const QByteArray saved = Ask(Rate() + '?');
  control_.send(Rate() + (saved.startsWith("1.0") ? " 500E-3" : " 1"));
  ASSERT_NE(Ask(Rate() + '?'), saved);
  ASSERT_NO_FATAL_FAILURE(click(1111));  // Load
  EXPECT_TRUE(pumpUntil([&] { return Ask(Rate() + '?') == saved; }, 20000)) << Ask(Rate() + '?').toStdString();
  ASSERT_NO_FATAL_FAILURE(Step(CMainFrame::kStepSetting));
  ASSERT_EQ(Mode(), AppModeSetting);
  tree = dynamic_cast<CParameterTreeView*>(w_->app.GetModeView(AppModeSetting, 0));
  ASSERT_NE(tree, nullptr);
  EXPECT_TRUE(pumpUntil([&] { return rateRow().has_value() && SaysTheSame(FirstCell(*rateRow()), saved); }, 20000))
      << "after the load the tree shows no update rate of the file's " << saved.toStdString();
  for (int key : {kSettingRange, kSettingUpdateRate}) {
    QStringList shownRows;
    TreeRows(tree->Tree(), tree->GroupItem(key), 0, shownRows);
    EXPECT_FALSE(shownRows.isEmpty()) << "the tree's group " << key << " is empty after the load";
  }
  // The load's two questions are answered yes; any other box is a fault.
  for (const auto& box : script_.boxes)
    if (!box.text.contains(QStringLiteral("Do you want to execute?")))
      ADD_FAILURE() << "box: " << box.text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Profiles, FamilyRoad, testing::ValuesIn(kProfiles),
                         [](const testing::TestParamInfo<Profile>& info) { return std::string(info.param.name); });
