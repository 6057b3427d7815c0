#pragma once

#include <QString>

#include <vector>

#include "framework/ui/ComboBox.h"
#include "instrument/SettingRecords.h"
#include "panels/base/CSettingBase.h"
#include "panels/base/SettingDialogTable.h"
#include "panels/kit/PanelEntries.h"
#include "panels/kit/PanelInstances.h"
#include "panels/kit/PanelKit.h"
#include "panels/settings/SyncLevelRows.h"

// The update-rate panel (template 403, or 10103 for a QX9600; setting key
// 6): the data update rate and, for the models that update automatically
// ("Auto"), its time-out, the synchronization-source settings that apply
// then (rectifier and level of the voltage, current and sensor inputs, the
// frequency filter) and on the QX410 family's E editions the source. On a
// QX9600 the update mode, measure method, response and the trigger
// settings instead. A change of the rate reloads every panel whose values
// depend on it: measure, synchronization source, integration, harmonic
// group and filter directly, wave and display by WM_PANEL_RELOAD.
class CSettingUpdateRate : public CSettingBase, public FrequencyFilterReload {
 public:
  static constexpr int kTemplateId = 403;
  static constexpr int kTemplateModeLayout = kUpdateRateModeTemplate;
  static constexpr int kTitleKey = 83;

  explicit CSettingUpdateRate(fw::Wnd* parent = nullptr);
  QString GetClassName() const override { return QStringLiteral("CSettingUpdateRate"); }

  // ---- CSettingBase ----
  int GetDialogId() override { return kTemplateId; }
  NotifyCallback GetNotifyCallback() override;
  void StartLoadData(int mode) override;
  void ApplyTreeEdit(int equipment, int element, int settingKey, int itemId) override;
  int GetControlEditMode(int equipment, int element, int settingKey, int itemId, ControlEditMode* mode) override;
  void SyncLoadData(int equipment, int element, int field, int flag) override;
  void SyncReLoadData(int equipment, int element, std::vector<int> keys, int mode, int highlight) override;
  void UpdateCaptions() override;
  bool IsEditPending(int, int, int, int) override { return pending_.IsSet(); }
  bool QueryLeave() override { return pending_.QueryLeave(); }
  void ClearInstance(int place) override;
  // After the synchronization-source or range panel changed `field`: the
  // tree, the record and that field's controls.
  int ReloadPanel(int field, int highlight) override;
  // After the filter panel changed the frequency filter: ReloadPanel(13, 1).
  void ReloadFrequencyFilter(int ignored, int highlight) override;

  bool OnInitDialog() override;
  void DoDataExchange(fw::DataExchange* pDX) override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;

  // ---- The panel's members ----
  int LoadData(UpdateRateParam* record, int equipment, int element, int field, int treeMask, bool highlight);
  int SetData(UpdateRateParam* record, int equipment, int element, int field, bool fromTree, bool highlight);
  void LoadTreeItems(int mode);
  void RefreshTreeValues(bool highlight);
  int CheckInputValue(const UpdateRateParam& record, int field, const QString& newText, const QString& oldText);
  void FillComboBoxes(int fieldBits);
  void UpdateControlValues();
  void ShowControls();
  // 1: automatic update, 2: fixed rate.
  void LayoutControls(int mode);
  // Whether the panel was made from the QX9600 template.
  bool IsOwnPanelLayout() const;

  const UpdateRateParam& Record() const { return record_; }
  static CSettingUpdateRate* Registered(int place) { return s_instances.Registered(place); }

  // Dialog data: list indexes by field and the three level texts.
  int Index[19] = {};
  QString LevelText[3];

  enum : int {
    kRateLabel = 1406,
    kRateList = 1048,
    kLine1 = 1749,
    kTimeoutLabel = 1014,
    kTimeoutList = 1532,
    kSyncGroup = 1865,
    kRectifierHead = 1872,
    kLevelHead = 1655,
    kVoltageLabel = synclevel::kVoltageLabel,
    kVoltageRect = synclevel::kVoltageRect,
    kVoltageLevel = synclevel::kVoltageLevel,
    kVoltageSpin = synclevel::kVoltageSpin,
    kVoltageUnit = synclevel::kVoltageUnit,
    kCurrentLabel = synclevel::kCurrentLabel,
    kCurrentRect = synclevel::kCurrentRect,
    kCurrentLevel = synclevel::kCurrentLevel,
    kCurrentSpin = synclevel::kCurrentSpin,
    kCurrentUnit = synclevel::kCurrentUnit,
    kSensorLabel = synclevel::kSensorLabel,
    kSensorRect = synclevel::kSensorRect,
    kSensorLevel = synclevel::kSensorLevel,
    kSensorSpin = synclevel::kSensorSpin,
    kSensorUnit = synclevel::kSensorUnit,
    kFilterLabel = 1414,
    kFilterList = 1538,
    kFilterNote = 1879,
    kLine2 = 1750,
    kSyncSrcLabel = 1881,
    kSyncSrcList = 1816,
    kSyncSrcNote = 1880,
    kFrameAll = 1874,
    kFrameSync = 1878,
    kFrameSyncRow = 1882,
    kModeLabel = 1904,
    kModeList = 1795,
    kMethodLabel = 1905,
    kMethodList = 1906,
    kResponseLabel = 1907,
    kResponseList = 1908,
    kTriggerButton = 1903,
  };

 private:
  void OnSelChange(fw::UINT id);
  void OnKillFocusLevel(fw::UINT id);
  void OnClickedTriggerSettings();
  // What follows a change of the rate, in the panel (highlight) or the tree.
  void ReloadDependents(bool fromTree);
  bool IsAuto() const { return record_.UpdateRate.CurrentText() == QStringLiteral("Auto"); }

  UpdateRateParam record_;
  fw::ComboBox lists_[10];
  synclevel::LevelEditors levels_;
  bool ex_ = false;
  bool laidOut_ = false;
  int frameHeight_ = 0;  // H
  int heightAll_ = 0;    // H1874
  int heightSync_ = 0;   // H1878
  int heightRow_ = 0;    // H1882
  int syncSrcTop_ = 0;   // label 1881's top as laid out in the template
  panelkit::PendingInput pending_;

  static panelkit::InstanceSlots<CSettingUpdateRate> s_instances;
};

void RegisterSettingUpdateRate();
