#pragma once

// What the scaling and wiring panels' tests share: scripted instruments of
// chosen models with per-element module types and per-call set answers, the
// panel of both pages over one recording tree, and stand-ins for the panels
// they refresh, journalling each refresh.

#include <gtest/gtest.h>

#include <QStringList>

#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "base/AppServices.h"
#include "base/ShowMessageBox.h"
#include "core/CConfigData.h"
#include "framework/UiConstants.h"
#include "framework/ui/Button.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/DialogTemplate.h"
#include "framework/ui/UiTestSupport.h"
#include "instrument/EquipmentEntry.h"
#include "panels/host/CDetailParameterMain.h"
#include "panels/kit/PanelEntries.h"
#include "panels/kit/PanelKit.h"
#include "panels/base/SettingKey.h"
#include "support/FakeApp.h"
#include "support/FakeEquipment.h"
#include "support/FakeParameterTree.h"
#include "PanelKitTestWorld.h"

namespace wstest {

// A model whose elements have module types and whose sets answer, call by
// call, what the test queued (0 once the queue is empty).
class ScriptedModel : public FakeEquipment {
 public:
  using FakeEquipment::FakeEquipment;
  std::vector<int> modules;  // module type per element, from element 1
  std::deque<int> setAnswers;
  // A scaling set that answers 0 changes what later gets of that element
  // read, as the instrument would.
  bool echoScaling = true;

  int GetModuleType(int index) const override {
    return index >= 0 && index < static_cast<int>(modules.size()) ? modules[static_cast<size_t>(index)] : -1;
  }
  int SetScalingParam(ScalingParam* r, int element, int a3, int a4) override {
    const int answer = Next(FakeEquipment::SetScalingParam(r, element, a3, a4));
    if (answer == 0 && echoScaling) {
      ScalingParam now;
      now.Mask = -1;
      FakeEquipment::GetScalingParam(&now, element, 0, 0);
      if (r->Mask & 0x2) now.ScalingOn = r->ScalingOn;
      if (r->Mask & 0x4) now.VTRatio = r->VTRatio;
      if (r->Mask & 0x8) now.CTRatio = r->CTRatio;
      if (r->Mask & 0x10) now.ScalingFactor = r->ScalingFactor;
      if (r->Mask & 0x20) now.CTPreset = r->CTPreset;
      Answer(now, element);
    }
    return answer;
  }
  int SetWiringParam(WiringParam* r, int element, int a3, int a4) override {
    return Next(FakeEquipment::SetWiringParam(r, element, a3, a4));
  }

 private:
  int Next(int base) {
    if (setAnswers.empty()) return base;
    const int answer = setAnswers.front();
    setAnswers.pop_front();
    return answer;
  }
};

// A panel standing in for one the tested panel refreshes: it has a window
// and journals every refresh it receives.
class RefreshedStandIn : public CSettingBase, public AllElementsReload {
 public:
  RefreshedStandIn(int key, int place, QStringList* journal) : key_(key), place_(place), journal_(journal) {
    settingKey_ = key;
  }
  int GetDialogId() override { return 0; }
  int Place() const { return place_; }
  int ReloadPanel(int field, int highlight) override { return Log(QStringLiteral("ReloadPanel %1 %2").arg(field).arg(highlight)); }
  void ReloadAllElements(int, int highlight) override { Log(QStringLiteral("ReloadAllElements %1").arg(highlight)); }
  void SyncReLoadData(int equipment, int element, std::vector<int>, int mode, int highlight) override {
    Log(QStringLiteral("SyncReLoadData %1/%2 %3 %4").arg(equipment).arg(element).arg(mode).arg(highlight));
  }

 private:
  int Log(const QString& what) {
    *journal_ << QStringLiteral("%1@%2 %3").arg(key_).arg(place_).arg(what);
    return 0;
  }
  int key_;
  int place_;
  QStringList* journal_;
};

inline const fw::DlgTemplate& StandInTemplate() {
  static const fw::DlgTemplate tpl{0, fw::WS_CHILD, 60, 20, nullptr, {}};
  return tpl;
}

// Language texts of the application that the panels show with their
// numbers filled in, and every box's full text.
class TextApp : public FakeApp {
 public:
  TextApp() {
    SetMessageBoxHandler([this](const QString& text, const QString&, fw::UINT, fw::Wnd*) {
      boxes << text;
      messages.push_back(text.startsWith(QLatin1Char('#')) ? text.mid(1).section(QLatin1Char(' '), 0, 0).toInt() : -1);
      return 1;
    });
  }
  bool GetAppText(QString& out, int id) const override {
    if (id == 2019) {
      out = QStringLiteral("#2019 %s %s");
      return true;
    }
    return FakeApp::GetAppText(out, id);
  }
  QStringList boxes;
};

// The registry, the tree, the two pages' panels of class Panel and the
// stand-ins of the refreshed keys.
template <class Panel>
struct World {
  TextApp app;
  panelkittest::KeyedLangTexts texts{{71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 128, 129, 130, 131, 132, 133}};
  CConfigData cfg;
  std::shared_ptr<FakeCallLog> log = std::make_shared<FakeCallLog>();
  std::vector<std::unique_ptr<ScriptedModel>> models;
  FakeParameterTree tree;
  fw::Wnd page;
  std::unique_ptr<Panel> panels[2];
  std::vector<std::unique_ptr<RefreshedStandIn>> standIns;
  QStringList journal;  // the stand-ins' refreshes
  QStringList syncs;    // "key equipment/element field updateTree"
  bool allTarget = false;

