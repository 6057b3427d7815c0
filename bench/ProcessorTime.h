#pragma once

// Processor time, the figure an in-process benchmark is judged in: on a busy
// machine a pass's wall time also holds the time its threads waited for a
// processor, which says how busy the machine was, not what the pass costs.
// A pass and its reference are each timed on the same clock, so their ratio
// stays what the code makes it however many other programs run.

#include <dirent.h>
#include <sys/types.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace bench {

inline double ClockNs(clockid_t clock) {
  timespec ts{};
  ::clock_gettime(clock, &ts);
  return double(ts.tv_sec) * 1e9 + double(ts.tv_nsec);
}

// The calling thread's processor time so far, in nanoseconds.
inline double ThreadProcessorNs() { return ClockNs(CLOCK_THREAD_CPUTIME_ID); }

// This process's processor time so far (every thread, ended ones included),
// in nanoseconds.
inline double OwnProcessorNs() { return ClockNs(CLOCK_PROCESS_CPUTIME_ID); }

// Processor time so far of every running thread of process `pid`, in
// nanoseconds (0 when it cannot be read).
inline double ProcessProcessorNs(pid_t pid) {
  if (pid <= 0) return 0;
  const std::string dir = "/proc/" + std::to_string(pid) + "/task";
  DIR* d = ::opendir(dir.c_str());
  if (!d) return 0;
  double ns = 0;
  while (dirent* e = ::readdir(d)) {
    if (e->d_name[0] == '.') continue;
    if (FILE* f = std::fopen((dir + "/" + e->d_name + "/schedstat").c_str(), "r")) {
      unsigned long long run = 0;
      if (std::fscanf(f, "%llu", &run) == 1) ns += double(run);
      std::fclose(f);
    }
  }
  ::closedir(d);
  return ns;
}

// What one timed stretch took: its processor time (this process's, plus
// that of process `peer` when the stretch had it work too) and its wall
// time, both in nanoseconds.
struct Spent {
  double processorNs = 0;
  double wallNs = 0;
};

class SpentTimer {
 public:
  explicit SpentTimer(pid_t peer = 0) : peer_(peer) { restart(); }
  void restart() {
    wall_ = std::chrono::steady_clock::now();
    processor_ = Processor();
  }
  Spent elapsed() const {
    return {Processor() - processor_,
            double(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - wall_).count())};
  }

 private:
  double Processor() const { return OwnProcessorNs() + ProcessProcessorNs(peer_); }
  pid_t peer_;
  std::chrono::steady_clock::time_point wall_;
  double processor_ = 0;
};

}  // namespace bench
