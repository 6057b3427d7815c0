#pragma once

#include "framework/ui/Wnd.h"

class QPainter;
class QRect;

// fw::ComboBox: drop-down lists (CBS_DROPDOWNLIST) and editable drop-down
// combos (CBS_DROPDOWN, CBS_SIMPLE), sorted with CBS_SORT.
//
// Notifications follow the user only: choosing an item (mouse or keys) sends
// CBN_SELCHANGE, typing in an editable combo CBN_EDITUPDATE and
// CBN_EDITCHANGE, opening and closing the list CBN_DROPDOWN and CBN_CLOSEUP,
// losing the focus CBN_KILLFOCUS. Filling the list or selecting from code
// (AddString, ResetContent, SetCurSel, SelectString...) sends nothing.
//
// Owner drawing (CBS_OWNERDRAWFIXED, CBS_OWNERDRAWVARIABLE): the combo's
// DrawItem draws each item of the dropped list (ODT_COMBOBOX, rcItem the
// item's cell, ODS_SELECTED on the highlighted one) and the closed field
// (ODS_COMBOBOXEDIT, the current item, -1 when none). MeasureItem gives the
// item height: once for all items with CBS_OWNERDRAWFIXED, per item with
// CBS_OWNERDRAWVARIABLE; the default keeps the font's height.
//
// An editable combo's edit can be replaced by an fw::Edit of the program's
// own (SubclassEdit): its OnChar and focus handlers then see the typing.
//
// The height given at creation is the height of the dropped list, as it
// always was: the closed combo keeps kComboClosedHeight pixels.
namespace fw {

class Edit;

class ComboBox : public Wnd {
 public:
  QString GetClassName() const override { return QStringLiteral("ComboBox"); }
  int AddString(const QString& text);
  int InsertString(int index, const QString& text);  // -1 = at the end
  int DeleteString(int index);                       // remaining count, or CB_ERR
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int index);                       // the index, or CB_ERR (-1 clears the selection)
  int GetLBText(int index, QString& text) const;  // length, or CB_ERR
  QString GetLBText(int index) const;
  int GetLBTextLen(int index) const;
  int SetItemData(int index, UINT_PTR data);
  UINT_PTR GetItemData(int index) const;
  // Case-insensitive, from the item after start (-1 = from the first).
  int FindString(int start, const QString& prefix) const;
  int FindStringExact(int start, const QString& text) const;
  int SelectString(int start, const QString& prefix);
  bool LimitText(int max);
  bool SetEditSel(int start, int end);
  bool GetDroppedState() const;
  void ShowDropDown(bool show = true);
  int SetDroppedWidth(int width);
  int GetDroppedWidth() const;
  // The height of the dropped list (from the creation height).
  int GetDroppedHeight() const { return droppedHeight_; }
  // Height of the items (index -1: the closed field) of an owner-drawn combo.
  int GetItemHeight(int index) const;
  int SetItemHeight(int index, int height);
  // Editable combos: edit takes over the combo's edit field (text, typing,
  // focus). The edit object must outlive the combo's window.
  bool SubclassEdit(Edit* edit);
  Edit* GetEditWnd() const { return edit_; }

  virtual void MeasureItem(MEASUREITEMSTRUCT* item);

 protected:
  QWidget* CreateWidget(QWidget* parent, DWORD style) override;
  void SetText(const QString& text) override;
  QString Text() const override;
  RECT AdjustMoveRect(const RECT& rect) override;
  bool DefaultEvent(QEvent* e, const std::function<bool(QEvent*)>& base) override;

 private:
  friend class ComboWidget;
  friend class ComboItemDelegate;
  bool ownerDrawn() const { return (GetStyle() & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }
  // Draws one item (index) into rect on a painter.
  void paintItem(QPainter* painter, const QRect& rect, int index, UINT state);
  int measuredHeight(int index);
  int silent_ = 0;
  int fixedHeight_ = -1;
  std::map<int, int> itemHeights_;
  Edit* edit_ = nullptr;
  int droppedHeight_ = 0;
  // The user typed over the chosen entry: none is chosen until one is
  // chosen again, as GetCurSel reports.
  bool typedOver_ = false;
};

}  // namespace fw
