#pragma once

// Stand-ins for the measure views in the engine's tests: a window that
// records the messages posted to it and update threads that count their
// wake-ups (one of them may ignore its run flag until released).

#include <QCoreApplication>
#include <QObject>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "framework/Event.h"
#include "framework/WindowHandles.h"
#include "framework/WorkerThread.h"
#include "measurement/MeasureViewSlots.h"

class ViewRecorder : public QObject, public fw::MessageTarget {
 public:
  ViewRecorder() { RegisterHandle(this); }
  ~ViewRecorder() override { UnregisterHandle(); }
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM, fw::LPARAM lParam) override {
    std::lock_guard lock(mutex_);
    received_.push_back({message, lParam});
    return 1;
  }
  // The (message, lParam) pairs delivered so far (posted ones are delivered
  // here, on the test's thread).
  std::vector<std::pair<fw::UINT, fw::LPARAM>> Received() {
    QCoreApplication::sendPostedEvents();
    std::lock_guard lock(mutex_);
    return received_;
  }
  void Clear() {
    Received();
    std::lock_guard lock(mutex_);
    received_.clear();
  }

 private:
  std::mutex mutex_;
  std::vector<std::pair<fw::UINT, fw::LPARAM>> received_;
};

// An update thread as the views run one: it waits on its event while its
// run flag is set and counts the wake-ups. A stubborn one keeps running
// after its flag is cleared until `release` is set.
struct StubUpdateThread {
  std::shared_ptr<fw::Event> event = std::make_shared<fw::Event>();
  std::shared_ptr<std::atomic<bool>> run = std::make_shared<std::atomic<bool>>(true);
  std::shared_ptr<std::atomic<int>> wakes = std::make_shared<std::atomic<int>>(0);
  std::shared_ptr<std::atomic<bool>> release = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<fw::WorkerThread> thread = std::make_shared<fw::WorkerThread>();

  explicit StubUpdateThread(bool stubborn = false) {
    thread->Start([ev = event, run = run, wakes = wakes, release = release, stubborn](fw::WorkerControl&) {
      while (*run || (stubborn && !*release)) {
        if (ev->Wait(1000)) ++*wakes;
      }
    });
  }
  MeasureViewThread Entry(const QString& name, bool wake = true) const {
    return MeasureViewThread{name, event, run, thread, wake};
  }
};
