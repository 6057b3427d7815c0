/*
 * Passes reports between threads through one locked queue and one event: a push appends and then
 * signals, and the consumer takes the whole batch.
 */
#include "measurement/MeasureMessageQueue.h"

#include <mutex>

#include "base/AppState.h"
#include "measurement/CMeasure.h"

namespace {

std::deque<CMeasureMessage>& Queue() {
  static std::deque<CMeasureMessage> queue;
  return queue;
}

fw::CriticalSection& QueueLock() { return AppState::Get().LockTable[measurelock::kMessageQueue]; }

}  // namespace

fw::Event& MeasureMessageArrived() {
  // Several pushes before a wake-up leave one signal, so the waiter must drain the queue.
  static fw::Event arrived;
  return arrived;
}

void PushMeasureMessage(const CMeasureMessage& message) {
  {
    std::lock_guard lock(QueueLock());
    Queue().push_back(message);
  }
  // Signalled outside the queue's lock: the woken thread takes that lock
  // first thing.
  MeasureMessageArrived().Set();
}

std::deque<CMeasureMessage> TakeMeasureMessages() {
  std::deque<CMeasureMessage> batch;
  std::lock_guard lock(QueueLock());
  // Swapping keeps the lock time short however long the queue is.
  batch.swap(Queue());
  return batch;
}

// The event stays as it was, so a waiter may still wake to an empty batch.
void ClearMeasureMessages() {
  std::lock_guard lock(QueueLock());
  Queue().clear();
}

bool IsMeasureMessageQueueEmpty() {
  std::lock_guard lock(QueueLock());
  return Queue().empty();
}
