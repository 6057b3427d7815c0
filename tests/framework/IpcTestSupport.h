#pragma once

// Small helpers shared by the handle, message and process tests.
#include "framework/WindowHandles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QThread>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace ipctest {

struct Received {
  fw::UINT message;
  fw::WPARAM wParam;
  fw::LPARAM lParam;
  QThread* thread;
};

// A message target that records what it receives.
class RecordingTarget : public QObject, public fw::MessageTarget {
 public:
  explicit RecordingTarget(bool registerNow = true) {
    if (registerNow) RegisterHandle(this);
  }
  fw::HWND Register() { return RegisterHandle(this); }
  ~RecordingTarget() override { UnregisterHandle(); }

  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override {
    {
      std::lock_guard<std::mutex> lock(m);
      received.push_back({message, wParam, lParam, QThread::currentThread()});
    }
    count.fetch_add(1);
    // A copy: the handler may delete this target.
    if (auto handler = onMessage) return handler(message, wParam, lParam);
    return static_cast<fw::LRESULT>(message) + 1;
  }

  std::vector<Received> snapshot() {
    std::lock_guard<std::mutex> lock(m);
    return received;
  }

  std::function<fw::LRESULT(fw::UINT, fw::WPARAM, fw::LPARAM)> onMessage;
  std::atomic<int> count{0};
  std::mutex m;
  std::vector<Received> received;
};

// Runs the event loop of this thread until cond holds or ms pass.
inline bool pumpUntil(const std::function<bool()>& cond, int ms = 5000) {
  QElapsedTimer t;
  t.start();
  while (!cond()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return true;
}

// Lets every queued event of this thread run.
inline void drainEvents() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

inline QString peerProgram() {
  return QCoreApplication::applicationDirPath() + QStringLiteral("/pe_msgpeer");
}

}  // namespace ipctest
