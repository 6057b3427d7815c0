#pragma once

// A bounded wait on a condition, for any thread of a test: never a fixed
// sleep. (Threads with windows or posted messages to serve use
// uitest::pumpUntil, which serves events while it waits.)

#include <QCoreApplication>

#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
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

// The calling thread's id in the kernel, for Asleep().
inline pid_t ThreadId() { return static_cast<pid_t>(::syscall(SYS_gettid)); }

// Whether thread tid of this process sleeps in the kernel now (blocked in a
// wait, a read or a poll): what a test waits for before it wakes the thread.
inline bool Asleep(pid_t tid) {
  std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const auto end = text.rfind(')');
  return end != std::string::npos && end + 2 < text.size() && text[end + 2] == 'S';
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
