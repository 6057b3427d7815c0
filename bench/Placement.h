#pragma once

// Where the two ends of a benchmark run: the benchmark's own process (the
// program's side) and the process it talks to (QXSim, a minimal server, the
// ping-pong child).
//
// Left to the scheduler, a loopback round trip lands either within one core
// (a switch of a few microseconds) or across two (a wake-up of the other
// core, ten times as long), and may flip between the two from one minute to
// the next. A ratio against a floor then says more about the placement than
// about the code. So every figure that is set against a reference is
// measured twice, with both ends pinned to one processor and with each end
// on a processor of its own, and its reference is measured in the same
// placement in the same run.
//
// The processors used are the last two this program may run on, or the
// two given in $PE_BENCH_CPUS ("a,b").

#include <dirent.h>
#include <sched.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace bench {

struct Placement {
  const char* name;  // "one core" or "two cores"
  int ownCpu;        // the benchmark's process
  int peerCpu;       // the process it talks to
};

// The processors this process may run on, ascending.
inline std::vector<int> PlacementCpus() {
  std::vector<int> cpus;
  if (const char* env = std::getenv("PE_BENCH_CPUS"); env && *env) {
    int a = -1, b = -1;
    if (std::sscanf(env, "%d,%d", &a, &b) == 2 && a >= 0 && b >= 0) return {a, b};
  }
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return cpus;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &set)) cpus.push_back(c);
  return cpus;
}

// One core, and two cores where this process may use two.
inline std::vector<Placement> Placements() {
  const std::vector<int> cpus = PlacementCpus();
  if (cpus.empty()) return {};
  const int last = cpus.back();
  std::vector<Placement> out{{"one core", last, last}};
  if (cpus.size() >= 2) out.push_back({"two cores", cpus[cpus.size() - 2], last});
  return out;
}

// Sets the processors of every thread of process `pid` (0: this process).
// Threads the process starts later inherit them from their creator.
inline bool SetProcessCpus(pid_t pid, const cpu_set_t& set) {
  const std::string dir = "/proc/" + (pid > 0 ? std::to_string(pid) : std::string("self")) + "/task";
  DIR* d = ::opendir(dir.c_str());
  if (!d) return false;
  bool all = true;
  while (dirent* e = ::readdir(d)) {
    if (e->d_name[0] == '.') continue;
    const pid_t tid = pid_t(std::atoi(e->d_name));
    if (tid > 0 && ::sched_setaffinity(tid, sizeof set, &set) != 0) all = false;
  }
  ::closedir(d);
  return all;
}

inline bool PinProcess(pid_t pid, int cpu) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  return SetProcessCpus(pid, set);
}

// Pins this process and `peer` as `p` places them for the life of the
// object, then gives both the processors this process had before.
class Placed {
 public:
  Placed(const Placement& p, pid_t peer) : peer_(peer) {
    CPU_ZERO(&before_);
    ::sched_getaffinity(0, sizeof before_, &before_);
    ok_ = PinProcess(0, p.ownCpu) && (peer <= 0 || PinProcess(peer, p.peerCpu));
  }
  ~Placed() {
    SetProcessCpus(0, before_);
    if (peer_ > 0) SetProcessCpus(peer_, before_);
  }
  Placed(const Placed&) = delete;
  Placed& operator=(const Placed&) = delete;
  bool ok() const { return ok_; }

 private:
  pid_t peer_;
  cpu_set_t before_;
  bool ok_ = false;
};

// The placement $PE_BENCH_PLACEMENT names ("one core" or "two cores") for a
// benchmark that runs as a whole in one placement; false when it is unset
// or names none this machine has (then it says so on stderr, and nothing
// is to be pinned).
inline bool PlacementFromEnvironment(Placement* out) {
  const char* name = std::getenv("PE_BENCH_PLACEMENT");
  if (!name || !*name) return false;
  for (const Placement& p : Placements())
    if (std::string(name) == p.name) {
      *out = p;
      return true;
    }
  std::fprintf(stderr, "no placement \"%s\" on this machine; nothing is pinned\n", name);
  return false;
}

// Runs `measure` once per placement with this process and `peer` pinned.
inline void ForEachPlacement(pid_t peer, const std::function<void(const Placement&)>& measure) {
  for (const Placement& p : Placements()) {
    Placed placed(p, peer);
    if (!placed.ok()) std::fprintf(stderr, "%s: could not pin both ends; figures are unpinned\n", p.name);
    measure(p);
  }
}

// The same where the other end is a thread of this process (a simulator
// served in process): this process's threads on p.ownCpu, thread
// `peerThread` on p.peerCpu.
inline void ForEachPlacementOfThread(pid_t peerThread, const std::function<void(const Placement&)>& measure) {
  for (const Placement& p : Placements()) {
    Placed placed(p, 0);
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(p.peerCpu, &set);
    if (!placed.ok() || peerThread <= 0 || ::sched_setaffinity(peerThread, sizeof set, &set) != 0)
      std::fprintf(stderr, "%s: could not pin both ends; figures are unpinned\n", p.name);
    measure(p);
  }
}

}  // namespace bench
