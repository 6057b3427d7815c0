/*
 * Paints one tab per call, taking the background from whether that tab is the current one.
 */
#include "controls/CTabCtrlEx.h"

#include "framework/ui/DC.h"

namespace {
// The longest tab caption drawn.
constexpr int kMaxTabText = 255;
}  // namespace

void CTabCtrlEx::DrawItem(fw::DRAWITEMSTRUCT* item) {
  if (!item || item->CtlType != fw::ODT_TAB || !item->pDC) return;
  const int index = static_cast<int>(item->itemID);
  if (index < 0 || index >= GetItemCount()) return;
  const QString text = GetItemText(index).left(kMaxTabText);
  fw::DC* dc = item->pDC;
  fw::RECT r = item->rcItem;
  fw::InflateRect(r, -2, -2);
  const fw::COLORREF back = index == GetCurSel() ? fw::RGB(255, 255, 255) : fw::GetSysColor(fw::COLOR_BTNFACE);
  dc->FillSolidRect(r, back);
  dc->SetBkColor(back);
  dc->SetTextColor(fw::RGB(0, 0, 0));
  // Centres by halving the spare room: a caption 40 wide in a shrunken tab 100 wide starts 30
  // pixels from its left edge.
  const fw::SIZE extent = dc->GetTextExtent(text);
  dc->TextOut(r.left + (fw::Width(r) - extent.cx) / 2, r.top + (fw::Height(r) - extent.cy) / 2, text);
}
