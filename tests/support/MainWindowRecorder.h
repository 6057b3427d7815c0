#pragma once

// Stands in for the program's main window in tests: the messages posted to
// it (a communication failure, progress) are recorded.

#include <QCoreApplication>
#include <QObject>

#include <mutex>
#include <vector>

#include "base/AppState.h"
#include "framework/WindowHandles.h"

namespace testsupport {

struct Message {
  fw::UINT message;
  fw::WPARAM wParam;
  fw::LPARAM lParam;
};

// Stands in for the main window: registered as AppState's main window
// while it lives.
class MainWindowRecorder : public QObject, public fw::MessageTarget {
 public:
  MainWindowRecorder() { AppState::Get().MainWindow = RegisterHandle(this); }
  ~MainWindowRecorder() override {
    AppState::Get().MainWindow = 0;
    UnregisterHandle();
  }
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override {
    std::lock_guard lock(mutex_);
    messages_.push_back({message, wParam, lParam});
    return 0;
  }
  // Delivers what was posted so far: the primitives post before they
  // return, so every message is in this thread's queue by now.
  std::vector<Message> Drain() {
    QCoreApplication::sendPostedEvents();
    std::lock_guard lock(mutex_);
    return messages_;
  }
  void Clear() {
    Drain();
    std::lock_guard lock(mutex_);
    messages_.clear();
  }

 private:
  std::mutex mutex_;
  std::vector<Message> messages_;
};

}  // namespace testsupport
