#pragma once

#include "framework/ui/ListCtrl.h"

// CEditingListCtrl: a report list whose cells open in-place editors.
// Scrolling ends an open editor (the list takes the focus) and repaints the
// list where a drop-down was shown.
class CEditingListCtrl : public fw::ListCtrl {
 public:
  bool IsComboShown() const { return comboShown_; }

 protected:
  void OnHScroll(fw::UINT code, fw::UINT pos, fw::Wnd* bar) override;
  void OnVScroll(fw::UINT code, fw::UINT pos, fw::Wnd* bar) override;
  // Runs before the list scrolls; a list adds what else its scrolling ends.
  virtual void OnScrolled();

  // Set while a drop-down editor is shown over a cell.
  bool comboShown_ = false;
};
