/*
 * Lets the user pick a harmonic order from a drop-down list laid over a tree cell. A click on an
 * order row opens the list with the cell's text selected. When the list loses the focus it sends
 * the chosen index to the tree, whose window procedure writes the text into the cell and posts a
 * change message to the owner page. The tree is remembered by handle, and the list closes itself
 * through a posted message.
 */
#include "views/CNumericTreeCtrl.h"

#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "views/CNumericItemsPage.h"

namespace {

// A missing header or a failed query counts as width 0, so callers can sum widths without
// checking.
int headerWidth(const fw::HeaderCtrl* header, int column) {
  fw::HDITEM item;
  item.mask = fw::HDI_WIDTH;
  return header && header->GetItem(column, &item) ? item.cxy : 0;
}

}  // namespace

// ---- Order list ----------------------------------------------------------------------------

CNumericTreeComboBox::CNumericTreeComboBox(fw::Wnd* tree, fw::HTREEITEM item, int column, const QStringList& choices,
                                           int selection)
    : CListComboEx(tree, fw::WM_LISTEDIT_COMMIT, 0, column, choices, selection),
      tree_(tree ? tree->GetSafeHwnd() : 0),
      treeItem_(item) {}

// done_ makes the commit and the close happen once, even if closing the list takes the focus away
// again.
void CNumericTreeComboBox::OnKillFocus(fw::Wnd* newWnd) {
  fw::ComboBox::OnKillFocus(newWnd);
  if (done_) return;
  done_ = true;
  const int selection = GetCurSel();
  // Escape leaves the order as it was, whatever the list showed.
  if (!Cancelled() && selection != InitialSelection()) {
    fw::NMTVDISPINFO info;
    info.hdr.hwndFrom = GetSafeHwnd();
    info.hdr.idFrom = static_cast<fw::UINT_PTR>(GetDlgCtrlID());
    info.hdr.code = fw::TVN_ENDLABELEDIT;
    info.item.mask = fw::TVIF_TEXT;
    info.item.hItem = treeItem_;
    info.item.lParam = selection;
    // The record lives on this stack frame, so it must be sent, not posted.
    if (fw::Wnd* tree = fw::Wnd::FromHandle(tree_))
      tree->SendMessage(fw::WM_LISTEDIT_COMMIT, static_cast<fw::WPARAM>(Column()), reinterpret_cast<fw::LPARAM>(&info));
  }
  PostMessage(fw::WM_CLOSE);
}

// ---- Tree ------------------------------------------------------------------------------------

CNumericTreeCtrl::CNumericTreeCtrl() = default;

QStringList CNumericTreeCtrl::OrderChoices() const {
  if (!orders_.isEmpty()) return orders_;
  return CNumericItemsPage::Current().OrderList();
}

void CNumericTreeCtrl::OnLButtonDown(fw::UINT flags, fw::POINT point) {
  // The handle is taken first because the base click handler may end with this window gone;
  // members are used again only if the handle still resolves.
  const fw::HWND self = GetSafeHwnd();
  CDetailListTreeCtrl::OnLButtonDown(flags, point);
  if (!FromHandle(self)) return;
  int column = 0;
  int part = kPartCell;
  const fw::HTREEITEM item = hitTestCell(point, &column, &part);
  if (!item || column == 0 || KindOf(GetItemData(item)) != kOrderChoice) return;
  if (GetSubItemText(item, column).isEmpty()) return;
  if (!OpenOrderChoice(item, column, OrderChoices())) SetFocus();
}

CNumericTreeComboBox* CNumericTreeCtrl::OpenOrderChoice(fw::HTREEITEM item, int column, const QStringList& choices) {
  fw::HeaderCtrl* header = GetHeader();
  if (!item || !header || column < 0 || column >= header->GetItemCount()) return nullptr;
  const int selection = static_cast<int>(choices.indexOf(GetSubItemText(item, column)));
  if (selection < 0) return nullptr;
  fw::RECT row;
  if (!GetItemRect(item, &row, false)) return nullptr;
  fw::RECT client;
  GetClientRect(&client);
  int x = row.left;
  for (int i = 0; i < column; ++i) x += headerWidth(header, i);
  // A column starting outside the client area puts the list at the left edge. With row.left 20 and
  // widths 100 and 60, column 2 starts at 180.
  if (x < 0 || x > client.right) x = 0;
  const int width = headerWidth(header, column);
  const int height = row.bottom - row.top;
  // The height includes the dropped part: a 16 pixel row gives 6 * 16 + 100 = 196.
  const fw::RECT rect{x + 4, row.top, x + 4 + width - 3, row.top + 6 * height + 100};
  auto* combo = new CNumericTreeComboBox(this, item, column, choices, selection);
  if (!combo->Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::WS_VSCROLL | fw::WS_BORDER | fw::CBS_DROPDOWNLIST, rect, this,
                     kComboId)) {
    delete combo;
    return nullptr;
  }
  combo->SetDroppedWidth(width);
  redrawNeeded_ = true;
  return combo;
}

void CNumericTreeCtrl::OnVScroll(fw::UINT code, fw::UINT pos, fw::Wnd* bar) {
  // Scrolling ends an open editor: it would stay over the wrong row.
  SetFocus();
  if (redrawNeeded_) {
    redrawNeeded_ = false;
    Invalidate();
  }
  CDetailListTreeCtrl::OnVScroll(code, pos, bar);
}

fw::LRESULT CNumericTreeCtrl::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  if (message == fw::WM_LISTEDIT_COMMIT) {
    const auto* info = reinterpret_cast<const fw::NMTVDISPINFO*>(lParam);
    const int column = static_cast<int>(wParam);
    if (info && info->item.hItem && info->item.lParam >= 0) {
      const QStringList choices = OrderChoices();
      const int index = static_cast<int>(info->item.lParam);
      // The index refers to the choices the list was opened with, so they must not change
      // meanwhile. The row text "Start;1;5" has three parts, so column 2 is accepted and column 3
      // refused.
      if (index < choices.size() && column < GetItemText(info->item.hItem).split(kCellSeparator).size()) {
        SetSubItemText(info->item.hItem, column, choices[index]);
        if (fw::Wnd* page = FromHandle(page_)) page->PostMessage(fw::WM_TREE_ITEM_CHANGED, 0, 3);
      }
    }
    return 1;
  }
  if (message == fw::WM_LISTEDIT_END) return 1;
  return CDetailListTreeCtrl::WindowProc(message, wParam, lParam);
}
