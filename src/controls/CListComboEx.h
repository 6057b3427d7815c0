#pragma once

#include <QString>
#include <QStringList>

#include "framework/ui/ComboBox.h"

// CListComboEx: the drop-down list that a CListCtrlEx opens over a cell with
// fixed choices. It takes the focus with the initial choice selected; when
// it loses the focus it sends its owner list the choice (or, after Escape,
// a record without text) as WM_LISTEDIT_COMMIT and closes itself. The object
// deletes itself when its window is gone: the list keeps only its handle.
class CListComboEx : public fw::ComboBox {
 public:
  CListComboEx(fw::Wnd* owner, fw::UINT message, int item, int column, const QStringList& choices, int selection);
  ~CListComboEx() override;
  QString GetClassName() const override { return QStringLiteral("CListComboEx"); }

  int Item() const { return item_; }
  int Column() const { return column_; }
  bool Cancelled() const { return cancelled_; }

  bool PreTranslateMessage(fw::MSG* msg) override;

 protected:
  // Whether the focus loss hands a record to the owner: always here (a
  // cancelled edit as a record without text).
  virtual bool SendsRecord() const { return true; }
  int InitialSelection() const { return selection_; }
  int OnCreate() override;
  void OnChar(fw::UINT ch, fw::UINT repeat, fw::UINT flags) override;
  void OnKillFocus(fw::Wnd* newWnd) override;
  void PostNcDestroy() override;

 private:
  void OnCloseUp();
  void focusOwner();

  fw::HWND owner_;
  fw::UINT message_;
  int item_;
  int column_;
  QStringList choices_;
  int selection_;
  bool cancelled_ = false;
  bool sent_ = false;
};
