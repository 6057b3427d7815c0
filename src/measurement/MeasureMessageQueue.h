#pragma once

#include <deque>

#include "framework/Event.h"
#include "framework/WinTypes.h"

// One report of the measurement thread (or of the main window) for the data
// thread: the window message it stands for and its two parameters.
class CMeasureMessage {
 public:
  CMeasureMessage() = default;
  CMeasureMessage(int c, fw::WPARAM w, fw::LPARAM l) : code(c), wParam(w), lParam(l) {}
  virtual ~CMeasureMessage() = default;
  CMeasureMessage(const CMeasureMessage&) = default;
  CMeasureMessage& operator=(const CMeasureMessage&) = default;

  int code = 0;
  fw::WPARAM wParam = 0;
  fw::LPARAM lParam = 0;
};

// MeasureMessageQueue: the one process-wide first-in first-out queue of
// reports, unbounded, guarded by its own lock (LockTable element 10), which
// each of these takes for the moment it needs and never together with
// another lock.
// Queues the report and signals the data thread's wake-up event (the
// measurement thread pushes its report right after storing the snapshot it
// announces).
void PushMeasureMessage(const CMeasureMessage& message);
// The auto-reset event a push signals: the data thread waits on it.
fw::Event& MeasureMessageArrived();
// Moves every queued message out, oldest first.
std::deque<CMeasureMessage> TakeMeasureMessages();
void ClearMeasureMessages();
bool IsMeasureMessageQueueEmpty();
