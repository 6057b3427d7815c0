#include "framework/WindowHandles.h"

#include "framework/CrossProcess.h"
#include "framework/IpcHandleTable.h"
#include "framework/IpcLog.h"
#include "framework/ThreadSanitizer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace fw {
namespace {

// The events below go from one thread to another through Qt's queue, which
// ThreadSanitizer cannot see (framework/ThreadSanitizer.h): each is posted
// with postHandedOver, its delivery takes it over before anything reads it,
// and so does its destructor, which also runs when the event is dropped
// undelivered.
void postHandedOver(QObject* receiver, QEvent* e, int priority = Qt::NormalEventPriority) {
  HandOverRelease(e);
  QCoreApplication::postEvent(receiver, e, priority);
}

// One private message on its way through Qt's event queue.
class MessageEvent : public QEvent {
 public:
  MessageEvent(UINT message, WPARAM wParam, LPARAM lParam)
      : QEvent(type()), message_(message), wParam_(wParam), lParam_(lParam) {}
  ~MessageEvent() override { HandOverAcquire(this); }
  static QEvent::Type type() {
    static const auto t = static_cast<QEvent::Type>(QEvent::registerEventType());
    return t;
  }
  UINT message_;
  WPARAM wParam_;
  LPARAM lParam_;
};

// A call queued to a thread (PostCall, QueuedCall, or what a hold let
// wait). A queued call (QueuedCall) is not held and runs only while its
// context lives.
class CallEvent : public QEvent {
 public:
  explicit CallEvent(std::function<void()> fn) : QEvent(type()), fn_(std::move(fn)) {}
  CallEvent(std::function<void()> fn, QObject* context, bool ownRelay)
      : QEvent(type()), fn_(std::move(fn)), queued_(true), ownRelay_(ownRelay), context_(context) {}
  ~CallEvent() override { HandOverAcquire(this); }
  static QEvent::Type type() {
    static const auto t = static_cast<QEvent::Type>(QEvent::registerEventType());
    return t;
  }
  std::function<void()> fn_;
  bool queued_ = false;
  // The relay was made for this one call and goes with it.
  bool ownRelay_ = false;
  QPointer<QObject> context_;
};

// The holds of this thread and what waits behind them.
thread_local int t_holds = 0;
thread_local std::vector<std::function<void()>> t_held;

// Runs the calls queued to its thread, or keeps them while a hold lives.
class CallRelay : public QObject {
 public:
  bool event(QEvent* e) override {
    HandOverAcquire(e);
    if (e->type() != CallEvent::type()) return QObject::event(e);
    auto* call = static_cast<CallEvent*>(e);
    if (!call->fn_) return true;
    if (call->queued_) {
      if (call->ownRelay_) deleteLater();
      if (call->context_) call->fn_();
      return true;
    }
    if (t_holds > 0) {
      t_held.push_back(std::move(call->fn_));
      return true;
    }
    call->fn_();
    return true;
  }
};

// The relay of the calling thread; it lives as long as the process (a
// call may still be queued to it when the thread's work ends).
CallRelay* threadRelay() {
  thread_local CallRelay* relay = new CallRelay;
  return relay;
}

// The relay of the application's thread.
CallRelay* applicationRelay() {
  static std::mutex m;
  static CallRelay* relay = nullptr;
  std::lock_guard<std::mutex> lock(m);
  if (!relay) {
    relay = new CallRelay;
    relay->moveToThread(QCoreApplication::instance()->thread());
  }
  return relay;
}

LRESULT guardedWindowProc(MessageTarget* target, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    return target->WindowProc(message, wParam, lParam);
  } catch (...) {
    ReportDispatchException(std::current_exception(), message);
    return 0;
  }
}

// Lives on the target's thread and hands queued messages to it. The target is
// looked up again at delivery, so a message to a handle that died after the
// post is dropped.
class Receiver : public QObject {
 public:
  explicit Receiver(HWND hwnd) : hwnd_(hwnd) {}
  bool event(QEvent* e) override;
  void deliver(UINT message, WPARAM wParam, LPARAM lParam);
  // Nesting depth of deliveries running in this receiver (owner thread only).
  int depth = 0;

 private:
  HWND hwnd_;
};

struct Entry {
  MessageTarget* target = nullptr;
  Receiver* receiver = nullptr;
  QThread* thread = nullptr;
};

