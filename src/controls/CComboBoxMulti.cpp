/*
 * Sizes and paints list items that span several text lines. Both handlers read the line count
 * through the owner's pointer when they run, so a changed count takes effect at the next measure
 * or draw. An item gets one of three colour sets (disabled, selected or plain), and the focus
 * outline goes on top.
 */
#include "controls/CComboBoxMulti.h"

#include <algorithm>

#include "framework/ui/DC.h"
#include "framework/ui/GdiObjects.h"

void CComboBoxMulti::MeasureItem(fw::MEASUREITEMSTRUCT* item) {
  item->itemHeight = static_cast<fw::UINT>(std::max(0, LineHeight * lines()));
}

void CComboBoxMulti::DrawItem(fw::DRAWITEMSTRUCT* item) {
  // Item number -1 stands for no item, as when nothing is selected.
  if (item->itemID == static_cast<fw::UINT>(-1)) return;
  fw::DC* dc = item->pDC;
  const fw::RECT cell = item->rcItem;
  fw::RECT textRect = cell;
  textRect.left += 3;
  // The top inset grows with the line count: 3 pixels for one line, 9 for three.
  textRect.top += 3 * lines();
  const QString text = item->itemID < ItemTexts.size() ? ItemTexts[item->itemID] : QString();
  const fw::UINT format = fw::DT_WORDBREAK | fw::DT_VCENTER;

  // Fills the cell with a border of its own colour and draws the text.
  auto paint = [&](fw::COLORREF fill, fw::COLORREF border, fw::COLORREF textColor) {
    const int saved = dc->SaveDC();
    fw::Pen pen(fw::PS_SOLID, 1, border);
    fw::Brush brush(fill);
    dc->SelectObject(&pen);
    dc->SelectObject(&brush);
    dc->Rectangle(cell);
    dc->SetBkMode(fw::TRANSPARENT);
    dc->SetTextColor(textColor);
    fw::RECT r = textRect;
    dc->DrawText(text, &r, format);
    dc->RestoreDC(saved);
  };

  const bool disabled = (item->itemState & fw::ODS_DISABLED) != 0 || !IsWindowEnabled();
  if (disabled) {
    paint(fw::GetSysColor(fw::COLOR_BTNFACE), fw::GetSysColor(fw::COLOR_WINDOW), fw::GetSysColor(fw::COLOR_GRAYTEXT));
    return;
  }
  if (item->itemAction & (fw::ODA_DRAWENTIRE | kActionSelect)) {
    if (item->itemState & fw::ODS_SELECTED)
      paint(fw::GetSysColor(fw::COLOR_HIGHLIGHT), fw::GetSysColor(fw::COLOR_HIGHLIGHT),
            fw::GetSysColor(fw::COLOR_HIGHLIGHTTEXT));
    else
      paint(fw::GetSysColor(fw::COLOR_WINDOW), fw::GetSysColor(fw::COLOR_WINDOW),
            fw::GetSysColor(fw::COLOR_WINDOWTEXT));
  }
  if (item->itemAction & kActionFocus) {
    const int saved = dc->SaveDC();
    fw::Pen dots(fw::PS_DOT, 1, fw::GetSysColor(fw::COLOR_WINDOWTEXT));
    dc->SelectObject(&dots);
    // Rectangle also fills its inside; the null brush keeps the text just painted visible under
    // the dotted outline.
    dc->SelectStockObject(fw::NULL_BRUSH);
    dc->Rectangle(cell);
    dc->RestoreDC(saved);
  }
}
