#pragma once

#include <QString>

#include "framework/ui/DateTimeCtrl.h"
#include "framework/ui/MaskedEdit.h"

// CListEditTimer: the time-span editor of a setup list cell, "hhhhh:mm:ss"
// with digits only. Enter, Tab and Escape (which cancels) give the focus
// back to the list; losing the focus hands the text as shown (or, after
// Escape, none) once to the list as a reflected LVN_ENDLABELEDIT record, as
// the text editor does.
class CListEditTimer : public fw::MaskedEdit {
 public:
  CListEditTimer(int item, int column, const QString& text);
  QString GetClassName() const override { return QStringLiteral("CListEditTimer"); }
  int Item() const { return item_; }
  int Column() const { return column_; }
  bool Cancelled() const { return cancelled_; }
  bool NextRequested() const { return next_; }

 protected:
  int OnCreate() override;
  void OnChar(fw::UINT ch, fw::UINT repeat, fw::UINT flags) override;
  void OnKillFocus(fw::Wnd* newWnd) override;

 private:
  int item_;
  int column_;
  QString initialText_;
  bool cancelled_ = false;
  bool next_ = false;
  bool sent_ = false;
};

// CListDateTimeCtrl: the date or time picker of a setup list cell. Enter,
// Tab and leaving it for another window send the owner list the value once
// (the given message, wParam the column, lParam a record whose item lParam
// points to the SYSTEMTIME, valid during the send); Escape sends nothing.
// The object deletes itself when its window is gone.
class CListDateTimeCtrl : public fw::DateTimeCtrl {
 public:
  CListDateTimeCtrl(fw::Wnd* owner, int item, int column, fw::UINT message);
  ~CListDateTimeCtrl() override;
  QString GetClassName() const override { return QStringLiteral("CListDateTimeCtrl"); }
  bool PreTranslateMessage(fw::MSG* msg) override;
  int Item() const { return item_; }
  int Column() const { return column_; }

 protected:
  void OnChar(fw::UINT ch, fw::UINT repeat, fw::UINT flags) override;
  void OnKillFocus(fw::Wnd* newWnd) override;
  void OnDestroy() override;
  void PostNcDestroy() override;

 private:
  void end(bool commit);

  fw::HWND owner_;
  int item_;
  int column_;
  fw::UINT message_;
  bool closed_ = false;
  bool escape_ = false;
  bool enterOrTab_ = false;
};

// CMFCMaskedEditEx: the integration panel's masked edit. Backspace and "."
// do nothing while the edit holds text; on an empty edit, and for other
// control characters, the edit's default handling runs and the caret then
// follows the selection.
class CMFCMaskedEditEx : public fw::MaskedEdit {
 public:
  QString GetClassName() const override { return QStringLiteral("CMFCMaskedEditEx"); }

 protected:
  void OnChar(fw::UINT ch, fw::UINT repeat, fw::UINT flags) override;
};
