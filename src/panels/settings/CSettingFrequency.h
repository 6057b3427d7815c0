#pragma once

#include <QString>

#include <array>
#include <vector>

#include "framework/ui/ComboBox.h"
#include "instrument/SettingRecords.h"
#include "panels/base/CSettingBase.h"
#include "panels/kit/PanelInstances.h"
#include "panels/kit/PanelRows.h"

// The frequency panel (template 1578, setting key 17): the source of each of
// up to three frequency measurements of the target instrument. The model
// says how many of the three it offers (its record's item count); the rows
// beyond that count are hidden in the panel and left out of the tree.
class CSettingFrequency : public CSettingBase {
 public:
  static constexpr int kTemplateId = 1578;
  static constexpr int kTitleKey = 328;

  explicit CSettingFrequency(fw::Wnd* parent = nullptr);
  QString GetClassName() const override { return QStringLiteral("CSettingFrequency"); }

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
  // With a field: reads it and refreshes the shown rows' cells of that
  // instrument; field 0 reads everything and leaves the tree alone. 0, or
  // -1 when the index holds no instrument.
  int LoadData(FrequencyParam* record, int equipment, int field, bool highlight);
  // 0, the failing instrument's answer, -1 (no instrument) or
  // panelkit::kEntryRefused.
  int SetData(FrequencyParam* record, int equipment, int field, bool fromTree, bool highlight);
  void LoadTreeItems(int mode);
  void UpdateAllTreeItems(bool highlight);
  bool GetFieldText(int field, const FrequencyParam* record, int element, QString& out) const;
  void FillChoiceControls();

  const FrequencyParam& Record() const { return record_; }
  static CSettingFrequency* Registered(int place) { return s_instances.Registered(place); }

  // Dialog data: the three list indexes.
  std::array<int, 3> ListIndex{};

  enum : int {
    kLabel1 = 1593,
    kLabel2 = 1594,
    kLabel3 = 1595,
    kList1 = 1596,
    kList2 = 1597,
    kList3 = 1598,
  };

 private:
  void OnFrequencyChanged();
  // The rows the panel's own record shows (its item count).
  panelkit::RowTable<FrequencyParam> ShownRows() const;
  static const panelkit::RowTable<FrequencyParam>& Rows();
  static ParamItem& ItemOf(FrequencyParam& r, int field);

  std::array<fw::ComboBox, 3> lists_;
  FrequencyParam record_;

  static panelkit::InstanceSlots<CSettingFrequency> s_instances;
};

// Registers template 1578 and the panel's factory in the panel registry.
void RegisterSettingFrequency();
