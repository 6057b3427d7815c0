/*
 * Holds the one runner slot, empty until set and constructed on first use.
 */
#include "panels/motor/MtrDetailOwner.h"

#include <utility>

MtrDetailRunner& CurrentMtrDetailRunner() {
  static MtrDetailRunner runner;
  return runner;
}

void SetMtrDetailRunner(MtrDetailRunner runner) { CurrentMtrDetailRunner() = std::move(runner); }
