#include "controls/CListComboBox.h"

#include "framework/Messages.h"
#include "framework/ui/DC.h"
#include "framework/ui/GdiObjects.h"

CListComboBox::CListComboBox(fw::Wnd* owner, int item, int column, const QStringList& choices, int selection)
    : CListComboEx(owner, fw::WM_LISTEDIT_COMMIT, item, column, choices, selection) {}

bool CListComboBox::SendsRecord() const { return !Cancelled() && GetCurSel() != InitialSelection(); }

void CListColorComboBox::DrawItem(fw::DRAWITEMSTRUCT* item) {
  if (static_cast<int>(item->itemID) == -1) return;
  fw::DC* dc = item->pDC;
  const fw::RECT whole = item->rcItem;
  const fw::RECT inner{whole.left + 2, whole.top + 2, whole.right - 2, whole.bottom - 2};
  const QString text = GetLBText(static_cast<int>(item->itemID));
  const auto color = static_cast<fw::COLORREF>(text.toLongLong());
  dc->FillSolidRect(inner, color);
  // The text in the swatch's own colour: the value is there for a screen
  // reader, not to be seen.
  dc->SetTextColor(color);
  dc->SetBkMode(fw::TRANSPARENT);
  dc->TextOut(inner.left, inner.top, text);
  if (item->itemState & fw::ODS_SELECTED) {
    fw::Pen dotted(fw::PS_DOT, 1, fw::RGB(0, 0, 0));
    fw::Pen* old = dc->SelectObject(&dotted);
    const fw::POINT frame[] = {{inner.left - 1, inner.top - 1},
                               {inner.right, inner.top - 1},
                               {inner.right, inner.bottom},
                               {inner.left - 1, inner.bottom},
                               {inner.left - 1, inner.top - 1}};
    dc->Polyline(frame, 5);
    dc->SelectObject(old);
  }
  fw::Brush black(fw::RGB(0, 0, 0));
  dc->FrameRect(whole, &black);
}
