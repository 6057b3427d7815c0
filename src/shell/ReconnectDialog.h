#pragma once

#include <functional>
#include <memory>

#include "framework/WinTypes.h"

namespace fw {
class Wnd;
}

// The dialog the main window shows while the measurement thread reconnects
// a lost instrument: it tells the operator that a reconnection runs (or,
// after a serious failure, that the program goes offline) and is closed by
// the operator's OK. The main window decides from its own state what
// follows the close (the dialog again, or the offline path), so the dialog
// only reports it.
//
// It runs on the user-interface thread without a modal loop of its own:
// Show puts it up and returns, and onClosed runs on the user-interface
// thread once the operator closed it.
class ReconnectDialog {
 public:
  virtual ~ReconnectDialog() = default;
  // Puts the dialog up (again, after a close) in its reconnecting form.
  virtual void Show(std::function<void()> onClosed) = 0;
  // The measurement thread's progress: WM_RECONNECT_PROGRESS_A (still
  // reconnecting) or WM_RECONNECT_PROGRESS_B (failed: going offline).
  virtual void Progress(fw::UINT message) = 0;
  // Takes the dialog down without running onClosed.
  virtual void Close() = 0;
  virtual bool IsShown() const = 0;
};

// Makes the reconnect dialog of the main window `owner`.
using ReconnectDialogFactory = std::function<std::unique_ptr<ReconnectDialog>(fw::Wnd* owner)>;
// Replaces the factory (the application binds its dialog window at start-up;
// tests bind theirs). Without one the program's dialog window is made.
void SetReconnectDialogFactory(ReconnectDialogFactory factory);
std::unique_ptr<ReconnectDialog> MakeReconnectDialog(fw::Wnd* owner);

// A reconnect dialog without a window: it counts what it was told, and
// PressOk closes it as the operator's OK does.
class HeadlessReconnectDialog : public ReconnectDialog {
 public:
  void Show(std::function<void()> onClosed) override;
  void Progress(fw::UINT message) override;
  void Close() override;
  bool IsShown() const override { return shown_; }
  // The operator's OK: closes the dialog and runs onClosed; false when it
  // was not shown.
  bool PressOk();

  int Shows() const { return shows_; }
  // The last progress message (0: none since the last Show).
  fw::UINT LastProgress() const { return lastProgress_; }

 private:
  std::function<void()> onClosed_;
  bool shown_ = false;
  int shows_ = 0;
  fw::UINT lastProgress_ = 0;
};
