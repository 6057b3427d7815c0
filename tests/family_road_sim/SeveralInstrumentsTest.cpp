// Several instruments in the whole program's window, by the road the
// README gives: a new connection takes one instrument, and "Same Condition
// as Last Execution" connects the instruments that the last-condition file
// (PelmoraEfree_Last.ini beside the application settings) names, here
// simulated instruments on ports of their own (two of one model, one of
// each family the families' test folders put on the road, and four of two
// families), written as an operator writes the file. All connect with the
// one online click and are measured together: every measure view shows
// each instrument's values, readable as with one instrument; the setting
// tree has a column per instrument; and the last-condition file the program
// writes at the end names every instrument with sane view settings.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "SimHarness.h"
#include "StartupTestSupport.h"
#include "base/AppState.h"
#include "brimlink/brimlink.h"
#include "core/CConfigData.h"
#include "framework/Profile.h"
#include "framework/ui/Button.h"
#include "framework/ui/UiTestSupport.h"
#include "instrument/CEquipment.h"
#include "instrument/ModelAbilities.h"
#include "instrument/ModelKindTable.h"
#include "measurement/CMeasure.h"
#include "measurement/MeasureFrame.h"
#include "measurement/MeasureViewSlots.h"
#include "panels/base/SettingKey.h"
#include "panels/tree/CParameterTreeView.h"
#include "panes/CAssistantConnect.h"
#include "panes/CMeasureEquipment.h"
#include "shell/CMainFrame.h"
#include "shell/CModeToolBar.h"
#include "shell/ModeBars.h"
#include "sim/DemoSignal.h"
#include "support/SimProcess.h"
#include "support/SimProfileNeeds.h"
#include "views/CAssistantMeasureBar.h"
#include "views/CDigitalWindow.h"
#include "views/CAssistantMeasureNumeric.h"
#include "views/CAssistantMeasureNumericMatrix.h"
#include "views/CAssistantMeasureTrend.h"
#include "views/CAssistantMeasureVector.h"
#include "views/CAssistantMeasureWave.h"
#include "views/CGraphWindow.h"
#include "views/NumericListPane.h"

