/*
 * Holds the range, position and step in its own fields and copies them to a QProgressBar whenever
 * they change. Methods and PBM_* messages end in the same setters, which clamp the position before
 * show() passes it on. The values can therefore be set before the widget exists, and CreateWidget
 * picks them up.
 */
#include "framework/ui/ProgressCtrl.h"

#include <QProgressBar>

namespace fw {

QWidget* ProgressCtrl::CreateWidget(QWidget* parent, DWORD style) {
  auto* bar = new WndWidget<QProgressBar>(this, parent);
  bar->setTextVisible(false);
  bar->setOrientation((style & PBS_VERTICAL) ? Qt::Vertical : Qt::Horizontal);
  bar->setRange(m_lower, m_upper);
  bar->setValue(m_pos);
  bar->setFocusPolicy(Qt::NoFocus);
  return bar;
}

void ProgressCtrl::show() {
  if (auto* bar = qobject_cast<QProgressBar*>(GetWidget())) {
    bar->setRange(m_lower, qMax(m_lower, m_upper));
    bar->setValue(m_pos);
  }
}

void ProgressCtrl::SetRange32(int lower, int upper) {
  m_lower = lower;
  m_upper = upper;
  // A reversed range counts as the single value lower: with 10 and 5 the position becomes 10.
  // qBound needs its upper limit not to lie below its lower one.
  m_pos = qBound(m_lower, m_pos, qMax(m_lower, m_upper));
  show();
}

int ProgressCtrl::SetPos(int pos) {
  const int old = m_pos;
  m_pos = qBound(m_lower, pos, qMax(m_lower, m_upper));
  show();
  return old;
}

int ProgressCtrl::OffsetPos(int delta) { return SetPos(m_pos + delta); }

int ProgressCtrl::SetStep(int step) {
  const int old = m_step;
  m_step = step;
  return old;
}

int ProgressCtrl::StepIt() {
  const int old = m_pos;
  int pos = m_pos + m_step;
  // The overshoot carries over: in 0..100, a step of 10 from 95 gives 105 and then 5. Landing
  // exactly on 100 stays there.
  if (pos > m_upper) pos = m_lower + (pos - m_upper);
  // The same wrap for a negative step: 5 - 10 = -5 becomes 95.
  if (pos < m_lower) pos = m_upper - (m_lower - pos);
  // One wrap may not be enough for a large step: 250 from 0 wraps to 150 and is cut to 100.
  m_pos = qBound(m_lower, pos, qMax(m_lower, m_upper));
  show();
  return old;
}

LRESULT ProgressCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case PBM_SETRANGE: {
      // The old limits are packed before SetRange32 overwrites them; each keeps only its low 16
      // bits.
      const LRESULT old = MAKELPARAM(static_cast<unsigned>(m_lower), static_cast<unsigned>(m_upper));
      // The casts to short restore the sign, so a half of 0xFFF6 is read as -10.
      SetRange32(static_cast<short>(LOWORD(static_cast<WPARAM>(lParam))),
                 static_cast<short>(HIWORD(static_cast<WPARAM>(lParam))));
      return old;
    }
    case PBM_SETRANGE32: {
      const LRESULT old = MAKELPARAM(static_cast<unsigned>(m_lower), static_cast<unsigned>(m_upper));
      SetRange32(static_cast<int>(wParam), static_cast<int>(lParam));
      return old;
    }
    case PBM_SETPOS: return SetPos(static_cast<int>(wParam));
    case PBM_DELTAPOS: return OffsetPos(static_cast<int>(wParam));
    case PBM_SETSTEP: return SetStep(static_cast<int>(wParam));
    case PBM_STEPIT: return StepIt();
    case PBM_GETPOS: return m_pos;
    case PBM_GETRANGE: return wParam ? m_lower : m_upper;
    default: return Wnd::WindowProc(message, wParam, lParam);
  }
}

}  // namespace fw
