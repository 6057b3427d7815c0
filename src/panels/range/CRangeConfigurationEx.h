#pragma once

#include <vector>

#include "controls/CGroupBoxEx.h"
#include "controls/CListCtrlEx.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/Dialog.h"
#include "instrument/SettingRecords.h"

class CEquipment;

// The range configuration dialog (template 1589): which voltage, direct
// current and external-sensor ranges the range panel's element may use,
// each list's peak-over jump, and on the QX9600 the crest factor and the
// range link. It reads its own copy of the element's record when it opens;
// OK leaves the choices in that copy (Record()) for the panel to apply,
// Cancel leaves everything as it was.
class CRangeConfigurationEx : public fw::Dialog {
 public:
  static constexpr int kTemplateId = 1589;
  // Mode flags: the lists offered.
  static constexpr int kVoltageList = 2;
  static constexpr int kDirectList = 4;
  static constexpr int kExternalList = 8;
  enum : int {
    kVoltageFrame = 1044,
    kCurrentFrame = 1045,
    kVoltageRanges = 1359,
    kVoltageJump = 1360,
    kDirectRanges = 1361,
    kDirectJump = 1362,
    kExternalRanges = 1363,
    kExternalJump = 1364,
    kCrestLabel = 1429,
    kCrestFactor = 1532,
    kLinkLabel = 1731,
    kRangeLink = 1533,
    kDefault = 1365,
    kFocusMessage = 1124,
  };

  // `owner`: the range panel; the element the dialog shows is the panel's
  // (rangepanel::currentElementIndex).
  CRangeConfigurationEx(int modeFlags, int arg, fw::Wnd* owner);
  QString GetClassName() const override { return QStringLiteral("CRangeConfigurationEx"); }

  bool OnInitDialog() override;
  void DoDataExchange(fw::DataExchange* pDX) override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;

  const RangeParam& Record() const { return record_; }
  int Mask(int list) const { return list == 1 ? voltageMask_ : list == 2 ? directMask_ : externalMask_; }
  const std::vector<RangeEntry>& Rows(int list) const {
    return list == 1 ? voltageRows_ : list == 2 ? directRows_ : externalRows_;
  }
  CListCtrlEx& List(int list) { return list == 1 ? voltageList_ : list == 2 ? directList_ : externalList_; }

  void OnOk();
  // A tick toggled by the list (list 1 to 3); row as the list reports it.
  void OnTick(int list, int row);

 private:
  void SetCaptions();
  void GetRangeList();
  void LoadRangeLists(CEquipment& model, int element);
  void GetRangeList2();
  void InitRangeList(int list);
  void InitCrestFactorCombos();
  void EnableControls();
  void UpdateJumpCombos(int list, int row);
  void OnVoltageJump() { OnJump(1); }
  void OnDirectJump() { OnJump(2); }
  void OnExternalJump() { OnJump(3); }
  void OnJump(int list);
  void OnCrestFactor();
  void OnRangeLink();
  void FillJumpCombo(int list);
  int& JumpOf(int list);
  int& MaskRef(int list);
  fw::ComboBox& JumpCombo(int list);
  int TargetEquipment() const;

  RangeParam record_;
  int kind_ = 0;
  int modeFlags_ = 0;
  std::vector<RangeEntry> voltageRows_, directRows_, externalRows_;
  int voltageMask_ = 0, directMask_ = 0, externalMask_ = 0;
  CListCtrlEx voltageList_, directList_, externalList_;
  fw::ComboBox voltageJump_, directJump_, externalJump_, crestCombo_, linkCombo_;
  int voltageJumpIndex_ = 0, directJumpIndex_ = 0, externalJumpIndex_ = 0, crestIndex_ = 0, linkIndex_ = 0;
  CGroupBoxEx frames_[2];
};

// Registers template 1589.
void RegisterRangeConfiguration();