  World() {
    AppServices::Get().SetConfig(&cfg);
    RegisterParameterTreeView(&tree);
    page.Create(0, fw::RECT{0, 0, 320, 260}, nullptr, 0);
    page.ShowWindow(fw::SW_SHOW);
    for (int key : {kSettingDelta, kSettingEfficiency, kSettingSyncSrc, kSettingHarmGroup, kSettingFilter, kSettingRange})
      for (int place : {0, 1}) {
        standIns.push_back(std::make_unique<RefreshedStandIn>(key, place, &journal));
        EXPECT_TRUE(standIns.back()->Create(StandInTemplate(), &page));
      }
    panelkit::PanelHostCalls calls;
    calls.isAllTarget = [this] { return allTarget; };
    calls.syncSettingDialog = [this](CSettingBase*, int key, int eq, int el, int field, int, bool updateTree, int,
                                     const std::vector<int>*) {
      syncs << QStringLiteral("%1 %2/%3 %4 %5").arg(key).arg(eq).arg(el).arg(field).arg(updateTree);
    };
    calls.placeOf = [this](const CSettingBase* p) {
      for (const auto& s : standIns)
        if (s.get() == p) return s->Place();
      return p == panels[0].get() ? 0 : 1;
    };
    calls.panelOf = [this](int key, int place) -> CSettingBase* {
      for (const auto& s : standIns)
        if (s->GetSettingKey() == key && s->Place() == place) return s.get();
      return nullptr;
    };
    panelkit::SetPanelHostCalls(calls);
  }
  ~World() {
    for (int place : {0, 1})
      if (panels[place]) panels[place]->ClearInstance(place);
    for (auto& p : panels) p.reset();
    standIns.clear();
    panelkit::SetPanelHostCalls({});
    AppServices::Get().SetActiveSettingTarget({});
    RegisterParameterTreeView(nullptr);
    cfg.DropEquipmentEntries();
    AppServices::Get().SetConfig(nullptr);
  }

  // An instrument of a model kind at a registry index.
  ScriptedModel& Add(int index, int kind, int elements, std::vector<int> modules = {}) {
    models.push_back(std::make_unique<ScriptedModel>(QString::number(index)));
    ScriptedModel& m = *models.back();
    m.UseLog(log);
    m.Value(QStringLiteral("GetElementNum"), elements);
    m.modules = modules.empty() ? std::vector<int>(static_cast<size_t>(elements), 0) : std::move(modules);
    EquipmentEntry e;
    cfg.GetEquipmentEntry(index, e);
    e.Enable = true;
    e.EqID = kind;
    e.Equipment = &m;
    cfg.PutEquipmentEntry(index, e);
    return m;
  }
  ScriptedModel& Model(int index) { return *dynamic_cast<ScriptedModel*>(cfg.GetEquipmentModel(index)); }
  // The target button: instrument number (0 all) and element (0 all).
  void Target(int number, int element) {
    AppServices::Get().SetActiveSettingTarget([number, element] { return std::pair<int, int>(number, element); });
    allTarget = number == 0;
  }
  // The panel of a place (0 favourites, 1 setting page), made as the host makes it.
  Panel& Open(int place = 1) {
    panels[place] = std::make_unique<Panel>();
    EXPECT_TRUE(panels[place]->Create(Panel::kTemplateId, &page));
    return *panels[place];
  }
  void LoadTree(int place = 1) {
    PendingLoadCount() = 1;
    panels[place]->StartLoadData(1);
    EXPECT_TRUE(uitest::pumpUntil([&] { return PendingLoadCount() == 0; }));
    uitest::deliverPosted();
  }
  QStringList Log(const QString& filter) const { return log->Lines().filter(filter); }
  void ClearAll() {
    log->Clear();
    journal.clear();
    syncs.clear();
    app.boxes.clear();
    app.messages.clear();
  }
  fw::ComboBox& List(int place, int id) { return *dynamic_cast<fw::ComboBox*>(panels[place]->GetDlgItem(id)); }
  void Choose(int place, int id, int index) {
    List(place, id).SetCurSel(index);
    panels[place]->SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(id, fw::CBN_SELCHANGE),
                               fw::LPARAM(panels[place]->GetDlgItem(id)->GetSafeHwnd()));
  }
  void Click(int place, int id) { dynamic_cast<fw::Button*>(panels[place]->GetDlgItem(id))->Click(); }
  // One tree edit as the tree hands it to the panels of both pages: the
  // host's counter of the key is cleared first and counts each panel.
  void TreeEdit(int key, const ParameterTree::Path& path, int item, int equipment, int element, const QString& text) {
    tree.Type(key, path, item, equipment, element, text);
    int* counts = GetDetailParameterMain()->TreeEditCounts();
    counts[key] = 0;
    for (auto& p : panels)
      if (p) {
        p->ApplyTreeEdit(equipment, element, key, item);
        ++counts[key];
      }
    counts[key] = 0;
  }
  // The control's rectangle in the panel's client coordinates.
  fw::RECT Rect(int place, int id) {
    fw::RECT r;
    panels[place]->GetDlgItem(id)->GetWindowRect(&r);
    panels[place]->ScreenToClient(&r);
    return r;
  }
};

inline ParamItem Real(double value, double lower = 0.0001, double upper = 99999.9999) {
  return panelkittest::Real(7, value, lower, upper);
}

}  // namespace wstest
