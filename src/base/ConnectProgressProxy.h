#pragma once

#include <QString>

#include <memory>
#include <mutex>

#include "base/ConnectProgressSink.h"
#include "framework/WinTypes.h"

// The progress bar of the instrument being connected, as the connecting
// thread and the model drivers see it: it keeps the bar's state and hands
// every change to the sink, which shows it on the user-interface thread. The
// bar's arithmetic is that of a progress control (StepIt past the upper end
// starts again from the lower end). Safe from any thread; a null sink shows
// nothing.
class ConnectProgressProxy {
 public:
  ConnectProgressProxy(std::shared_ptr<ConnectProgressSink> sink, int key, fw::HWND parent, const fw::RECT& rect,
                       int controlId);
  // Removes the bar.
  ~ConnectProgressProxy();
  ConnectProgressProxy(const ConnectProgressProxy&) = delete;
  ConnectProgressProxy& operator=(const ConnectProgressProxy&) = delete;

  void SetRange32(int lower, int upper);
  int SetPos(int pos);    // returns the previous position
  int SetStep(int step);  // returns the previous step
  int StepIt();           // returns the previous position
  // Shows the text and steps once.
  int StepWithText(const QString& text);

  int GetPos() const;
  QString GetText() const;
  ConnectProgressState State() const;
  int Key() const { return key_; }

 private:
  void publish(const ConnectProgressState& state);

  const std::shared_ptr<ConnectProgressSink> sink_;
  const int key_;
  mutable std::mutex mutex_;
  ConnectProgressState state_;  // guarded by mutex_
};
