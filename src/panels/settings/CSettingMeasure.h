#pragma once

#include <QString>

#include <vector>

#include "controls/FilteredEdits.h"
#include "framework/ui/ComboBox.h"
#include "instrument/SettingRecords.h"
#include "panels/base/CSettingBase.h"
#include "panels/kit/PanelInstances.h"
#include "panels/kit/PanelKit.h"
#include "panels/kit/PanelRows.h"

// The measure panel (template 1579, setting key 16): the formulas of S, of
// S and Q and of the corrected power Pc with its coefficients P1 and P2,
// the phase display, the sampling frequency and MAX hold. The settings
// belong to the whole instrument: the tree shows them in each instrument's
// common column. Rows the model lacks are hidden and the rows below close
// the gap. The update-rate, motor, AUX and filter panels reload its
// sampling frequency through ReloadPanel.
class CSettingMeasure : public CSettingBase {
 public:
  static constexpr int kTemplateId = 1579;
  static constexpr int kTitleKey = 327;

  explicit CSettingMeasure(fw::Wnd* parent = nullptr);
  QString GetClassName() const override { return QStringLiteral("CSettingMeasure"); }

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
  // After another panel's change that alters the sampling-frequency
  // choices: the tree cells of every instrument, the sampling-frequency row
  // and list of the target. The field is not read.
  int ReloadPanel(int field, int highlight) override;

  bool OnInitDialog() override;
  void DoDataExchange(fw::DataExchange* pDX) override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;

  // ---- The panel's members ----
  int LoadData(MeasureParam* record, int equipment, int field, int treeMask, bool highlight);
  // 0, the failing instrument's answer, -1 (no instrument) or
  // panelkit::kEntryRefused.
  int SetData(MeasureParam* record, int equipment, int field, bool fromTree, bool highlight);
  void LoadTreeItems(int mode);
  void UpdateTreeValues(bool highlight);
  // 0 unchanged, 1 valid, 2 refused (message shown).
  int CheckInputValue(int field, const QString& newText, const QString& oldText);
  void FillComboBoxes(int mask);
  void UpdateControlValues();
  void ShowControls();
  void LayoutControls();

  const MeasureParam& Record() const { return record_; }
  static CSettingMeasure* Registered(int place) { return s_instances.Registered(place); }

  // Dialog data.
  int SFormulaIndex = 0;
  int SQFormulaIndex = 0;
  int PhaseIndex = 0;
  int PcFormulaIndex = 0;
  int SamplingIndex = 0;
  int MaxHoldIndex = 0;
  QString P1Text;
  QString P2Text;

  // Control ids of template 1579.
  enum : int {
    kSFormulaList = 1681,
    kSQFormulaList = 1603,
    kPhaseList = 1602,
    kPcFormulaList = 1606,
    kP1Edit = 1609,
    kP2Edit = 1610,
    kSamplingList = 1611,
    kMaxHoldOff = 1051,
    kMaxHoldOn = 1052,
    kSFormulaLabel = 1599,
    kSQFormulaLabel = 1600,
    kPhaseLabel = 1601,
    kPcFormulaLabel = 1605,
    kP1Label = 1607,
    kP2Label = 1608,
    kSamplingLabel = 1612,
    kMaxHoldLabel = 1409,
  };

 private:
  void OnSelChangeCombo(fw::UINT listId);
  void OnClickedMaxHold();
  void OnKillFocusP(fw::UINT id);
  bool Available(int field) const { return (record_.Available >> field) & 1; }
  static const panelkit::RowTable<MeasureParam>& Rows();
  // The grey rule: P1 and P2 while that instrument's Pc formula is not the
  // first.
  static bool Grey(int itemId, const MeasureParam& r) { return (itemId == 5 || itemId == 6) && r.PcFormula.current != 0; }
  void UpdateCell(int itemId, const MeasureParam& r, int equipment, bool highlight);

  MeasureParam record_;
  fw::ComboBox lists_[5];
  CFloatEdit p1Edit_;
  CFloatEdit p2Edit_;
  panelkit::PendingInput pending_;

  static panelkit::InstanceSlots<CSettingMeasure> s_instances;
};

void RegisterSettingMeasure();
