#pragma once

#include <QString>

#include "base/ReplyWait.h"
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
// returns only once the owner has ended it.
//
// The worker installs the dialog's Notice() on its thread: while a reply of
// the instrument is late the dialog says so and offers Cancel, which gives
// the worker's waits up (what the worker has not sent yet is not sent); the
// dialog then says that it stops and still waits for the worker's end. Being no question, it is not
// offered to the window layer's modal hook; a test looks at it while it
// runs (its owner's handler, or a worker's end).
class CDlgWait : public fw::Dialog {
 public:
  CDlgWait(const QString& text, fw::Wnd* owner);
  ~CDlgWait() override;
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

  // The watch the worker installs on its thread (ReplyWaitWatchScope).
  ReplyWaitNotice& Notice() { return notice_; }
  // Whether the late-reply text and Cancel are shown now, and the text shown.
  bool NoticeShown() const { return noticeShown_; }
  QString ShownText() const;
  // How often the late-reply text came up.
  int NoticesShown() const { return noticesShown_; }
  // The operator's Cancel (the button's click).
  void OnCancelWait();

  // The dialog without a loop of its own, for a wait that serves it itself:
  // Open makes and shows it (false when it cannot be made or is up already),
  // ServeNotice shows or takes down the late-reply text and Cancel as the
  // notice says, Close takes it down.
  bool Open();
  void ServeNotice();
  void Close();

  // Gives up the waits behind every wait dialog that is up (the program
  // ends): what their work has not sent yet is not sent.
  static void CancelAll();

  QString Text;

 private:
  fw::Wnd* owner_ = nullptr;
  bool ownerEnded_ = false;
  int ownerResult_ = fw::IDOK;
  ReplyWaitNotice notice_;
  bool noticeShown_ = false;
  int noticesShown_ = 0;
  int shownAttempt_ = 0;
  int buttonHeight_ = 0;  // taken off the dialog while Cancel is hidden
};

// Makes the wait dialogs that code below the windows asks for
// (MakeWaitDialog) this dialog over the owner window; off gives that code
// its window-less default back.
void InstallWaitDialogs(bool on);
