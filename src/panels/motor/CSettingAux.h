#pragma once

#include <QString>

#include <array>
#include <vector>

#include "controls/CListCtrlEx.h"
#include "controls/CSpinButtonCtrlEx.h"
#include "controls/FilteredEdits.h"
#include "framework/ui/ComboBox.h"
#include "instrument/SettingRecords.h"
#include "panels/base/CSettingBase.h"
#include "panels/kit/PanelInstances.h"
#include "panels/kit/PanelKit.h"
#include "panels/kit/PanelRows.h"

// The auxiliary-input panel (template 1595, setting key 20): per AUX channel
// its name, scaling factor, unit, analog range and auto range, the linear
// scaling (A, B and the points P1, P2, in the scaling-point list), and the
// line filter both channels share. Typed names, units and numbers are
// checked before anything is written; while an instrument's AUX auto range
// is on, the setting-page panel listens to the auto-range worker (user 2)
// and shows the ranges it moves.
class CSettingAux : public CSettingBase, public panelkit::AutoRangeListener {
 public:
  static constexpr int kTemplateId = 1595;
  static constexpr int kTitleKey = 393;
  // The auto-range worker's user index of the AUX inputs.
  static constexpr int kAutoRangeUser = 2;
  // The worker's report bits of AUX1 and AUX2.
  static constexpr int kRangeBitAux1 = 0x10;
  static constexpr int kRangeBitAux2 = 0x20;

  explicit CSettingAux(fw::Wnd* parent = nullptr);
  QString GetClassName() const override { return QStringLiteral("CSettingAux"); }

  // ---- CSettingBase ----
  int GetDialogId() override { return kTemplateId; }
  NotifyCallback GetNotifyCallback() override;
  void StartLoadData(int mode) override;
  void ApplyTreeEdit(int equipment, int element, int settingKey, int itemId) override;
  int GetControlEditMode(int equipment, int element, int settingKey, int itemId, ControlEditMode* mode) override;
  void SyncLoadData(int equipment, int element, int field, int flag) override;
  void SyncReLoadData(int equipment, int element, std::vector<int> keys, int mode, int highlight) override;
  void UpdateCaptions() override;
  bool QueryLeave() override;
  void ClearInstance(int place) override;

  bool OnInitDialog() override;
  void DoDataExchange(fw::DataExchange* pDX) override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;

  // ---- The panel's members ----
  // Reads `field` (0: all; an auto-range field also rereads its channel's
  // range); with updateTree every row's cell of that instrument. 0, or -1
  // when the index holds no instrument.
  int LoadData(AuxParam* record, int equipment, int field, bool updateTree, bool highlight);
  // Writes `field` (a scaling point with its AUX1 field number and channel
  // 1 or 2). 0, the failing instrument's answer, -1 (no instrument) or
  // panelkit::kEntryRefused (a typed tree value refused, nothing written).
  int SetData(AuxParam* record, int equipment, int channel, int field, bool fromTree, bool highlight);
  void LoadTreeItems(int mode);
  void UpdateAllTreeItems(bool highlight);
  bool GetFieldText(int itemId, const AuxParam* record, int element, QString& out) const;
  void FillChoiceControls(bool buildList);
  void UpdateControlValues();

  // 0 unchanged, 1 valid, 2 refused (with its message when showMessage);
  // the limits are those of `limits` (the record of the instrument edited).
  int checkInputValue(int field, const QString& newText, const QString& oldText, bool showMessage,
                      const AuxParam& limits) const;
  int checkInputValue(int field, const QString& newText, const QString& oldText, bool showMessage) const {
    return checkInputValue(field, newText, oldText, showMessage, record_);
  }

  // True when the auto-range worker runs for the AUX inputs after the call.
  bool _CheckAutoRange() override;
  // The worker reported a moved range (bits 0x10, 0x20).
  void _UpdateAutoRange() override;

  const AuxParam& Record() const { return record_; }
  CListCtrlEx& ScalingList() { return scalingList_; }
  bool InputPending() const { return pending_.IsSet(); }
  static CSettingAux* Registered(int place) { return s_instances.Registered(place); }
  // The class-wide highlight of the reloads the worker's reports cause.
  static bool AutoRangeHighlight() { return s_autoRangeHighlight; }

  // The value text of a scaling point as the list and the tree show it:
  // exponent form for kind 11, else 10 significant digits.
  static QString PointText(const ParamItem& item);

  // Dialog data.
  std::array<QString, 2> NameText;
  std::array<QString, 2> ScalingText;
  std::array<QString, 2> UnitText;
  std::array<int, 2> AutoRangeIndex{};
  std::array<int, 2> RangeIndex{};
  int LineFilterIndex = 0;

  enum : int {
    kHeaderAux1 = 1738,
    kHeaderAux2 = 1739,
    kNameLabel = 1404,
    kScalingLabel = 1732,
    kUnitLabel = 1733,
    kAutoRangeLabel = 1645,
    kRangeLabel = 1640,
    kLineFilterLabel = 1413,
    kName1 = 1725,
    kName2 = 1726,
    kScaling1 = 1719,
    kScaling2 = 1720,
    kSpin1 = 1721,
    kSpin2 = 1722,
    kUnit1 = 1724,
    kUnit2 = 1723,
    kAutoRange1 = 1730,
    kAutoRange2 = 1731,
    kRange1 = 1727,
    kRange2 = 1728,
    kLineFilter = 1729,
    kScalingList = 1686,
  };

 private:
  void OnSelChangeCombo();
  void OnKillFocusName();
  void OnKillFocusUnit();
  void OnKillFocusScaling();
  void OnKillFocusEdit(int field);
  void OnClickScalingList(fw::NMHDR* header, fw::LRESULT* result);
  void OnListEditEnd(int row, int column);
  void buildScalingList();
  void updateListCell(int row, int column);
  void reopenCellEdit(int row, int column);
  void reloadFromInstruments();
  // The measure panels of both places show the line filter.
  static void ReloadMeasurePanels(bool highlight);
  // The window the worker reports to: the setting page's copy.
  fw::HWND AutoRangeWindow();
  static const panelkit::RowTable<AuxParam>& Rows();

  std::array<CEditEx, 2> nameEdits_;
  std::array<CFloatEdit, 2> scalingEdits_;
  std::array<CSpinButtonCtrlEx, 2> spins_;
  std::array<CEditEx, 2> unitEdits_;
  std::array<fw::ComboBox, 5> combos_;
  CListCtrlEx scalingList_;
  AuxParam record_;
  panelkit::PendingInput pending_;

  static panelkit::InstanceSlots<CSettingAux> s_instances;
  static bool s_autoRangeHighlight;
};

// Registers template 1595 and the panel's factory in the panel registry.
void RegisterSettingAux();
