/*
 * Draws a popup menu with a title line above its entries. ConvertToOwnerDraw moves the entries'
 * texts into a list and gives each entry its position as item data. MeasureItem sizes the lines
 * from that list and the title, and DrawItem uses the item data to find what to draw.
 */
#include "controls/CTitleMenu.h"

#include <algorithm>

#include "framework/ui/DC.h"

CTitleMenu::CTitleMenu() : textColor(fw::GetSysColor(fw::COLOR_CAPTIONTEXT)) {
  fw::LOGFONT lf;
  fw::GetStockFont(fw::DEFAULT_GUI_FONT)->GetLogFont(&lf);
  lf.lfWeight = fw::FW_BOLD;
  titleFont.CreateFontIndirect(lf);
}

void CTitleMenu::ConvertToOwnerDraw() {
  // Item data 0 marks the title line for DrawItem; the entries start at 1.
  InsertMenu(0, fw::MF_BYPOSITION | fw::MF_OWNERDRAW | fw::MF_DISABLED, 0, QString(), 0);
  itemTexts.clear();
  for (int p = 1; p < GetMenuItemCount(); ++p) {
    const fw::UINT at = static_cast<fw::UINT>(p);
    // The text is read before ModifyMenu replaces it with an empty one. Position p lands at index
    // p - 1, which DrawItem relies on.
    itemTexts.append(GetMenuString(at, fw::MF_BYPOSITION));
    const fw::UINT checked = GetMenuState(at, fw::MF_BYPOSITION) & fw::MF_CHECKED;
    ModifyMenu(at, fw::MF_BYPOSITION | fw::MF_OWNERDRAW | checked, GetMenuItemID(p), QString(),
               static_cast<fw::UINT_PTR>(p));
  }
}

void CTitleMenu::MeasureItem(fw::MEASUREITEMSTRUCT* item) {
  if (!item) return;
  fw::ClientDC dc(nullptr);
  dc.SelectObject(&titleFont);
  int w = 0;
  int h = 0;
  const auto take = [&](const QString& text) {
    const fw::SIZE s = dc.GetTextExtent(text);
    w = std::max(w, s.cx);
    h = std::max(h, s.cy);
  };
  take(title);
  for (const QString& text : itemTexts) take(text);
  // The size does not depend on which entry is asked about. With a widest text of 80 and a check
  // mark of 15, the width is 15 + 160 + 10 = 185.
  item->itemWidth = static_cast<fw::UINT>(fw::GetMenuCheckMarkDimensions().cx + 2 * w + 10);
  item->itemHeight = static_cast<fw::UINT>(h + 7);
}

void CTitleMenu::DrawItem(fw::DRAWITEMSTRUCT* item) {
  if (!item || !item->pDC) return;
  fw::DC* dc = item->pDC;
  fw::RECT r = item->rcItem;
  const fw::UINT format = fw::DT_SINGLELINE | fw::DT_CENTER | fw::DT_VCENTER;
  if (item->itemData == 0) {
    dc->FillSolidRect(r, titleBackColor);
    fw::Font* old = dc->SelectObject(&titleFont);
    dc->SetTextColor(textColor);
    dc->SetBkMode(fw::TRANSPARENT);
    dc->DrawText(title, &r, format);
    dc->SelectObject(old);
    return;
  }
  dc->FillSolidRect(r, fw::GetSysColor((item->itemState & fw::ODS_SELECTED) ? fw::COLOR_HIGHLIGHT : fw::COLOR_MENU));
  if (item->itemState & fw::ODS_CHECKED) {
    // A square as wide as the entry is high: height 20 leaves a 16 by 16 box after the inset.
    fw::RECT box{r.left, r.top, r.left + fw::Height(r), r.bottom};
    fw::InflateRect(box, -2, -2);
    fw::DrawMenuCheckMark(dc, box, textColor);
  }
  const qsizetype index = static_cast<qsizetype>(item->itemData) - 1;
  if (index >= itemTexts.size()) return;
  dc->SelectStockObject(fw::DEFAULT_GUI_FONT);
  dc->SetTextColor(textColor);
  dc->SetBkMode(fw::TRANSPARENT);
  dc->DrawText(itemTexts[index], &r, format);
}
