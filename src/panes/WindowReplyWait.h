#pragma once

#include <QTimer>

#include <functional>
#include <memory>

#include "base/ReplyWait.h"

class CDlgWait;
namespace fw {
class MessageHold;
}

// The watch over the waits for the instrument that the window program makes
// on its own thread (a panel's reads and sets, what follows a connect, the
// start of a measurement). A reply that is late there brings up the wait
// dialog with its notice and Cancel over the main window. While it is up,
// the wait serves it between slices of 100 ms and the program's other work
// waits (a fw::MessageHold): no message, timer or queued call of the thread
// runs half-way through the work that waits. Cancel gives up the waits of
// that work: what it sends or awaits afterwards fails at once, and is no
// communication failure, until the thread is back at the event loop the
// work ran from.
class WindowReplyWait : public ReplyWaitWatch {
 public:
  WindowReplyWait();
  ~WindowReplyWait() override;
  WindowReplyWait(const WindowReplyWait&) = delete;
  WindowReplyWait& operator=(const WindowReplyWait&) = delete;

  void ReplyLate(int attempt, int limit) override;
  void ReplyWaitEnded() override;
  bool Cancelled() const override;
  int SliceMs() const override { return kSliceMs; }
  void Waiting() override;

  // The dialog while it is up, else null.
  CDlgWait* Dialog() const { return dialog_.get(); }
  // Called on each serve while the dialog is up (a test looks at it and
  // presses its Cancel there).
  std::function<void(CDlgWait&)> OnServe;

  static constexpr int kSliceMs = 100;

 private:
  void close();

  std::unique_ptr<CDlgWait> dialog_;
  std::unique_ptr<fw::MessageHold> hold_;
  bool serving_ = false;
  bool cancelled_ = false;
  int cancelLevel_ = 0;  // the event-loop level the cancelled work ran from
  QTimer release_;       // ends the cancel once that level is reached again
};

// Installs the watch on the calling (user-interface) thread of a program
// with widgets, or takes it away again; the installed one, or null.
void InstallWindowReplyWait(bool on);
WindowReplyWait* InstalledWindowReplyWait();
