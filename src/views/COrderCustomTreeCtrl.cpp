/*
 * Makes clicks on the filled cells of fixed rows select the row without moving the keyboard focus,
 * while clicks elsewhere take the check tree's normal path.
 */
#include "views/COrderCustomTreeCtrl.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

void COrderCustomTreeCtrl::OnLButtonDown(fw::UINT flags, fw::POINT point) {
  int column = 0;
  int part = kPartCell;
  const fw::HTREEITEM item = hitTestCell(point, &column, &part);
  const bool fixedCell =
      item && column != 0 && KindOf(GetItemData(item)) == kFixedRow && !GetSubItemText(item, column).isEmpty();
  if (!fixedCell) {
    CDetailListTreeCtrl::OnLButtonDown(flags, point);
    return;
  }
  // A fixed cell: the row may be selected, but whoever had the focus keeps it.
  const QPointer<QWidget> focused = QApplication::focusWidget();
  const fw::HWND self = GetSafeHwnd();
  // Calls the plain tree's handler directly, which skips the check tree's own click handling; any
  // focus change it causes is undone below.
  fw::TreeCtrl::OnLButtonDown(flags, point);
  if (!FromHandle(self)) return;
  if (GetSelectedItem() != item) SelectItem(item);
  if (QApplication::focusWidget() != focused) {
    if (focused)
      focused->setFocus(Qt::OtherFocusReason);
    else if (QWidget* w = QApplication::focusWidget())
      w->clearFocus();
  }
}
