#pragma once

#include "framework/ui/Wnd.h"

// fw::ComboBox: drop-down lists (CBS_DROPDOWNLIST) and editable drop-down
// combos (CBS_DROPDOWN, CBS_SIMPLE), sorted with CBS_SORT.
//
// Notifications follow the user only: choosing an item (mouse or keys) sends
// CBN_SELCHANGE, typing in an editable combo CBN_EDITUPDATE and
// CBN_EDITCHANGE, opening and closing the list CBN_DROPDOWN and CBN_CLOSEUP,
// losing the focus CBN_KILLFOCUS. Filling the list or selecting from code
// (AddString, ResetContent, SetCurSel, SelectString...) sends nothing.
//
// The height given at creation is the height of the dropped list, as it
// always was: the closed combo keeps kComboClosedHeight pixels.
namespace fw {

class ComboBox : public Wnd {
 public:
  QString GetClassName() const override { return QStringLiteral("ComboBox"); }
  int AddString(const QString& text);
  int InsertString(int index, const QString& text);  // -1 = at the end
  int DeleteString(int index);  // remaining count, or CB_ERR
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int index);  // the index, or CB_ERR (-1 clears the selection)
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
  int GetDroppedHeight() const { return m_droppedHeight; }

 protected:
  QWidget* CreateWidget(QWidget* parent, DWORD style) override;
  void SetText(const QString& text) override;
  QString Text() const override;
  RECT AdjustMoveRect(const RECT& rect) override;
  bool DefaultEvent(QEvent* e, const std::function<bool(QEvent*)>& base) override;

 private:
  friend class ComboWidget;
  int m_silent = 0;
  int m_droppedHeight = 0;
};

}  // namespace fw
