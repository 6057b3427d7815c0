#pragma once

#include <QImage>

#include "framework/ui/Wnd.h"

// fw::Static: text and picture statics, frames and owner-drawn statics
// (SS_OWNERDRAW calls DrawItem). Without SS_NOTIFY a static lets mouse
// input through to its parent; with it, a click sends STN_CLICKED.
namespace fw {

class Static : public Wnd {
 public:
  QString GetClassName() const override { return QStringLiteral("Static"); }
  // SS_BITMAP / SS_ICON pictures.
  void SetBitmap(const QImage& image);
  void SetIcon(int iconId);

 protected:
  QWidget* CreateWidget(QWidget* parent, DWORD style) override;
  void SetText(const QString& text) override;
  QString Text() const override;
  void StyleChanged(DWORD oldStyle, DWORD newStyle) override;
  void OnPaint() override;
  bool DefaultEvent(QEvent* e, const std::function<bool(QEvent*)>& base) override;

 private:
  QString m_text;
};

}  // namespace fw
