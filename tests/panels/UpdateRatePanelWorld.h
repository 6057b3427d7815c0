/*
 * Sets up a small world in which a panel under test runs without the application around it. A test
 * constructs a World with the panel's registration function, scripts instruments with Add, points
 * the target button with Target, then calls Open and, for tree checks, LoadTree. Panels are driven
 * through their own controls and notification messages, so the code under test takes the same path
 * as for a user. What comes out is gathered as text lines in syncs, reloads, the registry log and
 * the application's boxes, and tests compare whole lists, so order and duplicates count.
 */
#pragma once

// What the tests of the update-rate, utility, integration, measure and
// synchronization-source panels share: panels on both pages over scripted
// instruments of chosen models, the recording tree, a host that records its
// synchronisation and reload calls, message boxes recorded with their text,
// and stand-ins for the panels of other keys that journal the reloads they
// get.

#include <gtest/gtest.h>

#include <QStringList>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "base/AppServices.h"
#include "base/ShowMessageBox.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "framework/ui/Button.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/DialogTemplate.h"
#include "framework/ui/UiTestSupport.h"
#include "panels/base/CSettingBase.h"
#include "panels/kit/PanelEntries.h"
#include "panels/kit/PanelKit.h"
#include "support/FakeApp.h"
#include "support/FakeParameterTree.h"
#include "PanelKitTestWorld.h"

namespace ratetest {

using namespace panelkittest;

// A model object whose kind and external-sensor option are scripted.
class ModelEquipment : public FakeEquipment {
 public:
  // Add passes the registry index as the name, and the log lines the tests compare begin with that
  // index, as in "1 SetUtilityParam mask=0x4 element=0".
  ModelEquipment(QString name, bool ex) : FakeEquipment(std::move(name)), ex_(ex) {}
  bool IsOptionEX() const override { return ex_; }

 private:
  bool ex_;
};

// The application texts of the run: 2019 keeps its two placeholders, the
// others read "#<id>"; every box is recorded with its text.
class TextApp : public FakeApp {
 public:
  TextApp() {
    // The reply is read when a box comes up, so a test may change it after construction. The
    // handler holds this object's address, so the object must stay where it is while boxes can
    // appear.
    SetMessageBoxHandler([this](const QString& text, const QString&, fw::UINT, fw::Wnd*) {
      boxes << text;
      return reply;
    });
  }
  bool GetAppText(QString& out, int id) const override {
    // Id 604 reads "#604", which lets a test recognise a box by its number alone. Text 2019 needs
    // its placeholders because limits are formatted into it.
    out = id == 2019 ? QStringLiteral("from %s to %s") : QLatin1Char('#') + QString::number(id);
    return true;
  }
  QStringList boxes;
  int reply = fw::IDYES;
};

constexpr int kCalleeTemplate = 9931;

// The panel of another key: journals "<key>@<place> <what>".
class Callee : public CSettingBase, public FrequencyFilterReload, public UpdateRateReload, public AllElementsReload {
 public:
  Callee(int key, int place, QStringList* journal) : key_(key), place_(place), journal_(journal) {
    // The base class gets the key as well; key_ itself only serves the journal text.
    settingKey_ = key;
  }
  int GetDialogId() override { return kCalleeTemplate; }
  int ReloadPanel(int field, int highlight) override {
    // With key 2 on place 1, ReloadPanel(0, 1) leaves "2@1 ReloadPanel 0 1".
    log(QStringLiteral("ReloadPanel %1 %2").arg(field).arg(highlight));
    return 0;
  }
  // The first argument is dropped here and in the next two methods, so their lines carry the
  // highlight alone.
  void ReloadFrequencyFilter(int, int highlight) override { log(QStringLiteral("ReloadFrequencyFilter %1").arg(highlight)); }
  void ReloadForUpdateRate(int, int highlight) override { log(QStringLiteral("ReloadForUpdateRate %1").arg(highlight)); }
  void ReloadAllElements(int, int highlight) override { log(QStringLiteral("ReloadAllElements %1").arg(highlight)); }
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override {
    if (message == fw::WM_PANEL_RELOAD) {
      // The 510 is literal text, so the journal line stays the same whatever value the constant
      // has. The message is answered here and does not reach the base class.
      log(QStringLiteral("510 %1 %2").arg(wParam).arg(lParam));
      return 1;
    }
    return CSettingBase::WindowProc(message, wParam, lParam);
  }

