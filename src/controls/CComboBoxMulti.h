#pragma once

#include <QString>

#include <vector>

#include "framework/ui/ComboBox.h"

// CComboBoxMulti: an owner-drawn combo box whose items span several text
// lines. The owner fills the three fields below before the list is shown:
// the texts by item number, where the number of lines per item is kept (the
// owner changes it in place), and the height of one line. Created with
// CBS_OWNERDRAWFIXED (one height for all items).
class CComboBoxMulti : public fw::ComboBox {
 public:
  QString GetClassName() const override { return QStringLiteral("CComboBoxMulti"); }

  void MeasureItem(fw::MEASUREITEMSTRUCT* item) override;
  void DrawItem(fw::DRAWITEMSTRUCT* item) override;

  std::vector<QString> ItemTexts;
  const int* LineCount = nullptr;  // null: one line
  int LineHeight = 0;              // pixels

  // Draw requests besides ODA_DRAWENTIRE: the selection or the focus changed.
  static constexpr fw::UINT kActionSelect = 0x2;
  static constexpr fw::UINT kActionFocus = 0x4;

 private:
  int lines() const { return LineCount ? *LineCount : 1; }
};
