#pragma once

#include <QString>

#include "framework/ui/HeaderCtrl.h"
#include "framework/ui/TreeCtrl.h"

class CDetailListTreeEdit;

namespace fw {
class DC;
}

// CDetailListTreeCtrl: a tree whose rows carry ';'-separated cell texts laid
// out under a separate header (column 0 the label, then one cell per header
// column). Check rows show a check image in the label column and a check
// box at the left of every cell; rows of the edit kind open a number editor
// over a clicked cell.
//
// Item data word: bits 28-31 row kind (kCheckRow, kEditRow, anything else a
// plain row), 20-27 row id, 16-19 bit count n, 0-15 value. Bits 1..n of the
// value are the cells' checks; bit 0 is set exactly when all n are (a row
// with n = 0 uses bit 0 alone as its check). Images come from the check-box
// image list: 0 none, 1 unchecked, 2 checked, 3 mixed.
//
// The owner is told WM_TREE_ITEM_CHANGED, wParam 0: lParam 1 after a check
// changed (sent for a top-level row, posted otherwise), 2 after an edit.
class CDetailListTreeCtrl : public fw::TreeCtrl {
 public:
  static constexpr QChar kCellSeparator = u';';
  // Width of a cell's check box (and of its click zone).
  static constexpr int kCheckWidth = 16;
  static constexpr int kEditorId = 1;
  enum RowKind : int { kCheckRow = 1, kEditRow = 2 };
  // Where a click landed in a cell.
  enum CellPart : int { kPartCell = 0, kPartImage = 1, kPartCheck = 2 };

  static fw::UINT_PTR MakeItemData(int kind, int rowId, int bitCount, int value);
  static int KindOf(fw::UINT_PTR data) { return static_cast<int>((data >> 28) & 0xF); }
  static int RowIdOf(fw::UINT_PTR data) { return static_cast<int>((data >> 20) & 0xFF); }
  static int BitCountOf(fw::UINT_PTR data) { return static_cast<int>((data >> 16) & 0xF); }
  static int ValueOf(fw::UINT_PTR data) { return static_cast<int>(data & 0xFFFF); }
  // The row's check bits: bits 1..n, or bit 0 when n is 0.
  static int AllBits(int bitCount);
  // With n not 0: bit 0 set exactly when bits 1..n are all set.
  static void UpdateAllBit(fw::UINT_PTR* data);
  // The image a check row's value gives: 1 none set, 2 all set, 3 some.
  static int ImageOfValue(fw::UINT_PTR data);

  CDetailListTreeCtrl();
  ~CDetailListTreeCtrl() override;
  QString GetClassName() const override { return QStringLiteral("CDetailListTreeCtrl"); }

  // The header whose columns lay the cells out (not owned).
  void SetHeader(fw::HeaderCtrl* header) { header_ = header; }
  fw::HeaderCtrl* GetHeader() const { return header_; }
  // The window told about changes (not owned).
  void SetOwnerWnd(fw::Wnd* owner) { owner_ = owner; }
  // The range the number editor accepts; by default 1 to the numeric-item limit.
  void SetEditRange(int minimum, int maximum);

  // Field `column` of the item's text; empty when there is no such field.
  QString GetSubItemText(fw::HTREEITEM item, int column) const;
  // Replaces field `column` of the item's text (missing fields are added empty).
  void SetSubItemText(fw::HTREEITEM item, int column, const QString& text);

  // The row and column under a point (tree client coordinates) and the part
  // hit; null when no cell is there.
  fw::HTREEITEM hitTestCell(fw::POINT point, int* column, int* part) const;
  // Spreads a changed check: mode 1 after the row's image changed, mode 2
  // after one of its cell checks flipped.
  void onStateClick(fw::HTREEITEM item, int mode);
  void setChildrenState(fw::HTREEITEM item, int image);
  void updateParentState(fw::HTREEITEM item);
  void SetItemImages(fw::HTREEITEM item, int image, int selectedImage) { SetItemImage(item, image, selectedImage); }
  // Opens the number editor over a cell of an edit row; null when the cell
  // is empty or the column is not in the header.
  CDetailListTreeEdit* editSubItem(fw::HTREEITEM item, int column);
  CDetailListTreeEdit* GetEditor() const { return editor_; }

  // Draws a row's grid, label and cells over the tree's own painting of it,
  // for the owner's post-paint custom draw: `background` the row's colour
  // (a selected row's differs from the window colour), `focused` whether the
  // row has the focus.
  void DrawRow(fw::DC* dc, fw::HTREEITEM item, fw::COLORREF background, bool focused) const;
  // The owner's answer to the tree's NM_CUSTOMDRAW: item notifications
  // before painting, a post-paint notification per item, and after each
  // item DrawRow in the row's background from the draw record.
  fw::LRESULT CustomDraw(fw::NMTVCUSTOMDRAW* draw) const;

  // The pixels column `column` needs for an item and, while it is expanded,
  // its children: the part's text in the tree's font; in column 0 plus
  // (depth, one more with lines at root, two for the images, one less
  // without an image) indents; in a cell plus depth indents and 5 pixels
  // when the text is not empty.
  int MeasureItemWidth(fw::HTREEITEM item, int column, int depth) const;
  // The widest MeasureItemWidth over the top-level rows.
  int FitColumnWidth(int column) const;

 protected:
  void OnLButtonDown(fw::UINT flags, fw::POINT point) override;

 private:
  void OnEndLabelEdit(fw::NMHDR* header, fw::LRESULT* result);
  // Value of a check row set to all its bits (image 2) or none, high bits kept.
  void setRowChecks(fw::HTREEITEM item, int image);
  int itemImage(fw::HTREEITEM item) const;
  void notifyOwner(bool send, fw::LPARAM what);
  void dropEditor();

  CDetailListTreeEdit* editor_ = nullptr;
  fw::HeaderCtrl* header_ = nullptr;
  fw::Wnd* owner_ = nullptr;
  int editMinimum_ = 1;
  int editMaximum_ = -1;  // -1: the numeric-item limit
};
