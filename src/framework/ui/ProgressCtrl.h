#pragma once

#include "framework/ui/Wnd.h"

// fw::ProgressCtrl: a progress bar without text, driven by its methods or by
// the PBM_* messages (PBM_SETRANGE32, PBM_SETPOS, PBM_SETSTEP, PBM_STEPIT...).
// StepIt past the upper end starts again at the lower end, as it always did.
namespace fw {

class ProgressCtrl : public Wnd {
 public:
  QString GetClassName() const override { return QStringLiteral("ProgressCtrl"); }
  void SetRange(short lower, short upper) { SetRange32(lower, upper); }
  void SetRange32(int lower, int upper);
  void GetRange(int& lower, int& upper) const {
    lower = m_lower;
    upper = m_upper;
  }
  int SetPos(int pos);  // returns the previous position
  int GetPos() const { return m_pos; }
  int OffsetPos(int delta);
  int SetStep(int step);
  int StepIt();

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  QWidget* CreateWidget(QWidget* parent, DWORD style) override;

 private:
  void show();
  int m_lower = 0;
  int m_upper = 100;
  int m_pos = 0;
  int m_step = 10;
};

}  // namespace fw
