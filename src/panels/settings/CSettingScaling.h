#pragma once

#include <QString>

#include <vector>

#include "controls/FilteredEdits.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/DialogTemplate.h"
#include "instrument/SettingRecords.h"
#include "panels/base/CSettingBase.h"
#include "panels/kit/PanelInstances.h"
#include "panels/kit/PanelKit.h"
#include "panels/kit/PanelRows.h"

// The scaling panel (template 402, setting key 3): scaling on or off, the
// VT ratio, the CT ratio and the power scaling factor of an element, and on
// the QX9600 the current-sensor preset. The ratios are per element; scaling
// on/off is per element on the QX9600 and one value for the instrument on
// the other models (shown in the instrument's common column). A change of
// scaling, of the CT ratio or of the preset makes the range panels reload
// their current ranges or their current-sensor settings.
class CSettingScaling : public CSettingBase {
 public:
  static constexpr int kTemplateId = 402;
  static constexpr int kTitleKey = 128;

  // Control ids of template 402.
  enum : int {
    kScalingLabel = 1415,
    kOffRadio = 1066,
    kOnRadio = 1067,
    kVTLabel = 1416,
    kVTEdit = 1061,
    kPresetLabel = 1879,
    kPresetCombo = 1532,
    kCTLabel = 1417,
    kCTEdit = 1074,
    kFactorLabel = 1418,
    kFactorEdit = 1079,
  };

  // The panel's template, as start-up registers it.
  static const fw::DlgTemplate& Template();

  explicit CSettingScaling(fw::Wnd* parent = nullptr);
  QString GetClassName() const override { return QStringLiteral("CSettingScaling"); }

  // ---- CSettingBase ----
  int GetDialogId() override { return kTemplateId; }
  NotifyCallback GetNotifyCallback() override;
  void StartLoadData(int mode) override;
  void ApplyTreeEdit(int equipment, int element, int settingKey, int itemId) override;
  int GetControlEditMode(int equipment, int element, int settingKey, int itemId, ControlEditMode* mode) override;
  void SyncLoadData(int equipment, int element, int field, int flag) override;
  void SyncReLoadData(int equipment, int element, std::vector<int> keys, int mode, int highlight) override;
  void UpdateCaptions() override;
  bool IsEditPending(int equipment, int element, int settingKey, int itemId) override;
  bool QueryLeave() override;
  void ClearInstance(int place) override;
  // The range panel's refresh after a range or sensor change: every cell,
  // then the target's record and the controls.
  int ReloadPanel(int field, int highlight) override;

  bool OnInitDialog() override;
  void DoDataExchange(fw::DataExchange* pDX) override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;

  // ---- The panel's members ----
  // 0, or -1 (logged) when the index holds no instrument.
  int LoadData(ScalingParam* record, int equipment, int element, int field, int treeMask, bool highlight);
  // 0 written, -1 nothing written, a driver's failure code, or
  // panelkit::kEntryRefused for a refused typed tree value.
  int SetData(ScalingParam* record, int equipment, int element, int field, bool fromTree, bool highlight);
  // 0 unchanged, 1 valid, 2 refused (message 2019 shown).
  int CheckRatioInput(int field, const QString& newText, const QString& oldText);
  // The cell of an item for an element of an instrument of `modelKind`;
  // false for an item the panel does not show.
  bool GetItemValueText(int modelKind, int itemId, const ScalingParam& record, int element, QString& out) const;
  void LoadTreeItems(int mode);
  void RefreshTreeValues(bool highlight);
  void LoadControlValues();
  void FillPresetCombo(int fieldBits);
  void ShowPresetControls();
  // The module type of an element of an instrument (-1 without one).
  static int GetElementModuleType(int equipment, int element);

  const ScalingParam& Record() const { return record_; }
  int DisplayDigits() const { return displayDigits_; }
  static CSettingScaling* Registered(int place) { return s_instances.Registered(place); }

  // Dialog data.
  int ScalingIndex = 0;
  int PresetIndex = -1;
  QString VTText;
  QString CTText;
  QString FactorText;

 private:
  void OnClickedScaling();
  void OnKillFocusVTRatio() { OnKillFocusRatio(panel::scaling::VTRatio); }
  void OnKillFocusCTRatio() { OnKillFocusRatio(panel::scaling::CTRatio); }
  void OnKillFocusScalingFactor() { OnKillFocusRatio(panel::scaling::ScalingFactor); }
  void OnKillFocusRatio(int field);
  void OnSelChangeCTPreset();
  void CompactLayout();
  int GetTargetModuleType() const;
  QString* RatioText(int field);
  CFloatEdit* RatioEdit(int field);
  static ParamItem* RatioItem(ScalingParam& record, int field);
  QString Format(double value) const;
  // The tree table: its texts are in the panel's display digits.
  void BuildRows();

  ScalingParam record_;
  panelkit::RowTable<ScalingParam> rows_;
  int displayDigits_ = 10;
  panelkit::PendingInput pending_;
  CFloatEdit vtEdit_;
  CFloatEdit ctEdit_;
  CFloatEdit factorEdit_;
  fw::ComboBox presetCombo_;

  static panelkit::InstanceSlots<CSettingScaling> s_instances;
};

// Registers template 402 and the panel's factory in the panel registry.
void RegisterSettingScaling();
