/*
 * Runs a tree whose rows have columns: a row's cells are stored in one item text, split at
 * kCellSeparator, and the header supplies the column widths. The row's kind, bit count and check
 * bits are packed into its item data, beside a state image. A click is resolved to a cell and
 * changes the image or one bit; onStateClick then carries the change to children or parent and
 * notifies the owner. Cells of edit rows open a single in-place editor, whose result returns as an
 * end-of-label-edit notice.
 */
#include "controls/CDetailListTreeCtrl.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QStringList>

#include <algorithm>
#include <climits>
#include <memory>
#include <utility>

#include "base/AppServices.h"
#include "controls/CDetailListTreeEdit.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "framework/ui/DC.h"
#include "framework/ui/GdiObjects.h"
#include "framework/ui/ImageList.h"

namespace {

// A missing header or column counts as width 0, so sums over columns need no checks of their own.
int headerWidth(const fw::HeaderCtrl* header, int column) {
  fw::HDITEM item;
  item.mask = fw::HDI_WIDTH;
  return header && header->GetItem(column, &item) ? item.cxy : 0;
}

}  // namespace

// ---- Item data -------------------------------------------------------------------------------

fw::UINT_PTR CDetailListTreeCtrl::MakeItemData(int kind, int rowId, int bitCount, int value) {
  // From the top: kind in bits 28 to 31, row id in 20 to 27, bit count in 16 to 19, value in 0 to
  // 15. Kind 1, row id 2, bit count 3 and value 0xE give 0x1023000E. The masks cut larger numbers,
  // so row id 256 would be stored as 0.
  return (static_cast<fw::UINT_PTR>(kind & 0xF) << 28) | (static_cast<fw::UINT_PTR>(rowId & 0xFF) << 20) |
         (static_cast<fw::UINT_PTR>(bitCount & 0xF) << 16) | static_cast<fw::UINT_PTR>(value & 0xFFFF);
}

// Column k owns bit k, and bit 0 is kept for the summary, hence the final shift: three columns
// give 0x7 shifted to 0xE. Without columns the mask is bit 0 itself.
int CDetailListTreeCtrl::AllBits(int bitCount) {
  if (bitCount <= 0) return 1;
  return ((1 << bitCount) - 1) << 1;
}

// Bit 0 says that all column bits are set. With three columns 0xE becomes 0xF, and 0xB becomes 0xA
// because bit 2 is missing. Without column bits, bit 0 is the row's own state and stays as it is.
void CDetailListTreeCtrl::UpdateAllBit(fw::UINT_PTR* data) {
  if (!data) return;
  const int n = BitCountOf(*data);
  if (n == 0) return;
  const fw::UINT_PTR bits = static_cast<fw::UINT_PTR>(AllBits(n));
  if ((*data & bits) == bits)
    *data |= 1u;
  else
    *data &= ~static_cast<fw::UINT_PTR>(1u);
}

// Image 1 is unchecked, 2 checked and 3 mixed. With three columns the value 0 gives 1, 0xE gives 2
// and 0x4 gives 3.
int CDetailListTreeCtrl::ImageOfValue(fw::UINT_PTR data) {
  const int value = ValueOf(data);
  if (value == 0) return 1;
  const int bits = AllBits(BitCountOf(data));
  return (value & bits) == bits ? 2 : 3;
}

// ---- Life --------------------------------------------------------------------------------------

CDetailListTreeCtrl::CDetailListTreeCtrl() {
  MapReflectNotify(fw::TVN_ENDLABELEDIT, &CDetailListTreeCtrl::OnEndLabelEdit);
}

// The pointer is emptied before the delete runs, so a call back into the tree meanwhile finds no
// editor.
CDetailListTreeCtrl::~CDetailListTreeCtrl() { delete std::exchange(editor_, nullptr); }

// A negative maximum stands for the configured limit, which editSubItem looks up each time an
// editor opens.
void CDetailListTreeCtrl::SetEditRange(int minimum, int maximum) {
  editMinimum_ = minimum;
  editMaximum_ = maximum;
}

// ---- Cells -------------------------------------------------------------------------------------

QString CDetailListTreeCtrl::GetSubItemText(fw::HTREEITEM item, int column) const {
  // A column past the last field reads as empty, just like a blank cell; clicks and editing treat
  // both as nothing to act on.
  if (!item || column < 0) return {};
  const QStringList fields = GetItemText(item).split(kCellSeparator);
  return column < fields.size() ? fields[column] : QString();
}

