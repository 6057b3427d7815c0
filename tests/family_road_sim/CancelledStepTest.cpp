// A panel's step whose read-back the instrument holds back, on every model
// family: the operator cancels the wait; the instrument has taken the set
// command all the same. Once it answers again the range panel shows the
// range the instrument holds, never the one from before the step, so that
// the next step starts from the instrument's range.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "FamilyWindow.h"
#include "SimHarness.h"
#include "StartupTestSupport.h"
#include "base/ReplyWait.h"
#include "core/CConfigData.h"
#include "framework/ui/Button.h"
#include "framework/ui/UiTestSupport.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentFactory.h"
#include "panels/host/CDetailParameterMain.h"
#include "panels/tree/CParameterTreeView.h"
#include "panels/range/CSettingRange.h"
#include "panels/base/SettingKey.h"
#include "panes/CAssistantConnect.h"
#include "panes/CDlgWait.h"
#include "panes/WindowReplyWait.h"
#include "shell/CMainFrame.h"
#include "support/SimProcess.h"
#include "support/SimProfileNeeds.h"
#include "views/CDigitalWindow.h"

namespace cancelled_step_test {

using namespace startuptest;

namespace {

constexpr int kOnline = 1023;      // the connect pane's online button
constexpr int kWaitCancel = 1737;  // the wait dialog's Cancel

// The commands of the program in a traffic log from `from` on, each line's
// first command (simulator commands excepted).
QStringList CommandsInLog(const QString& log, qint64 from) {
  QFile f(log);
  QStringList out;
  if (!f.open(QIODevice::ReadOnly)) return out;
  f.seek(from);
  static const QRegularExpression line(QStringLiteral("^\\S+ \\[1\\] \\S+ > (.*)$"));
  while (!f.atEnd()) {
    const QRegularExpressionMatch m = line.match(QString::fromLatin1(f.readLine()).trimmed());
    if (!m.hasMatch()) continue;
    const QString command = m.captured(1).section(QLatin1Char(';'), 0, 0).trimmed();
    if (!command.startsWith(QStringLiteral(":SIM"), Qt::CaseInsensitive)) out << command;
  }
  return out;
}

// The range panel's step whose question the instrument holds back 8 s:
// the range panel, the range the instrument holds once it answers, and the
// tree. The operator cancels the first `cancels` notices (the step's, then
// the read anew after it).
struct HeldStep {
  CSettingRange* panel = nullptr;
  CParameterTreeView* tree = nullptr;
  double before = 0;
  double stepped = 0;
  double holds = 0;
  QElapsedTimer held;  // since the question was held
  qint64 backFrom = 0;
};

class CancelledStep : public testing::TestWithParam<const char*> {
 protected:
  void TearDown() override {
    if (WindowReplyWait* watch = InstalledWindowReplyWait()) watch->OnServe = nullptr;
    CAssistantConnect::NewConnectionRows.clear();
    if (w_) w_->Exit();
    w_.reset();
    ClearModelDrivers();
  }

  void Start() {
    log_ = QDir(testenv::root()).filePath(QStringLiteral("traffic.log"));
    ASSERT_TRUE(sim_.start({QStringLiteral("/EQ:") + QLatin1String(GetParam()), QStringLiteral("/PORT:0"),
                            QStringLiteral("/LOG:") + log_}))
        << sim_.errors().toStdString();
    ASSERT_TRUE(control_.connectAndLogin(quint16(sim_.simPort(0))));
    QString display;
    const int kind = familytest::IdentifyAsTheSearchDoes(sim_.simPort(0), display);
    ASSERT_GE(kind, 0);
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
    deliverPosted();
    auto* pane = dynamic_cast<CAssistantConnect*>(w_->app.GetModeView(AppModeConnect, 0));
    ASSERT_NE(pane, nullptr);
    auto* online = dynamic_cast<fw::Button*>(pane->GetDlgItem(kOnline));
    ASSERT_NE(online, nullptr);
    online->Click();
    ASSERT_TRUE(pumpUntil([&] { return !pane->Busy(); }, 150000));
    deliverPosted();
    ASSERT_TRUE(pane->Online()) << "the clean connect failed";
  }
  qint64 LogEnd() const { return QFileInfo(log_).size(); }
  QString AppLogTail() const {
    QString all;
    QDirIterator it(w_->app.ConfigData.LogFolder, QDir::Files);
    while (it.hasNext()) {
      QFile f(it.next());
      if (!f.open(QIODevice::ReadOnly)) continue;
      all += QStringLiteral("\n== ") + f.fileName() + QStringLiteral("\n") + QString::fromUtf8(f.readAll().right(20000));
    }
    return all;
  }
  QString RawLog(qint64 from) const {
    QFile f(log_);
    if (!f.open(QIODevice::ReadOnly)) return {};
    f.seek(from);
    return QString::fromLatin1(f.readAll());
  }
  // The voltage range (of element 1) the instrument holds, from the
  // simulator's read-out of its settings; 0 when it names none.
  double InstrumentVoltageRange() {
    static const QRegularExpression header(QStringLiteral("^(?:INP|CONF):VOLT:RANG(?::ELEM1)?$"));
    for (const QByteArray& line : control_.queryBlock(":SIM:STAT?", 20000).split('\n')) {
      const qsizetype space = line.indexOf(' ');
      if (space > 0 && header.match(QString::fromLatin1(line.left(space))).hasMatch())
        return line.mid(space + 1).toDouble();
    }
    return 0;
  }
  void StepBackHeld(int cancels, HeldStep& out);

