// The lists inside the setting panels while what the instrument holds is
// not known, on every family whose panels have lists: the instrument falls
// silent during a panel's step, the operator cancels the wait and the read
// anew after it. Every value cell of every list shows "---" (a radio list
// shows no choice), and a press in a list changes nothing on the
// instrument: it reads the settings, and the lists show them again.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointF>
#include <QStringList>

#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FamilyWindow.h"
#include "SimHarness.h"
#include "StartupTestSupport.h"
#include "base/ReplyWait.h"
#include "core/CConfigData.h"
#include "framework/ui/Button.h"
#include "framework/ui/ListCtrl.h"
#include "framework/ui/UiTestSupport.h"
#include "panels/host/CDetailParameterMain.h"
#include "panels/kit/CListCtrlRadio.h"
#include "panels/tree/CParameterTreeView.h"
#include "panels/base/CSettingBase.h"
#include "panels/range/CSettingRange.h"
#include "panes/CAssistantConnect.h"
#include "panes/CDlgWait.h"
#include "panes/WindowReplyWait.h"
#include "shell/CMainFrame.h"
#include "support/SimProcess.h"
#include "support/SimProfileNeeds.h"

namespace unknown_lists_test {

using namespace startuptest;

namespace {

constexpr int kOnline = 1023;      // the connect pane's online button
constexpr int kWaitCancel = 1737;  // the wait dialog's Cancel

// A list of a setting panel, named "<panel>/<control id>".
struct PanelList {
  QString name;
  fw::ListCtrl* list = nullptr;
};

// What a list shows: per cell "<list>/<row>/<column>" its text, and for a
// radio list per row "<list>/<row>/choice" the column chosen (0 none).
std::map<QString, QString> Shown(const std::vector<PanelList>& lists) {
  std::map<QString, QString> out;
  for (const PanelList& l : lists) {
    for (int row = 0; row < l.list->GetItemCount(); ++row) {
      const QString at = QStringLiteral("%1/%2/").arg(l.name).arg(row);
      if (dynamic_cast<CListCtrlRadio*>(l.list)) {
        int chosen = 0;
        for (int c = 1; c < l.list->GetColumnCount(); ++c)
          if (CListCtrlRadio::RadioImageIndex(l.list->GetItemData(row), c) % 2 == 0) chosen = c;
        out[at + QStringLiteral("choice")] = QString::number(chosen);
        continue;
      }
      for (int c = 1; c < l.list->GetColumnCount(); ++c) out[at + QString::number(c)] = l.list->GetItemText(row, c);
    }
  }
  return out;
}

// The cells of `now` that do not show as not read where `before` showed a
// value (a radio row with a choice shows one still).
QStringList StillShown(const std::map<QString, QString>& before, const std::map<QString, QString>& now) {
  QStringList out;
  for (const auto& [at, text] : before) {
    const QString shown = now.count(at) ? now.at(at) : QString();
    const bool radio = at.endsWith(QLatin1String("/choice"));
    if (radio ? shown != QLatin1String("0") : !text.trimmed().isEmpty() && shown != QLatin1String("---"))
      out << at + QLatin1Char('=') + shown;
  }
  return out;
}

// The cells that show as not read where `before` showed a value.
QStringList NotRead(const std::map<QString, QString>& before, const std::map<QString, QString>& now) {
  QStringList out;
  for (const auto& [at, text] : before) {
    const QString shown = now.count(at) ? now.at(at) : QString();
    if (text != QLatin1String("---") && shown == QLatin1String("---")) out << at;
    if (at.endsWith(QLatin1String("/choice")) && text != QLatin1String("0") && shown == QLatin1String("0")) out << at;
  }
  return out;
}

// The commands of the traffic log from `from` on (the simulator's own
// left out), for a failure's message.
QStringList CommandsInLog(const QString& log, qint64 from) {
  QFile f(log);
  QStringList out;
  if (!f.open(QIODevice::ReadOnly)) return out;
  f.seek(from);
  for (const QByteArray& line : f.readAll().split('\n')) {
    const qsizetype in = line.indexOf(" > ");
    if (in < 0) continue;
    const QString command = QString::fromLatin1(line.mid(in + 3)).trimmed();
    if (!command.startsWith(QStringLiteral(":SIM"), Qt::CaseInsensitive)) out << command;
  }
  return out;
}

// Whether every value cell of the tree shows the settings as not read.
bool TreeNotRead(CParameterTreeView& tree) {
  fw::TreeCtrl& t = tree.Tree();
  int cells = 0;
  bool all = true;
  std::function<void(fw::HTREEITEM)> walk = [&](fw::HTREEITEM parent) {
    for (fw::HTREEITEM i = t.GetChildItem(parent); i; i = t.GetNextSiblingItem(i)) {
      const QStringList parts = t.GetItemText(i).split(QChar(0x1f));
      for (qsizetype c = 1; c < parts.size(); ++c) {
        if (parts[c].isEmpty()) continue;
        ++cells;
        all = all && parts[c] == QLatin1String("---");
      }
      walk(i);
    }
  };
  walk(tree.RootItem());
  return cells > 0 && all;
}

// The lines of the instrument's state that differ between two readings.
QStringList Changed(const QByteArray& before, const QByteArray& after) {
  const QList<QByteArray> a = before.split('\n'), b = after.split('\n');
  QStringList out;
  for (const QByteArray& line : b)
    if (!a.contains(line)) out << QString::fromLatin1(line);
  return out;
}

class UnknownSettingsLists : public testing::TestWithParam<const char*> {
 protected:
  void TearDown() override {
    Resume();
    if (WindowReplyWait* watch = InstalledWindowReplyWait()) watch->OnServe = nullptr;
    CAssistantConnect::NewConnectionRows.clear();
    if (w_) w_->Exit();
    w_.reset();
    ClearModelDrivers();
  }

