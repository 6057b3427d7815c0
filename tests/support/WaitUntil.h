#pragma once

// A bounded wait on a condition, for any thread of a test: never a fixed
// sleep. (Threads with windows or posted messages to serve use
// uitest::pumpUntil, which serves events while it waits.)

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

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

// The threads of this process now, by their ids in the kernel.
inline std::set<pid_t> Threads() {
  std::set<pid_t> ids;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error))
    ids.insert(static_cast<pid_t>(std::stoi(entry.path().filename().string())));
  return ids;
}

// How often the threads went to sleep in the kernel and were woken
// (voluntary context switches): what an idle thread should not do.
inline long long Wakeups(const std::set<pid_t>& threads) {
  long long sum = 0;
  for (pid_t tid : threads) {
    std::ifstream status("/proc/self/task/" + std::to_string(tid) + "/status");
    const std::string key = "voluntary_ctxt_switches:";
    for (std::string line; std::getline(status, line);)
      if (line.compare(0, key.size(), key) == 0) sum += std::stoll(line.substr(key.size()));
  }
  return sum;
}

// The threads that started(): the threads it added to this process, once
// each of them sleeps in the kernel (empty when none came within 10 s).
template <class Fn>
std::set<pid_t> StartedAsleep(Fn started) {
  const std::set<pid_t> before = Threads();
  started();
  std::set<pid_t> added;
  const bool asleep = Until([&] {
    added.clear();
    for (pid_t tid : Threads())
      if (!before.contains(tid)) added.insert(tid);
    if (added.empty()) return false;
    for (pid_t tid : added)
      if (!Asleep(tid)) return false;
    return true;
  });
  return asleep ? added : std::set<pid_t>{};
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
