#pragma once

// The main window's reconnect dialog for tests: the window makes (and
// deletes) its own dialog object, which forwards to a headless dialog the
// test keeps, so the test can watch it and press OK after the window let
// its dialog go.
//
//   auto dialog = std::make_shared<HeadlessReconnectDialog>();
//   SetReconnectDialogFactory(SharedReconnectDialog::Factory(dialog));

#include <memory>
#include <utility>

#include "shell/ReconnectDialog.h"

class SharedReconnectDialog : public ReconnectDialog {
 public:
  explicit SharedReconnectDialog(std::shared_ptr<HeadlessReconnectDialog> d) : d_(std::move(d)) {}
  void Show(std::function<void()> onClosed) override { d_->Show(std::move(onClosed)); }
  void Progress(fw::UINT message) override { d_->Progress(message); }
  void Close() override { d_->Close(); }
  bool IsShown() const override { return d_->IsShown(); }

  static ReconnectDialogFactory Factory(std::shared_ptr<HeadlessReconnectDialog> d) {
    return [d](fw::Wnd*) { return std::make_unique<SharedReconnectDialog>(d); };
  }

 private:
  std::shared_ptr<HeadlessReconnectDialog> d_;
};