 private:
  void log(const QString& what) { *journal_ << QStringLiteral("%1@%2 %3").arg(key_).arg(place_).arg(what); }
  int key_, place_;
  QStringList* journal_;
};

inline void RegisterCalleeTemplate() {
  // Static, so the template is built once and still exists after the call, however the registry
  // refers to it.
  static const fw::DlgTemplate tpl{kCalleeTemplate,
                                   fw::WS_CHILD,
                                   100,
                                   40,
                                   nullptr,
                                   {{kPanelTitleStripId, fw::CtlKind::Static, 0, nullptr, 3, 0, 90, 18},
                                    {kPanelFrameId, fw::CtlKind::GroupBox, 0, nullptr, 3, 18, 90, 20}}};
  fw::RegisterDialogTemplate(tpl);
}

// Panels of class P on the setting page (place 1) and, when asked, the
// favourites page (place 0).
template <class P>
struct World {
  // Declared first, so the application is up before the registry, tree and pages are built and
  // goes after them.
  TextApp app;
  KeyedLangTexts texts{{83, 84, 85, 95, 98, 152, 198, 199, 327, 438}};
  Registry reg;
  FakeParameterTree tree;
  fw::Wnd pages[2];
  std::unique_ptr<P> panels[2];
  // Keyed by setting key and place, the same pair the host lookup receives.
  std::map<std::pair<int, int>, std::unique_ptr<Callee>> callees;
  bool allTarget = false;
  QStringList syncs;    // "key equipment/element field updateTree"
  QStringList reloads;  // host reloads and the callees' journal

  explicit World(void (*registerPanel)()) {
    // Registration has to come before Open, which creates the panel from its template.
    registerPanel();
    RegisterCalleeTemplate();
    panelkit::SetPanelHostCalls(
        {[this] { return allTarget; },
         [this](CSettingBase*, int key, int eq, int el, int field, int, bool updateTree, int, const std::vector<int>*) {
           // A line "1 0/0 1 1" means key 1, equipment 0, element 0, field 1, with the tree
           // updated.
           syncs << QStringLiteral("%1 %2/%3 %4 %5").arg(key).arg(eq).arg(el).arg(field).arg(updateTree);
         },
         [this](const CSettingBase* panel) { return panel == panels[0].get() ? 0 : 1; },
         [this](int key, int place) -> CSettingBase* {
           if (auto it = callees.find({key, place}); it != callees.end()) return it->second.get();
           if (key == panelKey && panels[place]) return panels[place].get();
           return nullptr;
         }});
    panelkit::SetHostReloadCalls(
        {[this](int eq, int el) { reloads << QStringLiteral("SyncAll %1 %2").arg(eq).arg(el); },
         [this](int eq, int el, const std::vector<int>& keys, bool updateTree, bool highlight) {
           QStringList k;
           for (int key : keys) k << QString::number(key);
           // The keys are joined inside braces, so a single key 2 reads {2} and an empty list
           // reads {}. Flags appear as 1 or 0.
           reloads << QStringLiteral("SyncReLoad %1 %2 {%3} %4 %5").arg(eq).arg(el).arg(k.join(',')).arg(updateTree).arg(highlight);
         }});
    for (fw::Wnd& page : pages) page.Create(0, fw::RECT{0, 0, 420, 600}, nullptr, 0);
  }
  ~World() {
    // The panels give up their places while they still exist; only then are they destroyed.
    for (int place : {0, 1})
      if (panels[place]) panels[place]->ClearInstance(place);
    for (auto& panel : panels) panel.reset();
    callees.clear();
    // The reload calls captured this World, so empty ones take their place before it goes.
    panelkit::SetHostReloadCalls({});
  }

  int panelKey = 0;

