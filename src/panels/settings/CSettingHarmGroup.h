#pragma once

#include <QString>

#include <cstdint>
#include <vector>

#include "controls/CListCtrlEx.h"
#include "instrument/SettingRecords.h"
#include "panels/base/CSettingBase.h"
#include "panels/kit/CListCtrlRadio.h"
#include "panels/kit/PanelEntries.h"
#include "panels/kit/PanelInstances.h"

// The harmonic group panel (template 1573, setting key 11) of instruments
// that measure harmonics in two groups: each element is assigned to group
// 1 or 2 in a list of radio buttons, and each group's PLL source, orders,
// THD formula and (some models) FFT points are chosen in a second list
// edited in place. While the model locks group 2 (the update rate "Auto"),
// the assignment and every group-2 setting are grey and refused.
class CSettingHarmGroup : public CSettingBase, public UpdateRateReload {
 public:
  static constexpr int kTemplateId = 1573;
  static constexpr int kTitleKey = 202;
  static constexpr int kStripTitleKey = 207;

  explicit CSettingHarmGroup(fw::Wnd* parent = nullptr);
  QString GetClassName() const override { return QStringLiteral("CSettingHarmGroup"); }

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
  // After a wiring change: the element rows of the target.
  int ReloadPanel(int field, int highlight) override;
  // After an update-rate change, which can switch the group lock.
  void ReloadForUpdateRate(int ignored, int highlight) override;

  bool OnInitDialog() override;
  void DoDataExchange(fw::DataExchange* pDX) override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;

  // ---- The panel's members ----
  int LoadData(HarmGroupParam* record, int equipment, int field, std::uint32_t treeMask, bool highlight);
  // index: the element number (element fields) or the group number (group
  // fields), passed on to the model.
  int SetData(HarmGroupParam* record, int equipment, int index, int field, bool fromTree, bool highlight);
  void LoadTreeItems(int mode);
  void RefreshTreeValues(bool highlight);
  static bool GetItemValueText(int modelKind, int field, const HarmGroupParam& record, int element, QString& out);
  void BuildElementList();
  void BuildGroupList();
  void UpdateListValues();
  void UpdateGroupListStates();

  const HarmGroupParam& Record() const { return record_; }
  CListCtrlRadio& ElementList() { return elementList_; }
  CListCtrlEx& GroupList() { return groupList_; }
  static CSettingHarmGroup* Registered(int place) { return s_instances.Registered(place); }

  enum : int {
    kSelectLabel = 1582,
    kElementList = 1583,
    kGroupList = 1584,
  };
  static constexpr int kRowStep = 17;  // pixels per element row

 private:
  void OnClickElementList(fw::NMHDR* header, fw::LRESULT* result);
  void OnClickGroupList(fw::NMHDR* header, fw::LRESULT* result);
  // The element of a row goes to a group (0 or 1): write, reload, sync.
  void ChooseGroup(int row, int groupIndex);
  void OnGroupCommit(int row, int group);
  void ArrangeControls();
  int GroupRowCount(int modelKind) const;

  HarmGroupParam record_;
  CListCtrlRadio elementList_;
  CListCtrlEx groupList_;
  int groupRows_ = 4;

  static panelkit::InstanceSlots<CSettingHarmGroup> s_instances;
};

void RegisterSettingHarmGroup();
