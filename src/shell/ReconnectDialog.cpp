#include "shell/ReconnectDialog.h"

#include <mutex>
#include <utility>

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

std::unique_ptr<ReconnectDialog> MakeReconnectDialog(fw::Wnd* owner) {
  ReconnectDialogFactory factory;
  {
    std::lock_guard lock(FactoryLock());
    factory = Factory();
  }
  std::unique_ptr<ReconnectDialog> dialog = factory ? factory(owner) : nullptr;
  if (!dialog) dialog = std::make_unique<HeadlessReconnectDialog>();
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
