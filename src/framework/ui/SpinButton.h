#pragma once

#include "framework/ui/Wnd.h"

// fw::SpinButton: the up-down arrows beside a buddy edit.
//
// An arrow click sends UDN_DELTAPOS (NMUPDOWN: current position and the
// proposed change, +1 towards the upper end of the range, -1 towards the
// lower); a non-zero answer cancels the step. Otherwise the position moves
// (clamped, or wrapped with UDS_WRAP), UDS_SETBUDDYINT writes it into the
// buddy, and the parent gets WM_VSCROLL (WM_HSCROLL with UDS_HORZ) with
// SB_THUMBPOSITION and then SB_ENDSCROLL. The range starts as lower 100,
// upper 0 (the up arrow then decreases the position), as it always has.
// UDS_AUTOBUDDY takes the control before it in the template as buddy;
// UDS_ALIGNRIGHT/ALIGNLEFT put the arrows inside the buddy's edge.
namespace fw {

class SpinButton : public Wnd {
 public:
  QString GetClassName() const override { return QStringLiteral("SpinButton"); }
  void SetRange(short lower, short upper) { SetRange32(lower, upper); }
  void SetRange32(int lower, int upper);
  void GetRange32(int& lower, int& upper) const {
    lower = m_lower;
    upper = m_upper;
  }
  int SetPos(int pos);  // returns the previous position
  int GetPos() const { return m_pos; }
  int SetPos32(int pos) { return SetPos(pos); }
  int GetPos32() const { return m_pos; }
  Wnd* SetBuddy(Wnd* buddy);
  Wnd* GetBuddy() const;
  // As a user's click on the up (true) or down arrow.
  void ClickArrow(bool up);

 protected:
  QWidget* CreateWidget(QWidget* parent, DWORD style) override;

 private:
  void alignToBuddy();
  void writeBuddy();
  int m_lower = 100;
  int m_upper = 0;
  int m_pos = 0;
  HWND m_buddy = 0;
};

}  // namespace fw