// A thread that does nothing but exist: its id, taken from the same id space
// as process ids and unique on the machine while it lives, names one more
// block of handle numbers once the process's own block is full.
int parkedThreadId() {
  struct Start {
    std::mutex m;
    std::condition_variable cv;
    int tid = 0;
  };
  auto* start = new Start;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 64 * 1024);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_t thread;
  const int rc = pthread_create(
      &thread, &attr,
      [](void* arg) -> void* {
        auto* s = static_cast<Start*>(arg);
        {
          // Told under the lock: the waiter cannot see the id, return and
          // delete `start` while this thread is still in notify_all.
          std::lock_guard<std::mutex> lock(s->m);
          s->tid = static_cast<int>(::syscall(SYS_gettid));
          s->cv.notify_all();
        }
        for (;;) ::pause();
        return nullptr;
      },
      start);
  pthread_attr_destroy(&attr);
  if (rc != 0) return 0;  // start is leaked with nothing else; rare and tiny
  std::unique_lock<std::mutex> lock(start->m);
  start->cv.wait(lock, [&] { return start->tid != 0; });
  const int tid = start->tid;
  lock.unlock();
  // The parked thread never touches start again.
  delete start;
  return tid;
}

class HandleTable {
 public:
  static HandleTable& instance() {
    // Never destroyed: messages may still be posted while statics go away.
    static HandleTable* table = new HandleTable;
    return *table;
  }

  HWND add(MessageTarget* target, QObject* self) {
    std::lock_guard<std::mutex> lock(m_);
    const HWND hwnd = allocate();
    if (!hwnd) return 0;
    auto* receiver = new Receiver(hwnd);
    if (self->thread() != receiver->thread()) receiver->moveToThread(self->thread());
    entries_[hwnd] = Entry{target, receiver, self->thread()};
    return hwnd;
  }

  void remove(HWND hwnd) {
    Receiver* receiver = nullptr;
    {
      std::lock_guard<std::mutex> lock(m_);
      auto it = entries_.find(hwnd);
      if (it == entries_.end()) return;
      receiver = it->second.receiver;
      entries_.erase(it);
    }
    // Messages still queued for the receiver die with it. A window that goes
    // away inside its own WindowProc leaves the receiver to the event loop.
    if (receiver->thread() == QThread::currentThread() && receiver->depth == 0)
      delete receiver;
    else
      receiver->deleteLater();
  }

  bool post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    std::lock_guard<std::mutex> lock(m_);
    auto it = entries_.find(hwnd);
    if (it == entries_.end()) return false;
    postHandedOver(it->second.receiver, new MessageEvent(message, wParam, lParam));
    return true;
  }

  // The target if hwnd is registered with this receiver (or any, when
  // receiver is null), and the thread it lives on.
  MessageTarget* find(HWND hwnd, const Receiver* receiver, QThread** thread = nullptr) {
    std::lock_guard<std::mutex> lock(m_);
    auto it = entries_.find(hwnd);
    if (it == entries_.end()) return nullptr;
    if (receiver && it->second.receiver != receiver) return nullptr;
    if (thread) *thread = it->second.thread;
    return it->second.target;
  }

  bool ownsNumber(HWND hwnd) {
    std::lock_guard<std::mutex> lock(m_);
    const unsigned block = hwnd >> ipc::kSlotBits;
    return std::find(blocks_.begin(), blocks_.end(), block) != blocks_.end();
  }

 private:
  HandleTable() { blocks_.push_back(static_cast<unsigned>(::getpid()) & ipc::kBlockMask); }

  // Round robin over every slot of every block, so that a freed number comes
  // back as late as possible (a stale message then rarely meets a new window).
  HWND allocate() {
    for (int pass = 0; pass < 2; ++pass) {
      const size_t total = blocks_.size() * ipc::kSlotsPerBlock;
      for (size_t i = 0; i < total; ++i) {
        const size_t slot = (cursor_ + i) % total;
        const HWND hwnd = (blocks_[slot / ipc::kSlotsPerBlock] << ipc::kSlotBits) |
                          static_cast<HWND>(slot % ipc::kSlotsPerBlock);
        if (hwnd != 0 && !entries_.count(hwnd)) {
          cursor_ = slot + 1;
          return hwnd;
        }
      }
      const int tid = parkedThreadId();
      if (tid <= 0) break;
      cursor_ = blocks_.size() * ipc::kSlotsPerBlock;
      blocks_.push_back(static_cast<unsigned>(tid) & ipc::kBlockMask);
    }
    IpcLog(QStringLiteral("MessageTarget"), QStringLiteral("RegisterHandle"),
           QStringLiteral("no handle number left"), QString(), IpcLogError);
    return 0;
  }

  std::mutex m_;
  std::unordered_map<HWND, Entry> entries_;
  std::vector<unsigned> blocks_;
  size_t cursor_ = 0;
};

bool Receiver::event(QEvent* e) {
  HandOverAcquire(e);
  if (e->type() != MessageEvent::type()) return QObject::event(e);
  auto* m = static_cast<MessageEvent*>(e);
  if (t_holds > 0) {
    // Delivered once the hold ends, to the target that then has the handle.
    t_held.push_back([self = QPointer<Receiver>(this), message = m->message_, wParam = m->wParam_,
                      lParam = m->lParam_] {
      if (self) self->deliver(message, wParam, lParam);
    });
    return true;
  }
  deliver(m->message_, m->wParam_, m->lParam_);
  return true;
}