// Short rows are padded first: writing column 3 of a one-field row makes it four fields long. The
// new text must not contain the separator, or the cells after it would move.
void CDetailListTreeCtrl::SetSubItemText(fw::HTREEITEM item, int column, const QString& text) {
  if (!item || column < 0) return;
  QStringList fields = GetItemText(item).split(kCellSeparator);
  while (fields.size() <= column) fields.append(QString());
  fields[column] = text;
  SetItemText(item, fields.join(kCellSeparator));
}

// Resolves a point to a row, a column and the part of the cell. The two outputs are written only
// on a hit, so callers preset them.
fw::HTREEITEM CDetailListTreeCtrl::hitTestCell(fw::POINT point, int* column, int* part) const {
  fw::UINT flags = 0;
  const fw::HTREEITEM item = HitTest(point, &flags);
  if (!item) return nullptr;
  fw::RECT row;
  if (!GetItemRect(item, &row, false)) return nullptr;
  fw::RECT client;
  GetClientRect(&client);
  row.right = client.right;
  const bool inRow = point.x >= row.left && point.x < row.right && point.y >= row.top && point.y < row.bottom;
  if (!inRow || !header_ || header_->GetItemCount() <= 0) return nullptr;

  int left = row.left;
  int hit = -1;
  int hitLeft = 0;
  for (int i = 0; i < header_->GetItemCount(); ++i) {
    const int width = headerWidth(header_, i);
    // Both ends count as inside, so a shared border belongs to the left column: with widths of 100
    // and 50 from x = 0, x = 100 is still column 0.
    if (point.x >= left && point.x <= left + width) {
      hit = i;
      hitLeft = left;
      break;
    }
    left += width;
  }
  if (hit < 0) return nullptr;
  int where = kPartCell;
  // The check box occupies the first pixels of a value cell, the same place DrawRow paints it;
  // column 0 has none.
  if (KindOf(GetItemData(item)) == kCheckRow && hit >= 1 && point.x < hitLeft + kCheckWidth)
    where = kPartCheck;
  else if (flags & fw::TVHT_ONITEMICON)
    where = kPartImage;
  if (column) *column = hit;
  if (part) *part = where;
  return item;
}

// ---- Clicks and checks -------------------------------------------------------------------------

void CDetailListTreeCtrl::OnLButtonDown(fw::UINT flags, fw::POINT point) {
  // The base handling can run other handlers that destroy this window. The saved handle is looked
  // up afterwards, and no member is touched when the window is gone.
  const fw::HWND self = GetSafeHwnd();
  fw::TreeCtrl::OnLButtonDown(flags, point);
  if (!FromHandle(self)) return;
  int column = 0;
  int part = kPartCell;
  const fw::HTREEITEM item = hitTestCell(point, &column, &part);
  if (item && GetSelectedItem() != item) SelectItem(item);
  if (!item || GetSubItemText(item, column).isEmpty()) {
    SetFocus();
    return;
  }
  fw::UINT_PTR data = GetItemData(item);
  if (column == 0 && part == kPartImage) {
    const int image = itemImage(item);
    if (image != 0) {
      const int next = image == 2 ? 1 : 2;  // mixed becomes checked
      // The new image has to be in place first, because onStateClick reads the state back from the
      // item.
      SetItemImages(item, next, next);
      onStateClick(item, 1);
      return;
    }
  }
  // A value has 16 bits, so a higher column must not reach the shift, where it would flip the bit
  // count or row id. A click in column 2 flips 0x4.
  if (part == kPartCheck && KindOf(data) == kCheckRow && column < 16) {
    data ^= static_cast<fw::UINT_PTR>(1u) << column;
    UpdateAllBit(&data);
    SetItemData(item, data);
    onStateClick(item, 2);
    return;
  }
  if (column != 0 && KindOf(data) == kEditRow) {
    // The tree takes the focus only if no editor opened, since taking it would end the new editor
    // at once.
    if (!editSubItem(item, column)) SetFocus();
    return;
  }
  SetFocus();
}

int CDetailListTreeCtrl::itemImage(fw::HTREEITEM item) const {
  int image = 0;
  int selected = 0;
  GetItemImage(item, image, selected);
  return image;
}

// Sets or clears all column bits and keeps the upper half of the data. Image 2 with three columns
// stores 0xE, which UpdateAllBit completes to 0xF; other images, mixed included, clear the bits.
void CDetailListTreeCtrl::setRowChecks(fw::HTREEITEM item, int image) {
  fw::UINT_PTR data = GetItemData(item);
  const int value = image == 2 ? AllBits(BitCountOf(data)) : 0;
  data = (data & ~static_cast<fw::UINT_PTR>(0xFFFF)) | static_cast<fw::UINT_PTR>(value);
  UpdateAllBit(&data);
  SetItemData(item, data);
}

