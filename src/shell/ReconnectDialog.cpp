#include "shell/ReconnectDialog.h"

#include <mutex>
#include <utility>

#include "shell/CReconnectMeasureDlgEx.h"

namespace {

std::mutex& FactoryLock() {
  static std::mutex lock;
  return lock;
}

ReconnectDialogFactory& Factory() {
  static ReconnectDialogFactory factory;
  return factory;
}

}  // namespace

void SetReconnectDialogFactory(ReconnectDialogFactory factory) {
  std::lock_guard lock(FactoryLock());
  Factory() = std::move(factory);
}

namespace {

// The program's dialog window behind the frame's interface: OK and Esc
// both end it.
class WindowReconnectDialog : public ReconnectDialog {
 public:
  explicit WindowReconnectDialog(fw::Wnd* owner) : dialog_(owner) {}
  void Show(std::function<void()> onClosed) override {
    onClosed_ = std::move(onClosed);
    dialog_.OnClosed = [this](int) {
      // A copy: the call may show the dialog again, which sets a new one.
      if (std::function<void()> closed = onClosed_) closed();
    };
    dialog_.Open();
  }
  void Progress(fw::UINT message) override {
    if (dialog_.IsOpen()) dialog_.SendMessage(message, 0, 0);
  }
  void Close() override { dialog_.Close(); }
  bool IsShown() const override { return dialog_.IsOpen(); }

 private:
  CReconnectMeasureDlgEx dialog_;
  std::function<void()> onClosed_;
};

}  // namespace

std::unique_ptr<ReconnectDialog> MakeReconnectDialog(fw::Wnd* owner) {
  ReconnectDialogFactory factory;
  {
    std::lock_guard lock(FactoryLock());
    factory = Factory();
  }
  std::unique_ptr<ReconnectDialog> dialog = factory ? factory(owner) : nullptr;
  if (!dialog) dialog = std::make_unique<WindowReconnectDialog>(owner);
  return dialog;
}

void HeadlessReconnectDialog::Show(std::function<void()> onClosed) {
  onClosed_ = std::move(onClosed);
  shown_ = true;
  ++shows_;
  lastProgress_ = 0;
}

void HeadlessReconnectDialog::Progress(fw::UINT message) { lastProgress_ = message; }

void HeadlessReconnectDialog::Close() {
  shown_ = false;
  onClosed_ = nullptr;
}

bool HeadlessReconnectDialog::PressOk() {
  if (!shown_) return false;
  shown_ = false;
  // The callback may show this dialog again: take it out first.
  std::function<void()> closed = std::move(onClosed_);
  onClosed_ = nullptr;
  if (closed) closed();
  return true;
}
