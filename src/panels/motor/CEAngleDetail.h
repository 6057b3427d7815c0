#pragma once

#include <array>

#include "controls/CComboBoxMulti.h"
#include "controls/CListCtrlEx.h"
#include "controls/CSpinButtonCtrlEx.h"
#include "controls/FilteredEdits.h"
#include "framework/ui/ComboBox.h"
#include "panels/motor/MtrDetailPage.h"

// The electrical-angle page of the MTR detail dialog (template 10107): the
// correction value and automatic-entry target of Motor1 and Motor3, the
// automatic entry itself, the harmonics trigger and, per element, the
// electrical-angle items valid for its harmonic group.
class CEAngleDetail : public MtrDetailPage {
 public:
  static constexpr int kTemplateId = 10107;
  static constexpr int kTrigger = 1816;
  static constexpr int kList = 1927;

  explicit CEAngleDetail(MtrDetailSheet& host);
  QString GetClassName() const override { return QStringLiteral("CEAngleDetail"); }

  bool OnInitDialog() override;
  void DoDataExchange(fw::DataExchange* pDX) override;

  void ReloadFromHost();
  void LoadControls();
  void LoadValues(std::uint64_t select0, std::uint64_t select1);
  void UpdateControlStates();
  void BuildValidItemsList();
  CListCtrlEx& List() { return list_; }
  const MotorAuxParam& Working(int index) const { return records_[static_cast<size_t>(index)]; }

  // Dialog data: measurement Motor1 / Motor3, target Motor1 / Motor3, trigger.
  int Measure1 = 0, Measure3 = 0, Target1 = 0, Target3 = 0, Trigger = 0;
  QString Correction1, Correction3;

 private:
  void OnSelChangeCombo();
  void OnKillFocusCorrection();
  // Execute (1123, 1124) and Clear Correction (1614, 1617): the panel runs
  // the action, then the page shows the correction the instrument has.
  void OnCorrectionAction();
  bool MotorOn(int index) const;
  QString ValidItems(int element, int group) const;

  std::array<MotorAuxParam, 2> records_;
  std::array<CFloatEdit, 2> edits_;
  std::array<CSpinButtonCtrlEx, 2> spins_;
  std::array<fw::ComboBox, 4> combos_;
  CComboBoxMulti trigger_;
  CListCtrlEx list_;
  int triggerLines_ = 2;
};
