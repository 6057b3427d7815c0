#pragma once

#include "framework/ui/GdiObjects.h"
#include "framework/ui/Static.h"

// CColorStatic: a rectangle filled with one colour.
class CColorStatic : public fw::Static {
 public:
  QString GetClassName() const override { return QStringLiteral("CColorStatic"); }
  fw::COLORREF color = fw::GetSysColor(fw::COLOR_BTNFACE);

 protected:
  void OnPaint() override;
};
