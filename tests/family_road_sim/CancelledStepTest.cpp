// A panel's step whose read-back the instrument holds back, on every model
// family: the operator cancels the wait; the instrument has taken the set
// command all the same. Once it answers again the range panel shows the
// range the instrument holds, never the one from before the step, so that
// the next step starts from the instrument's range.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>
#include <memory>
#include <string>

#include "FamilyWindow.h"
#include "SimHarness.h"
#include "StartupTestSupport.h"
#include "base/ReplyWait.h"
#include "core/CConfigData.h"
#include "framework/ui/Button.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentFactory.h"
#include "panels/CDetailParameterMain.h"
#include "panels/CParameterTreeView.h"
#include "panels/CSettingRange.h"
#include "panels/SettingKey.h"
#include "panes/CAssistantConnect.h"
#include "panes/CDlgWait.h"
#include "panes/WindowReplyWait.h"
#include "shell/CMainFrame.h"
#include "support/SimProcess.h"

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

}  // namespace

TEST_P(CancelledStep, ThePanelShowsTheRangeTheInstrumentHoldsAfterACancel) {
  ASSERT_NO_FATAL_FAILURE(Start());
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
  // wait.
  fw::Button* back = there == up ? down : up;
  ASSERT_TRUE(pumpUntil([&] { return back->IsWindowEnabled(); }, 10000));
  bool cancelled = false;
  watch->OnServe = [&](CDlgWait& dialog) {
    if (cancelled || !dialog.NoticeShown()) return;
    cancelled = true;
    if (auto* cancel = dynamic_cast<fw::Button*>(dialog.GetDlgItem(kWaitCancel))) cancel->Click();
  };
  control_.send(":SIM:FAUL DELAY,8000,\"" + held.toLatin1() + '"');
  ASSERT_FALSE(control_.query(":SIM:FAUL?").isEmpty());
  back->Click();
  deliverPosted();
  ASSERT_TRUE(pumpUntil([&] { return cancelled && !watch->Dialog(); }, 60000)) << "the held read-back was not told";
  watch->OnServe = nullptr;
  // Once the instrument answers again, the panel shows its range.
  const double holds = setCarried ? before : stepped;
  EXPECT_TRUE(pumpUntil([&] { return ShownVoltageRange(*panel) == holds; }, 60000))
      << "shown " << ShownVoltageRange(*panel) << " V; the instrument holds " << holds << " V (before " << before
      << " V, stepped " << stepped << " V); the instrument was asked: "
      << CommandsInLog(log_, from).join(QLatin1Char('|')).toStdString();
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

INSTANTIATE_TEST_SUITE_P(Profiles, CancelledStep,
                         testing::Values("QX7300", "QX9600", "QX8500", "QX600", "QX410", "QX110", "QX130"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace cancelled_step_test
