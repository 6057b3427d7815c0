#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "framework/ui/ImageList.h"
#include "framework/ui/PropertySheet.h"
#include "views/CNumericTreeCtrl.h"
#include "views/NumericItemSelection.h"

class CEquipment;
class CNumericSetupSheet;
struct NumericViewSetting;

// Page 1 of the numeric setup sheet, "Item Setting": a tree of check rows
// choosing which functions, elements, sigma groups and harmonic orders the
// numeric view lists, under a header whose columns lay the rows' cells out.
// The selection itself is NumericItemSelection's; the page shows it, takes
// the tree's changes back and stores it (with the sheet's Start Position)
// into the record the sheet edits.
class CNumericItemsPage : public fw::PropertyPage {
 public:
  static constexpr int kTreeId = 1801;
  static constexpr int kHeaderId = 1;
  static constexpr int kColumns = 11;  // "Item", "#1" .. "#10"
  static constexpr int kLabelWidth = 160;
  static constexpr int kCellWidth = 80;
  static constexpr int kScrollLine = 15;

  CNumericItemsPage();
  ~CNumericItemsPage() override;
  QString GetClassName() const override { return QStringLiteral("CNumericItemsPage"); }
  static const fw::DlgTemplate& Template();

  // The item page whose window is open, or a page without a window and
  // without an instrument when there is none.
  static CNumericItemsPage& Current();

  bool IsApplied() const { return applied_; }
  CNumericTreeCtrl& Tree() { return tree_; }
  CNumericHeaderCtrl& Header() { return header_; }
  const QStringList& OrderList() const { return orders_; }
  const std::vector<fw::HTREEITEM>& Items() const { return items_; }
  const numitems::NumericItemSelection& Selection() const { return selection_; }
  const std::vector<int>& ColumnWidths() const { return widths_; }
  int TotalWidth() const { return totalWidth_; }
  int ScrollPos() const { return scrollPos_; }

  // The first item shown, as the sheet's edit last gave it.
  int StartPosition() const { return selection_.StartPosition(); }
  // Stores the page into the record; false (the sheet stays open) when the
  // instrument is missing or the Start Position is out of range.
  bool setParam();
  // Replaces field `column` of the item's text.
  void SetColumnText(fw::HTREEITEM item, int column, const QString& text);
  void SetItemsModified() { itemsModified_ = true; }
  bool ItemsModified() const { return itemsModified_; }
  // Recomputes the scroll range and places the header and the tree (after
  // the page changed its size).
  void Relayout();

  bool OnInitDialog() override;
  bool OnApply() override;
  void OnOK() override {}

 protected:
  void DoDataExchange(fw::DataExchange* pDX) override;
  bool OnNotify(fw::WPARAM wParam, fw::LPARAM lParam, fw::LRESULT* result) override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;
  void OnHScroll(fw::UINT code, fw::UINT pos, fw::Wnd* bar) override;
  void OnSize(fw::UINT type, int cx, int cy) override;
  void OnDestroy() override;

 private:
  struct NoWindow {};
  explicit CNumericItemsPage(NoWindow);
  CNumericSetupSheet* sheet() const;
  NumericViewSetting* record() const;
  void initTreeHeader();
  void createOrderList();
  void getParam();
  void createNumericItem();
  void updateColumnWidths();
  void updateScrollInfo();
  void repositionControls();
  void autoSizeColumn(int column);
  int measureColumnWidth(fw::HTREEITEM item, int column, int depth) const;
  void drawRow(fw::NMTVCUSTOMDRAW* draw);
  void takeChecks();

  const CEquipment* model_ = nullptr;
  numitems::NumericItemSelection selection_;
  QStringList orders_;
  int headerHeight_ = 0;
  int totalWidth_ = 0;
  int scrollPos_ = 0;
  std::vector<int> widths_;
  std::unique_ptr<fw::ImageList> images_;
  CNumericHeaderCtrl header_;
  std::vector<fw::HTREEITEM> items_;
  bool itemsModified_ = false;
  bool applied_ = false;
  CNumericTreeCtrl tree_;
};
