#pragma once

#include <QString>
#include <QStringList>

#include "controls/CDetailListHeaderCtrl.h"
#include "controls/CDetailListTreeCtrl.h"
#include "controls/CDetailListTreeEdit.h"
#include "controls/CListComboEx.h"

// The tree of the numeric view's "Item Setting" page and its editors.
//
// Each row is one row of the item table: its text is the label and up to
// ten column texts separated by ';', laid out under the page's header. The
// item data word is the check tree's: bits 28-31 what the row carries (1
// check boxes, 2 a number, 3 a harmonic order choice), 20-27 the row kind,
// 16-19 the column count n, 0-15 the selection (bit i column i, bit 0 all).
// The image is the check state of the whole row (0 none, 1 unchecked, 2
// checked, 3 mixed); the "Order", "Start" and "End" rows keep image 0.
//
// Changes are reported to the owning page as WM_TREE_ITEM_CHANGED, wParam 0:
// lParam 1 a check changed, 2 a number was edited, 3 an order was chosen.

// The header over the tree: the check trees' themed header.
class CNumericHeaderCtrl : public CDetailListHeaderCtrl {
 public:
  QString GetClassName() const override { return QStringLiteral("CNumericHeaderCtrl"); }
};

// The number editor over a cell: the check tree's editor, accepting 1 to
// the numeric-item limit and range-testing also when it loses the focus.
using CNumericTreeEdit = CDetailListTreeEdit;

// The drop-down list of harmonic orders over a "Start" or "End" cell. It
// opens with the cell's order selected; when it loses the focus it sends the
// tree WM_LISTEDIT_COMMIT (wParam the column, lParam a TVN_ENDLABELEDIT
// record whose lParam is the chosen index) when the selection moved, and
// closes. Escape gives the focus back to the tree and commits nothing.
class CNumericTreeComboBox : public CListComboEx {
 public:
  CNumericTreeComboBox(fw::Wnd* tree, fw::HTREEITEM item, int column, const QStringList& choices, int selection);
  QString GetClassName() const override { return QStringLiteral("CNumericTreeComboBox"); }
  fw::HTREEITEM TreeItem() const { return treeItem_; }

 protected:
  void OnKillFocus(fw::Wnd* newWnd) override;

 private:
  fw::HWND tree_;
  fw::HTREEITEM treeItem_;
  bool done_ = false;
};

class CNumericTreeCtrl : public CDetailListTreeCtrl {
 public:
  // What a row carries (bits 28-31 of its data).
  enum CheckKind : int { kPlainRow = 0, kCheckBoxes = 1, kNumber = 2, kOrderChoice = 3 };
  static constexpr int kComboId = 100;

  CNumericTreeCtrl();
  QString GetClassName() const override { return QStringLiteral("CNumericTreeCtrl"); }

  // The page told about changes (and the check tree's owner).
  void SetOwnerPage(fw::Wnd* page) {
    SetOwnerWnd(page);
    page_ = page ? page->GetSafeHwnd() : 0;
  }

  // The harmonic orders the "Start" and "End" rows choose from; when none
  // were given, those of the current item page.
  void SetOrderChoices(const QStringList& choices) { orders_ = choices; }
  QStringList OrderChoices() const;

  // The row and column under a point and the part hit (kPartCell,
  // kPartImage, kPartCheck); null when no cell is there.
  fw::HTREEITEM HitTestColumn(fw::POINT point, int* column, int* part) const {
    return hitTestCell(point, column, part);
  }
  // Opens the order list over a cell; null when the cell's text is not one
  // of the choices or the column is not in the header.
  CNumericTreeComboBox* OpenOrderChoice(fw::HTREEITEM item, int column, const QStringList& choices);
  CNumericTreeEdit* OpenNumberEditor(fw::HTREEITEM item, int column) { return editSubItem(item, column); }
  // Whether the tree must be repainted once an order list is gone.
  bool RedrawNeeded() const { return redrawNeeded_; }

 protected:
  void OnLButtonDown(fw::UINT flags, fw::POINT point) override;
  void OnVScroll(fw::UINT code, fw::UINT pos, fw::Wnd* bar) override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;

 private:
  QStringList orders_;
  fw::HWND page_ = 0;
  bool redrawNeeded_ = false;
};
