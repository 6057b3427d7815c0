#pragma once

// A setting window in a window of its own, over a registry of fake
// instruments, with stand-in panels for every registry row and a tree that
// records what the host and the panels ask of it.

#include <gtest/gtest.h>

#include <QStringList>

#include <map>
#include <memory>
#include <vector>

#include "base/AppServices.h"
#include "base/AppState.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "framework/ui/DialogTemplate.h"
#include "framework/ui/UiTestSupport.h"
#include "instrument/EquipmentEntry.h"
#include "panels/host/CDetailChildDlg.h"
#include "panels/host/CDetailParameterMain.h"
#include "panels/selectors/CSettingTarget.h"
#include "panels/kit/PanelKit.h"
#include "panels/host/PanelTemplates.h"
#include "panels/base/ParameterTree.h"
#include "panels/base/SettingDialogTable.h"
#include "support/FakeApp.h"
#include "support/FakeEquipment.h"

namespace hosttest {

// What the panels were asked, in order: "<key> <what> <args>".
inline QStringList& Journal() {
  static QStringList lines;
  return lines;
}

// The options the availability of panels depends on, as bits.
enum Option : unsigned {
  OptFrequencyAdded = 1,  // IsAddFrequencyEnable
  OptHarmonics = 2,
  OptDualHarmonics = 4,
  OptDAOutput = 8,
  OptDelta = 0x10,
  OptWiringPanel = 0x20,
  OptMotor = 0x40,
  OptAux = 0x80,
};

// A fake model object whose options come from a word.
class OptionEquipment : public FakeEquipment {
 public:
  explicit OptionEquipment(unsigned options, int elements = 3) : FakeEquipment(QStringLiteral("eq")), opts(options) {
    Value(QStringLiteral("GetElementNum"), elements);
  }
  bool IsAddFrequencyEnable() const override { return opts & OptFrequencyAdded; }
  bool IsHarmonicsEnable() const override { return opts & OptHarmonics; }
  bool IsDualHarmonicsEnable() const override { return opts & OptDualHarmonics; }
  bool IsDAOutputEnable() const override { return opts & OptDAOutput; }
  bool IsDeltaEnable() const override { return opts & OptDelta; }
  bool IsWiringPanelEnable() const override { return opts & OptWiringPanel; }
  bool IsMotorEnable() const override { return opts & OptMotor; }
  bool IsAuxEnable() const override { return opts & OptAux; }
  bool IsSettingPanelEnable(int key) const override { return onlyPanel < 0 || key == onlyPanel; }
  unsigned opts;
  int onlyPanel = -1;  // the one group the model fills; -1: every group
};

// A panel standing in for each registry row: it builds its tree group, runs
// the deferred load and journals what the host asks of it.
class StandInPanel : public CSettingBase {
 public:
  StandInPanel(int key, int title) {
    settingKey_ = key;
    titleKey_ = title;
  }
  int GetDialogId() override { return DialogId(); }
  void StartLoadData(int mode) override {
    log(QStringLiteral("StartLoadData %1").arg(mode));
    if (mode == 1) AddTreeGroup();
  }
  void SyncLoadData(int equipment, int element, int field, int flag) override {
    log(QStringLiteral("SyncLoadData %1 %2 %3 %4").arg(equipment).arg(element).arg(field).arg(flag));
  }
  void SyncReLoadData(int equipment, int element, std::vector<int> keys, int updateTree, int highlight) override {
    log(QStringLiteral("SyncReLoadData %1 %2 %3 %4 %5")
            .arg(equipment)
            .arg(element)
            .arg(keys.size())
            .arg(updateTree)
            .arg(highlight));
  }
  void ClearInstance(int place) override { log(QStringLiteral("ClearInstance %1").arg(place)); }
  int ReloadPanel(int field, int highlight) override {
    log(QStringLiteral("ReloadPanel %1 %2 place %3").arg(field).arg(highlight).arg(panelkit::PlaceOf(this)));
    return 0;
  }
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override {
    if (message == fw::WM_RELOAD_SETTINGS) {
      log(QStringLiteral("Reload %1").arg(lParam));
      if (lParam == 0) FinishLoad();
      return 1;
    }
    return CSettingBase::WindowProc(message, wParam, lParam);
  }
  int Key() const { return settingKey_; }

