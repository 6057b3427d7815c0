#pragma once

#include "framework/ui/TabCtrl.h"

// CTabCtrlEx: a page tab strip that draws its own tabs (the owner-draw style
// comes from the dialog that owns it): the current tab white, the others in
// the button face colour, the caption centred in black.
class CTabCtrlEx : public fw::TabCtrl {
 public:
  QString GetClassName() const override { return QStringLiteral("CTabCtrlEx"); }
  void DrawItem(fw::DRAWITEMSTRUCT* item) override;
};
