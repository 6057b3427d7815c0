#pragma once

#include <functional>
#include <memory>

class ConnectWorkScope;

// A work of rule 3 (docs/threads-and-ipc.md, "Data that several threads
// touch") that the window's thread starts for a worker: a connect or
// disconnect, and any other worker that writes the registered models'
// settings while the window runs on (a settings file's load, an
// instrument's initialize, a batch copy).
//
// Begin counts the work on the calling thread before the worker runs, so
// that this thread never reads a model the worker may be writing. The work
// has two holds: the starter's and the worker's (ForWorker). The worker's
// ends when its body returns, before `then` (its post of the end) runs;
// the starter's ends with End, which the window's thread calls when it
// takes that end. The work ends with the later of the two, so that on the
// normal road it ends on the window's thread between two of its events:
// none of its walks over the registry sees part of the models hidden and
// part shown. A starter that goes first (its window closed under a worker
// that does not end) leaves the work to the worker, whose models the
// window still must not read.
class HandedConnectWork {
 public:
  HandedConnectWork() = default;
  ~HandedConnectWork();
  HandedConnectWork(const HandedConnectWork&) = delete;
  HandedConnectWork& operator=(const HandedConnectWork&) = delete;

  // Counts a work (ending the one counted before, if any).
  void Begin();
  // The worker's function: `body` runs as a work the worker carries out
  // (it sees the models), then the worker's hold ends, then `then` runs. A
  // function that never runs lets its hold go when it is destroyed.
  std::function<void()> ForWorker(std::function<void()> body, std::function<void()> then = {}) const;
  // Lets the starter's hold go; nothing when none is held.
  void End();
  // True while the starter holds the work.
  bool Held() const { return static_cast<bool>(counted_); }

 private:
  std::shared_ptr<ConnectWorkScope> counted_;
};
