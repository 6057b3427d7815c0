#pragma once

// What the tests of the harmonics, harmonic group, wave and user-defined
// function panels and of the calculator share: one panel on a page of its
// own over scripted instruments of chosen model kinds, the recording tree,
// a host that records synchronisations, stand-in panels for the keys a
// panel refreshes, and clicks at a list's cell.

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QStringList>

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "base/AppServices.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/DialogTemplate.h"
#include "framework/ui/ListCtrl.h"
#include "framework/ui/UiTestSupport.h"
#include "panels/base/CSettingBase.h"
#include "panels/kit/PanelKit.h"
#include "support/DialogLayout.h"
#include "support/FakeApp.h"
#include "support/FakeParameterTree.h"
#include "PanelKitTestWorld.h"

namespace harmtest {

using namespace panelkittest;

// A scripted instrument with the answers these panels ask beyond the fake's:
// two harmonic groups, the expression limit and the expression check (which
// logs "<index> CheckUserFunction <function> <expression>").
class Instrument : public FakeEquipment {
 public:
  explicit Instrument(const QString& name) : FakeEquipment(name) {}
  bool IsDualHarmonicsEnable() const override { return Answered("IsDualHarmonicsEnable", 1) != 0; }
  int GetUserFunctionMax() const override { return Answered("GetUserFunctionMax", 50); }
  bool CheckUserFunction(int index, const QString& expression) const override {
    checks->Add(QStringLiteral("%1 CheckUserFunction %2 %3").arg(name).arg(index).arg(expression));
    return !refused.count(expression);
  }
  std::set<QString> refused;
  std::shared_ptr<FakeCallLog> checks = std::make_shared<FakeCallLog>();
};

// A panel standing in for another key: it records the refreshes it gets.
class StandIn : public CSettingBase {
 public:
  explicit StandIn(QStringList* log) : log_(log) {}
  int GetDialogId() override { return 0; }
  int ReloadPanel(int field, int highlight) override {
    *log_ << QStringLiteral("%1 ReloadPanel %2 %3").arg(settingKey_).arg(field).arg(highlight);
    return 0;
  }
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override {
    if (message == fw::WM_PANEL_RELOAD)
      *log_ << QStringLiteral("%1 510 %2 %3").arg(settingKey_).arg(wParam).arg(lParam);
    return CSettingBase::WindowProc(message, wParam, lParam);
  }
  void SetKey(int key) { settingKey_ = key; }

 private:
  QStringList* log_;
};

constexpr int kStandInTemplate = 59001;

template <class P>
struct World {
  FakeApp app;
  Registry reg;
  FakeParameterTree tree;
  fw::Wnd page;
  std::unique_ptr<P> panel;
  bool allTarget = false;
  int place = 1;
  QStringList syncs;     // "key equipment/element field updateTree"
  QStringList reloads;   // what the stand-ins heard
  std::map<std::pair<int, int>, std::unique_ptr<StandIn>> standIns;  // (key, place)
  std::shared_ptr<FakeCallLog> checks = std::make_shared<FakeCallLog>();
  // Real panels the host holds for (key, place), besides the stand-ins.
  std::map<std::pair<int, int>, CSettingBase*> placed;

  World() {
    panelkit::SetPanelHostCalls(
        {[this] { return allTarget; },
         [this](CSettingBase*, int key, int eq, int el, int field, int, bool updateTree, int, const std::vector<int>*) {
           syncs << QStringLiteral("%1 %2/%3 %4 %5").arg(key).arg(eq).arg(el).arg(field).arg(updateTree);
         },
         [this](const CSettingBase* p) { return p == panel.get() ? place : 0; },
         [this](int key, int where) -> CSettingBase* {
           if (auto p = placed.find({key, where}); p != placed.end()) return p->second;
           auto it = standIns.find({key, where});
           return it == standIns.end() ? nullptr : it->second.get();
         }});
    page.Create(0, fw::RECT{0, 0, 420, 700}, nullptr, 0);
  }
  ~World() {
    if (panel) panel->ClearInstance(place);
    panel.reset();
    standIns.clear();
  }
  // An instrument of a model kind with that many elements at a registry index.
  Instrument& Add(int index, int kind, int elements = 3) {
    auto made = std::make_unique<Instrument>(QString::number(index));
    Instrument& m = *made;
    m.UseLog(reg.log);
    m.checks = checks;
    m.Value(QStringLiteral("GetElementNum"), elements);
    reg.models.push_back(std::move(made));
    EquipmentEntry e;
    reg.cfg.GetEquipmentEntry(index, e);
    e.Enable = true;
    e.EqID = kind;
    e.Equipment = &m;
    reg.cfg.PutEquipmentEntry(index, e);
    return m;
  }
  Instrument& Model(int i) { return static_cast<Instrument&>(*reg.models[static_cast<size_t>(i)]); }
  // A stand-in with a window for a key on a place (0 favourites, 1 setting).
  void StandInFor(int key, int where) {
    auto s = std::make_unique<StandIn>(&reloads);
    s->SetKey(key);
    static const fw::DlgTemplate tpl{kStandInTemplate, fw::WS_CHILD, 20, 10, nullptr, {}};
    fw::RegisterDialogTemplate(tpl);
    s->Create(kStandInTemplate, &page);
    standIns[{key, where}] = std::move(s);
  }
  // The target button: instrument number (0 all) and element.
  void Target(int number, int element = 1) {
    AppServices::Get().SetActiveSettingTarget([number, element] { return std::pair<int, int>(number, element); });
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
  fw::ComboBox& Combo(int id) { return *dynamic_cast<fw::ComboBox*>(panel->GetDlgItem(id)); }
  QStringList Texts(int id) {
    QStringList out;
    for (int i = 0; i < Combo(id).GetCount(); ++i) out << Combo(id).GetLBText(i);
    return out;
  }
  void Choose(int id, int index) {
    Combo(id).SetCurSel(index);
    panel->SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(id, fw::CBN_SELCHANGE),
                       fw::LPARAM(panel->GetDlgItem(id)->GetSafeHwnd()));
  }
  QStringList Sets(const QString& op) const { return reg.Log().filter(op); }
  fw::RECT Rect(int id) {
    return panelkit::ControlRect(*panel, id);
  }
  int PanelHeight() {
    fw::RECT r;
    panel->GetWindowRect(&r);
    return r.bottom - r.top;
  }
  void Picture(const QString& name) { dlglayout::SavePicture(*panel, name); }
};

// A user's press and release at the middle of a list cell (the list's own
// handling, then NM_CLICK to its parent).
inline void ClickCell(fw::ListCtrl& list, int item, int column, int dx = 0) {
  fw::RECT cell;
  list.GetSubItemRect(item, column, fw::LVIR_BOUNDS, &cell);
  auto* area = static_cast<QAbstractScrollArea*>(list.GetWidget())->viewport();
  const QPointF at((cell.left + cell.right) / 2 + dx, (cell.top + cell.bottom) / 2);
  QMouseEvent press(QEvent::MouseButtonPress, at, area->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(area, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, area->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(area, &release);
  uitest::deliverPosted();
}

}  // namespace harmtest
