/*
 * Wraps a QSlider and reports the user's moves to the parent as scroll messages. The range, steps
 * and position live in this class; setters change them first and syncWidget then copies them to
 * the slider with signals blocked, while user actions go the other way, from the slider into pos_
 * and on through notify.
 */
#include "framework/ui/TrackBar.h"

#include <QSignalBlocker>
#include <QSlider>

namespace fw {

QWidget* TrackBar::CreateWidget(QWidget* parent, DWORD style) {
  auto* slider = new WndWidget<QSlider>(this, parent);
  slider->setOrientation((style & TBS_VERT) ? Qt::Vertical : Qt::Horizontal);
  slider->setTracking(true);
  // Only the user's actions reach the parent: actionTriggered and the
  // release are not emitted for moves made from code.
  QObject::connect(slider, &QSlider::actionTriggered, slider, [this, slider](int action) {
    // Qt emits actionTriggered before value() changes, so the new position must be read from
    // sliderPosition().
    pos_ = slider->sliderPosition();
    switch (action) {
      // A drag sends no end here; the sliderReleased handler below sends the final position and
      // the end.
      case QAbstractSlider::SliderMove: notify(TB_THUMBTRACK); return;
      case QAbstractSlider::SliderSingleStepAdd: notify(TB_LINEDOWN); break;
      case QAbstractSlider::SliderSingleStepSub: notify(TB_LINEUP); break;
      case QAbstractSlider::SliderPageStepAdd: notify(TB_PAGEDOWN); break;
      case QAbstractSlider::SliderPageStepSub: notify(TB_PAGEUP); break;
      case QAbstractSlider::SliderToMinimum: notify(TB_TOP); break;
      case QAbstractSlider::SliderToMaximum: notify(TB_BOTTOM); break;
      default: return;
    }
    notify(TB_ENDTRACK);
  });
  QObject::connect(slider, &QSlider::sliderReleased, slider, [this, slider] {
    pos_ = slider->sliderPosition();
    notify(TB_THUMBPOSITION);
    notify(TB_ENDTRACK);
  });
  return slider;
}

void TrackBar::syncWidget() {
  auto* slider = qobject_cast<QSlider*>(GetWidget());
  if (!slider) return;
  const QSignalBlocker block(slider);
  slider->setRange(minimum_, maximum_);
  slider->setPageStep(pageSize_);
  slider->setSingleStep(lineSize_);
  slider->setSliderPosition(pos_);
  slider->setValue(pos_);
}

void TrackBar::SetRange(int minimum, int maximum, bool redraw) {
  minimum_ = minimum;
  // A maximum below the minimum collapses the range: 10 and 5 give 10 to 10, and the position
  // becomes 10.
  maximum_ = qMax(minimum, maximum);
  pos_ = qBound(minimum_, pos_, maximum_);
  syncWidget();
  if (redraw) RedrawWindow();
}

void TrackBar::SetPos(int pos) {
  pos_ = qBound(minimum_, pos, maximum_);
  syncWidget();
}

void TrackBar::SetPageSize(int size) {
  pageSize_ = size;
  syncWidget();
}

void TrackBar::SetLineSize(int size) {
  lineSize_ = size;
  syncWidget();
}

void TrackBar::UserMove(int pos) {
  pos_ = qBound(minimum_, pos, maximum_);
  syncWidget();
  // The parent may destroy this control while handling a message, so the handle is kept in a local
  // and looked up before members are used again.
  const HWND self = GetSafeHwnd();
  notify(TB_THUMBTRACK);
  if (Wnd::FromHandle(self) != this) return;
  notify(TB_THUMBPOSITION);
  if (Wnd::FromHandle(self) != this) return;
  notify(TB_ENDTRACK);
}

void TrackBar::notify(UINT code) {
  Wnd* parent = GetParent();
  if (!parent) return;
  const UINT msg = (GetStyle() & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
  // The low word carries the code and the high word the position.
  parent->SendMessage(msg, MAKEWPARAM(code, static_cast<unsigned>(pos_)), static_cast<LPARAM>(GetSafeHwnd()));
}

}  // namespace fw
