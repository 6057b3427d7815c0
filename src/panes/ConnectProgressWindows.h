#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "base/ConnectProgressSink.h"

namespace fw {
class ProgressCtrl;
}

// Connect progress shown as progress bars in a window: each change is posted
// to the user-interface thread, which creates, moves and removes the bars as
// children of the parent window given for the key. A parent that is gone by
// then gets no bar. Bars are only ever touched on the user-interface thread,
// also when this object goes away on another thread. The bars are plain
// progress bars unless the window that installs this gives a factory of its
// own bar class (called on the user-interface thread).
class ConnectProgressWindows : public ConnectProgressSink {
 public:
  using BarFactory = std::function<std::unique_ptr<fw::ProgressCtrl>()>;
  ConnectProgressWindows();
  explicit ConnectProgressWindows(BarFactory factory);
  ~ConnectProgressWindows() override;

  void ProgressCreated(int key, fw::HWND parent, const fw::RECT& rect, int controlId) override;
  void ProgressChanged(int key, const ConnectProgressState& state) override;
  void ProgressDestroyed(int key) override;
  // Kept for WaitText (nothing is posted: the caller holds the
  // communication lock).
  void ReplyWaiting(const QString& text) override;
  bool CancelRequested() const override { return cancel_.load(); }

  // What the connect waits for now (empty: nothing late); any thread.
  QString WaitText() const;
  // The operator's cancel of the connect that is running (any thread), and
  // the reset of the cancel and the wait text before the next connect.
  void RequestCancel() { cancel_.store(true); }
  void Reset();
  // Shows the text in place of every bar's caption (empty: the captions
  // again); user-interface thread only.
  void ShowWaitText(const QString& text);

  // The bar of a key, or null; user-interface thread only.
  fw::ProgressCtrl* Bar(int key) const;

  struct Bars {
    std::map<int, std::unique_ptr<fw::ProgressCtrl>> byKey;
    BarFactory factory;
    std::map<int, QString> captions;  // the last caption of each bar
    QString waitText;                 // shown in place of the captions
  };

 private:
  std::shared_ptr<Bars> bars_;
  std::atomic<bool> cancel_{false};
  mutable std::mutex waitMutex_;
  QString waitText_;  // guarded by waitMutex_
};
