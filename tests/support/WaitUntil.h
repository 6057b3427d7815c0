#pragma once

// A bounded wait on a condition, for any thread of a test: never a fixed
// sleep. (Threads with windows or posted messages to serve use
// uitest::pumpUntil, which serves events while it waits.)

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace testwait {

// Looks at done() every millisecond until it holds or `bound` has passed;
// returns done().
inline bool Until(const std::function<bool()>& done, std::chrono::milliseconds bound = std::chrono::seconds(10)) {
  const auto end = std::chrono::steady_clock::now() + bound;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return done();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Runs fn on a worker, as the program's panes run instrument work, while
// this thread serves posted events until the worker is done; returns fn's
// result.
template <class Fn>
auto OnWorker(Fn fn) {
  std::atomic<bool> done{false};
  decltype(fn()) result{};
  std::thread worker([&] {
    result = fn();
    done = true;
  });
  while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  worker.join();
  return result;
}

}  // namespace testwait
