/*
 * Makes wait dialogs through an installed factory, or else a fallback that shows nothing and
 * serves events until its owner calls End.
 */
#include "base/WaitDialog.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <mutex>

namespace {

// Built at first use, so a factory can be installed even while other files' statics are being
// initialised.
std::mutex& factoryLock() {
  static std::mutex lock;
  return lock;
}

WaitDialogFactory& factory() {
  static WaitDialogFactory f;
  return f;
}

// Nothing to show: the owner's work still goes on while events are served.
class WindowlessWait : public WaitDialog {
 public:
  // End must come from an event served in this loop: ended_ is a plain bool, not meant to be set
  // from another thread.
  int Run() override {
    // Without an event loop nothing could ever end it.
    if (!QCoreApplication::instance()) return ended_ ? result_ : -1;
    while (!ended_) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return result_;
  }
  void End(int result) override {
    // The first result wins.
    if (ended_) return;
    ended_ = true;
    result_ = result;
  }
  bool Ended() const override { return ended_; }

 private:
  bool ended_ = false;
  int result_ = 0;
};

}  // namespace

void SetWaitDialogFactory(WaitDialogFactory f) {
  std::lock_guard guard(factoryLock());
  factory() = std::move(f);
}

std::unique_ptr<WaitDialog> MakeWaitDialog(const QString& text, fw::HWND owner) {
  WaitDialogFactory f;
  {
    // Copied so that the factory runs without the lock held; a factory that returns null also
    // leads to the fallback.
    std::lock_guard guard(factoryLock());
    f = factory();
  }
  std::unique_ptr<WaitDialog> dialog = f ? f(text, owner) : nullptr;
  return dialog ? std::move(dialog) : std::make_unique<WindowlessWait>();
}
