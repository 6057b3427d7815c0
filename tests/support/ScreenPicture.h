#pragma once

// What the screen shows of a widget: its part of its top-level window as
// last painted (cut off where the widget reaches past the window). QWidget::grab paints the widget afresh and so shows what it
// would draw now; this shows what the operator sees, which differs when a
// window was never told to repaint.

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace screenpicture {

inline QImage OnScreen(const QWidget* w) {
  const QWidget* top = w->window();
  const QPoint at = w->mapTo(top, QPoint(0, 0));
  QScreen* screen = top->windowHandle() ? top->windowHandle()->screen() : QGuiApplication::primaryScreen();
  if (!screen) return {};
  return screen->grabWindow(top->winId(), at.x(), at.y(), w->width(), w->height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

// What the widget would draw now, for comparing with OnScreen.
inline QImage Fresh(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

}  // namespace screenpicture
