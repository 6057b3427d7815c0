/*
 * Covers the client area with the current colour at every paint.
 */
#include "controls/CColorStatic.h"

#include "framework/ui/DC.h"

void CColorStatic::OnPaint() {
  fw::PaintDC dc(this);
  fw::RECT client;
  GetClientRect(&client);
  dc.FillSolidRect(client, color);
}
