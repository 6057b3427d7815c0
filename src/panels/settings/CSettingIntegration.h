#pragma once

#include <QString>

#include <vector>

#include "framework/ui/ComboBox.h"
#include "framework/ui/DateTimeCtrl.h"
#include "framework/ui/MaskedEdit.h"
#include "instrument/SettingRecords.h"
#include "panels/base/CSettingBase.h"
#include "panels/kit/PanelInstances.h"
#include "panels/kit/PanelKit.h"

// The integration panel (template 1572, setting key 8): the integration
// mode, automatic calibration, the timer, the reservation start and end of
// the real-time modes, the per-element power and current integration types
// and the D/A output rated time. While the model reports the settings
// locked (State, set while the update rate is automatic) the mode,
// calibration and power type cannot change. The update-rate panel reloads
// it through ReloadPanel.
class CSettingIntegration : public CSettingBase {
 public:
  static constexpr int kTemplateId = 1572;
  static constexpr int kTitleKey = 438;
  // Every field but the instrument clock.
  static constexpr int kAllFields = ~FieldBit(panel::integration::Clock);

  explicit CSettingIntegration(fw::Wnd* parent = nullptr);
  QString GetClassName() const override { return QStringLiteral("CSettingIntegration"); }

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
  // After an update-rate change (which may lock the settings).
  int ReloadPanel(int field, int highlight) override;

  bool OnInitDialog() override;
  void DoDataExchange(fw::DataExchange* pDX) override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;

  // ---- The panel's members ----
  int LoadData(IntegrationParam* record, int equipment, int element, int field, int treeMask, bool highlight);
  // 0 when something was written, -1 when nothing was (or no instrument),
  // the failing answer, or panelkit::kEntryRefused.
  int SetData(IntegrationParam* record, int equipment, int element, int field, bool fromTree, bool highlight);
  void LoadTreeItems(int mode);
  void RefreshTreeValues(bool highlight);
  void RefreshAllValues();
  void RefreshControls(int fieldMask);
  void UpdateControlStates();
  void ArrangeControls();
  void UpdateControlValues();
  // 0 unchanged, 1 accepted, 2 refused. `digits` are the nine digits of
  // hours (5), minutes and seconds; `value` gets the clamped time.
  int CheckTimeText(int item, const QString& digits, fw::SYSTEMTIME& value, const QString& oldText, bool showMessage);
  // Empties the time rows' cells of the instrument, common and element
  // columns.
  void ClearTimeCells(int equipment);
  // The cell text of a row for an instrument of `kind`; false for ids
  // outside 1 to 11.
  static bool GetItemValueText(int kind, int item, const IntegrationParam& r, int element, QString& out);
  static QString TimerText(const ParamItem& item);

  const IntegrationParam& Record() const { return record_; }
  static CSettingIntegration* Registered(int place) { return s_instances.Registered(place); }

  // Dialog data.
  int AutoCalIndex = 0;
  int IndependentIndex = 0;
  int ModeIndex = 0;
  int PowerIndex = 0;
  int CurrentIndex = 0;
  QString TimerValue;
  QString RatedTimeValue;

  enum : int {
    kIndependentLabel = 1716,
    kIndependentOff = 1550,
    kIndependentOn = 1551,
    kModeLabel = 1548,
    kModeList = 1549,
    kAutoCalLabel = 1545,
    kAutoCalOff = 1546,
    kAutoCalOn = 1547,
    kLine1 = 1749,
    kTimerLabel = 1463,
    kTimerEdit = 1700,
    kLine2 = 1750,
    kReserveLabel = 1430,
    kCurrentTime = 1123,
    kStartLabel = 1464,
    kStartDate = 1695,
    kStartTime = 1696,
    kEndLabel = 1465,
    kEndDate = 1697,
    kEndTime = 1698,
    kLine3 = 1751,
    kPowerLabel = 1573,
    kPowerList = 1581,
    kCurrentLabel = 1702,
    kCurrentList = 1583,
    kLine4 = 1752,
    kRatedLabel = 1466,
    kRatedEdit = 1701,
  };

 private:
  void OnSelChangeMode();
  void OnClickedAutoCal();
  void OnClickedIndependent();
  void OnSelChangePowerType();
  void OnSelChangeCurrentType();
  void OnKillFocusTime(fw::UINT id);
  void OnKillFocusPicker(fw::UINT id, fw::NMHDR* header, fw::LRESULT* result);
  void OnClickedCurrentTime();
  // A change made in one of the panel's controls, on the panels' one road
  // (panelkit::ApplyControlChange): SetData writes it and reloads once, and
  // the other page's copy reloads when it went through (sentOnly: only when
  // something was sent; else also when nothing was left to send).
  bool ApplyChange(int field, bool sentOnly, bool highlight = true);
  int PickerChanged(int id);
  bool Available(int field) const { return (record_.Available >> field) & 1; }

  IntegrationParam record_;
  fw::ComboBox modeList_;
  fw::ComboBox powerList_;
  fw::ComboBox currentList_;
  fw::MaskedEdit timerEdit_;
  fw::MaskedEdit ratedEdit_;
  fw::DateTimeCtrl pickers_[4];
  panelkit::PendingInput pending_;

  static panelkit::InstanceSlots<CSettingIntegration> s_instances;
};

void RegisterSettingIntegration();
