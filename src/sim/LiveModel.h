#pragma once

#include <atomic>

namespace sim {

// Counts the instruments' models alive. A model goes with its instrument;
// one that outlives it is held by a reference cycle (a handler or a hook the
// model itself keeps that holds the model), which the tests look for.
class LiveModel {
 public:
  LiveModel() { ++count(); }
  ~LiveModel() { --count(); }
  LiveModel(const LiveModel&) : LiveModel() {}
  LiveModel& operator=(const LiveModel&) { return *this; }
  static int Count() { return count().load(); }

 private:
  static std::atomic<int>& count() {
    static std::atomic<int> n{0};
    return n;
  }
};

}  // namespace sim
