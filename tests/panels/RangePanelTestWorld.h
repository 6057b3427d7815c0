#pragma once

// One range panel on a page of its own over scripted range instruments
// (RangePanelTestModel.h), the recording tree, and stand-ins for the panels
// it refreshes; the host records the synchronisation calls.

#include <QStringList>

#include <map>
#include <memory>
#include <set>

#include "base/AppServices.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "framework/ui/Button.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/Menu.h"
#include "framework/ui/UiTestSupport.h"
#include "panels/base/SettingDialogTable.h"
#include "panels/base/SettingKey.h"
#include "panels/range/CSettingRange.h"
#include "support/FakeApp.h"
#include "support/FakeParameterTree.h"
#include "PanelKitTestWorld.h"
#include "RangePanelTestModel.h"
#include "SettingHostFixture.h"

namespace rangetest {

// The application object of a range test: it records the auto-range users.
class RangeApp : public FakeApp {
 public:
  void StartAutoRange(int user, fw::HWND window) override {
    calls << QStringLiteral("start %1").arg(user);
    if (window) users.insert(window);
  }
  void StopAutoRange(int user, fw::HWND window) override {
    calls << QStringLiteral("stop %1").arg(user);
    users.erase(window);
  }
  void RefreshAutoRange() override { calls << QStringLiteral("refresh"); }
  QStringList calls;
  std::set<fw::HWND> users;
};

// One range panel on a page of its own over scripted instruments, the
// recording tree, and stand-ins for the panels it refreshes.
struct World {
  RangeApp app;
  panelkittest::KeyedLangTexts texts{{256, 257, 258, 259, 260, 261, 262, 263, 266, 270, 271, 272, 274, 275, 277,
                                      279, 281, 283, 284, 134, 135, 199, 285}};
  RangeRegistry reg;
  FakeParameterTree tree;
  fw::Wnd page;
  std::unique_ptr<CSettingRange> panel;
  std::map<int, std::unique_ptr<hosttest::StandInPanel>> standIns;
  bool allTarget = false;
  int place = 1;
  QStringList syncs;      // "equipment/field updateTree"
  QStringList syncCalls;  // "key equipment/element field arg updateTree"

  World() {
    RegisterSettingRange();
    RegisterParameterTreeView(&tree);
    hosttest::Journal().clear();
    CSettingRange::CurrentElementIndex = 0;
    CSettingRange::SelectedElementType = 0;
    app.CurrentMode = 1;
    panelkit::SetPanelHostCalls(
        {[this] { return allTarget; },
         [this](CSettingBase*, int key, int eq, int el, int field, int arg, bool updateTree, int,
                const std::vector<int>*) {
           syncs << QStringLiteral("%1/%2 %3").arg(eq).arg(field).arg(updateTree);
           syncCalls << QStringLiteral("%1 %2/%3 %4 %5 %6").arg(key).arg(eq).arg(el).arg(field).arg(arg).arg(updateTree);
         },
         [this](const CSettingBase* p) { return p == panel.get() ? place : standInPlace(p); },
         [this](int key, int where) -> CSettingBase* {
           if (key == kSettingRange) return where == place ? panel.get() : nullptr;
           auto it = standIns.find(key * 2 + where);
           return it == standIns.end() ? nullptr : it->second.get();
         }});
    page.Create(0, fw::RECT{0, 0, 420, 520}, nullptr, 0);
    page.ShowWindow(fw::SW_SHOW);
    Target(1, 1);
  }
  ~World() {
    CSettingRange::SetConfigRunner({});
    fw::SetPopupMenuHook({});
    if (panel) panel->ClearInstance(place);
    panel.reset();
    for (auto& [k, s] : standIns) s->DestroyWindow();
    RegisterParameterTreeView(nullptr);
  }
  int standInPlace(const CSettingBase* p) {
    for (auto& [k, s] : standIns)
      if (s.get() == p) return k % 2;
    return 1;
  }
  // Stand-ins with windows on both pages for the panels the range panel
  // refreshes; they journal "<key> ReloadPanel <field> <highlight> place <n>".
  void StandIns(std::initializer_list<int> keys) {
    for (int key : keys)
      for (int where : {0, 1}) {
        auto s = std::make_unique<hosttest::StandInPanel>(key, 1);
        hosttest::RegisterStandInTemplates();
        s->Create(405, &page);
        standIns[key * 2 + where] = std::move(s);
      }
  }
  // The target button: instrument number (0 all) and element (0 all).
  void Target(int number, int element) {
    AppServices::Get().SetActiveSettingTarget([number, element] { return std::pair<int, int>(number, element); });
  }
  CSettingRange& Open() {
    hosttest::RegisterStandInTemplates();
    RegisterSettingRange();
    panel = std::make_unique<CSettingRange>();
    EXPECT_TRUE(panel->Create(CSettingRange::kTemplateId, &page));
    return *panel;
  }
  void LoadTree() {
    PendingLoadCount() = 1;
    panel->StartLoadData(1);
    EXPECT_TRUE(uitest::pumpUntil([&] { return PendingLoadCount() == 0; }));
    uitest::deliverPosted();
  }
  void Click(int id) { dynamic_cast<fw::Button*>(panel->GetDlgItem(id))->Click(); }
  fw::ComboBox& List(int id) { return *dynamic_cast<fw::ComboBox*>(panel->GetDlgItem(id)); }
  void Choose(int id, int index) {
    List(id).SetCurSel(index);
    panel->SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(id, fw::CBN_SELCHANGE),
                       fw::LPARAM(panel->GetDlgItem(id)->GetSafeHwnd()));
  }
  // Types a ratio into the edit and leaves it.
  void TypeRatio(const QString& text) {
    panel->GetDlgItem(CSettingRange::kRatioEdit)->SetWindowText(text);
    panel->SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(CSettingRange::kRatioEdit, fw::EN_KILLFOCUS),
                       fw::LPARAM(panel->GetDlgItem(CSettingRange::kRatioEdit)->GetSafeHwnd()));
  }
  QStringList Sets() const { return *reg.sets; }
  void ClearSets() { reg.sets->clear(); }
  QString Cell(int item, int eq, int el) { return tree.Cell(kSettingRange, rangetree::PathOf(item), item, eq, el); }
  QString Label(int item) { return tree.Label(kSettingRange, rangetree::PathOf(item), item); }
  bool HasRow(int item) { return tree.HasRow(kSettingRange, rangetree::PathOf(item), item); }
  // A tree edit as the tree hands it over.
  void EditCell(int item, int eq, int el, const QString& text) {
    tree.Type(kSettingRange, rangetree::PathOf(item), item, eq, el, text);
    panel->ApplyTreeEdit(eq, el, kSettingRange, item);
  }
};

}  // namespace rangetest
