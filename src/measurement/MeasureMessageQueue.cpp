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

void PushMeasureMessage(const CMeasureMessage& message) {
  std::lock_guard lock(QueueLock());
  Queue().push_back(message);
}

std::deque<CMeasureMessage> TakeMeasureMessages() {
  std::deque<CMeasureMessage> batch;
  std::lock_guard lock(QueueLock());
  batch.swap(Queue());
  return batch;
}

void ClearMeasureMessages() {
  std::lock_guard lock(QueueLock());
  Queue().clear();
}

bool IsMeasureMessageQueueEmpty() {
  std::lock_guard lock(QueueLock());
  return Queue().empty();
}
