#pragma once

#include <QScrollBar>

#include <array>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "controls/CTreeCtrlEx.h"
#include "controls/TreeEditTypes.h"
#include "framework/ui/Frames.h"
#include "framework/ui/HeaderCtrl.h"

// CTreeViewEx: the multi-column tree view. A header with one title per
// column sits above the tree; both move left together when the columns are
// wider than the view (the view's horizontal scroll bar), and every row is
// painted as a grid of cells with colours of their own (the cell colour
// map, filled by the owner for every item it adds).
//
// The tree control reaches the view through GetInstance: the view that
// registered itself in its initial update, or else a process-wide default
// view. No window may exist before the application or off the user-interface
// thread, so the default view holds no window and answers zero columns.
//
// A parameter tree view derives from it and overrides the three cell
// services: ApplyEditedValue, GetColumnTarget and GetCellColor.
class CTreeViewEx : public fw::View {
 public:
  static constexpr int kTreeId = 2;
  static constexpr int kHeaderId = 1;
  // Horizontal scrolling steps.
  static constexpr int kLineStep = 15;
  // A divider double click fits the widest visible text plus this.
  static constexpr int kFitMargin = 25;

  CTreeViewEx();
  ~CTreeViewEx() override;
  QString GetClassName() const override { return QStringLiteral("CTreeViewEx"); }

  static CTreeViewEx* GetInstance();

  void OnInitialUpdate() override;
  void UpdateColumnWidths(bool save);
  void UpdateScrollBar();
  void RecalcLayout();
  void DrawItemCells(fw::DC* dc, fw::NMTVCUSTOMDRAW* draw);
  int GetColumnTextWidth(fw::HTREEITEM item, int column, int depth) const;
  // A column grows to the widest text it shows (as a divider double click
  // fits it): the label column as far as the room beside the other columns
  // allows, or as far as its text needs when they already reach past the
  // view; a value column as far as its text needs (the view scrolls). A
  // column never shrinks here, and keeps its width once the operator sized
  // it; a hidden column (width 0) stays hidden. Asked for by each paint
  // that finds a text cut.
  void FitLabelColumn();

  // ---- Cell services (a parameter tree view overrides them) ----
  // Puts the new text into the column's field of the item text. 0: applied
  // (editing may move on); other: the value is held pending.
  virtual int ApplyEditedValue(fw::HTREEITEM item, int column, const QString& itemText, const QString& newText);
  // The instrument and element a column edits.
  virtual void GetColumnTarget(int column, int& equipment, int& element);
  // The colours of a cell (from the cell colour map; window colours when
  // the item has no entry).
  virtual void GetCellColor(fw::HTREEITEM item, int column, fw::COLORREF& text, fw::COLORREF& back);

  // ---- Columns ----
  int GetColumnCount() const;
  int GetColumnWidth(int column) const;
  int GetTotalWidth() const { return totalWidth_; }
  int GetHorizontalPosition() const { return position_; }
  int GetHeaderHeight() const { return headerHeight_; }
  int GetCellInset() const { return cellInset_; }

  CTreeCtrlEx& Tree() { return tree_; }
  fw::HeaderCtrl& Header() { return *header_; }
  // Entry n is column n (0 the label).
  std::map<fw::HTREEITEM, std::array<CellColor, kTreeMaxColumns>>& CellColors() { return cellColors_; }
  // The horizontal scroll bar (a child of the view's widget), or null.
  QScrollBar* HorizontalBar() const { return hbar_; }

 protected:
  // A derived view that draws its titles itself brings its own header
  // control (created in the initial update like the default one).
  explicit CTreeViewEx(std::unique_ptr<fw::HeaderCtrl> header);
  // Titles of several lines need a taller header than the one-line default.
  void SetHeaderHeight(int height);

  void OnSize(fw::UINT type, int cx, int cy) override;
  void OnHScroll(fw::UINT code, fw::UINT pos, fw::Wnd* bar) override;
  void OnDestroy() override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;

 private:
  // The width a column would fit to; 0 when it already does, has no room to
  // grow, is hidden or was sized by the operator.
  int fitWidth(int column) const;
  bool anyColumnCut() const;
  void OnTreeCustomDraw(fw::NMHDR* header, fw::LRESULT* result);
  void OnHeaderItemChanged(fw::NMHDR* header, fw::LRESULT* result);
  void OnHeaderBeginTrack(fw::NMHDR* header, fw::LRESULT* result);
  void OnHeaderDividerDblClick(fw::NMHDR* header, fw::LRESULT* result);
  int clientWidth() const;
  int clientHeight() const;

  CTreeCtrlEx tree_;
  std::unique_ptr<fw::HeaderCtrl> header_;
  int headerHeight_ = 0;
  int totalWidth_ = 0;
  int position_ = 0;
  std::vector<int> columnWidths_;
  int cellInset_ = 9;
  std::map<fw::HTREEITEM, std::array<CellColor, kTreeMaxColumns>> cellColors_;
  QScrollBar* hbar_ = nullptr;
  bool fitPosted_ = false;
  std::set<int> sizedColumns_;
};
