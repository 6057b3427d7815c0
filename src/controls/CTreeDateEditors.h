#pragma once

#include <QString>

#include "framework/ui/DateTimeCtrl.h"
#include "framework/ui/MaskedEdit.h"
#include "framework/ui/TreeCtrl.h"

// CDateTimeCtrlEx: the date or time-of-day picker a parameter tree opens
// over one cell. Tab and Enter commit and ask for the next column; a focus
// loss commits; Escape closes it without a message. The commit sends the
// tree the message base (WM_DATEEDIT_END), or base + 1 after Tab or Enter,
// with wParam the column and a record whose lParam points to the picked
// SYSTEMTIME. It closes and deletes itself.
class CDateTimeCtrlEx : public fw::DateTimeCtrl {
 public:
  CDateTimeCtrlEx(fw::Wnd* tree, fw::HTREEITEM item, int column, fw::UINT messageBase);
  ~CDateTimeCtrlEx() override;
  QString GetClassName() const override { return QStringLiteral("CDateTimeCtrlEx"); }

  fw::HTREEITEM Item() const { return item_; }
  int Column() const { return column_; }
  bool PreTranslateMessage(fw::MSG* msg) override;

 protected:
  void OnChar(fw::UINT ch, fw::UINT repeat, fw::UINT flags) override;
  void OnKillFocus(fw::Wnd* newWnd) override;
  void OnDestroy() override;
  void PostNcDestroy() override;

 private:
  void end(bool commit);
  void close();

  fw::HWND tree_;
  fw::HTREEITEM item_;
  int column_;
  fw::UINT messageBase_;
  bool ended_ = false;
  bool typed_ = false;
  bool cancelled_ = false;
  bool continue_ = false;
};

// CTreeEditTimer: the time-span editor ("HHHHH:MM:SS", digits only). When it
// loses the focus it sends its tree, once, WM_TIMEEDIT_END (or
// WM_TIMEEDIT_END_NEXT after Tab or Enter) with a TVN_ENDLABELEDIT record
// of the whole text, colons included, or no text after Escape. The tree
// owns and deletes it.
class CTreeEditTimer : public fw::MaskedEdit {
 public:
  CTreeEditTimer(fw::HTREEITEM item, int column, const QString& text);
  QString GetClassName() const override { return QStringLiteral("CTreeEditTimer"); }

  fw::HTREEITEM Item() const { return item_; }
  int Column() const { return column_; }
  bool Ended() const { return ended_; }

 protected:
  int OnCreate() override;
  void OnChar(fw::UINT ch, fw::UINT repeat, fw::UINT flags) override;
  void OnKillFocus(fw::Wnd* newWnd) override;

 private:
  fw::HTREEITEM item_;
  int column_;
  QString startText_;
  bool cancelled_ = false;
  bool continue_ = false;
  bool ended_ = false;
};
