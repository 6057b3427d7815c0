#pragma once

#include <QString>

#include <vector>

#include "framework/ui/ComboBox.h"
#include "instrument/SettingRecords.h"
#include "panels/base/CSettingBase.h"
#include "panels/kit/PanelInstances.h"
#include "panels/kit/PanelRows.h"

// The harmonics panel (template 409, setting key 10) of instruments that
// measure harmonics in one group: PLL source, lowest and highest order and
// the THD formula, each a drop-down list. The settings belong to the whole
// instrument, so only an instrument's common tree column carries them.
// Models without a lowest order (the available-fields word lacks bit 2)
// lose its row, its label and list, and the panel closes the gap.
class CSettingHarmonics : public CSettingBase {
 public:
  static constexpr int kTemplateId = 409;
  static constexpr int kTitleKey = 202;

  explicit CSettingHarmonics(fw::Wnd* parent = nullptr);
  QString GetClassName() const override { return QStringLiteral("CSettingHarmonics"); }

  // ---- CSettingBase ----
  int GetDialogId() override { return kTemplateId; }
  NotifyCallback GetNotifyCallback() override;
  void StartLoadData(int mode) override;
  void ApplyTreeEdit(int equipment, int element, int settingKey, int itemId) override;
  int GetControlEditMode(int equipment, int element, int settingKey, int itemId, ControlEditMode* mode) override;
  void SyncLoadData(int equipment, int element, int field, int flag) override;
  void SyncReLoadData(int equipment, int element, std::vector<int> keys, int mode, int highlight) override;
  void UpdateCaptions() override;
  void ClearInstance(int place) override;

  bool OnInitDialog() override;
  void DoDataExchange(fw::DataExchange* pDX) override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;

  // ---- The panel's members ----
  // 0, or -1 when the index holds no instrument. A non-zero field also
  // refreshes the instrument's four tree cells.
  int LoadData(HarmonicsParam* record, int equipment, int field, bool highlight);
  // 0, the failing instrument's answer, -1 (no instrument) or
  // panelkit::kEntryRefused.
  int SetData(HarmonicsParam* record, int equipment, int field, bool fromTree, bool highlight);
  void LoadTreeItems(int mode);
  void RefreshTreeValues(bool highlight);
  bool GetItemValueText(int field, const HarmonicsParam* record, int element, QString& out) const;
  void RefreshControls();

  const HarmonicsParam& Record() const { return record_; }
  static CSettingHarmonics* Registered(int place) { return s_instances.Registered(place); }

  // Dialog data: the four list selections (-1: none).
  int Selection[4] = {-1, -1, -1, -1};

  enum : int {
    kPllList = 1118,
    kMinOrderList = 1119,
    kMaxOrderList = 1543,
    kThdList = 1120,
    kPllLabel = 1432,
    kMinOrderLabel = 1434,
    kMaxOrderLabel = 1431,
    kThdLabel = 1433,
  };

 private:
  void OnSelChangeList(fw::UINT id);
  void ArrangeControls();
  // The selections from the record; a current index outside its list is no
  // selection.
  void TakeSelections();
  bool HasMinOrder() const { return (record_.Available & 0x4) != 0; }
  static const panelkit::RowTable<HarmonicsParam>& Rows();

  HarmonicsParam record_;
  fw::ComboBox lists_[4];
  bool arranged_ = false;

  static panelkit::InstanceSlots<CSettingHarmonics> s_instances;
};

void RegisterSettingHarmonics();
