#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "framework/WinTypes.h"

class ReplyWaitWatch;

// A modal wait dialog as the code below the windows sees it: its owner makes
// it with a text, starts a worker, runs it, and ends it on the user-interface
// thread when the worker's completion message arrives. The window side
// installs how one is made (SetWaitDialogFactory) at start-up.
class WaitDialog {
 public:
  virtual ~WaitDialog() = default;
  // Shows the dialog and serves events until it is ended; the result is the
  // one it was ended with. Ended before it runs, it returns at once.
  virtual int Run() = 0;
  // Ends the dialog with that result (user-interface thread); a second end
  // changes nothing.
  virtual void End(int result) = 0;
  virtual bool Ended() const = 0;
  // The watch the worker installs on its thread (ReplyWaitWatchScope), so
  // that a late reply is told to the operator, who may cancel the wait;
  // null where nobody watches.
  virtual ReplyWaitWatch* Watch() { return nullptr; }
};

// Makes a wait dialog with its text over the owner window (0: the main
// window).
using WaitDialogFactory = std::function<std::unique_ptr<WaitDialog>(const QString& text, fw::HWND owner)>;

// The window side's factory; empty: MakeWaitDialog gives a window-less one
// that only serves events until it is ended (nothing is shown).
void SetWaitDialogFactory(WaitDialogFactory factory);
// Never null.
std::unique_ptr<WaitDialog> MakeWaitDialog(const QString& text, fw::HWND owner = 0);
