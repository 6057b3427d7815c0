/*
 * Answers message boxes from any thread, with a real box only where a user can see one. MessageBox
 * builds a request and settles it at once in windowless mode without a hook; otherwise
 * answerOnUiThread asks the hook, takes the default when headless, or calls showReal. A worker
 * thread queues that step to the UI thread and waits on a PendingAnswer until the answer or the
 * shutdown flag arrives. Hook and default answers are recorded for TakeMessageBoxRecords.
 */
#include "framework/ui/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

#include "framework/IpcLog.h"
#include "framework/WindowHandles.h"
#include "framework/ui/Wnd.h"

namespace fw {
namespace {

std::atomic<bool> g_windowless{false};
std::atomic<bool> g_shutdown{false};

std::mutex g_boxMutex;  // guards everything below
MessageBoxHook g_boxHook;
QString g_caption = QStringLiteral("PelmoraEfree");
std::deque<MessageBoxRecord> g_boxRecords;

// Takes g_boxMutex itself, so it must not be called with that lock held. At 200 records, adding
// another drops the oldest.
void record(const MessageBoxRecord& r) {
  std::lock_guard<std::mutex> lock(g_boxMutex);
  g_boxRecords.push_back(r);
  while (g_boxRecords.size() > 200) g_boxRecords.pop_front();
}

// False when there is no application object, so such a caller takes the worker path in MessageBox.
bool onUiThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

// The buttons of a box type, in their order on the box.
std::vector<int> buttonsOf(UINT type) { return MessageBoxButtons(type); }

void logBox(const MessageBoxRequest& r, int answer, const QString& how) {
  IpcLog(QStringLiteral("MessageBox"), QStringLiteral("Show"), r.text,
         QString::asprintf("type 0x%X answered %d (", r.type, answer) + how + QLatin1Char(')'), IpcLogInformation);
}

int showReal(const MessageBoxRequest& r) {
  QWidget* parent = nullptr;
  // The parent is the owner's top-level window, or the main window's when the owner has no widget;
  // with neither the box has no parent.
  if (Wnd* owner = Wnd::FromHandle(r.owner); owner && owner->GetWidget()) parent = owner->GetWidget()->window();
  if (!parent) {
    if (Wnd* main = GetMainWnd(); main && main->GetWidget()) parent = main->GetWidget()->window();
  }
  QMessageBox box(parent);
  box.setWindowTitle(r.caption);
  box.setText(r.text);
  switch (r.type & MB_ICONMASK) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
  }
  if (r.type & (MB_TOPMOST | MB_SYSTEMMODAL)) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  struct Choice {
    int id;
    QMessageBox::StandardButton button;
  };
  static const Choice choices[] = {
      {IDOK, QMessageBox::Ok},       {IDCANCEL, QMessageBox::Cancel}, {IDABORT, QMessageBox::Abort},
      {IDRETRY, QMessageBox::Retry}, {IDIGNORE, QMessageBox::Ignore}, {IDYES, QMessageBox::Yes},
      {IDNO, QMessageBox::No},
  };
  const int def = DefaultMessageBoxAnswer(r.type);
  const int cancel = CancelMessageBoxAnswer(r.type);
  std::vector<std::pair<QAbstractButton*, int>> made;
  for (int id : buttonsOf(r.type)) {
    for (const Choice& c : choices) {
      // Buttons are added in the order of buttonsOf, whatever the order of the choices table.
      if (c.id != id) continue;
      QPushButton* b = box.addButton(c.button);
      made.emplace_back(b, id);
      if (id == def) box.setDefaultButton(b);
      if (id == cancel) box.setEscapeButton(b);
    }
  }
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  for (const auto& [button, id] : made)
    if (button == clicked) return id;
  // Reached when no button made here was clicked; the caller then gets the cancel answer.
  return cancel;
}

// Answers a box on the UI thread: hook, default (headless) or a real box.
int answerOnUiThread(const MessageBoxRequest& r) {
  MessageBoxHook hook;
  {
    std::lock_guard<std::mutex> lock(g_boxMutex);
    // Copied so that the hook runs without the lock. It may then open a box or change the hook
    // without a deadlock.
    hook = g_boxHook;
  }
  MessageBoxRecord rec;
  rec.request = r;
  rec.onUiThread = onUiThread();
  if (hook) {
    rec.answer = hook(r);
    rec.how = QStringLiteral("hook");
    record(rec);
    return rec.answer;
  }
  if (IsHeadless()) {
    rec.answer = DefaultMessageBoxAnswer(r.type);
    rec.how = QStringLiteral("default");
    logBox(r, rec.answer, rec.how);
    record(rec);
    return rec.answer;
  }
  return showReal(r);
}

// Shared by a waiting worker and the call queued for it. done and answer are read and written
// under m, and answer counts only once done is true.
struct PendingAnswer {
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  int answer = 0;
};

// Connects once per process, however many workers ask. The direct connection sets the flag while
// aboutToQuit is being emitted, without needing another turn of the event loop.
void ensureShutdownHook() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (QCoreApplication* app = QCoreApplication::instance())
      QObject::connect(
          app, &QCoreApplication::aboutToQuit, app, [] { ShutdownMessageBoxes(); }, Qt::DirectConnection);
  });
}

}  // namespace

