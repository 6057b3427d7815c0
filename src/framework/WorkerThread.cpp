#include "framework/WorkerThread.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include <pthread.h>

#include "framework/IpcLog.h"

namespace fw {

struct WorkerThread::State {
  WorkerControl control;
  Event finished{true, false};
  std::thread thread;
  std::atomic<bool> stranded{false};
};

namespace {

// Threads whose objects went away first. Each is detached and ends on its
// own; the count lets the process wait for them (bounded) before it ends.
struct Stranded {
  std::mutex m;
  std::condition_variable cv;
  int count = 0;
};
Stranded& stranded() {
  static Stranded* s = new Stranded;
  return *s;
}

// At exit, give stranded threads a moment to end before statics go away.
struct ExitWait {
  ~ExitWait() { WorkerThread::WaitStranded(2000); }
} g_exitWait;

void runGuarded(const std::shared_ptr<WorkerThread::State>& state, const WorkerThread::Function& fn) {
  try {
    fn(state->control);
  } catch (const std::exception& e) {
    IpcLog(QStringLiteral("WorkerThread"), QStringLiteral("Run"), QStringLiteral("Exception"),
           state->control.Name() + ": " + QString::fromUtf8(e.what()), IpcLogError);
  } catch (...) {
    IpcLog(QStringLiteral("WorkerThread"), QStringLiteral("Run"), QStringLiteral("Exception"),
           state->control.Name() + ": unknown exception", IpcLogError);
  }
}

}  // namespace

WorkerThread::WorkerThread(QString name) : name_(std::move(name)) {}

WorkerThread::~WorkerThread() {
  if (!state_ || letGo_) return;
  // On a time-out Stop() has logged the overrun; the thread is handed over
  // to itself.
  if (!Stop(destroyWaitMs_)) {
    LetEndOnItsOwn();
    return;
  }
  if (state_->thread.joinable()) state_->thread.join();
}

void WorkerThread::LetEndOnItsOwn() {
  if (!state_ || letGo_ || !state_->thread.joinable()) return;
  letGo_ = true;
  Stranded& s = stranded();
  {
    std::lock_guard<std::mutex> lock(s.m);
    ++s.count;
    state_->stranded = true;
  }
  // The thread may have finished just now; then it did not see the flag.
  if (state_->finished.IsSet()) {
    std::lock_guard<std::mutex> lock(s.m);
    if (state_->stranded.exchange(false)) --s.count;
    s.cv.notify_all();
    if (state_->thread.joinable()) state_->thread.join();
  } else {
    state_->thread.detach();
  }
}

bool WorkerThread::Start(Function fn) {
  if (IsRunning()) return false;
  if (state_ && state_->thread.joinable()) state_->thread.join();
  letGo_ = false;
  auto state = std::make_shared<State>();
  state->control.name_ = name_;
  state_ = state;
  state->thread = std::thread([state, fn = std::move(fn)] {
    // The thread carries its name in the system's lists (top -H, ps -L, a
    // debugger, /proc/<pid>/task/<tid>/comm): at most 15 bytes.
    if (!state->control.name_.isEmpty())
      pthread_setname_np(pthread_self(), state->control.name_.toUtf8().left(15).constData());
    runGuarded(state, fn);
    Stranded& s = stranded();
    std::lock_guard<std::mutex> lock(s.m);
    state->finished.Set();
    if (state->stranded.exchange(false)) {
      --s.count;
      s.cv.notify_all();
    }
  });
  return true;
}

bool WorkerThread::Start(PlainFunction fn) {
  return Start(Function([fn = std::move(fn)](WorkerControl&) { fn(); }));
}

void WorkerThread::RequestStop() {
  if (!state_) return;
  state_->control.stop_ = true;
  state_->control.stopEvent_.Set();
}

bool WorkerThread::StopRequested() const { return state_ && state_->control.StopRequested(); }

bool WorkerThread::SleepOrStop(DWORD ms) {
  if (!state_) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return false;
  }
  return state_->control.SleepOrStop(ms);
}

bool WorkerThread::Join(DWORD timeoutMs) {
  if (!state_) return true;
  // A thread cannot wait for its own end.
  if (state_->thread.get_id() == std::this_thread::get_id()) return state_->finished.IsSet();
  if (!state_->finished.Wait(timeoutMs)) return false;
  if (state_->thread.joinable()) state_->thread.join();
  return true;
}

bool WorkerThread::Stop(DWORD timeoutMs) {
  if (!state_) return true;
  RequestStop();
  if (Join(timeoutMs)) return true;
  IpcLog(QStringLiteral("WorkerThread"), QStringLiteral("Stop"), QStringLiteral("Timeout"),
         QString::asprintf("%s did not end within %u ms", qUtf8Printable(name_), timeoutMs), IpcLogWarning);
  return false;
}

bool WorkerThread::IsRunning() const { return state_ && !state_->finished.IsSet(); }

int WorkerThread::StrandedCount() {
  Stranded& s = stranded();
  std::lock_guard<std::mutex> lock(s.m);
  return s.count;
}

bool WorkerThread::WaitStranded(DWORD timeoutMs) {
  Stranded& s = stranded();
  std::unique_lock<std::mutex> lock(s.m);
  return s.cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return s.count == 0; });
}

}  // namespace fw