namespace several_instruments_test {

using namespace startuptest;

namespace {

constexpr int kOnline = 1023;              // the connect pane's online button
constexpr int kRadioLastExecution = 1024;  // "Same Condition as Last Execution"

// What the program's search records of the simulated instrument at a port.
struct Found {
  int kind = -1;
  QString model, serial;
  QString identified;  // the model its identification names ("QX7304")
  QString options;     // as it answers them ("G5,DA")
  // The input modules of a model whose settings file names them (a
  // QX9600), as its [EQINPUTn] section holds them: "Module<k>" and
  // "ModuleSerial<k>" values.
  std::vector<std::pair<QString, QString>> modules;
};

// A reply without the header an instrument may put before it.
QString Bare(const QString& reply) {
  const QString t = reply.trimmed();
  return t.startsWith(u':') && t.contains(u' ') ? t.mid(t.indexOf(u' ') + 1) : t;
}
Found Identify(int port) {
  Found f;
  const QByteArray address = QByteArrayLiteral("127.0.0.1,") + QByteArray::number(port) + ",anonymous,40617395";
  int id = -1;
  if (BlkInitializeEx(BLK_WIRE_TCP_LOGIN, address.constData(), &id, 50) != 0 || id < 0) return f;
  CEquipment scratch;
  scratch.DeviceId = id;
  QString identification;
  if (BlkSetTerm(id, 2, 1) == 0 && BlkSetTimeout(id, 30) == 0 && scratch.QueryEquipment(identification, false) == 0) {
    QString maker, model, firmware;
    scratch.SplitIdentification(identification, maker, model, f.serial, firmware);
    f.kind = CEquipment::GetEquipmentKind(model, f.model);
    f.identified = model;
    if (scratch.QueryOption(f.options) != 0) f.kind = -1;
    // Such a model names its module count last ("QX9604").
    if (f.kind >= 0 && AbilitiesOf(f.kind).equipment.inputModulesInFile)
      for (int k = 1; k <= f.identified.right(1).toInt(); ++k) {
        QString module, serial;
        if (scratch.Query(id, QStringLiteral(":INP:MODU? %1").arg(k), module) != 0 ||
            scratch.Query(id, QStringLiteral(":SYST:ELEM%1:SER?").arg(k), serial) != 0)
          f.kind = -1;
        f.modules.emplace_back(Bare(module), Bare(serial).replace(QLatin1Char('"'), QStringLiteral("\"\"")));
      }
  }
  BlkFinish(id);
  scratch.DeviceId = -1;
  return f;
}


// The voltage of element 1 each simulated instrument measures, fixed and
// different per instrument (a share of the range it starts on), so that a
// view shows whose values it shows.
std::vector<double> g_levels;
double Level(int instrument) { return g_levels.at(std::size_t(instrument)); }

// The numbers in a shown text ("  101.23 V", "U1 = 101.2V", "0.6200k"), a
// prefix written against the digits (k, M, m) taken as the view means it.
std::vector<double> NumbersIn(const QString& text) {
  static const QRegularExpression number(
      QStringLiteral("([-+]?[0-9]+(\\.[0-9]*)?([Ee][-+]?[0-9]+)?)([kMm](?![A-Za-z]))?"));
  std::vector<double> out;
  for (auto it = number.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const QString prefix = m.captured(4);
    const double scale = prefix == u"k" ? 1e3 : prefix == u"M" ? 1e6 : prefix == u"m" ? 1e-3 : 1.0;
    out.push_back(m.captured(1).toDouble() * scale);
  }
  return out;
}
bool Near(double shown, double level, double share = 2e-3) { return std::fabs(shown - level) <= level * share; }
bool ShowsLevel(const QString& text, double level) {
  const std::vector<double> n = NumbersIn(text);
  return std::any_of(n.begin(), n.end(), [&](double v) { return Near(v, level); });
}
// The voltage of element 1 of instrument `instrument` and of no other.
bool ShowsOnly(const QString& text, int instrument, int count) {
  for (int i = 0; i < count; ++i)
    if (ShowsLevel(text, Level(i)) != (i == instrument)) return false;
  return true;
}

// The peak of a waveform whose total rms value is `level`.
double WavePeak(double level) {
  const sim::demo::Spectrum& sp = sim::demo::TheSpectrum();
  return level / sp.uNorm * std::max(sp.uHigh, -sp.uLow);
}

struct Several {
  std::string name;
  std::string eq;  // the simulator's profiles, in registry order
  int count;
};
void PrintTo(const Several& c, std::ostream* os) { *os << c.name; }

// The profiles the families' test folders put on the road
// (tests/drivers/<folder>/<Folder>Profiles.cpp), the first of each family,
// in the simulator's order.
std::vector<std::string> OnePerFamily() {
  std::vector<std::string> out;
  std::set<ModelFamily> seen;
  for (const simprofiles::Needs& n : simprofiles::TakenBy(&simprofiles::Needs::severalInstruments))
    if (const ModelKindRow* row = FindModelKind(sim::FindProfile(n.profile)->kind);
        row && seen.insert(row->Family).second)
      out.emplace_back(n.profile);
  return out;
}

// The road's runs: two instruments of the first profile; two families, one
// whose settings file names its input modules (its records hold them) and
// one whose file does not, where the families give both; the two twice; and,
// where more families are on the road, one instrument of each.
std::vector<Several> Scenarios() {
  const std::vector<std::string> families = OnePerFamily();
  if (families.size() < 2) return {};  // SeveralInstrumentsProfiles.CoverEveryFamily says why
  const auto modules = [](const std::string& profile) {
    return AbilitiesOf(sim::FindProfile(QByteArray::fromStdString(profile))->kind).equipment.inputModulesInFile.value;
  };
  std::string second = families[1];
  for (const std::string& f : families)
    if (modules(f) != modules(families[0])) {
      second = f;
      break;
    }
  const std::string two = families[0] + "," + second;
  std::vector<Several> out = {{"Two" + families[0], families[0] + "," + families[0], 2},
                              {"TwoFamilies", two, 2},
                              {"FourOfTwoFamilies", two + "," + two, 4}};
  if (families.size() > 2) {
    static const char* const kCount[] = {"", "", "", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine"};
    const int count = int(families.size());
    std::string every;
    for (const std::string& f : families) every += (every.empty() ? "" : ",") + f;
    out.push_back(
        {(count < int(std::size(kCount)) ? kCount[count] : std::to_string(count)) + "Families", every, count});
  }
  return out;
}

// The numeric sheet's rows, each "No.|Function|Element|Order|Data|...".
QStringList SheetRows(CAssistantMeasureNumeric& view) {
  QStringList rows;
  auto& list = view.List();
  for (int r = 0; r < list.GetItemCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < list.GetColumnCount(); ++c) cells << list.GetItemText(r, c);
    rows << cells.join(u'|');
  }
  return rows;
}

// The program's window with instruments connected by the README's road.
class SeveralInstrumentsWindow : public testing::Test {
 protected:
  void TearDown() override {
    script_.reset();
    if (frame_ && AppState::Get().MeasureState.load() != 0) {
      frame_->OnMeasureStop();
      pumpUntil([] { return AppState::Get().MeasureState.load() == 0; }, 30000);
    }
    MeasureViewSlots::Get().Clear();
    CAssistantConnect::NewConnectionRows.clear();
    if (w_ && !w_->exited) w_->Exit();
    w_.reset();
    ClearModelDrivers();
  }
  void Step(fw::UINT step, int mode) {
    ASSERT_TRUE(pumpUntil([&] { return frame_->Assistant().EnabledSteps() & (1 << mode); }, 10000))
        << "step " << step << " stays disabled";
    ASSERT_TRUE(frame_->Assistant().PressControl(step)) << step;
    deliverPosted();
  }
  void Toolbar(fw::UINT id) {
    CMeasureToolBar* bar = frame_->MeasureToolBar(0);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return bar->IsButtonEnabled(id); }, 10000)) << id;
    bar->PressButton(id);
    deliverPosted();
  }

  // Picks instrument i's first element in the measure bar's pop-up, as the
  // operator clicks it.
  void Pick(int i) {
    auto* bar = dynamic_cast<CDialogBarMeasure*>(frame_->ModeBar(AppModeMeasure));
    ASSERT_NE(bar, nullptr);
    auto* popup = dynamic_cast<CMeasureEquipment*>(bar->Popup());
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(bar->IsWindowVisible()) << "the measure bar is not shown";
    // Opened by a click into the instrument's picture (unless still open).
    const fw::RECT zone = bar->TargetZone();
    if (bar->PopupState() != 0)
      uitest::userClick(bar->GetWidget(), QPointF((zone.left + zone.right) / 2, (zone.top + zone.bottom) / 2));
    ASSERT_EQ(bar->PopupState(), 0) << "the instrument pop-up does not open";
    CSettingButton* button = nullptr;
    for (int b = 0; b < CMeasureSelectorPanel::kButtons && !button; ++b)
      if (popup->Button(b).Exists() && popup->Button(b).equipment == i + 1 && popup->Button(b).element == 1)
        button = &popup->Button(b);
    ASSERT_NE(button, nullptr) << "the pop-up offers no element of QX" << i + 1;
    EXPECT_EQ(popup->Band(i).ShownCaption(), QStringLiteral("QX%1").arg(i + 1));
    ASSERT_TRUE(button->button.IsWindowEnabled());
    uitest::userClick(button->button.GetWidget());
    ASSERT_TRUE(pumpUntil([&] { return w_->app.ModeEquipment(AppModeMeasure) == i && bar->Equipment == i; }, 10000))
        << "the views' instrument " << w_->app.ModeEquipment(AppModeMeasure) << ", the bar's " << bar->Equipment
        << ", the pick " << popup->GetSelectedId() << " of " << button->commandId;
  }

  template <class View>
  View* ShowView(int slot, int pane = 0) {
    if (!w_->app.GetModeView(AppModeMeasure, slot, pane)) w_->app.SwitchMode(AppModeMeasure, slot);
    deliverPosted();
    return dynamic_cast<View*>(w_->app.GetModeView(AppModeMeasure, slot, pane));
  }

  // What each view shows while instrument i is the picked one.
  void ViewsShow(int i, int count) {
    const double level = Level(i);
    struct Shown {
      const char* view;
      std::function<QString()> text;
      std::function<bool(const QString&)> right;
    };
    std::vector<Shown> views;
    const auto only = [i, count](const QString& t) { return ShowsOnly(t, i, count); };

    auto* matrix = ShowView<CAssistantMeasureNumericMatrix>(ModeViewNumericMatrix);
    ASSERT_NE(matrix, nullptr);
    views.push_back({"matrix", [matrix] {
                       fw::ListCtrl& list = matrix->List();
                       for (int c = 0; c < list.GetColumnCount(); ++c)
                         if (list.GetColumnTitle(c) == QStringLiteral("Element1"))
                           for (int r = 0; r < list.GetItemCount(); ++r)
                             if (list.GetItemText(r, 0).trimmed() == QStringLiteral("U")) return list.GetItemText(r, c);
                       return QString();
                     },
                     only});
    auto* list = ShowView<CNumericListPane>(ModeViewNumericList, 1);
    ASSERT_NE(list, nullptr);
    views.push_back({"numeric list", [list] {
                       QStringList row;
                       for (int c = 1; c < list->List().GetColumnCount(); ++c) row << list->List().GetItemText(0, c);
                       return row.join(u'|');
                     },
                     only});
    const auto graph = [](CGraphWindow* g, auto part) {
      return [g, part] {
        if (!g) return QString();
        std::lock_guard lock(g->FieldsLock());
        return part(*g);
      };
    };
    auto* bar = ShowView<CAssistantMeasureBar>(ModeViewBar);
    ASSERT_NE(bar, nullptr);
    views.push_back({"bar", graph(&bar->Graph(0), [](CGraphWindow& g) {
                       return g.barValues.empty() ? QString() : QString::number(g.barValues[0], 'f', 3);
                     }),
                     only});
    auto* vector = ShowView<CAssistantMeasureVector>(ModeViewVector);
    ASSERT_NE(vector, nullptr);
    views.push_back({"vector", graph(vector->Graph(0), [](CGraphWindow& g) { return g.cornerText[1]; }), only});
    auto* wave = ShowView<CAssistantMeasureWave>(ModeViewWave);
    ASSERT_NE(wave, nullptr);
    views.push_back({"wave", graph(wave->Graph(0), [](CGraphWindow& g) {
                       for (std::size_t ch = 0; ch < g.waveData.size(); ++ch)
                         if (g.channelLabels[ch] == QStringLiteral("U1") && !g.waveData[ch].empty()) {
                           float peak = 0;
                           for (float v : g.waveData[ch]) peak = std::max(peak, std::fabs(v));
                           return QString::number(peak, 'f', 3);
                         }
                       return QString();
                     }),
                     [&](const QString& t) { return !t.isEmpty() && Near(t.toDouble(), WavePeak(level), 0.02); }});
    auto* trend = ShowView<CAssistantMeasureTrend>(ModeViewTrend);
    ASSERT_NE(trend, nullptr);
    views.push_back({"trend", graph(&trend->Graph(0), [](CGraphWindow& g) {
                       QStringList newest;
                       for (int t = 0; t < 2; ++t)
                         newest << (g.trendData[std::size_t(t)].empty()
                                        ? QString()
                                        : QString::number(g.trendData[std::size_t(t)].back().AsFloat(), 'f', 3));
                       return newest.join(u'|');
                     }),
                     [count](const QString& t) {
                       const QStringList two = t.split(u'|');
                       return two.size() == 2 && ShowsOnly(two[0], 0, count) && ShowsOnly(two[1], count - 1, count);
                     }});

    const auto allRight = [&] {
      for (const Shown& v : views)
        if (!v.right(v.text())) return false;
      return true;
    };
    pumpUntil(allRight, 30000);
    for (const Shown& v : views)
      EXPECT_TRUE(v.right(v.text())) << "the " << v.view << " shows \"" << v.text().toStdString() << "\" (QX" << i + 1
                                     << " measures " << level << " V on element 1)";
    for (int slot = 0; slot < ModeViewCount; ++slot) Shot(QStringLiteral("QX%1-view%2").arg(i + 1).arg(slot), slot);
  }

  // With PE_SEVERAL_SHOTS naming a folder: the window with a view in front.
  void Shot(const QString& step, int slot) {
    const char* folder = std::getenv("PE_SEVERAL_SHOTS");
    if (!folder || !*folder) return;
    w_->app.SwitchMode(AppModeMeasure, slot);
    deliverPosted();
    QDir().mkpath(QString::fromLocal8Bit(folder));
    const QString file = QDir(QString::fromLocal8Bit(folder))
                             .filePath(QStringLiteral("%1-%2.png").arg(QString::fromStdString(shotName_), step));
    EXPECT_TRUE(frame_->GetWidget()->grab().save(file)) << file.toStdString();
  }

  // Starts the simulator with the profiles `eq`, writes the last-condition
  // file naming its `count` instruments as an operator writes it, starts the
  // program and connects them all with "Same Condition as Last Execution".
  // `measured`: each instrument's element 1 measures a voltage of its own
  // (Level), and the trend's second trace is the last instrument's.
  // `keepLast`: the last-condition file the program wrote before stays,
  // only its instrument sections are written anew.
  void Connect(const std::string& eq, int count, bool measured, bool keepLast = false) {
    ASSERT_TRUE(sim_.start({QStringLiteral("/EQ:") + QString::fromStdString(eq), QStringLiteral("/PORT:0")}))
        << sim_.errors().toStdString();
    ASSERT_GT(sim_.simPort(count - 1), 0) << "every instrument on a port of its own";

    // The last-condition file as an operator writes it: per instrument its
    // [EQUIPMENTn] section (how it is reached) and its [EQVERSIONn] section
    // (what it is), n from 1. The application settings name instruments too,
    // so the choice is offered.
    const QString settings = settingsPath();
    last_ = QFileInfo(settings).absolutePath() + QStringLiteral("/PelmoraEfree_Last.ini");
    const QString last = last_;
    QDir().mkpath(QFileInfo(settings).absolutePath());
    if (!keepLast) QFile::remove(last);
    std::vector<Found>& found = found_;
    found.clear();
    for (int i = 0; i < count; ++i) {
      const Found f = Identify(sim_.simPort(i));
      ASSERT_GE(f.kind, 0) << "the program does not identify simulated instrument " << i;
      if (measured) {
        simtest::Client control;
        ASSERT_TRUE(control.connectAndLogin(quint16(sim_.simPort(i))));
        const double range = Bare(QString::fromLatin1(control.query(":INP:VOLT:RANG:ELEM1?"))).toDouble();
        ASSERT_GT(range, 0) << i;
        if (i == 0) g_levels.clear();
        g_levels.push_back(range * (0.41 + 0.07 * i));
        control.send(":SIM:SIGN U1," + QByteArray::number(Level(i), 'g', 8));
        ASSERT_TRUE(Near(control.query(":SIM:SIGN? U1").toDouble(), Level(i), 1e-6)) << i;
      }
      found.push_back(f);
      for (const QString& file : {settings, last}) {
        const QString equipment = QStringLiteral("EQUIPMENT%1").arg(i + 1);
        const QString version = QStringLiteral("EQVERSION%1").arg(i + 1);
        const std::pair<QString, QString> keys[] = {
            {equipment, QStringLiteral("EqID=%1").arg(f.kind)},
            {equipment, QStringLiteral("Kind=1")},
            {equipment, QStringLiteral("Enable=1")},
            {equipment, QStringLiteral("Serial=") + f.serial},
            {equipment, QStringLiteral("Model=") + f.model},
            {equipment, QStringLiteral("IP=127.0.0.1")},
            {equipment, QStringLiteral("SimPort=%1").arg(sim_.simPort(i))},
            {version, QStringLiteral("EqModel=") + f.identified},
            {version, QStringLiteral("Option=") + f.options},
            {version, QStringLiteral("EqSerial=") + f.serial},
        };
        for (const auto& [section, line] : keys) {
          const qsizetype eq = line.indexOf(u'=');
          ASSERT_TRUE(fw::WritePrivateProfileString(section, line.left(eq), line.mid(eq + 1), file));
        }
        // The trend's second trace: the voltage of element 1 of the last
        // instrument (its first keeps that of QX1).
        if (measured) {
          ASSERT_TRUE(fw::WritePrivateProfileString(QStringLiteral("TREND"), QStringLiteral("Function2"),
                                                    QStringLiteral("0"), file));
          ASSERT_TRUE(fw::WritePrivateProfileString(QStringLiteral("TREND"), QStringLiteral("QXID2"),
                                                    QString::number(count - 1), file));
        }
        // A QX9600's input modules, in its [EQINPUTn] section.
        for (std::size_t k = 0; k < f.modules.size(); ++k) {
          const QString input = QStringLiteral("EQINPUT%1").arg(i + 1);
          ASSERT_TRUE(fw::WritePrivateProfileString(input, QStringLiteral("Module%1").arg(k + 1), f.modules[k].first, file));
          ASSERT_TRUE(
              fw::WritePrivateProfileString(input, QStringLiteral("ModuleSerial%1").arg(k + 1), f.modules[k].second, file));
        }
      }
    }

    script_ = std::make_unique<Script>();
    ClearModelDrivers();
    RegisterModelDrivers();
    w_ = std::make_unique<WindowedApp>();
    w_->app.ConnectInterface = 1;
    ASSERT_TRUE(w_->Start());
    frame_ = dynamic_cast<CMainFrame*>(w_->app.GetMainFrame());
    ASSERT_NE(frame_, nullptr);
    frame_->GetWidget()->resize(1280, 900);
    deliverPosted();
    ASSERT_EQ(w_->app.ConfigData.LastConditionFilePath, last);

    auto* pane = dynamic_cast<CAssistantConnect*>(w_->app.GetModeView(AppModeConnect, 0));
    ASSERT_NE(pane, nullptr);
    auto* radio = dynamic_cast<fw::Button*>(pane->GetDlgItem(kRadioLastExecution));
    ASSERT_NE(radio, nullptr);
    ASSERT_TRUE(radio->IsWindowEnabled() && radio->IsWindowVisible());
    radio->Click();
    deliverPosted();
    ASSERT_EQ(pane->Condition(), 2);
    ASSERT_EQ(pane->List().GetItemCount(), count);
    for (int i = 0; i < count; ++i) EXPECT_TRUE(pane->List().GetCheck(i)) << i;

    auto* online = dynamic_cast<fw::Button*>(pane->GetDlgItem(kOnline));
    ASSERT_NE(online, nullptr);
    online->Click();
    ASSERT_TRUE(pumpUntil([&] { return !pane->Busy(); }, 120000));
    // Records written by hand hold no settings: the connect says, once per
    // instrument, that the file's setting sections were missing (not sent),
    // and the instrument keeps its own. Any other box is a fault.
    int missingBoxes = 0;
    for (const fw::MessageBoxRequest& box : script_->boxes) {
      const QStringList lines = box.text.split(QLatin1Char('\n'));
      if (lines.size() == 2 && lines[0] == QStringLiteral("The settings file was not fully applied.") &&
          lines[1].startsWith(QStringLiteral("Missing from the file (not sent): ")))
        ++missingBoxes;
      else
        ADD_FAILURE() << "box: " << box.text.toStdString();
    }
    EXPECT_LE(missingBoxes, count);
    ASSERT_TRUE(pane->Online());
    ASSERT_EQ(w_->app.ConfigData.GetEquipmentCount(), count);
    for (int i = 0; i < count; ++i) {
      EquipmentEntry entry;
      ASSERT_TRUE(w_->app.ConfigData.GetEquipmentEntry(i, entry));
      ASSERT_NE(entry.Equipment, nullptr);
      EXPECT_TRUE(entry.Equipment->Connected) << i;
      EXPECT_EQ(entry.SimPort, sim_.simPort(i)) << i;
    }
  }

  std::unique_ptr<Script> script_;
  testsim::SimProcess sim_;
  std::unique_ptr<WindowedApp> w_;
  CMainFrame* frame_ = nullptr;
  std::vector<Found> found_;
  QString last_;
  std::string shotName_;
};

