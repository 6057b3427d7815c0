#pragma once

// One setting panel of the auxiliary-input, delta, efficiency or frequency
// group on a page of its own, over scripted instruments, the recording tree
// and a host that records the synchronisation calls and answers the other
// panels of a key with stand-ins.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

#include <map>
#include <set>
#include <memory>
#include <utility>
#include <vector>

#include "base/AppServices.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "framework/ui/Button.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/DialogTemplate.h"
#include "framework/ui/UiTestSupport.h"
#include "panels/kit/PanelKit.h"
#include "panels/host/PanelTemplates.h"
#include "panels/base/SettingKey.h"
#include "support/DialogLayout.h"
#include "support/FakeApp.h"
#include "support/FakeParameterTree.h"
#include "PanelKitTestWorld.h"
#include "SettingHostFixture.h"

namespace auxtest {

using namespace panelkittest;

// An application object that records the auto-range worker's users:
// "start <user> <window>" and "stop <user> <window>", and keeps the set of
// windows per user as the application does.
class AutoRangeApp : public FakeApp {
 public:
  AutoRangeApp() {
    // Every box is recorded with its text; the range text keeps its
    // placeholders so a test sees the limits it shows.
    SetMessageBoxHandler([this](const QString& text, const QString&, fw::UINT flags, fw::Wnd*) {
      boxes << text;
      boxFlags.push_back(flags);
      return 1;
    });
  }
  bool GetAppText(QString& out, int id) const override {
    out = id == 2019 ? QStringLiteral("Please input a value from %s to %s.") : QLatin1Char('#') + QString::number(id);
    return true;
  }
  QStringList boxes;
  std::vector<fw::UINT> boxFlags;
  void StartAutoRange(int user, fw::HWND window) override {
    calls << QStringLiteral("start %1 %2").arg(user).arg(window);
    if (window) users[user].insert(window);
  }
  void StopAutoRange(int user, fw::HWND window) override {
    calls << QStringLiteral("stop %1 %2").arg(user).arg(window);
    users[user].erase(window);
  }
  // The worker runs while any user holds a window.
  bool Running() const {
    for (const auto& [user, windows] : users)
      if (!windows.empty()) return true;
    return false;
  }
  QStringList calls;
  std::map<int, std::set<fw::HWND>> users;
};

template <class P>
struct PanelWorld {
  AutoRangeApp app;
  Registry reg;
  FakeParameterTree tree;
  fw::Wnd page;
  std::unique_ptr<P> panel;
  bool allTarget = false;
  int place = 1;
  QStringList syncs;  // "key equipment/element field arg updateTree"
  // Panels of other keys the host answers with (stand-ins), by key and place.
  std::map<std::pair<int, int>, CSettingBase*> others;

  PanelWorld() {
    RegisterPanelDialogTemplates();
    hosttest::Journal().clear();
    panelkit::SetPanelHostCalls(
        {[this] { return allTarget; },
         [this](CSettingBase*, int key, int eq, int el, int field, int arg, bool updateTree, int, const std::vector<int>*) {
           syncs << QStringLiteral("%1 %2/%3 %4 %5 %6").arg(key).arg(eq).arg(el).arg(field).arg(arg).arg(updateTree);
         },
         [this](const CSettingBase* p) {
           for (const auto& [at, other] : others)
             if (other == p) return at.second;
           return place;
         },
         [this](int key, int at) -> CSettingBase* {
           if (auto it = others.find({key, at}); it != others.end()) return it->second;
           if (panel && key == panel->GetSettingKey() && at == place) return panel.get();
           return nullptr;
         }});
    page.Create(0, fw::RECT{0, 0, 340, 600}, nullptr, 0);
    app.CurrentMode = 1;
  }
  ~PanelWorld() {
    if (panel) panel->ClearInstance(place);
    panel.reset();
  }
  // The target button: instrument number (0 all) and element.
  void Target(int number) {
    AppServices::Get().SetActiveSettingTarget([number] { return std::pair<int, int>(number, 1); });
  }
  P& Open() {
    panel = std::make_unique<P>();
    EXPECT_TRUE(panel->Create(P::kTemplateId, &page));
    return *panel;
  }
  // The deferred load as the host starts it, up to its FinishLoad.
  void LoadTree() {
    PendingLoadCount() = 1;
    panel->StartLoadData(1);
    EXPECT_TRUE(uitest::pumpUntil([&] { return PendingLoadCount() == 0; }));
    uitest::deliverPosted();
  }
  fw::ComboBox& List(int id) { return *dynamic_cast<fw::ComboBox*>(panel->GetDlgItem(id)); }
  QStringList Texts(int id) {
    QStringList out;
    for (int i = 0; i < List(id).GetCount(); ++i) out << List(id).GetLBText(i);
    return out;
  }
  // The user's choice in a drop-down list.
  void Choose(int id, int index) {
    List(id).SetCurSel(index);
    panel->SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(id, fw::CBN_SELCHANGE),
                       fw::LPARAM(panel->GetDlgItem(id)->GetSafeHwnd()));
  }
  void Click(int id) { dynamic_cast<fw::Button*>(panel->GetDlgItem(id))->Click(); }
  bool Shown(int id) { return !panel->GetDlgItem(id)->GetWidget()->isHidden(); }
  int Height() {
    fw::RECT r;
    panel->GetWindowRect(&r);
    return r.bottom - r.top;
  }
  // The bottom of the panel's frame, in the panel's coordinates.
  int FrameBottom() {
    fw::RECT r;
    panel->GetDlgItem(kPanelFrameId)->GetWindowRect(&r);
    panel->ScreenToClient(&r);
    return r.bottom;
  }
  int ControlHeight(int id) {
    fw::RECT r;
    panel->GetDlgItem(id)->GetWindowRect(&r);
    return r.bottom - r.top;
  }
  QStringList Calls(const QString& op) const { return reg.Log().filter(op); }
  // The layout checks of the template, the title strip spanning the
  // frame's top aside, and the picture.
  void CheckLayout(const QString& picture) {
    QStringList problems;
    for (const QString& problem : dlglayout::Problems(*panel)) {
      if (problem.contains(QStringLiteral("1535 ("))) continue;
      // The wiring drawing of six or more elements is wider than its frame
      // and is cut at the right, as the frame's width allows.
      if (problem.contains(QRegularExpression(QStringLiteral("text too wide: 169[345] .* px, has")))) continue;
      problems << problem;
    }
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    dlglayout::SavePicture(*panel, picture);
  }
};

// A stand-in panel of another key on a page of the world, with a window.
struct StandIn {
  hosttest::StandInPanel panel;
  StandIn(fw::Wnd& page, int key, int title) : panel(key, title) {
    static fw::DlgTemplate tpl{9901, fw::WS_CHILD, 50, 20, nullptr, {}};
    fw::RegisterDialogTemplate(tpl);
    panel.Create(9901, &page);
  }
};

}  // namespace auxtest
