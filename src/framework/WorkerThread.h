#pragma once

#include "framework/Event.h"
#include "framework/WinTypes.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

// A worker thread with a stop request that wakes sleeps at once and a bounded
// join. The thread's state outlives the WorkerThread object: when an owner
// lets go of a worker that did not end within its bound, the running thread
// keeps its state and is left to end on its own (it is logged and counted
// as stranded until then); the object is never taken from under the thread.
namespace fw {

// What the thread function sees of its worker; valid for as long as the
// function runs, whatever happens to the WorkerThread object.
class WorkerControl {
 public:
  bool StopRequested() const { return stop_.load(); }
  // Sleeps ms or until a stop is requested; true when stopping.
  bool SleepOrStop(DWORD ms) { return stopEvent_.Wait(ms) || StopRequested(); }
  Event& StopEvent() { return stopEvent_; }
  const QString& Name() const { return name_; }

 private:
  friend class WorkerThread;
  std::atomic<bool> stop_{false};
  Event stopEvent_{true, false};
  QString name_;
};

class WorkerThread {
 public:
  using Function = std::function<void(WorkerControl&)>;
  using PlainFunction = std::function<void()>;

  explicit WorkerThread(QString name = QString());
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;
  // Requests a stop and waits up to the destroy bound; a thread still running
  // then is left to end on its own (logged).
  ~WorkerThread();

  // Starts the function on a new thread. False when a thread of this object
  // still runs. An exception leaving the function is logged, never rethrown.
  bool Start(Function fn);
  bool Start(PlainFunction fn);

  // Asks the thread to end: sets the flag and the stop event.
  void RequestStop();
  bool StopRequested() const;
  // For code that runs on the worker thread through the object.
  bool SleepOrStop(DWORD ms);

  // Requests a stop and waits up to timeoutMs; true when the thread has ended
  // (or never ran). On time-out the thread keeps running and is logged.
  bool Stop(DWORD timeoutMs);
  // Waits up to timeoutMs for the thread to end, without asking it to.
  bool Join(DWORD timeoutMs);
  bool IsRunning() const;

  // Lets a thread that did not end within its bound end on its own, as
  // when the object goes while it runs: it is detached and counted as
  // stranded until it ends (the process waits for it, bounded, before it
  // ends); a thread that has ended is joined now. The object stays (its
  // owner may keep it for what the thread shares), but no longer waits for
  // the thread when it goes.
  void LetEndOnItsOwn();

  // How long the destructor waits for a thread that was not stopped
  // (default kDestroyWaitMs).
  void SetDestroyWait(DWORD ms) { destroyWaitMs_ = ms; }
  static constexpr DWORD kDestroyWaitMs = 5000;

  // Threads whose objects let go of them while they still ran.
  static int StrandedCount();
  // Waits up to timeoutMs for every stranded thread to end.
  static bool WaitStranded(DWORD timeoutMs);

  struct State;

 private:
  QString name_;
  DWORD destroyWaitMs_ = kDestroyWaitMs;
  bool letGo_ = false;  // the thread was left to end on its own
  std::shared_ptr<State> state_;
};

// An owner going away lets go of an object whose thread has not ended
// within waitMs: the thread is handed over to itself (it ends on its own,
// counted as stranded, never joined) and the object is kept for it, never
// deleted under it. True when it was let go; otherwise the object stays
// with its owner (deleted as usual).
template <class ThreadObject>
bool LetGoIfStillRunning(std::unique_ptr<ThreadObject>& object, DWORD waitMs = 0) {
  if (!object || object->WaitForEnd(waitMs)) return false;
  object->LetEndOnItsOwn();
  (void)object.release();
  return true;
}

}  // namespace fw