class SeveralInstruments : public SeveralInstrumentsWindow, public testing::WithParamInterface<Several> {
 protected:
  void SetUp() override { shotName_ = GetParam().name; }
};

}  // namespace

TEST_P(SeveralInstruments, TheLastExecutionsInstrumentsConnectAndAreMeasuredTogether) {
  const int count = GetParam().count;
  ASSERT_NO_FATAL_FAILURE(Connect(GetParam().eq, count, true));
  const std::vector<Found>& found = found_;
  const QString last = last_;

  // All are measured: each instrument's controller receives updates.
  ASSERT_NO_FATAL_FAILURE(Step(CMainFrame::kStepMeasure, AppModeMeasure));
  ASSERT_NO_FATAL_FAILURE(Toolbar(CMainFrame::kCmdMeasureStart));
  const auto records = [](int i) {
    CMeasure* m = MeasureFrame::Get().Measure(i);
    return m ? m->GetDataCount() : 0;
  };
  const auto allRecords = [&](int atLeast) {
    for (int i = 0; i < count; ++i)
      if (records(i) < atLeast) return false;
    return true;
  };
  EXPECT_TRUE(pumpUntil([&] { return allRecords(2); }, 60000)) << records(0) << " and " << records(1) << " records";

  // The numeric sheet is readable as with one instrument (its own view
  // settings, not zeroed ones) and shows every instrument's values, which
  // change as the instruments update.
  const NumericViewSetting& view = w_->app.ConfigData.MeasureViews.Numeric;
  EXPECT_EQ(view.BackColor, 16777215);
  EXPECT_EQ(view.TextColor, 0);
  EXPECT_EQ(view.Font, 786435);
  EXPECT_EQ(view.LineCount, 100000);
  if (!w_->app.GetModeView(AppModeMeasure, ModeViewNumeric)) w_->app.SwitchMode(AppModeMeasure, ModeViewNumeric);
  deliverPosted();
  auto* numeric = dynamic_cast<CAssistantMeasureNumeric*>(w_->app.GetModeView(AppModeMeasure, ModeViewNumeric));
  ASSERT_NE(numeric, nullptr);
  EXPECT_NE(numeric->List().textColor, numeric->List().backColor) << "text in the background's colour";
  const QStringList first = SheetRows(*numeric);
  ASSERT_FALSE(first.isEmpty()) << "the numeric sheet has no rows";
  const int seen = records(0);
  EXPECT_TRUE(pumpUntil([&] { return SheetRows(*numeric) != first && records(0) > seen + 1; }, 60000))
      << "the sheet's cells do not change:\n" << first.join(u'\n').toStdString();
  const QStringList rows = SheetRows(*numeric);
  const std::vector<NumericViewItem>& items = numeric->Items();
  static const QRegularExpression number(QStringLiteral("^[-+]?[0-9.]+(E[-+]?[0-9]+)?[kMm]?$"));
  for (int i = 0; i < count; ++i) {
    int values = 0;
    for (int r = 0; r < rows.size() && r < int(items.size()); ++r)
      if (items[std::size_t(r)].equipment == i && number.match(rows[r].split(u'|').value(4).trimmed()).hasMatch())
        ++values;
    EXPECT_GT(values, 0) << "QX" << i + 1 << " has no values on the sheet:\n" << rows.join(u'\n').toStdString();
  }
  ASSERT_NO_FATAL_FAILURE(Toolbar(CMainFrame::kCmdMeasureStop));
  EXPECT_TRUE(pumpUntil([] { return AppState::Get().MeasureState.load() == 0; }, 30000));

  // Each instrument picked in the measure bar's instrument pop-up is the one
  // every view of one instrument shows; the trend shows the instruments its
  // traces name whichever is picked.
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE("QX" + std::to_string(i + 1));
    ASSERT_NO_FATAL_FAILURE(Pick(i));
    ASSERT_NO_FATAL_FAILURE(Toolbar(CMainFrame::kCmdMeasureStart));
    ASSERT_NO_FATAL_FAILURE(ViewsShow(i, count));
    ASSERT_NO_FATAL_FAILURE(Toolbar(CMainFrame::kCmdMeasureStop));
    ASSERT_TRUE(pumpUntil([] { return AppState::Get().MeasureState.load() == 0; }, 30000));
  }

  // The setting tree has a column per instrument.
  ASSERT_NO_FATAL_FAILURE(Step(CMainFrame::kStepSetting, AppModeSetting));
  auto* tree = dynamic_cast<CParameterTreeView*>(w_->app.GetModeView(AppModeSetting, 0));
  ASSERT_NE(tree, nullptr);
  std::set<int> columns;
  for (int i = 0; i < count; ++i) {
    const int column = tree->GetColumnIndex(i, 0);
    EXPECT_GT(column, 0) << "instrument " << i << " has no column";
    columns.insert(column);
  }
  EXPECT_EQ(int(columns.size()), count);


  // The program's end writes the last-condition file: every instrument, and
  // the view settings as they were shown.
  MeasureViewSlots::Get().Clear();
  w_->Exit();
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(fw::GetPrivateProfileString(QStringLiteral("EQUIPMENT%1").arg(i + 1), QStringLiteral("Serial"),
                                          QString(), last),
              found[std::size_t(i)].serial)
        << i;
    EXPECT_EQ(fw::GetPrivateProfileString(QStringLiteral("EQVERSION%1").arg(i + 1), QStringLiteral("EqModel"),
                                          QString(), last),
              found[std::size_t(i)].identified)
        << i;
  }
  const auto numericKey = [&](const char* key) {
    return fw::GetPrivateProfileString(QStringLiteral("NUMERIC"), QString::fromLatin1(key), QString(), last);
  };
  EXPECT_EQ(numericKey("Font"), QStringLiteral("786435"));
  EXPECT_EQ(numericKey("BackColor"), QStringLiteral("16777215"));
  EXPECT_EQ(numericKey("TextColor"), QStringLiteral("0"));
  EXPECT_EQ(numericKey("LineCount"), QStringLiteral("100000"));
}