// A sent notice is handled before this returns, a posted one after the current handler is done.
// The value 1 reports changed checks, 2 an edited cell.
void CDetailListTreeCtrl::notifyOwner(bool send, fw::LPARAM what) {
  if (!owner_) return;
  if (send)
    owner_->SendMessage(fw::WM_TREE_ITEM_CHANGED, 0, what);
  else
    owner_->PostMessage(fw::WM_TREE_ITEM_CHANGED, 0, what);
}

// Mode 1 follows a click on the state image and takes the image as the truth, pushing it to the
// bits or the children. Mode 2 follows a flipped bit and derives the image from the bits. In both
// cases the caller has already stored its change.
void CDetailListTreeCtrl::onStateClick(fw::HTREEITEM item, int mode) {
  if (!item) return;
  const int image = itemImage(item);
  const fw::UINT_PTR data = GetItemData(item);
  const bool checkRow = KindOf(data) == kCheckRow;
  if (mode == 1) {
    if (!GetParentItem(item)) {
      setChildrenState(item, image);
      if (!checkRow) return;
      setRowChecks(item, image);
      for (fw::HTREEITEM c = GetChildItem(item); c; c = GetNextSiblingItem(c))
        if (KindOf(GetItemData(c)) == kCheckRow) setRowChecks(c, image);
      notifyOwner(true, 1);
      return;
    }
    if (ItemHasChildren(item)) {
      setChildrenState(item, image);
      return;
    }
    if (checkRow)
      setRowChecks(item, image);
    else
      SetItemImages(item, 0, 0);
  } else if (mode == 2) {
    if (BitCountOf(data) > 0) {
      const int next = ImageOfValue(data);
      SetItemImages(item, next, next);
    }
  } else {
    return;
  }
  updateParentState(item);
  notifyOwner(false, 1);
}

// Descends through the whole subtree. Check rows take the image and matching bits; other rows end
// with image 0, which the click code treats as having no state to change.
void CDetailListTreeCtrl::setChildrenState(fw::HTREEITEM item, int image) {
  for (fw::HTREEITEM c = GetChildItem(item); c; c = GetNextSiblingItem(c)) {
    setChildrenState(c, image);
    SetItemImages(c, image, image);
    if (KindOf(GetItemData(c)) == kCheckRow)
      setRowChecks(c, image);
    else
      SetItemImages(c, 0, 0);
  }
}

// Derives the parent's image from its direct children, one level up. With a bit count of 3, three
// checked children give 2, one checked child gives 3, and none set gives 1. A mixed child counts
// as set but not as checked, so it keeps the parent mixed.
void CDetailListTreeCtrl::updateParentState(fw::HTREEITEM item) {
  const fw::HTREEITEM parent = item ? GetParentItem(item) : nullptr;
  if (!parent || !ItemHasChildren(parent)) return;
  int counted = 0;
  int checked = 0;
  for (fw::HTREEITEM c = GetChildItem(parent); c; c = GetNextSiblingItem(c)) {
    const int image = itemImage(c);
    if (image != 0 && ((GetItemData(c) & 1u) || image > 1)) ++counted;
    if (image == 2) ++checked;
  }
  const int next = counted == 0 ? 1 : checked == BitCountOf(GetItemData(parent)) ? 2 : 3;
  SetItemImages(parent, next, next);
}

// ---- In-place editing --------------------------------------------------------------------------

