#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

#include "framework/ui/Wnd.h"

namespace fw {

// Internal: the widget of a control that draws its rows itself in a scroll
// area (the report list, the tree). Mouse and wheel events on the rows pass
// through the control's message handling first, as those on the widget
// itself do; what it leaves goes to the control's defaultMouse and
// defaultKey. The rows are painted off screen by the control's paintRows
// into a picture kept between paints and shown in one step.
template <class Control>
class RowAreaWidget : public WndWidget<QAbstractScrollArea> {
 public:
  RowAreaWidget(Control* control, QWidget* parent)
      : WndWidget<QAbstractScrollArea>(control, parent), control_(control) {
    setFocusPolicy(Qt::StrongFocus);
    // Each paint shows the picture of the whole viewport: nothing under it
    // (the viewport's fill, the windows behind it) needs painting first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  bool viewportEvent(QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel: {
        bool result = false;
        if (routeEvent(
                this, e, [this](QEvent* ev) { return QAbstractScrollArea::viewportEvent(ev); }, result))
          return result;
        break;
      }
      default: break;
    }
    return QAbstractScrollArea::viewportEvent(e);
  }
  void scrollContentsBy(int, int) override { viewport()->update(); }
  void paintEvent(QPaintEvent* e) override {
    const QSize size = viewport()->size().expandedTo(QSize(1, 1));
    const bool fresh = picture_.size() != size;
    if (fresh) picture_ = QImage(size, QImage::Format_RGB32);
    if constexpr (requires { control_->paintRows(&picture_, fresh); }) {
      // A control that keeps its picture between paints redraws only what
      // changed in it; what changed outside the area being painted is
      // shown by a paint of its own.
      const QRegion changed = control_->paintRows(&picture_, fresh);
      if (const QRegion rest = changed.subtracted(e->region()); !rest.isEmpty()) viewport()->update(rest);
    } else {
      control_->paintRows(&picture_);
    }
    // The area being painted is often a handful of changed cells. Under a
    // clip of several rectangles the picture would be blended line by line
    // through the painter's span functions, which hand a large picture to
    // Qt's thread pool (two threads woken for every paint); each rectangle
    // under a clip of its own is a plain copy of its lines.
    QPainter p(viewport());
    const QRegion& area = e->region();
    if (area.rectCount() <= 1) {
      p.drawImage(0, 0, picture_);
      return;
    }
    for (const QRect& r : area) {
      p.setClipRect(r);
      p.drawImage(r.topLeft(), picture_, r);
    }
  }
  void mousePressEvent(QMouseEvent* e) override { control_->defaultMouse(e); }
  void mouseReleaseEvent(QMouseEvent* e) override { control_->defaultMouse(e); }
  void mouseDoubleClickEvent(QMouseEvent* e) override { control_->defaultMouse(e); }
  void keyPressEvent(QKeyEvent* e) override {
    if (!control_->defaultKey(e)) QAbstractScrollArea::keyPressEvent(e);
  }

  Control* control_;
  // The rows as the last paint left them, kept while the size stays.
  QImage picture_;
};

}  // namespace fw
