#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "framework/Event.h"

class CDlgWaitThread;

// The owner's side of the search wait dialog shown for work the owner does
// itself (re-resolving addresses before a connect): Start shows the dialog,
// End closes it (at the dialog's next 100 ms tick).
class CDlgWaitCmd {
 public:
  CDlgWaitCmd() = default;
  ~CDlgWaitCmd();
  CDlgWaitCmd(const CDlgWaitCmd&) = delete;
  CDlgWaitCmd& operator=(const CDlgWaitCmd&) = delete;

  // Text 20008, SearchCancelRequested cleared, the named event "CDlgWaitCmd"
  // (manual reset, not signalled) created, the dialog started.
  void Start(bool showAbort);
  // Clears SearchCancelRequested, signals the event and lets go of it.
  void End();
  // For an owner on the user-interface thread: Start, the work on a worker
  // while the dialog shows, End; returns when the work and the dialog are
  // done.
  void Run(bool showAbort, const std::function<void()>& work);

  CDlgWaitThread* Thread = nullptr;
  std::shared_ptr<fw::Event> EventHandle;
  QString Text;
  QString EventName;
  bool ShowAbort = false;
};
