#pragma once

#include "controls/CListComboEx.h"

// CListComboBox: the drop-down that the setup lists open over a cell. It
// behaves as the list's own drop-down, except that it hands its owner a
// record (WM_LISTEDIT_COMMIT, wParam 0, the record's lParam the chosen
// index) only when the choice differs from the one it opened with, and
// Escape sends nothing: a choice made and then escaped is not applied.
class CListComboBox : public CListComboEx {
 public:
  CListComboBox(fw::Wnd* owner, int item, int column, const QStringList& choices, int selection);
  QString GetClassName() const override { return QStringLiteral("CListComboBox"); }

 protected:
  bool SendsRecord() const override;
};

// CListColorComboBox: the colour column's drop-down (created owner-drawn
// with fixed item heights). Each choice is a colour value as decimal text,
// drawn as a swatch of that colour.
class CListColorComboBox : public CListComboBox {
 public:
  using CListComboBox::CListComboBox;
  QString GetClassName() const override { return QStringLiteral("CListColorComboBox"); }
  void DrawItem(fw::DRAWITEMSTRUCT* item) override;
};
