#pragma once

#include <chrono>

namespace brimlink {

using Clock = std::chrono::steady_clock;

// Milliseconds left until `deadline`, never negative: the wait that every
// bounded read, connect and probe hands to poll().
inline int RemainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace brimlink