CDetailListTreeEdit* CDetailListTreeCtrl::editSubItem(fw::HTREEITEM item, int column) {
  if (!item || !header_ || column < 0 || column >= header_->GetItemCount()) return nullptr;
  const QString text = GetSubItemText(item, column);
  if (text.isEmpty()) return nullptr;
  fw::RECT row;
  if (!GetItemRect(item, &row, false)) return nullptr;
  fw::RECT client;
  GetClientRect(&client);
  int cellLeft = row.left;
  for (int i = 0; i < column; ++i) cellLeft += headerWidth(header_, i);
  // A cell that starts outside the client area gets its editor at the left edge instead.
  if (cellLeft < 0 || cellLeft > client.right) cellLeft = 0;
  // A cell at x = 100 with width 60 gets an editor from 104 to 161, cut at the client's right
  // edge.
  const fw::RECT rect{cellLeft + 4, row.top, qMin(client.right, cellLeft + 4 + headerWidth(header_, column) - 3),
                      row.bottom};

  if (editor_) {
    // The tree taking the focus ends the open editor as a click elsewhere
    // does; one that refuses its value is closed all the same.
    SetFocus();
    if (editor_) dropEditor();
  }
  // Without a configuration object a negative maximum ends up as no practical limit.
  int maximum = editMaximum_;
  if (maximum < 0) {
    const CConfigData* config = AppServices::Get().Config();
    maximum = config ? config->GetMaxNumericItems() : INT_MAX;
  }
  auto* editor = new CDetailListTreeEdit(item, column, text, editMinimum_, maximum);
  editor_ = editor;
  if (!editor->Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::WS_BORDER | fw::ES_AUTOHSCROLL, rect, this, kEditorId)) {
    // Clearing the pointer along with the delete matters: dropEditor would otherwise act on a
    // deleted editor later.
    delete std::exchange(editor_, nullptr);
    return nullptr;
  }
  return editor;
}

void CDetailListTreeCtrl::dropEditor() {
  // The editor may be inside its own focus handler: hide it now and delete
  // it once that handler has returned.
  std::shared_ptr<fw::Wnd> held(std::exchange(editor_, nullptr));
  if (!held) return;
  if (held->GetWidget()) held->ShowWindow(fw::SW_HIDE);
  // The queued call holds a second reference, so the editor lives until the event loop has run and
  // discarded it. Without an application object it is deleted when this function returns.
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(
        app, [held] { (void)held; }, Qt::QueuedConnection);
}

void CDetailListTreeCtrl::OnEndLabelEdit(fw::NMHDR* header, fw::LRESULT* result) {
  *result = 0;
  // The zero result refuses the text as the item's new label, which would overwrite all the cells;
  // SetSubItemText writes the one cell instead.
  auto* info = reinterpret_cast<fw::NMTVDISPINFO*>(header);
  if (!editor_ || !info) return;
  // The column and the text are copied out before dropEditor takes the editor away. A null text
  // means the edit was cancelled, and the cell keeps its content.
  const int column = editor_->Column();
  const fw::HTREEITEM item = info->item.hItem;
  const bool hasText = info->item.pszText != nullptr;
  const QString text = hasText ? *info->item.pszText : QString();
  dropEditor();
  if (!hasText) return;
  SetSubItemText(item, column, text);
  notifyOwner(false, 2);
}

// ---- Drawing -----------------------------------------------------------------------------------

fw::LRESULT CDetailListTreeCtrl::CustomDraw(fw::NMTVCUSTOMDRAW* draw) const {
  // Each stage asks for the next: the tree grants item notices, an item grants its post-paint
  // notice, and DrawRow then paints over the tree's own drawing.
  switch (draw->nmcd.dwDrawStage) {
    case fw::CDDS_PREPAINT: return fw::CDRF_NOTIFYITEMDRAW;
    case fw::CDDS_ITEMPREPAINT: return fw::CDRF_NOTIFYPOSTPAINT;
    case fw::CDDS_ITEMPOSTPAINT:
      if (!fw::IsRectEmpty(draw->nmcd.rc))
        DrawRow(draw->nmcd.dc, reinterpret_cast<fw::HTREEITEM>(draw->nmcd.dwItemSpec), draw->clrTextBk,
                (draw->nmcd.uItemState & fw::CDIS_FOCUS) != 0);
      return fw::CDRF_DODEFAULT;
    default: return fw::CDRF_DODEFAULT;
  }
}

// Covers the item and, while it is expanded, its descendants; collapsed branches do not widen the
// column.
int CDetailListTreeCtrl::MeasureItemWidth(fw::HTREEITEM item, int column, int depth) const {
  if (!item) return 0;
  const QString text = GetSubItemText(item, column);
  int width = QFontMetrics(GetQFont()).horizontalAdvance(text);
  const int indent = static_cast<int>(GetIndent());
  if (column == 0) {
    int image = 0, selected = 0;
    GetItemImage(item, image, selected);
    // At depth 1 with lines at the root and an image this is 1 + 1 + 2 = 4 indents, so 80 pixels
    // before the text at an indent of 20.
    const int steps = depth + ((GetStyle() & fw::TVS_LINESATROOT) ? 1 : 0) + 2 - (image < 0 ? 1 : 0);
    width += steps * indent;
  } else {
    width += depth * indent + (text.isEmpty() ? 0 : 5);
  }
  if (GetItemState(item, fw::TVIS_EXPANDED) & fw::TVIS_EXPANDED)
    for (fw::HTREEITEM c = GetChildItem(item); c; c = GetNextSiblingItem(c))
      width = std::max(width, MeasureItemWidth(c, column, depth + 1));
  return width;
}

