#pragma once

#include <QString>

#include "framework/ui/Dialog.h"

// The modal wait dialog (template 1606): a text and a running progress bar,
// shown on the user-interface thread while a worker does the work. The
// owner makes it with its text, starts its worker, runs DoModal and ends it
// with EndDialog(IDOK) when the worker's completion message arrives (the
// worker never touches the dialog; a message posted before the modal loop
// runs waits in the queue and still ends it). WM_WAIT_END ends it too.
//
// The dialog stays until its owner ends it: Enter, Escape and the close
// button do nothing, and where nobody can see it (no display) DoModal still
// returns only once the owner has ended it. Being no question, it is not
// offered to the window layer's modal hook; a test looks at it while it
// runs (its owner's handler, or a worker's end).
class CDlgWait : public fw::Dialog {
 public:
  CDlgWait(const QString& text, fw::Wnd* owner);
  static const fw::DlgTemplate& Template();
  QString GetClassName() const override { return QStringLiteral("CDlgWait"); }

  fw::INT_PTR DoModal() override;
  bool OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  void DoDataExchange(fw::DataExchange* pDX) override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;

  // Ends the dialog with result (the owner's end).
  void EndDialog(int result);
  // True once the owner (or WM_WAIT_END) has ended the dialog.
  bool Ended() const { return ownerEnded_; }

  QString Text;

 private:
  fw::Wnd* owner_ = nullptr;
  bool ownerEnded_ = false;
  int ownerResult_ = fw::IDOK;
};

// Makes the wait dialogs that code below the windows asks for
// (MakeWaitDialog) this dialog over the owner window; off gives that code
// its window-less default back.
void InstallWaitDialogs(bool on);
