/*
 * Turns a push button into a plain colour swatch: Create swaps the type bits for owner-draw, so
 * painting lands in DrawItem, which fills, then edges.
 */
#include "controls/CColorButton.h"

#include "framework/ui/DC.h"

bool CColorButton::Create(fw::DWORD style, const fw::RECT& rect, fw::Wnd* parent, fw::UINT id, const QString& text) {
  return fw::Button::Create((style & ~fw::BS_TYPEMASK) | fw::BS_OWNERDRAW, rect, parent, id, text);
}

void CColorButton::DrawItem(fw::DRAWITEMSTRUCT* item) {
  fw::DC* dc = item->pDC;
  fw::RECT r = item->rcItem;
  dc->FillSolidRect(r, color);
  dc->DrawEdge(&r, (item->itemState & fw::ODS_SELECTED) ? fw::EDGE_SUNKEN : fw::EDGE_RAISED, fw::BF_RECT);
}