  void Start() {
    log_ = QDir(testenv::root()).filePath(QStringLiteral("lists-traffic.log"));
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
    frame_->GetWidget()->resize(1280, 900);
    deliverPosted();
    auto* pane = dynamic_cast<CAssistantConnect*>(w_->app.GetModeView(AppModeConnect, 0));
    ASSERT_NE(pane, nullptr);
    auto* online = dynamic_cast<fw::Button*>(pane->GetDlgItem(kOnline));
    ASSERT_NE(online, nullptr);
    online->Click();
    ASSERT_TRUE(pumpUntil([&] { return !pane->Busy(); }, 150000));
    deliverPosted();
    ASSERT_TRUE(pane->Online()) << "the clean connect failed";
    ASSERT_TRUE(pumpUntil([&] { return frame_->Assistant().EnabledSteps() & (1 << AppModeSetting); }, 10000));
    ASSERT_TRUE(frame_->Assistant().PressControl(CMainFrame::kStepSetting));
    deliverPosted();
    auto* tree = dynamic_cast<CParameterTreeView*>(w_->app.GetModeView(AppModeSetting, 0));
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return familytest::TreeFilled(*tree) && PendingLoadCount() == 0; }, 60000));
    host_ = frame_->SettingMain();
    ASSERT_NE(host_, nullptr);
    host_->ShowAllSettingDialogs(true, true);
    deliverPosted();
  }

  std::vector<PanelList> Lists() {
    std::vector<PanelList> out;
    for (PanelEntry& e : host_->PageEntries(kPlaceSetting)) {
      if (!e.panel || !e.panel->GetWidget()) continue;
      for (QWidget* w : e.panel->GetWidget()->findChildren<QWidget*>())
        if (auto* list = dynamic_cast<fw::ListCtrl*>(fw::Wnd::FromWidget(w)); list && list->GetItemCount() > 0)
          out.push_back({e.panel->GetClassName() + QLatin1Char('/') + QString::number(list->GetDlgCtrlID()), list});
    }
    return out;
  }

  // The instrument stops answering (and takes nothing) until Resume.
  void Freeze() {
    ::kill(pid_t(sim_.process().processId()), SIGSTOP);
    frozen_ = true;
  }
  void Resume() {
    if (frozen_) ::kill(pid_t(sim_.process().processId()), SIGCONT);
    frozen_ = false;
  }

  testsim::SimProcess sim_;
  simtest::Client control_;
  Script script_;
  std::unique_ptr<WindowedApp> w_;
  CMainFrame* frame_ = nullptr;
  CDetailParameterMain* host_ = nullptr;
  bool frozen_ = false;
  QString log_;
};

// Where the operator presses in a list: the first row's state box where
// the rows have one (a press there switches the row), else its first
// value cell.
QPointF PressPoint(fw::ListCtrl& list) {
  fw::RECT row;
  list.GetItemRect(0, &row, fw::LVIR_BOUNDS);
  const int y = (row.top + row.bottom) / 2;
  if (list.GetExtendedStyle() & fw::LVS_EX_CHECKBOXES)
    for (int x = row.left; x < row.right; ++x) {
      fw::LVHITTESTINFO hit;
      hit.pt = fw::POINT{x, y};
      list.SubItemHitTest(&hit);
      if (hit.iItem == 0 && (hit.flags & fw::LVHT_ONITEMSTATEICON)) return QPointF(x + 2, y);
    }
  fw::RECT cell;
  list.GetSubItemRect(0, 1, fw::LVIR_BOUNDS, &cell);
  return QPointF((cell.left + cell.right) / 2.0, y);
}

}  // namespace

