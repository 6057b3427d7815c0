#pragma once

#include <array>
#include <vector>

#include "controls/CDetailListHeaderCtrl.h"
#include "controls/CListCtrlEx.h"
#include "controls/CSpinButtonCtrlEx.h"
#include "controls/FilteredEdits.h"
#include "framework/ui/ComboBox.h"
#include "panels/motor/MtrDetailPage.h"

// The motor page of the MTR detail dialog (template 10104): the scalings
// and units of the unit's two motors, their input types, ranges, filters
// and synchronization sources, and the list of the four inputs' pulse and
// linear-scaling values.
class CMotorDetail : public MtrDetailPage {
 public:
  static constexpr int kTemplateId = 10104;
  static constexpr int kList = 1686;
  static constexpr int kSeparator = 1929;

  CMotorDetail(int unit, MtrDetailSheet& host);
  QString GetClassName() const override { return QStringLiteral("CMotorDetail"); }

  bool OnInitDialog() override;
  void DoDataExchange(fw::DataExchange* pDX) override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;

  void ReloadFromHost();
  void LoadControls();
  void UpdateControlStates();
  void BuildList();
  void RefreshListCell(int row, int column);
  void UpdateAutoRange();
  CListCtrlEx& List() { return list_; }
  CDetailListHeaderCtrl& ListHeader() { return header_; }
  // The item behind a list cell (column 1 speed A ... 4 torque B); 0 for a
  // cell without one.
  static int CellItem(int row, int column);
  bool CellEnabled(int row, int column) const;

  // Dialog data: scaling and unit texts of speed, torque and PM for motors
  // A and B (A first), and the 22 combo selections.
  std::array<QString, 6> ScalingText;
  std::array<QString, 6> UnitText;
  std::array<int, 22> ComboSel{};

 private:
  struct Cell {
    bool enabled = false;
    int kind = 7;
  };
  void OnSelChangeCombo();
  void OnKillFocusScaling();
  void OnKillFocusUnit();
  void OnClickList(fw::NMHDR* header, fw::LRESULT* result);
  void OnListComboCommit(int row, int column);
  void OnListEditEnd(int row, int column);
  QString CellText(int row, int column, bool withUnit) const;

  std::array<CFloatEdit, 6> scalingEdits_;
  std::array<CSpinButtonCtrlEx, 6> spins_;
  std::array<CEditEx, 6> unitEdits_;
  std::array<fw::ComboBox, 22> combos_;
  CListCtrlEx list_;
  CDetailListHeaderCtrl header_;
  std::array<std::array<Cell, 5>, 15> cells_{};
};
