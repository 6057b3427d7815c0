#pragma once

#include "framework/WinTypes.h"
#include "framework/ui/PropertySheet.h"

// What the numeric setup sheet shares with its detail page.
struct NumericSheetLink {
  int analyze = 0;         // 0 the measure record, otherwise the analyze record
  fw::RECT detailLimit{};  // the page's client rectangle, bottom + 30 (written when the page opens)
};

// Page 0 of the numeric setup sheet: display and file settings of the view.
class CNumericDetailPage : public fw::PropertyPage {
 public:
  explicit CNumericDetailPage(NumericSheetLink* link = nullptr);
  QString GetClassName() const override { return QStringLiteral("CNumericDetailPage"); }
  static const fw::DlgTemplate& Template();
  bool IsApplied() const { return applied_; }
  void RefreshFontText() {}

  bool OnInitDialog() override;
  bool OnApply() override;

 private:
  NumericSheetLink* link_;
  bool applied_ = false;
};
