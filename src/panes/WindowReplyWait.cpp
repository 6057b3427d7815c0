#include "panes/WindowReplyWait.h"

#include <QApplication>
#include <QCoreApplication>
#include <QThread>

#include "base/LangText.h"
#include "base/TextFill.h"
#include "framework/WindowHandles.h"
#include "panes/CDlgWait.h"

WindowReplyWait::WindowReplyWait() {
  release_.setSingleShot(true);
  QObject::connect(&release_, &QTimer::timeout, [this] {
    if (!cancelled_) return;
    // Inside a loop the cancelled work opened (a message box of its end) it
    // is still running: look again later.
    if (dialog_ || QThread::currentThread()->loopLevel() > cancelLevel_) {
      release_.start(kSliceMs);
      return;
    }
    cancelled_ = false;
  });
}

WindowReplyWait::~WindowReplyWait() { close(); }

void WindowReplyWait::ReplyLate(int attempt, int limit) {
  if (serving_) return;  // a wait of work that ran while the dialog was served: it waits plainly
  if (!dialog_) {
    auto dialog = std::make_unique<CDlgWait>(
        FillTextArguments(GetLangText(17, 900), {QString::number(attempt), QString::number(limit)}), nullptr);
    if (!dialog->Open()) return;
    dialog_ = std::move(dialog);
    hold_ = std::make_unique<fw::MessageHold>();
  }
  dialog_->Notice().ReplyLate(attempt, limit);
  dialog_->ServeNotice();
}

void WindowReplyWait::ReplyWaitEnded() {
  if (!serving_) close();
}

bool WindowReplyWait::Cancelled() const { return cancelled_ || (dialog_ && dialog_->Notice().Cancelled()); }

void WindowReplyWait::Waiting() {
  if (!dialog_ || serving_) return;
  serving_ = true;
  QCoreApplication::processEvents(QEventLoop::AllEvents, kSliceMs / 2);
  if (dialog_) {
    dialog_->ServeNotice();
    if (OnServe) OnServe(*dialog_);
  }
  serving_ = false;
}

void WindowReplyWait::close() {
  if (!dialog_) return;
  if (dialog_->Notice().Cancelled() && !cancelled_) {
    cancelled_ = true;
    cancelLevel_ = QThread::currentThread()->loopLevel();
    release_.start(0);
    NotifyWindowCancel();
  }
  dialog_->Close();
  dialog_.reset();
  // What the program posted meanwhile runs once the waiting work is done.
  hold_.reset();
}

namespace {

WindowReplyWait* g_windowWait = nullptr;
std::unique_ptr<ReplyWaitWatchScope> g_windowWaitScope;

}  // namespace

void InstallWindowReplyWait(bool on) {
  g_windowWaitScope.reset();
  delete g_windowWait;
  g_windowWait = nullptr;
  // Without widgets there is no window to tell the operator in.
  if (!on || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  g_windowWait = new WindowReplyWait;
  g_windowWaitScope = std::make_unique<ReplyWaitWatchScope>(g_windowWait);
}

WindowReplyWait* InstalledWindowReplyWait() { return g_windowWait; }