INSTANTIATE_TEST_SUITE_P(Road, SeveralInstruments, testing::ValuesIn(Scenarios()),
                         [](const testing::TestParamInfo<Several>& info) { return info.param.name; });

// ---- The bar view's orders after a run with fewer instruments ----

// The order names under the bar view's axis of the picked instrument, as
// the last paint wrote them, once its bars are drawn from measured data.
QStringList BarAxis(CAssistantMeasureBar& view) {
  CGraphWindow& graph = view.Graph(0);
  pumpUntil(
      [&] {
        {
          std::lock_guard lock(graph.FieldsLock());
          if (graph.barValues.empty()) return false;
        }
        view.GetWidget()->grab();
        return !graph.barAxisTexts.isEmpty();
      },
      30000);
  return graph.barAxisTexts;
}

// The operator's road: a run with one instrument ends (the last-condition
// file is written with the other instruments' bar sections absent), then
// two instruments of that model connect by "Same Condition as Last
// Execution". Each instrument's bar view runs its order axis over that
// instrument's whole order range (not the 50 orders of a stand-in), the
// same for both.
TEST_F(SeveralInstrumentsWindow, ABarViewsOrdersAreItsInstrumentsAfterARunWithFewerInstruments) {
  shotName_ = "BarOrders";
  ASSERT_NO_FATAL_FAILURE(Connect("QX7300", 1, false));
  MeasureViewSlots::Get().Clear();
  w_->Exit();
  w_.reset();
  sim_.stop();

  ASSERT_NO_FATAL_FAILURE(Connect("QX7300,QX7300", 2, false, true));
  ASSERT_NO_FATAL_FAILURE(Step(CMainFrame::kStepMeasure, AppModeMeasure));
  QStringList axes[2];
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE("QX" + std::to_string(i + 1));
    ASSERT_NO_FATAL_FAILURE(Pick(i));
    auto* bar = ShowView<CAssistantMeasureBar>(ModeViewBar);
    ASSERT_NE(bar, nullptr);
    ASSERT_NO_FATAL_FAILURE(Toolbar(CMainFrame::kCmdMeasureStart));
    axes[i] = BarAxis(*bar);
    ASSERT_NO_FATAL_FAILURE(Toolbar(CMainFrame::kCmdMeasureStop));
    ASSERT_TRUE(pumpUntil([] { return AppState::Get().MeasureState.load() == 0; }, 30000));
    Shot(QStringLiteral("QX%1").arg(i + 1), ModeViewBar);

    // The axis spans the instrument's whole order range: named every tenth
    // of it (as far as the plot's width shows), never past its highest
    // order.
    ASSERT_GE(axes[i].size(), 3) << axes[i].join(u' ').toStdString();
    const int highest = w_->app.ConfigData.GetEquipmentModel(i)->GetMaxHarmonicOrder();
    ASSERT_GE(highest, 100);
    for (qsizetype k = 2; k < axes[i].size(); ++k)
      EXPECT_EQ(axes[i][k].toInt() - axes[i][k - 1].toInt(), highest / 10)
          << axes[i].join(u' ').toStdString() << " for orders up to " << highest;
    EXPECT_LE(axes[i].back().toInt(), highest);
  }
  EXPECT_EQ(axes[1], axes[0]) << "two instruments of one model, one setting";
}