  testsim::SimProcess sim_;
  simtest::Client control_;
  Script script_;
  std::unique_ptr<WindowedApp> w_;
  CMainFrame* frame_ = nullptr;
  QString log_;
};

// The voltage range the panel shows (its record's row), 0 when none.
double ShownVoltageRange(CSettingRange& panel) {
  const RangeParam& r = panel.Record();
  if (r.VoltageRange < 0 || r.VoltageRange >= int(r.VoltageRows.size())) return 0;
  return r.VoltageRows[std::size_t(r.VoltageRange)].value;
}

void CancelledStep::StepBackHeld(int cancels, HeldStep& out) {
  WindowReplyWait* watch = InstalledWindowReplyWait();
  ASSERT_NE(watch, nullptr);
  ASSERT_TRUE(pumpUntil([&] { return frame_->Assistant().EnabledSteps() & (1 << AppModeSetting); }, 10000));
  ASSERT_TRUE(frame_->Assistant().PressControl(CMainFrame::kStepSetting));
  deliverPosted();
  auto* tree = dynamic_cast<CParameterTreeView*>(w_->app.GetModeView(AppModeSetting, 0));
  ASSERT_NE(tree, nullptr);
  ASSERT_TRUE(pumpUntil([&] { return familytest::TreeFilled(*tree); }, 30000));
  CDetailParameterMain* main = frame_->SettingMain();
  ASSERT_NE(main, nullptr);
  CSettingBase* base = nullptr;
  ASSERT_TRUE(pumpUntil([&] { return (base = main->FindSettingDialog(kSettingRange)) != nullptr; }, 30000));
  auto* panel = dynamic_cast<CSettingRange*>(base);
  ASSERT_NE(panel, nullptr);
  auto* up = dynamic_cast<fw::Button*>(panel->GetDlgItem(CSettingRange::kVoltageUp));
  auto* down = dynamic_cast<fw::Button*>(panel->GetDlgItem(CSettingRange::kVoltageDown));
  ASSERT_TRUE(up && down);

  // A clean step first: what it sends, and the first question after its set.
  const double before = ShownVoltageRange(*panel);
  ASSERT_GT(before, 0.0);
  // Up, or down where up changes nothing (the highest range).
  fw::Button* there = nullptr;
  qint64 from = 0;
  for (fw::Button* b : {up, down}) {
    if (!b->IsWindowEnabled()) continue;
    from = LogEnd();
    b->Click();
    deliverPosted();
    if (pumpUntil([&] { return ShownVoltageRange(*panel) != before; }, 5000)) {
      there = b;
      break;
    }
  }
  ASSERT_NE(there, nullptr) << "no step of the range panel changed the range shown";
  const double stepped = ShownVoltageRange(*panel);
  ASSERT_TRUE(pumpUntil([&] { return InstrumentVoltageRange() == stepped; }, 10000))
      << "the first step left the instrument at " << InstrumentVoltageRange() << " V, the panel at " << stepped << " V";
  // The step's questions may be logged before its set: wait for the set.
  QStringList commands;
  qsizetype set = 0;
  const auto setLogged = [&] {
    commands = CommandsInLog(log_, from);
    for (set = 0; set < commands.size() && commands[set].contains(QLatin1Char('?'));) ++set;
    return set < commands.size();
  };
  ASSERT_TRUE(pumpUntil(setLogged, 10000))
      << "the step sent no set: " << commands.join(QLatin1Char('|')).toStdString();
  // The question held: the first after the set (the set is carried out, the
  // instrument holds the range of the step back), or where the step reads
  // nothing back, the first before it (nothing is set: the instrument keeps
  // the range of the first step).
  const auto header = [](const QString& c) { return c.left(c.indexOf(QLatin1Char('?')) + 1); };
  // The traffic log may show the set before the step's read-back, which the
  // panel has already taken: give the read-back its time to appear (a step
  // that reads nothing back waits the bound out).
  pumpUntil(
      [&] {
        commands = CommandsInLog(log_, from);
        for (qsizetype k = set + 1; k < commands.size(); ++k)
          if (commands[k].contains(QLatin1Char('?'))) return true;
        return false;
      },
      5000);
  QString held;
  for (qsizetype k = set + 1; k < commands.size() && held.isEmpty(); ++k)
    if (commands[k].contains(QLatin1Char('?'))) held = header(commands[k]);
  const bool setCarried = !held.isEmpty();
  if (!setCarried && set > 0) held = header(commands[0]);
  ASSERT_FALSE(held.isEmpty()) << "the step asks nothing: " << commands.join(QLatin1Char('|')).toStdString();

  // The step back, its question held for 8 s; the operator cancels the
  // wait (and the read anew after it, as often as asked).
  fw::Button* back = there == up ? down : up;
  ASSERT_TRUE(pumpUntil([&] { return back->IsWindowEnabled(); }, 10000));
  int cancelled = 0;
  watch->OnServe = [&](CDlgWait& dialog) {
    if (cancelled >= cancels || !dialog.NoticeShown()) return;
    ++cancelled;
    if (auto* cancel = dynamic_cast<fw::Button*>(dialog.GetDlgItem(kWaitCancel))) cancel->Click();
  };
  control_.send(":SIM:FAUL DELAY,8000,\"" + held.toLatin1() + '"');
  ASSERT_FALSE(control_.query(":SIM:FAUL?").isEmpty());
  const qint64 backFrom = QFileInfo(log_).size();
  out.backFrom = backFrom;
  out.held.start();
  back->Click();
  deliverPosted();
  ASSERT_TRUE(pumpUntil([&] { return cancelled == cancels && !watch->Dialog(); }, 60000))
      << "the held read-back was not told (" << cancelled << " of " << cancels << " notices cancelled)";
  watch->OnServe = nullptr;
  out.panel = panel;
  out.tree = tree;
  out.before = before;
  out.stepped = stepped;
  // Once the held question is answered every set the step sent has reached
  // the instrument (one session, in order; after the Cancel nothing more
  // of the step goes out): what it holds now is what the panel must show.
  const auto answeredAfterHold = [&] {
    QFile f(log_);
    if (!f.open(QIODevice::ReadOnly)) return false;
    f.seek(backFrom);
    bool holding = false;
    while (!f.atEnd()) {
      const QByteArray line = f.readLine();
      if (line.contains("fault: command held")) holding = true;
      else if (holding && line.contains(" < ")) return true;
    }
    return false;
  };
  ASSERT_TRUE(pumpUntil(answeredAfterHold, 60000)) << "the held question was never answered";
  out.holds = InstrumentVoltageRange();
  ASSERT_TRUE(out.holds == before || out.holds == stepped)
      << "the instrument holds " << out.holds << " V (before " << before << " V, stepped " << stepped << " V)";
}

// The texts of the instrument's cells in every row of the tree (labels
// excepted), the empty ones left out.
QStringList TreeCells(CParameterTreeView& tree) {
  fw::TreeCtrl& t = tree.Tree();
  QStringList cells;
  std::function<void(fw::HTREEITEM)> walk = [&](fw::HTREEITEM parent) {
    for (fw::HTREEITEM i = t.GetChildItem(parent); i; i = t.GetNextSiblingItem(i)) {
      const QStringList parts = t.GetItemText(i).split(QChar(0x1f));
      for (qsizetype c = 1; c < parts.size(); ++c)
        if (!parts[c].isEmpty()) cells << parts[c];
      walk(i);
    }
  };
  walk(tree.RootItem());
  return cells;
}

// The texts of the panel's readouts (the voltage range's first).
QStringList Readouts(CSettingRange& panel) {
  QStringList texts;
  for (QWidget* w : panel.GetWidget()->findChildren<QWidget*>())
    if (auto* readout = dynamic_cast<CDigitalWindow*>(fw::Wnd::FromWidget(w)); readout && w->isVisible())
      texts << readout->text;
  return texts;
}

}  // namespace

TEST_P(CancelledStep, ThePanelShowsTheRangeTheInstrumentHoldsAfterACancel) {
  ASSERT_NO_FATAL_FAILURE(Start());
  HeldStep step;
  ASSERT_NO_FATAL_FAILURE(StepBackHeld(1, step));
  CSettingRange* panel = step.panel;
  const double holds = step.holds;
  // Once the instrument answers again, the panel shows its range.
  EXPECT_TRUE(pumpUntil([&] { return ShownVoltageRange(*panel) == holds; }, 60000))
      << "shown " << ShownVoltageRange(*panel) << " V; the instrument holds " << holds << " V (before " << step.before
      << " V, stepped " << step.stepped << " V); now " << InstrumentVoltageRange() << " V; traffic: "
      << RawLog(step.backFrom).toStdString() << AppLogTail().toStdString();
  // ... and the model holds it too: the next step starts from it.
  RangeGroup group;
  group.FieldMask = 0xFFFF;
  group.ElementNumber = 1;
  EquipmentEntry entry;
  ASSERT_TRUE(w_->app.ConfigData.GetEquipmentEntry(0, entry) && entry.Equipment);
  entry.Equipment->GetRange(&group);
  const RangeParam& r = panel->Record();
  ASSERT_GE(group.VoltageRange, 0);
  ASSERT_LT(group.VoltageRange, int(r.VoltageRows.size()));
  EXPECT_EQ(r.VoltageRows[std::size_t(group.VoltageRange)].value, holds);
}

// The read anew after the cancel is cancelled too (the instrument still
// silent): panel and tree show the settings as not read, never the range
// from before; the operator's next press reads them, and then they show
// what the instrument holds.
TEST_P(CancelledStep, AReadAnewTheOperatorCancelsShowsTheSettingsAsNotRead) {
  ASSERT_NO_FATAL_FAILURE(Start());
  HeldStep step;
  ASSERT_NO_FATAL_FAILURE(StepBackHeld(2, step));
  CSettingRange& panel = *step.panel;
  CParameterTreeView& tree = *step.tree;
  const QString notRead = QStringLiteral("---");
  const auto allNotRead = [&] {
    const QStringList cells = TreeCells(tree);
    return !cells.isEmpty() && cells.count(notRead) == cells.size();
  };
  const auto readoutsNotRead = [&] {
    const QStringList texts = Readouts(panel);
    return !texts.isEmpty() && texts.count(notRead) == texts.size();
  };
  EXPECT_TRUE(pumpUntil([&] { return readoutsNotRead() && allNotRead(); }, 10000))
      << "readouts " << Readouts(panel).join(QLatin1Char('|')).toStdString() << "; tree cells "
      << TreeCells(tree).join(QLatin1Char('|')).toStdString();
  // Nothing reads on its own: the state stays until the operator acts.
  pumpUntil([] { return false; }, 1000);
  EXPECT_TRUE(readoutsNotRead() && allNotRead());

  // The instrument answers again (its hold is over); the operator presses
  // the range step: the press reads the settings (it changes nothing), and
  // the panel and tree show what the instrument holds.
  pumpUntil([&] { return step.held.hasExpired(9000); }, 20000);
  EXPECT_TRUE(readoutsNotRead() && allNotRead());
  auto* up = dynamic_cast<fw::Button*>(panel.GetDlgItem(CSettingRange::kVoltageUp));
  ASSERT_NE(up, nullptr);
  const qint64 from = LogEnd();
  uitest::userClick(up->GetWidget());
  deliverPosted();
  EXPECT_TRUE(pumpUntil([&] { return ShownVoltageRange(panel) == step.holds; }, 60000))
      << "shown " << ShownVoltageRange(panel) << " V; the instrument holds " << step.holds << " V";
  ASSERT_EQ(dynamic_cast<CParameterTreeView*>(w_->app.GetModeView(AppModeSetting, 0)), &tree)
      << "the setting window went away";
  // (The tree is walked once it has its rows again.)
  EXPECT_TRUE(pumpUntil([&] { return !InstalledWindowReplyWait()->Dialog() && familytest::TreeFilled(tree); }, 60000));
  EXPECT_FALSE(allNotRead());
  EXPECT_TRUE(Readouts(panel).contains(panel.Record().VoltageRangeLabel))
      << Readouts(panel).join(QLatin1Char('|')).toStdString();
  // The press stepped nothing: the instrument keeps its range.
  pumpUntil([] { return false; }, 1000);
  RangeGroup group;
  group.FieldMask = 0xFFFF;
  group.ElementNumber = 1;
  EquipmentEntry entry;
  ASSERT_TRUE(w_->app.ConfigData.GetEquipmentEntry(0, entry) && entry.Equipment);
  ASSERT_EQ(entry.Equipment->Load(), 0);
  entry.Equipment->GetRange(&group);
  const RangeParam& r = panel.Record();
  ASSERT_GE(group.VoltageRange, 0);
  ASSERT_LT(group.VoltageRange, int(r.VoltageRows.size()));
  EXPECT_EQ(r.VoltageRows[std::size_t(group.VoltageRange)].value, step.holds)
      << "the instrument was asked: " << CommandsInLog(log_, from).join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Profiles, CancelledStep, testing::ValuesIn(simprofiles::TakenNames()),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace cancelled_step_test