void Receiver::deliver(UINT message, WPARAM wParam, LPARAM lParam) {
  if (MessageTarget* target = HandleTable::instance().find(hwnd_, this)) {
    ++depth;
    guardedWindowProc(target, message, wParam, lParam);
    --depth;
  }
}

}  // namespace

namespace ipc {
bool IsOwnHandleNumber(HWND hwnd) { return HandleTable::instance().ownsNumber(hwnd); }
bool IsLocalWindow(HWND hwnd) { return HandleTable::instance().find(hwnd, nullptr) != nullptr; }
bool PostLocal(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return HandleTable::instance().post(hwnd, message, wParam, lParam);
}
}  // namespace ipc

MessageTarget::~MessageTarget() { UnregisterHandle(); }

HWND MessageTarget::GetSafeHwnd() const { return hwnd_.load(); }

HWND MessageTarget::RegisterHandle(QObject* self) {
  if (const HWND hwnd = hwnd_.load(); hwnd || !self) return hwnd;
  const HWND hwnd = HandleTable::instance().add(this, self);
  hwnd_.store(hwnd);
  return hwnd;
}

void MessageTarget::UnregisterHandle() {
  const HWND hwnd = hwnd_.exchange(0);
  if (!hwnd) return;
  // Unpublish first: a message arriving from another process now finds no
  // socket instead of a window that is half gone.
  UnpublishHandle(hwnd);
  HandleTable::instance().remove(hwnd);
}

bool MessageTarget::Publish() { return Publish(QString()); }

bool MessageTarget::Publish(const QString& runtimeFolder) {
  const HWND hwnd = hwnd_.load();
  if (!hwnd) return false;
  return PublishHandle(hwnd, runtimeFolder);
}

bool MessageTarget::IsPublished() const {
  const HWND hwnd = hwnd_.load();
  return hwnd && IsHandlePublished(hwnd);
}

bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!hwnd) return false;
  if (HandleTable::instance().post(hwnd, message, wParam, lParam)) return true;
  // A number of this process that is not in the table is a window that is
  // gone; only numbers of other processes are looked for outside.
  if (ipc::IsOwnHandleNumber(hwnd)) return false;
  return PostToForeignHandle(hwnd, message, wParam, lParam);
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!hwnd) return 0;
  QThread* thread = nullptr;
  if (MessageTarget* target = HandleTable::instance().find(hwnd, nullptr, &thread)) {
    if (thread == QThread::currentThread())
      return guardedWindowProc(target, message, wParam, lParam);
  }
  // Never block on another thread or process: it becomes a post.
  PostMessage(hwnd, message, wParam, lParam);
  return 0;
}

void PostCall(std::function<void()> fn) {
  if (!fn) return;
  if (!QCoreApplication::instance()) {
    fn();
    return;
  }
  postHandedOver(applicationRelay(), new CallEvent(std::move(fn)));
}

void QueuedCall(QObject* context, std::function<void()> fn) {
  if (!fn || !context) return;
  QCoreApplication* app = QCoreApplication::instance();
  QThread* thread = context->thread();
  if (app && thread == app->thread()) {
    postHandedOver(applicationRelay(), new CallEvent(std::move(fn), context, false));
    return;
  }
  // Another thread keeps no relay of its own (it may end at any time): the
  // call takes one along, made here and moved to that thread.
  auto* relay = new CallRelay;
  if (thread != relay->thread()) relay->moveToThread(thread);
  postHandedOver(relay, new CallEvent(std::move(fn), context, true));
}

MessageHold::MessageHold() { ++t_holds; }

MessageHold::~MessageHold() {
  if (--t_holds > 0 || t_held.empty()) return;
  std::vector<std::function<void()>> held;
  held.swap(t_held);
  for (auto& fn : held) postHandedOver(threadRelay(), new CallEvent(std::move(fn)), Qt::HighEventPriority);
}

bool MessagesHeld() { return t_holds > 0; }

bool IsWindow(HWND hwnd) {
  if (!hwnd) return false;
  if (ipc::IsLocalWindow(hwnd)) return true;
  if (ipc::IsOwnHandleNumber(hwnd)) return false;
  return ProbeForeignHandle(hwnd);
}

bool IsWindowGone(HWND hwnd) {
  if (!hwnd) return true;
  if (ipc::IsLocalWindow(hwnd)) return false;
  if (ipc::IsOwnHandleNumber(hwnd)) return true;
  return QueryForeignHandle(hwnd) == ForeignHandle::Gone;
}

MessageTarget* FromHandle(HWND hwnd) {
  return hwnd ? HandleTable::instance().find(hwnd, nullptr) : nullptr;
}

}  // namespace fw
