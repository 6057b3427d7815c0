#include "controls/CEditingListCtrl.h"

void CEditingListCtrl::OnScrolled() {
  // Scrolling ends an open editor: the list takes the focus.
  if (GetFocus() != this) SetFocus();
  if (comboShown_) {
    Invalidate(true);
    comboShown_ = false;
  }
}

void CEditingListCtrl::OnHScroll(fw::UINT code, fw::UINT pos, fw::Wnd* bar) {
  OnScrolled();
  fw::ListCtrl::OnHScroll(code, pos, bar);
}

void CEditingListCtrl::OnVScroll(fw::UINT code, fw::UINT pos, fw::Wnd* bar) {
  OnScrolled();
  fw::ListCtrl::OnVScroll(code, pos, bar);
}
