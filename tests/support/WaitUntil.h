#pragma once

// A bounded wait on a condition, for any thread of a test: never a fixed
// sleep. (Threads with windows or posted messages to serve use
// uitest::pumpUntil, which serves events while it waits.)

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

}  // namespace testwait
