#include "panes/CDlgWaitCmd.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <atomic>

#include "base/AppState.h"
#include "panes/CDlgWaitThread.h"
#include "base/AppInterface.h"
#include "framework/WorkerThread.h"

namespace {

constexpr int kSearchingTextId = 20008;

}  // namespace

CDlgWaitCmd::~CDlgWaitCmd() {
  // An owner that never ended its dialog must not leave it open.
  if (EventHandle) End();
}

void CDlgWaitCmd::Start(bool showAbort) {
  Text.clear();
  if (CAppInterface* app = CAppInterface::Get()) app->GetAppText(Text, kSearchingTextId);
  ShowAbort = showAbort;
  AppState::Get().SearchCancelRequested = false;
  EventName = QStringLiteral("CDlgWaitCmd");
  bool existed = false;
  EventHandle = fw::CreateNamedEvent(EventName, true, false, &existed);
  // A dialog of an earlier owner may still hold its (signalled) event for
  // up to one tick: this dialog gets an event of its own.
  for (int n = 2; existed; ++n) {
    EventName = QStringLiteral("CDlgWaitCmd%1").arg(n);
    EventHandle = fw::CreateNamedEvent(EventName, true, false, &existed);
  }
  auto* thread = new CDlgWaitThread;
  thread->Parent = nullptr;
  thread->EventName = EventName;
  thread->Text = Text;
  thread->ShowAbort = ShowAbort;
  // The dialog holds the event from the start, so an End that comes before
  // the dialog shows still closes it.
  thread->Event = EventHandle;
  Thread = thread;
  thread->ResumeThread();
}

void CDlgWaitCmd::End() {
  AppState::Get().SearchCancelRequested = false;
  if (EventHandle) EventHandle->Set();
  EventHandle.reset();
  Thread = nullptr;
}

void CDlgWaitCmd::Run(bool showAbort, const std::function<void()>& work) {
  Start(showAbort);
  std::atomic<bool> done{false};
  const std::shared_ptr<fw::Event> event = EventHandle;
  fw::WorkerThread worker(QStringLiteral("CDlgWaitCmd"));
  const bool started = worker.Start([&done, &work, event] {
    try {
      work();
    } catch (...) {
      // The work's own failures are its caller's; the dialog closes anyway.
    }
    // The dialog (running inside the loop below) closes at its next tick.
    event->Set();
    done = true;
  });
  if (!started) {
    work();
    done = true;
  }
  while (!done.load()) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
  worker.Join(5000);
  End();
}
