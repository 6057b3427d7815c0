// Every test program that links the drivers' tables (the measurement, view,
// shell, panel and whole-window suites) runs with this check: the window's
// thread must never wait for CommLock to read settings while a measurement
// runs (docs/threads-and-ipc.md, rule 4). Such a read fails the running
// test, with the calls that led to it.
#include <gtest/gtest.h>

#include <execinfo.h>

#include <cstdlib>
#include <string>

#include "instrument/CommLock.h"

namespace {

std::string CallsHere() {
  void* frames[24];
  const int n = backtrace(frames, 24);
  std::string text;
  if (char** names = backtrace_symbols(frames, n)) {
    for (int i = 1; i < n; ++i) text += std::string("  ") + names[i] + "\n";
    std::free(names);
  }
  return text;
}

const bool installed = [] {
  SetWindowCommLockWaitReport([] {
    ADD_FAILURE() << "The window's thread waits for CommLock to read settings while a measurement runs; "
                     "it should take what the block hands over or read without waiting:\n"
                  << CallsHere();
  });
  return true;
}();

}  // namespace
