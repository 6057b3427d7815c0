#pragma once

#include <QString>

#include <cstdint>
#include <vector>

#include "controls/CSpinButtonCtrlEx.h"
#include "controls/FilteredEdits.h"
#include "framework/ui/ComboBox.h"
#include "instrument/SettingRecords.h"
#include "panels/base/CSettingBase.h"
#include "panels/kit/PanelInstances.h"
#include "panels/kit/PanelRows.h"

// The wave panel (template 1576, setting key 14): time/div and the trigger
// (mode, source, slope, level). The display panel's wave page edits the
// same settings, so the two refresh each other; an update-rate change
// reloads this panel too (by ReloadPanel or message 510), because the
// time/div choices follow the update rate. A QX9600 has time/div only: the
// trigger controls are hidden, their rows left out and the panel shorter.
class CSettingWave : public CSettingBase {
 public:
  static constexpr int kTemplateId = 1576;
  static constexpr int kTitleKey = 0x13A;  // group 3

  explicit CSettingWave(fw::Wnd* parent = nullptr);
  QString GetClassName() const override { return QStringLiteral("CSettingWave"); }

  // ---- CSettingBase ----
  int GetDialogId() override { return kTemplateId; }
  NotifyCallback GetNotifyCallback() override;
  void StartLoadData(int mode) override;
  void ApplyTreeEdit(int equipment, int element, int settingKey, int itemId) override;
  int GetControlEditMode(int equipment, int element, int settingKey, int itemId, ControlEditMode* mode) override;
  void SyncLoadData(int equipment, int element, int field, int flag) override;
  void SyncReLoadData(int equipment, int element, std::vector<int> keys, int mode, int highlight) override;
  void UpdateCaptions() override;
  bool QueryLeave() override { return pending_.QueryLeave(); }
  void ClearInstance(int place) override;
  // The display panel's call after a change there: field 1 time/div, 2
  // trigger mode, 3 source, 4 slope, 5 level; highlight 1 after a change in
  // its controls.
  int ReloadPanel(int field, int highlight) override;

  bool OnInitDialog() override;
  void DoDataExchange(fw::DataExchange* pDX) override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;

  // ---- The panel's members ----
  // 0, or -1 when the index holds no instrument; the rows of treeMask (bit
  // n: row n) are refreshed in the instrument's common column.
  int LoadData(WaveParam* record, int equipment, int field, int treeMask, bool highlight);
  // 0, the failing instrument's answer or -1 (no instrument); a refused
  // level typed into the tree writes nothing and answers 0.
  int SetData(WaveParam* record, int equipment, int field, bool fromTree, bool highlight);
  void LoadTreeItems(int mode);
  void RefreshTreeAllEquipments(bool highlight);
  void RefreshTimeDivCells();
  // 0 unchanged, 1 valid, 2 refused (with message 2019).
  int CheckLevel(int field, const QString& newText, const QString& oldText);
  void LoadControls(int fieldMask);
  void UpdateControlStates();
  void UpdateDialogData();
  static QString GetItemText(int row, const WaveParam& record, int element);

  const WaveParam& Record() const { return record_; }
  bool IsEditPending() const { return pending_.IsSet(); }
  static CSettingWave* Registered(int place) { return s_instances.Registered(place); }

  // Dialog data.
  int TimeDivIndex = -1;
  int ModeIndex = -1;
  int SourceIndex = -1;
  int SlopeIndex = -1;
  QString LevelText;

  enum : int {
    kTimeDivLabel = 1651,
    kTimeDivList = 1652,
    kTriggerGroup = 1586,
    kModeLabel = 1587,
    kModeList = 1164,
    kSourceLabel = 1588,
    kSourceList = 1657,
    kSlopeLabel = 1589,
    kSlopeList = 1656,
    kLevelLabel = 1590,
    kLevelEdit = 1680,
    kLevelSpin = 1591,
    kPercentLabel = 1882,
  };
  static constexpr int kTimeDivTimer = 9;

 protected:
  void OnTimer(fw::UINT_PTR id) override;

 private:
  void OnSelChangeCombo(fw::UINT id);
  void OnKillFocusLevel();
  void AdjustLayout();
  void ReloadDisplayPanels(int highlight);
  // Whether the target sets its trigger here (its driver answers).
  bool TargetSetsTrigger() const;
  static bool Grey(int row, const WaveParam& record);
  static void UpdateRow(int row, const WaveParam& record, int equipment, bool highlight);
  static const panelkit::RowTable<WaveParam>& Rows();

  WaveParam record_;
  fw::ComboBox timeDivList_, modeList_, sourceList_, slopeList_;
  CFloatEdit levelEdit_;
  CSpinButtonCtrlEx levelSpin_;
  int frameHeight_ = 0;
  int triggerHeight_ = 0;
  panelkit::PendingInput pending_;

  static panelkit::InstanceSlots<CSettingWave> s_instances;
};

void RegisterSettingWave();
