#pragma once

#include <QString>
#include <QStringList>

#include "framework/ui/ComboBox.h"
#include "framework/ui/Edit.h"
#include "framework/ui/TreeCtrl.h"

// The list editors a parameter tree opens over one cell. Each takes the
// focus with the cell's choice selected and, when it loses the focus, sends
// its tree once the message base (WM_LISTEDIT_COMMIT), or base + 1 after Tab
// or Enter, with wParam the column and a TVN_ENDLABELEDIT record whose
// lParam is the chosen index; then it closes and deletes itself. Escape
// sends nothing.

// CTreeComboBox: a drop-down list of the choices.
class CTreeComboBox : public fw::ComboBox {
 public:
  CTreeComboBox(fw::Wnd* tree, fw::UINT messageBase, fw::HTREEITEM item, int column, const QStringList& choices,
                int index);
  ~CTreeComboBox() override;
  QString GetClassName() const override { return QStringLiteral("CTreeComboBox"); }

  fw::HTREEITEM Item() const { return item_; }
  int Column() const { return column_; }
  bool PreTranslateMessage(fw::MSG* msg) override;

 protected:
  int OnCreate() override;
  void OnChar(fw::UINT ch, fw::UINT repeat, fw::UINT flags) override;
  void OnKillFocus(fw::Wnd* newWnd) override;
  void PostNcDestroy() override;
  void focusTree();

  fw::HWND tree_;
  fw::UINT messageBase_;
  fw::HTREEITEM item_;
  int column_;
  QStringList choices_;
  int index_;
  bool cancelled_ = false;
  bool continue_ = false;
  bool sent_ = false;

 private:
  void OnCloseUp();
};

// CTreeComboBoxMulti: the same over choices of two lines each (owner-drawn,
// variable height); a choice's line break starts its second line.
class CTreeComboBoxMulti : public CTreeComboBox {
 public:
  // The text whose height sets one line of an entry.
  static constexpr const char16_t* kSampleText = u"Hrm\u2460\uFF1AZ Phase1(ChD)";

  using CTreeComboBox::CTreeComboBox;
  QString GetClassName() const override { return QStringLiteral("CTreeComboBoxMulti"); }

  void MeasureItem(fw::MEASUREITEMSTRUCT* item) override;
  void DrawItem(fw::DRAWITEMSTRUCT* item) override;
  int SampleHeight() const { return sampleHeight_; }

 protected:
  int OnCreate() override;

 private:
  int linesPerEntry_ = 2;
  int sampleWidth_ = 0;
  int sampleHeight_ = 0;
};

class CTreeComboBoxEdit;

// CEditComboBox: the edit field of a CTreeComboBoxEdit. It filters the
// typing (digits, one point, one leading minus when allowed) and hands its
// focus loss to the combo.
class CEditComboBox : public fw::Edit {
 public:
  explicit CEditComboBox(CTreeComboBoxEdit* combo) : combo_(combo) {}
  QString GetClassName() const override { return QStringLiteral("CEditComboBox"); }

 protected:
  void OnChar(fw::UINT ch, fw::UINT repeat, fw::UINT flags) override;
  void OnKillFocus(fw::Wnd* newWnd) override;

 private:
  CTreeComboBoxEdit* combo_;
};

// CTreeComboBoxEdit: a drop-down with an edit field (editable list and
// signed editable list). The record carries the text, and the chosen index
// when the user chose or typed (else -1); choosing from the drop-down
// commits at once. A cancelled edit sends a record without an item.
class CTreeComboBoxEdit : public fw::ComboBox {
 public:
  CTreeComboBoxEdit(fw::Wnd* tree, fw::UINT messageBase, fw::HTREEITEM item, int column, const QStringList& choices,
                    int index, bool minusAllowed);
  ~CTreeComboBoxEdit() override;
  QString GetClassName() const override { return QStringLiteral("CTreeComboBoxEdit"); }

  fw::HTREEITEM Item() const { return item_; }
  int Column() const { return column_; }
  CEditComboBox* EditField() { return &edit_; }
  bool PreTranslateMessage(fw::MSG* msg) override;

 protected:
  int OnCreate() override;
  void OnKillFocus(fw::Wnd* newWnd) override;
  void OnDestroy() override;
  void PostNcDestroy() override;

 private:
  friend class CEditComboBox;
  void OnSelChange();
  // Whether the edit field takes a typed character.
  bool acceptsChar(fw::UINT ch) const;
  void end(bool commit);

  fw::HWND tree_;
  fw::UINT messageBase_;
  fw::HTREEITEM item_;
  int column_;
  QStringList choices_;
  int index_;
  bool cancelled_ = false;
  bool continue_ = false;
  CEditComboBox edit_;
  bool ended_ = false;
  bool userChanged_ = false;
  bool minusAllowed_;
};