  // An instrument of a model kind at a registry index.
  ModelEquipment& Add(int index, int kind, int elements = 1, bool ex = false) {
    // The position in reg.models follows the order of the Add calls, while index names the
    // registry entry. Tests that reach an instrument through reg.models[i] therefore add indexes
    // 0, 1 and so on in order.
    reg.models.push_back(std::make_unique<ModelEquipment>(QString::number(index), ex));
    auto& m = static_cast<ModelEquipment&>(*reg.models.back());
    // All instruments share one log, which makes the order of calls across instruments visible.
    m.UseLog(reg.log);
    m.Value(QStringLiteral("GetElementNum"), elements);
    EquipmentEntry e;
    // The entry is read first and then changed, so the fields not set here keep what the registry
    // had.
    reg.cfg.GetEquipmentEntry(index, e);
    e.Enable = true;
    e.EqID = kind;
    // A plain pointer: the object is owned by reg.models.
    e.Equipment = &m;
    reg.cfg.PutEquipmentEntry(index, e);
    return m;
  }
  // The target button: instrument number (0 all) and element (0 all).
  void Target(int number, int element = 1) {
    // The number counts from 1 while the registry counts from 0, so Target(2) means the instrument
    // added at index 1. The all-instruments flag must change together with the pair below, since
    // panels can ask for either.
    allTarget = number == 0;
    AppServices::Get().SetActiveSettingTarget([number, element] { return std::pair<int, int>(number, element); });
  }
  P& Open(int place = 1, int templateId = P::kTemplateId) {
    // The panel is stored before its window is created, so host calls made during creation can
    // already tell its page.
    panels[place] = std::make_unique<P>();
    panels[place]->SetDialogIdForCreate(templateId);
    EXPECT_TRUE(panels[place]->Create(templateId, &pages[place]));
    // Learnt from the finished panel; from here on the host lookup finds the opened panels under
    // this key.
    panelKey = panels[place]->GetSettingKey();
    return *panels[place];
  }
  // Stand-ins with windows for a key on both pages.
  void StandIn(int key, std::vector<int> places = {0, 1}) {
    for (int place : places) {
      auto callee = std::make_unique<Callee>(key, place, &reloads);
      EXPECT_TRUE(callee->Create(kCalleeTemplate, &pages[place]));
      callees[{key, place}] = std::move(callee);
    }
  }
  void LoadTree(int place = 1) {
    // The count must be set before the load starts: the wait below ends at zero, and from zero it
    // would end before the panel had done anything.
    PendingLoadCount() = 1;
    panels[place]->StartLoadData(1);
    EXPECT_TRUE(uitest::pumpUntil([&] { return PendingLoadCount() == 0; }));
    // Delivers messages still queued after the count has dropped, so a test sees the settled
    // state.
    uitest::deliverPosted();
  }
  // The id must belong to a combo box of a panel already opened on that place.
  fw::ComboBox& List(int id, int place = 1) { return *dynamic_cast<fw::ComboBox*>(panels[place]->GetDlgItem(id)); }
  QStringList Texts(int id, int place = 1) {
    QStringList out;
    for (int i = 0; i < List(id, place).GetCount(); ++i) out << List(id, place).GetLBText(i);
    return out;
  }
  void Choose(int id, int index, int place = 1) {
    // The selection changes before the notification goes out, so the panel's handler finds the new
    // choice in the list.
    List(id, place).SetCurSel(index);
    panels[place]->SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(id, fw::CBN_SELCHANGE),
                               fw::LPARAM(panels[place]->GetDlgItem(id)->GetSafeHwnd()));
  }
  void Click(int id, int place = 1) { dynamic_cast<fw::Button*>(panels[place]->GetDlgItem(id))->Click(); }
  // Types a text into an edit and leaves it.
  void TypeInto(int id, const QString& text, int place = 1) {
    // The text is in place before the focus loss is reported, because leaving the edit is what
    // makes the panel take it.
    panels[place]->GetDlgItem(id)->SetWindowText(text);
    panels[place]->SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(id, fw::EN_KILLFOCUS),
                               fw::LPARAM(panels[place]->GetDlgItem(id)->GetSafeHwnd()));
  }
  QString Text(int id, int place = 1) { return panels[place]->GetDlgItemText(id); }
  bool Visible(int id, int place = 1) { return panels[place]->GetDlgItem(id)->IsWindowVisible(); }
  bool Enabled(int id, int place = 1) { return panels[place]->GetDlgItem(id)->IsWindowEnabled(); }
  int Height(int id, int place = 1) {
    const fw::RECT r = panelkit::ControlRect(*panels[place], id);
    return r.bottom - r.top;
  }
  // Keeps the log lines that contain the name, in call order; an empty list means no such call was
  // made.
  QStringList Sets(const char* op) const { return reg.Log().filter(QLatin1String(op)); }
};

}  // namespace ratetest