 private:
  void log(const QString& what) { Journal() << QStringLiteral("%1 %2").arg(settingKey_).arg(what); }
};

// A tree that records groups, shown items, the column masks and the
// expansion the last load restores.
class RecordingTree : public ParameterTree {
 public:
  fw::HTREEITEM AddGroupItem(QString, int key) override {
    if (groups.count(key)) return nullptr;
    groups[key] = true;
    return reinterpret_cast<fw::HTREEITEM>(static_cast<std::intptr_t>(0x1000 + key));
  }
  fw::HTREEITEM AddItem(int, int, int, QString) override { return nullptr; }
  fw::HTREEITEM AddItemPath(int, int, Path, QString) override { return nullptr; }
  bool UpdateItemValue(int, int, int, int, int, QString, const ItemStyle*, bool) override { return false; }
  bool UpdateItemValuePath(int, Path, int, int, int, QString, const ItemStyle*, bool) override { return false; }
  bool SetItemLabel(int, int, int, QString, bool) override { return false; }
  bool SetItemLabelPath(int, Path, int, QString, bool) override { return false; }
  bool AppendItemColumn(int, int, int, QString, bool) override { return false; }
  bool AppendItemColumnPath(int, Path, int, QString, bool) override { return false; }
  bool SetItemColor(int, int, int, int, int, const ItemStyle*) override { return false; }
  bool SetItemColorPath(int, Path, int, int, int, const ItemStyle*) override { return false; }
  bool GetItemValue(int, int, int, int, int, QString*) override { return false; }
  bool GetItemValuePath(int, Path, int, int, int, QString*) override { return false; }
  bool SetItemValue(int, int, int, int, int, QString) override { return false; }
  bool SetItemValuePath(int, Path, int, int, int, QString) override { return false; }
  void SetItemCaption(int, int, int, QString) override {}
  void SetItemCaptionPath(int, int, Path, QString) override {}
  void ShowItem(int key, int item, int parent) override {
    shown << QStringLiteral("%1/%2/%3").arg(key).arg(parent).arg(item);
  }
  void SetRedraw(bool) override {}
  int GetColumnIndex(int, int) override { return 1; }
  void GetColumnTarget(int, int*, int*) override {}
  std::uint32_t* ColumnMasks() override { return masks; }
  void ApplyColumnMask() override { applied.push_back({masks[0], masks[1], masks[2], masks[3]}); }
  void RestoreExpansion(const std::vector<bool>& saved) override { restored.push_back(saved); }

