#pragma once

#include <QString>

#include "framework/ui/Edit.h"
#include "framework/ui/PropertySheet.h"
#include "framework/ui/Static.h"
#include "views/CNumericDetailPage.h"
#include "views/CNumericItemsPage.h"

struct NumericViewSetting;

// The numeric view's setup sheet: page 0 "Numeric Detail" (display and
// file settings), page 1 "Item Setting" (which items the view lists), and
// beside OK the "Start Position" of the view's first item, shown on page 1
// only. What the pages store lands in the view's record of the
// configuration store (the measure or the analyze record); Apply tells the
// view (WM_VIEW_SETUP_CHANGED) once both pages stored their part.
class CNumericSetupSheet : public fw::PropertySheet {
 public:
  static constexpr int kCaptionTextId = 10046;
  static constexpr int kStartEditId = 1057;
  static constexpr int kStartLabelId = 1737;
  static constexpr int kRangeLabelId = 1066;

  // `view`: the window told about applied changes (also the parent).
  CNumericSetupSheet(fw::Wnd* view, int startPage);
  QString GetClassName() const override { return QStringLiteral("CNumericSetupSheet"); }

  CNumericDetailPage& DetailPage() { return detail_; }
  CNumericItemsPage& ItemsPage() { return items_; }

  // Set by the opener before DoModal.
  void SetAnalyze(int analyze) { link_.analyze = analyze; }
  int Analyze() const { return link_.analyze; }
  void SetViewCopies(NumericViewSetting* opened, NumericViewSetting* working) {
    opened_ = opened;
    working_ = working;
  }
  NumericViewSetting* OpenedCopy() const { return opened_; }
  NumericViewSetting* WorkingCopy() const { return working_; }
  void SetEquipmentCount(int count) { equipmentCount_ = count; }
  int EquipmentCount() const { return equipmentCount_; }

  // The record the pages edit (null without a configuration store).
  NumericViewSetting* Record() const;
  // The largest item count of 12, 24, 48, 200, 900 not above `limit` (0 when none).
  static int LargestItemCount(int limit);

  // The Start Position as the edit shows it (the stored text before the
  // edit exists).
  QString StartPositionText() const;
  void SetStartPositionText(const QString& text);
  int ActivePageIndex() const { return activePage_; }
  const fw::RECT& DetailLimit() const { return link_.detailLimit; }

  // Makes the sheet narrower by dx and lower by dy (pixels, each only when
  // positive), never so low that the detail page would not fit with 30
  // pixels to spare. Before the Start Position controls exist the shrink is
  // kept and applied when they are first updated.
  void ShrinkToContent(int dx, int dy);
  // Shows the Start Position controls on the item page, hides them on the
  // detail page, and applies a pending shrink.
  void UpdateStartPositionControls();

  bool OnInitDialog() override;
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;
  bool OnNotify(fw::WPARAM wParam, fw::LPARAM lParam, fw::LRESULT* result) override;

 protected:
  bool BuildPropPageArray() override;

 private:
  void setLanguageTexts();
  void applySheetFont(fw::Wnd* wnd);

  fw::HWND view_ = 0;
  NumericSheetLink link_;
  CNumericDetailPage detail_;
  CNumericItemsPage items_;
  int activePage_ = 0;
  int pendingDx_ = 0;
  int pendingDy_ = 0;
  fw::Edit startEdit_;
  fw::Static startLabel_;
  fw::Static rangeLabel_;
  QString startText_ = QStringLiteral("1");
  bool initialized_ = false;
  int equipmentCount_ = 0;
  NumericViewSetting* opened_ = nullptr;
  NumericViewSetting* working_ = nullptr;
};
