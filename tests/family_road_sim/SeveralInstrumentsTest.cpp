// Several instruments in the whole program's window, by the road the
// README gives: a new connection takes one instrument, and "Same Condition
// as Last Execution" connects the instruments that the last-condition file
// (PelmoraEfree_Last.ini beside the application settings) names, here
// simulated instruments on ports of their own (two QX7300, and four of two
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

#include <memory>
#include <set>

#include "SimHarness.h"
#include "StartupTestSupport.h"
#include "base/AppState.h"
#include "brimlink/brimlink.h"
#include "core/CConfigData.h"
#include "framework/Profile.h"
#include "framework/ui/Button.h"
#include "instrument/CEquipment.h"
#include "measurement/CMeasure.h"
#include "measurement/MeasureFrame.h"
#include "measurement/MeasureViewSlots.h"
#include "panels/CParameterTreeView.h"
#include "panes/CAssistantConnect.h"
#include "shell/CMainFrame.h"
#include "shell/CModeToolBar.h"
#include "support/SimProcess.h"
#include "views/CAssistantMeasureNumeric.h"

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
  // A QX9600's input modules, as its [EQINPUTn] section holds them:
  // "Module<k>" and "ModuleSerial<k>" values.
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
    // A QX9600 names its module count last ("QX9604").
    if (f.identified.startsWith(QStringLiteral("QX960")))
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

struct Several {
  const char* name;
  const char* eq;  // the simulator's profiles, in registry order
  int count;
};
void PrintTo(const Several& c, std::ostream* os) { *os << c.name; }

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

class SeveralInstruments : public testing::TestWithParam<Several> {
 protected:
  void TearDown() override {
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

  testsim::SimProcess sim_;
  std::unique_ptr<WindowedApp> w_;
  CMainFrame* frame_ = nullptr;
};

}  // namespace

TEST_P(SeveralInstruments, TheLastExecutionsInstrumentsConnectAndAreMeasuredTogether) {
  const int count = GetParam().count;
  ASSERT_TRUE(sim_.start({QStringLiteral("/EQ:") + QString::fromLatin1(GetParam().eq), QStringLiteral("/PORT:0")}))
      << sim_.errors().toStdString();
  ASSERT_GT(sim_.simPort(count - 1), 0) << "every instrument on a port of its own";

  // The last-condition file as an operator writes it: per instrument its
  // [EQUIPMENTn] section (how it is reached) and its [EQVERSIONn] section
  // (what it is), n from 1. The application settings name instruments too,
  // so the choice is offered.
  const QString settings = settingsPath();
  const QString last = QFileInfo(settings).absolutePath() + QStringLiteral("/PelmoraEfree_Last.ini");
  QDir().mkpath(QFileInfo(settings).absolutePath());
  QFile::remove(last);
  std::vector<Found> found;
  for (int i = 0; i < count; ++i) {
    const Found f = Identify(sim_.simPort(i));
    ASSERT_GE(f.kind, 0) << "the program does not identify simulated instrument " << i;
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
      // A QX9600's input modules, in its [EQINPUTn] section.
      for (std::size_t k = 0; k < f.modules.size(); ++k) {
        const QString input = QStringLiteral("EQINPUT%1").arg(i + 1);
        ASSERT_TRUE(fw::WritePrivateProfileString(input, QStringLiteral("Module%1").arg(k + 1), f.modules[k].first, file));
        ASSERT_TRUE(
            fw::WritePrivateProfileString(input, QStringLiteral("ModuleSerial%1").arg(k + 1), f.modules[k].second, file));
      }
    }
  }

  Script script;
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
  for (const fw::MessageBoxRequest& box : script.boxes) {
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
  static const QRegularExpression number(QStringLiteral("^[-+]?[0-9.]+(E[-+]?[0-9]+)?$"));
  for (int i = 0; i < count; ++i) {
    int values = 0;
    for (int r = 0; r < rows.size() && r < int(items.size()); ++r)
      if (items[std::size_t(r)].equipment == i && number.match(rows[r].split(u'|').value(4).trimmed()).hasMatch())
        ++values;
    EXPECT_GT(values, 0) << "QX" << i + 1 << " has no values on the sheet:\n" << rows.join(u'\n').toStdString();
  }
  ASSERT_NO_FATAL_FAILURE(Toolbar(CMainFrame::kCmdMeasureStop));
  EXPECT_TRUE(pumpUntil([] { return AppState::Get().MeasureState.load() == 0; }, 30000));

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

INSTANTIATE_TEST_SUITE_P(Road, SeveralInstruments,
                         testing::Values(Several{"TwoQX7300", "QX7300,QX7300", 2},
                                         Several{"FourOfTwoFamilies", "QX7300,QX9600,QX7300,QX9600", 4}),
                         [](const testing::TestParamInfo<Several>& info) { return std::string(info.param.name); });

}  // namespace several_instruments_test