  std::map<int, bool> groups;
  QStringList shown;
  std::uint32_t masks[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  std::vector<std::vector<std::uint32_t>> applied;
  std::vector<std::vector<bool>> restored;
};

// The stand-ins' template: the title strip, the frame, 80 dialog units high,
// for every registry row (over the real panels' own).
inline void RegisterStandInTemplates() {
  static std::vector<std::unique_ptr<fw::DlgTemplate>> templates;
  RegisterPanelDialogTemplates();
  if (templates.empty()) {
    std::vector<int> ids;
    for (const SettingDialogInfo& row : SettingDialogTable) ids.push_back(row.dialogId);
    ids.push_back(kUpdateRateModeTemplate);
    for (int id : ids) {
      auto tpl = std::make_unique<fw::DlgTemplate>();
      tpl->id = id;
      tpl->style = fw::WS_CHILD;
      tpl->cx = 196;
      tpl->cy = 80;
      tpl->items = {{kPanelTitleStripId, fw::CtlKind::Static, 0, nullptr, 3, 0, 190, 18},
                    {kPanelFrameId, fw::CtlKind::GroupBox, 0, nullptr, 3, 18, 190, 60}};
      templates.push_back(std::move(tpl));
    }
  }
  for (const auto& tpl : templates) fw::RegisterDialogTemplate(*tpl);
}

// Chooses the target page's button of an instrument number (from 1; 0 all)
// and element number (0 all), as a click does.
inline bool ChooseTarget(int instrument, int element) {
  CSettingTarget* page = CSettingTarget::Current();
  if (!page) return false;
  page->equipmentCount = CDetailParameterMain::GetEquipmentCount();
  page->elementCount = CDetailParameterMain::GetMaxElementCount();
  page->CreateButtons(0, 0);
  for (int n = 0; n < page->ButtonCount(); ++n) {
    const int id = CSettingTarget::kFirstButton + n;
    int i = -1, e = -1;
    if (page->FindTarget(id, &i, &e) && i == instrument && e == element) {
      page->OnTargetCommand(id);
      return true;
    }
  }
  return false;
}

class SettingHostWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterStandInTemplates();
    Journal().clear();
    AppServices::Get().SetConfig(&cfg);
    AppServices::Get().SettingLoadedOnce = false;
    PendingLoadCount() = 0;
    RegisterParameterTreeView(&tree);
    app.CurrentMode = 1;
    AppServices::Get().ConnectStartMode = 1;
    for (const SettingDialogInfo& row : SettingDialogTable) {
      const int key = row.settingKey, title = row.titleKey;
      factories.push_back(std::make_unique<ScopedPanelFactory>(
          key, [key, title] { return std::make_unique<StandInPanel>(key, title); }));
    }
  }
  void TearDown() override {
    if (host) {
      host->DestroyWindow();
      host.reset();
    }
    top.DestroyWindow();
    RegisterParameterTreeView(nullptr);
    cfg.ClearEquipments();
    AppServices::Get().SetConfig(nullptr);
    AppServices::Get().SettingLoadedOnce = false;
    AppServices::Get().ConnectStartMode = 0;
    PendingLoadCount() = 0;
  }

  // Instrument `index` of a model kind with options.
  OptionEquipment& Add(int index, int kind, unsigned options = 0, int elements = 3) {
    auto* eq = new OptionEquipment(options, elements);
    eq->Connected = true;
    EquipmentEntry entry;
    entry.Enable = true;
    entry.EqID = kind;
    entry.Equipment = eq;
    cfg.PutEquipmentEntry(index, entry);
    return *eq;
  }

  // The host in a window, as the main frame makes it.
  CDetailParameterMain& Open() {
    top.Create(0, fw::RECT{0, 0, 340, 900}, nullptr, 0, QStringLiteral("setting"));
    host = std::make_unique<CDetailParameterMain>();
    EXPECT_TRUE(host->Create(*fw::FindDialogTemplate(CDetailParameterMain::kTemplateId), &top));
    host->MoveWindow(0, 0, 305, 880);
    top.ShowWindow(fw::SW_SHOW);
    uitest::deliverPosted();
    return *host;
  }

  bool ChooseTarget(int instrument, int element) { return hosttest::ChooseTarget(instrument, element); }

  // Keys of a page's panels, in order.
  std::vector<int> Keys(int place) {
    std::vector<int> keys;
    for (PanelEntry& e : host->PageEntries(place)) keys.push_back(e.settingKey);
    return keys;
  }

  // Runs the deferred loads until none is pending.
  bool LoadsFinish() {
    return uitest::pumpUntil([] {
      std::lock_guard lock(AppState::Get().LockTable[3]);
      return PendingLoadCount() == 0;
    });
  }

  FakeApp app;
  CConfigData cfg;
  RecordingTree tree;
  std::vector<std::unique_ptr<ScopedPanelFactory>> factories;
  fw::Wnd top;
  std::unique_ptr<CDetailParameterMain> host;
};

}  // namespace hosttest
