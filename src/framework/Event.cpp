/*
 * Lets threads sleep until a flag is signalled, on one event or on whichever of several comes
 * first. The flag under the event's mutex is the only truth; a wake-up just tells a thread to look
 * again. Wait sleeps on the event's own condition variable, while WaitForAny lists a waiter from
 * its stack in every event, and Set wakes both kinds. Set locks the event and then the waiter, so
 * no code may take them the other way round.
 */
#include "framework/Event.h"

#include <algorithm>
#include <chrono>
#include <unordered_map>

namespace fw {

// A WaitForAny in progress, woken by a Set of any of its events.
struct Event::MultiWaiter {
  std::mutex m;
  std::condition_variable cv;
  bool woken = false;
  void wake() {
    {
      std::lock_guard<std::mutex> lock(m);
      woken = true;
    }
    cv.notify_all();
  }
};

namespace {
using Clock = std::chrono::steady_clock;

Clock::time_point deadlineFor(DWORD ms) {
  return ms == INFINITE ? Clock::time_point::max() : Clock::now() + std::chrono::milliseconds(ms);
}
}  // namespace

Event::Event(bool manualReset, bool initialState) : manual_(manualReset), signalled_(initialState) {}

Event::~Event() = default;

// The flag does not count: two Sets before a wait on an auto-reset event release one waiter.
void Event::Set() {
  std::lock_guard<std::mutex> lock(m_);
  signalled_ = true;
  if (manual_)
    cv_.notify_all();
  else
    cv_.notify_one();
  // Still under m_, which WaitForAny needs to delist its waiter, so the pointer stays valid
  // through wake().
  for (MultiWaiter* w : multi_) w->wake();
}

void Event::Reset() {
  std::lock_guard<std::mutex> lock(m_);
  signalled_ = false;
}

bool Event::IsSet() const {
  std::lock_guard<std::mutex> lock(m_);
  return signalled_;
}

bool Event::tryConsumeLocked() {
  if (!signalled_) return false;
  if (!manual_) signalled_ = false;
  return true;
}

bool Event::Wait(DWORD ms) {
  std::unique_lock<std::mutex> lock(m_);
  if (ms == INFINITE) {
    cv_.wait(lock, [this] { return signalled_; });
  } else if (!cv_.wait_until(lock, deadlineFor(ms), [this] { return signalled_; })) {
    return false;
  }
  tryConsumeLocked();
  return true;
}

int WaitForAny(const std::vector<Event*>& events, DWORD ms) {
  // Fixed once, so wake-ups that find nothing do not lengthen the wait.
  const auto deadline = deadlineFor(ms);
  Event::MultiWaiter waiter;
  for (Event* e : events) {
    std::lock_guard<std::mutex> lock(e->m_);
    e->multi_.push_back(&waiter);
  }
  int found = -1;
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(waiter.m);
      // Must precede the scan: a Set arriving during it then leaves woken true and the wait below
      // returns at once.
      waiter.woken = false;
    }
    for (size_t i = 0; i < events.size() && found < 0; ++i) {
      std::lock_guard<std::mutex> lock(events[i]->m_);
      // With events 1 and 2 set, 1 is taken and 2 stays signalled for a later wait.
      if (events[i]->tryConsumeLocked()) found = static_cast<int>(i);
    }
    if (found >= 0) break;
    std::unique_lock<std::mutex> lock(waiter.m);
    if (ms == INFINITE) {
      waiter.cv.wait(lock, [&] { return waiter.woken; });
    } else if (!waiter.cv.wait_until(lock, deadline, [&] { return waiter.woken; })) {
      break;
    }
  }
  // Needed on time-out too, since the waiter dies on return; an event listed twice loses both
  // entries here.
  for (Event* e : events) {
    std::lock_guard<std::mutex> lock(e->m_);
    e->multi_.erase(std::remove(e->multi_.begin(), e->multi_.end(), &waiter), e->multi_.end());
  }
  return found;
}

DWORD WaitForSingleObject(Event& event, DWORD ms) {
  return event.Wait(ms) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

namespace {
struct NamedEvents {
  std::mutex m;
  std::unordered_map<QString, std::weak_ptr<Event>> byName;
};
NamedEvents& namedEvents() {
  static NamedEvents* registry = new NamedEvents;
  return *registry;
}
}  // namespace

std::shared_ptr<Event> CreateNamedEvent(const QString& name, bool manualReset, bool initialState,
                                        bool* existed) {
  NamedEvents& r = namedEvents();
  std::lock_guard<std::mutex> lock(r.m);
  // A new name gets an empty slot, which locks to null just as an expired one does, so both lead
  // to creation.
  auto& slot = r.byName[name];
  if (auto event = slot.lock()) {
    if (existed) *existed = true;
    return event;
  }
  auto event = std::make_shared<Event>(manualReset, initialState);
  slot = event;
  if (existed) *existed = false;
  // Drop names whose events are gone, so the table does not grow.
  for (auto it = r.byName.begin(); it != r.byName.end();) {
    if (it->second.expired())
      it = r.byName.erase(it);
    else
      ++it;
  }
  return event;
}

std::shared_ptr<Event> OpenNamedEvent(const QString& name) {
  NamedEvents& r = namedEvents();
  std::lock_guard<std::mutex> lock(r.m);
  auto it = r.byName.find(name);
  return it == r.byName.end() ? nullptr : it->second.lock();
}

}  // namespace fw
