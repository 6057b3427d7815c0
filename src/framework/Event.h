#pragma once

#include "framework/WinTypes.h"

#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

// Events for waking threads: auto-reset (one waiter consumes a Set) and
// manual-reset (stays signalled until Reset), with timed waits, waiting for
// any of several events, and an in-process registry of named events.
namespace fw {

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;

class Event {
 public:
  // The default is what the program's events mostly are: auto-reset, not
  // signalled.
  explicit Event(bool manualReset = false, bool initialState = false);
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  ~Event();

  void Set();
  void Reset();
  bool IsManualReset() const { return manual_; }
  // Whether signalled now, without consuming it.
  bool IsSet() const;

  // Waits until signalled (true) or ms elapsed (false). An auto-reset event
  // is consumed by the wait that sees it. INFINITE waits without bound.
  bool Wait(DWORD ms);

 private:
  friend int WaitForAny(const std::vector<Event*>& events, DWORD ms);
  struct MultiWaiter;
  bool tryConsumeLocked();

  const bool manual_;
  bool signalled_;
  mutable std::mutex m_;
  std::condition_variable cv_;
  std::vector<MultiWaiter*> multi_;
};

// Waits until one of the events is signalled; returns its index (consuming it
// when auto-reset; the lowest index wins when several are set) or -1 on
// time-out.
int WaitForAny(const std::vector<Event*>& events, DWORD ms);

// Win32-style wrappers for code that reads that way.
DWORD WaitForSingleObject(Event& event, DWORD ms);

// Creates the named event or opens the existing one of that name (a name is
// case-sensitive; manualReset and initialState count only on creation). The
// event lives while someone holds it. *existed tells which happened.
std::shared_ptr<Event> CreateNamedEvent(const QString& name, bool manualReset = false,
                                        bool initialState = false, bool* existed = nullptr);
// The existing named event, or null.
std::shared_ptr<Event> OpenNamedEvent(const QString& name);

}  // namespace fw
