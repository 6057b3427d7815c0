#pragma once

#include <array>

#include "controls/CDetailListHeaderCtrl.h"
#include "controls/CListCtrlEx.h"
#include "controls/CSpinButtonCtrlEx.h"
#include "controls/FilteredEdits.h"
#include "framework/ui/ComboBox.h"
#include "panels/motor/MtrDetailPage.h"

// The AUX page of the MTR detail dialog (template 10105) for a unit in the
// mode "Auxiliary": name, scaling, unit, input type, ranges and filters of
// its four AUX inputs, and their linear scaling and pulse ranges in a list.
class CAuxDetail : public MtrDetailPage {
 public:
  static constexpr int kTemplateId = 10105;
  static constexpr int kList = 1687;
  static constexpr int kSeparator = 1929;

  CAuxDetail(int unit, MtrDetailSheet& host);
  QString GetClassName() const override { return QStringLiteral("CAuxDetail"); }

  bool OnInitDialog() override;
  void DoDataExchange(fw::DataExchange* pDX) override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;

  void LoadControls();
  void UpdateControlStates();
  void BuildList();
  void RefreshListCell(int row, int column);
  void UpdateAutoRange();
  CListCtrlEx& List() { return list_; }
  CDetailListHeaderCtrl& ListHeader() { return header_; }
  // The item of a list cell: row 0-7 (A ... PulseRangeLower), channel 1-4.
  static int CellItem(int row, int channel);

  std::array<QString, 4> NameText, ScalingText, UnitText;
  std::array<int, 14> ComboSel{};

 private:
  void OnSelChangeCombo();
  void OnKillFocusEdit();
  void OnClickList(fw::NMHDR* header, fw::LRESULT* result);
  void OnListEditEnd(int row, int column);
  bool CellEnabled(int row, int channel) const;
  QString CellText(int row, int channel) const;

  std::array<CEditEx, 4> nameEdits_;
  std::array<CFloatEdit, 4> scalingEdits_;
  std::array<CSpinButtonCtrlEx, 4> spins_;
  std::array<CEditEx, 4> unitEdits_;
  std::array<fw::ComboBox, 14> combos_;
  CListCtrlEx list_;
  CDetailListHeaderCtrl header_;
  std::array<std::array<int, 5>, 8> kinds_{};
};
