#pragma once

#include <QString>

#include <memory>

#include "framework/Event.h"

namespace fw {
class Wnd;
}

// The wait dialog for an owner that does the work itself: it shows the
// search wait dialog (CWaitSearch) until the owner signals its named event,
// then ends and deletes itself. Windows live on the user-interface thread,
// so the dialog runs there; "resuming" queues it to that thread's event
// loop, and the owner works on its own thread (or through CDlgWaitCmd::Run).
class CDlgWaitThread {
 public:
  CDlgWaitThread() = default;
  CDlgWaitThread(const CDlgWaitThread&) = delete;
  CDlgWaitThread& operator=(const CDlgWaitThread&) = delete;

  // Queues the dialog to the user-interface thread. The object deletes
  // itself when the dialog has ended.
  void ResumeThread();
  // Runs the dialog until the event is signalled (user-interface thread);
  // returns false, like a thread that is done.
  bool InitInstance();

  fw::Wnd* Parent = nullptr;
  QString EventName;
  QString Text;
  bool ShowAbort = false;
  // The owner's event (opened by name when not given), held while the
  // dialog runs.
  std::shared_ptr<fw::Event> Event;
};
