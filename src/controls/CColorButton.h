#pragma once

#include "framework/ui/Button.h"
#include "framework/ui/GdiObjects.h"

// CColorButton: a colour swatch button, sunken while pressed and raised
// otherwise, without text or focus mark. Owner-drawn from its creation.
class CColorButton : public fw::Button {
 public:
  QString GetClassName() const override { return QStringLiteral("CColorButton"); }
  bool Create(fw::DWORD style, const fw::RECT& rect, fw::Wnd* parent, fw::UINT id,
              const QString& text = QString()) override;
  fw::COLORREF color = fw::GetSysColor(fw::COLOR_BTNFACE);

 protected:
  void DrawItem(fw::DRAWITEMSTRUCT* item) override;
};