void SetMessageBoxCaption(const QString& caption) {
  std::lock_guard<std::mutex> lock(g_boxMutex);
  g_caption = caption;
}

void SetWindowlessMode(bool windowless) { g_windowless.store(windowless); }
bool IsWindowlessMode() { return g_windowless.load(); }

bool IsHeadless() {
  if (g_windowless.load()) return true;
  // A plain QCoreApplication, or none at all, cannot show widgets, and platformName is asked only
  // once a QApplication is known to exist.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return true;
  const QString platform = QGuiApplication::platformName();
  return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

void SetMessageBoxHook(MessageBoxHook hook) {
  std::lock_guard<std::mutex> lock(g_boxMutex);
  g_boxHook = std::move(hook);
}

// Hands the records over and empties the store, so each record is returned once.
std::vector<MessageBoxRecord> TakeMessageBoxRecords() {
  std::lock_guard<std::mutex> lock(g_boxMutex);
  std::vector<MessageBoxRecord> out(g_boxRecords.begin(), g_boxRecords.end());
  g_boxRecords.clear();
  return out;
}

// Sets only a flag and wakes nobody; waiting workers notice it at their next check, within about
// 100 ms. It stays set until ResetMessageBoxShutdown, and until then workers get the cancel answer
// at once.
void ShutdownMessageBoxes() { g_shutdown.store(true); }
void ResetMessageBoxShutdown() { g_shutdown.store(false); }

int MessageBox(const QString& text, const QString& caption, UINT type, Wnd* owner) {
  return MessageBox(text, caption, type, owner ? owner->GetSafeHwnd() : 0);
}

int MessageBox(const QString& text, const QString& caption, UINT type, HWND owner) {
  MessageBoxRequest r;
  r.text = text;
  r.type = type;
  r.owner = owner;
  {
    std::lock_guard<std::mutex> lock(g_boxMutex);
    // The default caption is fixed at the time of the call, so a later SetMessageBoxCaption does
    // not change a request already queued.
    r.caption = caption.isEmpty() ? g_caption : caption;
  }
  // Windowless: never show, never wait.
  bool hooked = false;
  {
    std::lock_guard<std::mutex> lock(g_boxMutex);
    hooked = static_cast<bool>(g_boxHook);
  }
  // A hook takes precedence over windowless mode, so with one set the request goes on to the UI
  // thread.
  if (g_windowless.load() && !hooked) {
    const int answer = DefaultMessageBoxAnswer(type);
    logBox(r, answer, QStringLiteral("windowless"));
    MessageBoxRecord rec{r, answer, QStringLiteral("default"), onUiThread()};
    record(rec);
    return answer;
  }
  if (onUiThread()) return answerOnUiThread(r);

  // A worker: the box runs on the UI thread; wait for its answer.
  r.fromWorker = true;
  QCoreApplication* app = QCoreApplication::instance();
  // With no UI thread to ask, the cancel answer is given even when a hook is set.
  if (!app || g_shutdown.load()) {
    const int answer = CancelMessageBoxAnswer(type);
    logBox(r, answer, QStringLiteral("no UI"));
    return answer;
  }
  ensureShutdownHook();
  // Shared ownership, because the worker may give up at shutdown while the queued call still holds
  // the object and writes to it later.
  auto pending = std::make_shared<PendingAnswer>();
  QueuedCall(app, [pending, r] {
    // Starts as the cancel answer, so an exception from the hook or the box still yields a result.
    // If it escaped, done would stay false and the worker would wait until shutdown.
    int answer = CancelMessageBoxAnswer(r.type);
    try {
      answer = answerOnUiThread(r);
    } catch (...) {
      ReportDispatchException(std::current_exception(), 0);
    }
    {
      std::lock_guard<std::mutex> lock(pending->m);
      pending->done = true;
      pending->answer = answer;
    }
    pending->cv.notify_all();
  });
  std::unique_lock<std::mutex> lock(pending->m);
  while (!pending->done) {
    // The wait is cut into 100 ms slices because the shutdown flag does not signal cv. done is
    // tested again first, so an answer that has arrived wins over a shutdown.
    pending->cv.wait_for(lock, std::chrono::milliseconds(100));
    if (!pending->done && (g_shutdown.load() || !QCoreApplication::instance())) {
      const int answer = CancelMessageBoxAnswer(type);
      logBox(r, answer, QStringLiteral("shutdown"));
      return answer;
    }
  }
  return pending->answer;
}

}  // namespace fw