int CDetailListTreeCtrl::FitColumnWidth(int column) const {
  int widest = 0;
  for (fw::HTREEITEM row = GetRootItem(); row; row = GetNextSiblingItem(row))
    widest = std::max(widest, MeasureItemWidth(row, column, 0));
  return widest;
}

// The steps paint over one another, so their order counts: wiped label, grid, selection colour,
// focus frame, then the texts and check boxes.
void CDetailListTreeCtrl::DrawRow(fw::DC* dc, fw::HTREEITEM item, fw::COLORREF background, bool focused) const {
  if (!dc || !item) return;
  fw::RECT row;
  fw::RECT text;
  if (!GetItemRect(item, &row, false) || !GetItemRect(item, &text, true)) return;
  const fw::COLORREF window = fw::GetSysColor(fw::COLOR_WINDOW);
  const int columns = header_ ? header_->GetItemCount() : 0;
  const fw::UINT_PTR data = GetItemData(item);
  const bool checkRow = KindOf(data) == kCheckRow;
  const QStringList fields = GetItemText(item).split(kCellSeparator);
  const int saved = dc->SaveDC();
  // The item text holds all cells joined together, so the tree's own label drawing is wiped before
  // the first field is drawn alone.
  dc->FillSolidRect(text, window);

  // The grid: a sunken line at the right end of every column and along the bottom.
  int right = row.left;
  for (int i = 0; i < columns; ++i) {
    const int left = right;
    right += headerWidth(header_, i);
    fw::RECT cell{left, row.top, right, row.bottom};
    dc->DrawEdge(&cell, fw::BDR_SUNKENINNER, fw::BF_RIGHT | fw::BF_BOTTOM);
  }

  // The label, and the selection colour across the row.
  const int labelWidth = dc->GetTextExtent(fields.value(0)).cx;
  // The box is the text plus 4 pixels, but stops 4 short of the first column's width: text at 40,
  // 100 wide, in a 120-pixel column ends at 116 rather than 144, and the label gets an ellipsis.
  const fw::RECT label{text.left, text.top, qMin(text.left + labelWidth + 4, headerWidth(header_, 0) - 4), text.bottom};
  if (label.right - label.left >= 0 && background != window)
    dc->FillSolidRect(fw::RECT{text.left, text.top, right, text.bottom}, background);
  if (focused) {
    fw::RECT frame = label;
    dc->DrawEdge(&frame, fw::BDR_SUNKENINNER, fw::BF_RECT);
  }
  dc->SetBkMode(fw::TRANSPARENT);
  fw::RECT inset{label.left + 2, label.top + 1, label.right - 2, label.bottom - 1};
  const fw::UINT format = fw::DT_SINGLELINE | fw::DT_VCENTER | fw::DT_NOPREFIX | fw::DT_END_ELLIPSIS;
  dc->DrawText(fields.value(0), &inset, format);

  // The cells; a check row's check box sits in the cell's first pixels, where
  // a click flips it.
  const fw::ImageList* images = GetImageList(fw::TVSIL_NORMAL);
  const int indent = checkRow ? kCheckWidth : 0;
  int left = row.left + headerWidth(header_, 0);
  // A cell needs both a header column and a field, so short rows leave their last columns blank.
  for (int k = 1; k < columns && k < fields.size(); ++k) {
    const int width = headerWidth(header_, k);
    fw::RECT cell{left + indent, row.top + 1, left + width + indent - 2, row.bottom - 1};
    if (checkRow) {
      dc->DrawText(fields[k], &cell, format);
      if (images) {
        // Bit k belongs to column k: a value of 0x4 shows column 2 checked and the others
        // unchecked.
        const int image = (data >> k) & 1u ? 2 : 1;
        // Centres the box in the row: a 16-pixel image in a 20-pixel row starts 2 pixels down.
        const int top = row.top + (row.bottom - row.top - images->GetIconSize().cy) / 2;
        images->Draw(dc, image, fw::POINT{left, top}, fw::ILD_TRANSPARENT);
      }
    } else {
      dc->DrawText(fields[k], &cell, format | fw::DT_CENTER);
    }
    left += width;
  }
  dc->RestoreDC(saved);
}
