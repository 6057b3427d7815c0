/*
 * Keeps a progress bar's range, position, step and text under a mutex and passes changes to a
 * sink. A method that changes what is shown copies the state under the lock and publishes the copy
 * after releasing it, so the sink may call back into the proxy.
 */
#include "base/ConnectProgressProxy.h"

#include <algorithm>

#include "base/AppState.h"

namespace {

// std::clamp needs ordered limits; with upper below lower the range shrinks to lower alone.
int bound(const ConnectProgressState& s, int pos) { return std::clamp(pos, s.lower, std::max(s.lower, s.upper)); }

}  // namespace

ConnectProgressProxy::ConnectProgressProxy(std::shared_ptr<ConnectProgressSink> sink, int key, fw::HWND parent,
                                           const fw::RECT& rect, int controlId)
    : sink_(std::move(sink)), key_(key) {
  if (sink_) sink_->ProgressCreated(key_, parent, rect, controlId);
}

ConnectProgressProxy::~ConnectProgressProxy() {
  if (sink_) sink_->ProgressDestroyed(key_);
}

// The lambda carries its own sink reference and state instead of `this`, since a held post can run
// after the proxy is gone.
void ConnectProgressProxy::publish(const ConnectProgressState& state) {
  // The window hears of it once no CommLock of this thread is held (a
  // model's operation reports its steps while it holds the lock).
  if (sink_) AppState::Post([sink = sink_, key = key_, state] { sink->ProgressChanged(key, state); });
}

void ConnectProgressProxy::SetRange32(int lower, int upper) {
  ConnectProgressState copy;
  {
    std::lock_guard lock(mutex_);
    state_.lower = lower;
    state_.upper = upper;
    state_.pos = bound(state_, state_.pos);
    copy = state_;
  }
  publish(copy);
}

int ConnectProgressProxy::SetPos(int pos) {
  ConnectProgressState copy;
  int old;
  {
    std::lock_guard lock(mutex_);
    old = state_.pos;
    state_.pos = bound(state_, pos);
    copy = state_;
  }
  publish(copy);
  return old;
}

// Nothing is published: the step shows only through the next StepIt.
int ConnectProgressProxy::SetStep(int step) {
  std::lock_guard lock(mutex_);
  const int old = state_.step;
  state_.step = step;
  return old;
}

int ConnectProgressProxy::StepIt() {
  ConnectProgressState copy;
  int old;
  {
    std::lock_guard lock(mutex_);
    old = state_.pos;
    int pos = state_.pos + state_.step;
    // Overshoot wraps around: in 0 to 100, 95 plus 10 gives 5, and 5 minus 10 gives 95. A step
    // beyond the whole range is wrapped once and then clamped: 95 plus 250 ends at 100.
    if (pos > state_.upper) pos = state_.lower + (pos - state_.upper);
    if (pos < state_.lower) pos = state_.upper - (state_.lower - pos);
    state_.pos = bound(state_, pos);
    copy = state_;
  }
  publish(copy);
  return old;
}

int ConnectProgressProxy::StepWithText(const QString& text) {
  {
    std::lock_guard lock(mutex_);
    // Not published here; StepIt sends text and new position together.
    state_.text = text;
  }
  return StepIt();
}

int ConnectProgressProxy::GetPos() const {
  std::lock_guard lock(mutex_);
  return state_.pos;
}

QString ConnectProgressProxy::GetText() const {
  std::lock_guard lock(mutex_);
  return state_.text;
}

ConnectProgressState ConnectProgressProxy::State() const {
  std::lock_guard lock(mutex_);
  return state_;
}