TEST_P(UnknownSettingsLists, EveryListCellShowsNotReadAndAPressInAListChangesNothing) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const std::vector<PanelList> lists = Lists();
  ASSERT_FALSE(lists.empty()) << "no setting panel of this family has a list";
  const std::map<QString, QString> before = Shown(lists);

  // The list the operator will press in.
  const PanelList* pressed = &lists.front();
  for (const PanelList& l : lists)
    if (l.list->GetExtendedStyle() & fw::LVS_EX_CHECKBOXES) pressed = &l;

  // A clean range step first (up, or down where up changes nothing).
  auto* range = dynamic_cast<CSettingRange*>(host_->FindSettingDialog(kSettingRange));
  ASSERT_NE(range, nullptr);
  auto* up = dynamic_cast<fw::Button*>(range->GetDlgItem(CSettingRange::kVoltageUp));
  auto* down = dynamic_cast<fw::Button*>(range->GetDlgItem(CSettingRange::kVoltageDown));
  ASSERT_TRUE(up && down);
  const int first = range->Record().VoltageRange;
  fw::Button* there = nullptr;
  for (fw::Button* b : {up, down}) {
    if (!b->IsWindowEnabled()) continue;
    b->Click();
    deliverPosted();
    if (pumpUntil([&] { return range->Record().VoltageRange != first; }, 5000)) {
      there = b;
      break;
    }
  }
  ASSERT_NE(there, nullptr) << "no step of the range panel changed the range";
  fw::Button* back = there == up ? down : up;
  ASSERT_TRUE(pumpUntil([&] { return back->IsWindowEnabled(); }, 10000));
  const QByteArray held = control_.queryBlock(":SIM:STAT?");
  ASSERT_FALSE(held.isEmpty());

  // The step back; the instrument falls silent before it is answered. The
  // operator cancels the waits told (the step's, the read anew after it);
  // a wait shorter than the notice's mark fails on its own. The settings
  // are not known then: the tree shows it.
  WindowReplyWait* watch = InstalledWindowReplyWait();
  ASSERT_NE(watch, nullptr);
  int cancelled = 0;
  watch->OnServe = [&](CDlgWait& dialog) {
    if (!frozen_ || !dialog.NoticeShown()) return;
    if (auto* cancel = dynamic_cast<fw::Button*>(dialog.GetDlgItem(kWaitCancel))) {
      ++cancelled;
      cancel->Click();
    }
  };
  Freeze();
  back->Click();
  deliverPosted();
  auto* tree = dynamic_cast<CParameterTreeView*>(w_->app.GetModeView(AppModeSetting, 0));
  ASSERT_NE(tree, nullptr);
  ASSERT_TRUE(pumpUntil([&] { return !watch->Dialog() && TreeNotRead(*tree); }, 60000))
      << cancelled << " notices cancelled; the settings were not shown as not read";
  const std::map<QString, QString> shown = Shown(lists);
  EXPECT_TRUE(StillShown(before, shown).isEmpty())
      << "cells still showing a value: " << StillShown(before, shown).join(QLatin1Char(' ')).toStdString();
  Resume();
  watch->OnServe = nullptr;

  // The operator presses in a list (a row's state box where the rows have
  // one, else a value cell): the press reads the settings and changes
  // nothing; the lists show the settings again.
  auto* area = qobject_cast<QAbstractScrollArea*>(pressed->list->GetWidget());
  const qint64 from = QFileInfo(log_).size();
  uitest::userClick(area ? area->viewport() : pressed->list->GetWidget(), PressPoint(*pressed->list));
  deliverPosted();
  std::map<QString, QString> again;
  EXPECT_TRUE(pumpUntil(
      [&] {
        again = Shown(lists);
        return !watch->Dialog() && !TreeNotRead(*tree) && NotRead(before, again).isEmpty();
      },
      60000))
      << "after the press in " << pressed->name.toStdString() << " still not read: "
      << NotRead(before, again).join(QLatin1Char(' ')).toStdString();
  // Only the range step the instrument took while silent changed what it
  // holds.
  QStringList changed = Changed(held, control_.queryBlock(":SIM:STAT?"));
  // (The setup block's digest changes with any setting.)
  changed.removeIf([](const QString& line) {
    return line.contains(QLatin1String("RANG"), Qt::CaseInsensitive) || line.startsWith(QLatin1String("SYST:SET "));
  });
  EXPECT_TRUE(changed.isEmpty()) << "the press in " << pressed->name.toStdString()
                                 << " changed the instrument: " << changed.join(QLatin1Char('|')).toStdString()
                                 << "; the instrument was sent: "
                                 << CommandsInLog(log_, from).join(QLatin1Char('|')).toStdString();
}

// The profiles the families' test folders put in the suite
// (tests/drivers/<folder>/<Folder>Profiles.cpp): of every family a model
// whose setting panels have a list (the D/A outputs, the user functions,
// the harmonic groups, the motor and auxiliary inputs).
std::vector<const char*> Profiles() {
  std::vector<const char*> out;
  for (const simprofiles::Needs& n : simprofiles::TakenBy(&simprofiles::Needs::unknownSettingsLists))
    out.push_back(n.profile);
  return out;
}

INSTANTIATE_TEST_SUITE_P(Profiles, UnknownSettingsLists, testing::ValuesIn(Profiles()),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Every family whose driver answers for its models is in the suite, or its
// test folder says why not.
TEST(UnknownSettingsListsProfiles, CoverEveryFamily) {
  EXPECT_EQ(simprofiles::Uncovered(
                &simprofiles::Needs::unknownSettingsLists, HasModelAbilities,
                {familycoverage::kPowerScopeAsBase}),
            std::vector<std::string>{});
}

}  // namespace unknown_lists_test