// ---- The setting tree of instruments of several families ----

// The range a tree label names ("600V", "500mA", "1.5kV"); none otherwise.
std::optional<double> RangeNamed(const QString& label) {
  static const QRegularExpression form(QStringLiteral("^\\s*(\\d+(?:\\.\\d*)?)\\s*([mk]?)[VA]\\s*$"));
  const QRegularExpressionMatch m = form.match(label);
  if (!m.hasMatch()) return std::nullopt;
  const double scale = m.captured(2) == u"m" ? 1e-3 : m.captured(2) == u"k" ? 1e3 : 1.0;
  return m.captured(1).toDouble() * scale;
}

class SeveralFamiliesTree : public SeveralInstrumentsWindow, public testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override { shotName_ = std::string("Tree") + QString::fromLatin1(GetParam()).remove(u',').toStdString(); }
};

// Instruments of different families connected together: in the setting
// tree's voltage range rows each instrument marks the rows of its own
// ranges, every one of them, and no other row; shown in English and
// Japanese (PE_SEVERAL_SHOTS).
TEST_P(SeveralFamiliesTree, EachInstrumentMarksItsOwnRanges) {
  const int count = int(QString::fromLatin1(GetParam()).split(u',').size());
  ASSERT_NO_FATAL_FAILURE(Connect(GetParam(), count, false));
  ASSERT_NO_FATAL_FAILURE(Step(CMainFrame::kStepSetting, AppModeSetting));
  auto* view = dynamic_cast<CParameterTreeView*>(w_->app.GetModeView(AppModeSetting, 0));
  ASSERT_NE(view, nullptr);
  fw::TreeCtrl& tree = view->Tree();
  ASSERT_TRUE(pumpUntil([&] { return view->GroupItem(kSettingRange) != nullptr; }, 30000));
  const fw::HTREEITEM group = view->GroupItem(kSettingRange);
  // The voltage range rows: under "Range Configuration", "Voltage Range".
  const auto child = [&](fw::HTREEITEM parent, int id) { return view->FindChildItem(parent, id); };
  fw::HTREEITEM block = nullptr;
  ASSERT_TRUE(pumpUntil([&] { return (block = child(child(group, 17), 18)) != nullptr; }, 30000));
  const QChar ticked(0x11), unticked(0x12);
  int marking = 0;
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE("QX" + std::to_string(i + 1));
    CEquipment* model = w_->app.ConfigData.GetEquipmentModel(i);
    ASSERT_NE(model, nullptr);
    std::vector<RangeEntry> rows;
    std::vector<int> indexes;
    model->GetVoltageRangeList(rows, indexes);
    std::set<double> own, marked;
    for (const RangeEntry& r : rows)
      if (const std::optional<double> v = RangeNamed(r.label)) own.insert(*v);
    for (fw::HTREEITEM row = tree.GetChildItem(block); row; row = tree.GetNextSiblingItem(row)) {
      const QStringList cells = tree.GetItemText(row).split(QChar(0x1F));
      for (int element = 0; element <= model->GetElementNum(false); ++element) {
        const QString cell = cells.value(view->GetColumnIndex(i, element));
        if (cell != QString(ticked) && cell != QString(unticked)) continue;
        const std::optional<double> v = RangeNamed(cells.value(0));
        ASSERT_TRUE(v) << cells.value(0).toStdString();
        EXPECT_TRUE(own.count(*v)) << "marks " << cells.value(0).toStdString() << ", a range it does not have";
        marked.insert(*v);
      }
    }
    // A model without range configuration marks nothing.
    if (!marked.empty()) {
      ++marking;
      EXPECT_EQ(marked, own);
    }
  }
  EXPECT_GE(marking, 2) << "two instruments' ranges side by side";

  // The range branch open, in both languages.
  for (fw::HTREEITEM item : {group, child(group, 17), block, child(child(group, 17), 32)})
    if (item) tree.Expand(item, fw::TVE_EXPAND);
  for (fw::HTREEITEM item = tree.GetChildItem(child(child(group, 17), 32)); item; item = tree.GetNextSiblingItem(item))
    tree.Expand(item, fw::TVE_EXPAND);
  tree.SelectSetFirstVisible(group);
  deliverPosted();
  const auto shot = [&](const QString& step) {
    const char* folder = std::getenv("PE_SEVERAL_SHOTS");
    if (!folder || !*folder) return;
    QDir().mkpath(QString::fromLocal8Bit(folder));
    frame_->GetWidget()->grab().save(QDir(QString::fromLocal8Bit(folder))
                                         .filePath(QStringLiteral("%1-%2.png").arg(QString::fromStdString(shotName_), step)));
  };
  // The groups whose rows differ between models, each open at the top.
  const std::pair<int, const char*> others[] = {{kSettingUpdateRate, "rate"},
                                                {kSettingScaling, "scaling"},
                                                {kSettingSyncSrc, "sync"},
                                                {kSettingHarmonics, "harmonics"},
                                                {kSettingIntegration, "integration"}};
  const auto shots = [&](const QString& language) {
    tree.SelectSetFirstVisible(group);
    deliverPosted();
    shot(language);
    for (const auto& [key, name] : others)
      if (fw::HTREEITEM item = view->GroupItem(key)) {
        tree.Expand(item, fw::TVE_EXPAND);
        tree.SelectSetFirstVisible(item);
        deliverPosted();
        shot(language + u'-' + QLatin1String(name));
      }
  };
  shots(QStringLiteral("en"));
  frame_->Assistant().SendMessage(fw::WM_COMMAND, static_cast<fw::WPARAM>(29000 + 1), 0);
  deliverPosted();
  shots(QStringLiteral("ja"));
  frame_->Assistant().SendMessage(fw::WM_COMMAND, static_cast<fw::WPARAM>(29000), 0);
  deliverPosted();
}

