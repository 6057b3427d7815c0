#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

#include "controls/CListCtrlEx.h"
#include "controls/CSpinButtonCtrlEx.h"
#include "controls/FilteredEdits.h"
#include "framework/ui/Button.h"
#include "framework/ui/ComboBox.h"
#include "instrument/SettingRecords.h"
#include "panels/base/CSettingBase.h"
#include "panels/kit/PanelInstances.h"
#include "panels/kit/PanelKit.h"
#include "panels/kit/PanelRows.h"

// The motor panel (template 1582, setting key 19) of the QX7300 and QX8500
// families: scaling and unit of speed, torque and motor output, the speed
// and torque input types with their analog ranges and auto range, the line
// filter and synchronization source, the pulse and linear-scaling values of
// both inputs in a list, and the electrical angle with its correction.
// Every change is written at once, read back and shown in the panel, the
// tree and the copy on the other page. While an analog input of a
// connected instrument has auto range on, the setting-page panel listens to
// the auto-range worker (user 1).
class CSettingMotor : public CSettingBase, public panelkit::AutoRangeListener {
 public:
  static constexpr int kTemplateId = 1582;
  static constexpr int kTitleKey = 346;
  static constexpr int kAutoRangeUser = 1;
  // The worker's report bits of the speed and torque inputs.
  static constexpr int kRangeBits = 0x0C;

  explicit CSettingMotor(fw::Wnd* parent = nullptr);
  QString GetClassName() const override { return QStringLiteral("CSettingMotor"); }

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
  // Reads `field` (0: all; an auto-range field also its input's range) of
  // an instrument; the tree rows named in treeMask (bit n: row n) are
  // rewritten in its common column. 0, or -1 when the index holds none.
  int LoadData(MotorParam* record, int equipment, int field, std::uint64_t treeMask, bool highlight);
  // Writes `field` (tree numbering when fromTree: the typed cell is read,
  // checked and stored first) with `element` (1 speed, 2 torque for the
  // linear scalings). 0, the failing answer, -1 (no instrument) or
  // panelkit::kEntryRefused.
  int SetData(MotorParam* record, int equipment, int element, int field, bool fromTree, bool highlight);
  void LoadTreeItems(int mode);
  // Rewrites every cell of every instrument from a fresh read.
  int RefreshTreeItems(bool highlight);
  // The tree text of a field; element columns are empty. False for a
  // number without a text.
  static bool GetItemValueText(int item, const MotorParam& record, int element, QString& out);

  // 0 unchanged, 1 accepted, 2 refused (with its box when show is 1); the
  // limits come from `limits`.
  int CheckItemValue(int item, const QString& text, const QString& current, int show, const MotorParam& limits) const;
  int CheckItemValue(int item, const QString& text, const QString& current, int show) const {
    return CheckItemValue(item, text, current, show, record_);
  }
  // Opens the editor of a list cell with the editor kind of its value.
  bool EditListCell(int row, int column);

  bool _CheckAutoRange() override;
  void _UpdateAutoRange() override;

  void LoadControls(bool rebuildList);
  void RefreshControls();
  void UpdateControlStates();
  void LoadAngleControls();
  void BuildList();
  void RefreshListCell(int row, int column);

  const MotorParam& Record() const { return record_; }
  CListCtrlEx& PulseList() { return list_; }
  // The item j each list row shows.
  const std::vector<int>& RowKinds() const { return rowKinds_; }
  bool InputPending() const { return pending_.IsSet(); }
  static CSettingMotor* Registered(int place) { return s_instances.Registered(place); }
  static bool AutoRangeHighlight() { return s_highlightAutoRange; }
  // Whether a tree cell of the field is grey (not editable now) in this
  // instrument's record.
  static bool IsGreyItem(int item, const MotorParam& record);

  // Dialog data.
  std::array<QString, 3> ScalingText;
  std::array<QString, 3> UnitText;
  QString CorrectionText;
  std::array<int, 9> ListIndex{};
  int EAngleCheck = 0;

  enum : int {
    kHeadScaling = 1065,
    kHeadUnit = 1066,
    kLabelSpeed = 1631,
    kSpeedScaling = 1636,
    kSpeedSpin = 1637,
    kSpeedUnit = 1333,
    kLabelTorque = 1635,
    kTorqueScaling = 1334,
    kTorqueSpin = 1592,
    kTorqueUnit = 1335,
    kLabelPm = 1638,
    kPmScaling = 1336,
    kPmSpin = 1593,
    kPmUnit = 1337,
    kHeadSpeed = 1067,
    kHeadTorque = 1068,
    kLabelSense = 1639,
    kSenseSpeed = 1641,
    kSenseTorque = 1643,
    kLabelAuto = 1645,
    kAutoSpeed = 1623,
    kAutoTorque = 1644,
    kLabelRange = 1640,
    kRangeSpeed = 1620,
    kRangeTorque = 1642,
    kLabelFilter = 1413,
    kLineFilter = 1621,
    kLabelSync = 1407,
    kSyncSource = 1622,
    kList = 1686,
    kEAngleState = 1610,
    kEAngleFrame = 1753,
    kLabelCorrection = 1613,
    kCorrection = 1683,
    kCorrectionSpin = 1684,
    kClearCorrection = 1614,
    kLabelAutoEnter = 1615,
    kExecute = 1123,
    kLabelTarget = 1616,
    kAutoEnterTarget = 1685,
  };

 private:
  struct Cell {
    bool editable = false;
    int kind = 7;
    bool present = false;
  };

  void ArrangeControls();
  void SetListCellGray(int rowNumber, int column, bool active);
  void OnSelChangeSetting();
  void OnKillFocusScaling();
  void OnKillFocusUnit();
  void OnKillFocusCorrection();
  void OnKillFocusEdit(int field);
  void OnClickEAngleState();
  void OnClickClearCorrection();
  void OnClickAutoEnterExecute();
  // Clear (20) or automatic entry (21) of the correction, then its read-back.
  void RunCorrectionAction(int field);
  void OnClickList(fw::NMHDR* header, fw::LRESULT* result);
  void OnListCommit(int row, int column);
  void OnListEditEnd(int row, int column);
  void AfterListWrite(int row, int column, int j);
  void RefreshAutoRangeItems();
  fw::HWND AutoRangeWindow();
  void SyncField(int element, int field);

  std::array<CFloatEdit, 3> scalingEdits_;
  std::array<CSpinButtonCtrlEx, 3> scalingSpins_;
  std::array<CEditEx, 3> unitEdits_;
  CFloatEdit correctionEdit_;
  CSpinButtonCtrlEx correctionSpin_;
  std::array<fw::ComboBox, 9> combos_;
  fw::Button eangleCheck_;
  CListCtrlEx list_;
  MotorParam record_;
  std::array<std::array<Cell, 15>, 2> cells_{};
  std::vector<int> rowKinds_;
  panelkit::PendingInput pending_;

  static panelkit::InstanceSlots<CSettingMotor> s_instances;
  static bool s_highlightAutoRange;
};

// Registers template 1582 and the panel's factory in the panel registry.
void RegisterSettingMotor();