// ---- The measure bar's range readouts ----

// The first profile of each measuring family the range-tree suite takes,
// with the instrument's current range query.
struct BarCase {
  std::string profile;
  std::string rangeQuery;
};
void PrintTo(const BarCase& c, std::ostream* os) { *os << c.profile; }
std::vector<BarCase> BarCases() {
  std::vector<BarCase> out;
  std::set<ModelFamily> seen;
  for (const simprofiles::Needs& n : simprofiles::TakenBy(&simprofiles::Needs::rangeTree))
    if (const ModelKindRow* row = FindModelKind(sim::FindProfile(n.profile)->kind);
        row && simprofiles::Measures(row->Kind) && seen.insert(row->Family).second)
      out.push_back({n.profile, n.rangeTree.currentQuery});
  return out;
}

class MeasureBarRanges : public SeveralInstrumentsWindow, public testing::WithParamInterface<BarCase> {
 protected:
  void SetUp() override { shotName_ = "Bar" + GetParam().profile; }
};

// The current range box shows the range the instrument is on as a number
// with its unit mark, and the AUTO box only while the instrument holds auto
// range on: a range label's unit letter is never drawn as the AUTO picture.
TEST_P(MeasureBarRanges, TheCurrentBoxShowsTheInstrumentsRangeAndAutoOnlyWhenItIsOn) {
  ASSERT_NO_FATAL_FAILURE(Connect(GetParam().profile, 1, false));
  ASSERT_NO_FATAL_FAILURE(Step(CMainFrame::kStepMeasure, AppModeMeasure));
  auto* bar = dynamic_cast<CDialogBarMeasure*>(frame_->ModeBar(AppModeMeasure));
  ASSERT_NE(bar, nullptr);
  simtest::Client control;
  ASSERT_TRUE(control.connectAndLogin(quint16(sim_.simPort(0))));
  const QString range = Bare(QString::fromLatin1(control.query(QByteArray::fromStdString(GetParam().rangeQuery))));
  std::string autoQuery = GetParam().rangeQuery;
  autoQuery.replace(autoQuery.find("RANG"), 4, "AUTO");
  const bool autoOn = Bare(QString::fromLatin1(control.query(QByteArray::fromStdString(autoQuery)))).toInt() == 1;
  ASSERT_FALSE(range.isEmpty());
  // The range's number in the instrument's unit: 1.0E+00 A reads "1",
  // 500.0E-03 A "500" (mA).
  const double amps = range.toDouble();
  const auto shown = [&](const CDigitalWindow& readout) {
    const double scale = readout.mark2 == 2 ? 1e3 : readout.mark2 == 3 ? 1e-3 : readout.mark2 == 6 ? 1e-3 : 1.0;
    return readout.text.toDouble() * scale;
  };
  const int plain = autoOn ? 3 : 2, other = autoOn ? 2 : 3;
  for (const char* when : {"stopped", "measuring"}) {
    SCOPED_TRACE(when);
    if (std::string_view(when) == "measuring") {
      ASSERT_NO_FATAL_FAILURE(Toolbar(CMainFrame::kCmdMeasureStart));
      pumpUntil([&] { return MeasureFrame::Get().Measure(0) && MeasureFrame::Get().Measure(0)->GetDataCount() >= 2; },
                30000);
    }
    const CDigitalWindow& readout = bar->Readouts[plain];
    EXPECT_TRUE(readout.IsWindowVisible());
    EXPECT_FALSE(bar->Readouts[other].IsWindowVisible());
    EXPECT_EQ(bar->GetDlgItem(1387)->IsWindowVisible(), autoOn) << "the AUTO box";
    EXPECT_FALSE(readout.text.contains(u'A')) << "\"" << readout.text.toStdString() << "\" draws the AUTO picture";
    EXPECT_NEAR(shown(readout), amps, amps * 1e-6) << readout.text.toStdString() << " for " << range.toStdString();
  }
  ASSERT_NO_FATAL_FAILURE(Toolbar(CMainFrame::kCmdMeasureStop));
  pumpUntil([] { return AppState::Get().MeasureState.load() == 0; }, 30000);
}

INSTANTIATE_TEST_SUITE_P(Road, MeasureBarRanges, testing::ValuesIn(BarCases()),
                         [](const testing::TestParamInfo<BarCase>& info) { return info.param.profile; });

INSTANTIATE_TEST_SUITE_P(Road, SeveralFamiliesTree, testing::Values("QX7300,QX9600", "QX7300,QX410,QX8500,QX600"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return QString::fromLatin1(info.param).remove(u',').toStdString();
                         });

// Every measuring family is on the road, or its test folder says why not;
// the road takes two families at least.
TEST(SeveralInstrumentsProfiles, CoverEveryFamily) {
  EXPECT_GE(OnePerFamily().size(), 2u) << "the road measures two families together";
  EXPECT_EQ(simprofiles::Uncovered(
                &simprofiles::Needs::severalInstruments, simprofiles::Measures,
                {familycoverage::kPowerScopeAsBase}),
            std::vector<std::string>{});
}

}  // namespace several_instruments_test
