/*
 * Turns connect progress calls into queued work on progress bars. Each queued call holds the
 * shared Bars rather than this object, so calls still waiting when the object is destroyed find
 * valid data. The wait text takes another path: ReplyWaiting stores it under a mutex, and the bars
 * show it only once ShowWaitText is called with it.
 */
#include "panes/ConnectProgressWindows.h"

#include <QCoreApplication>

#include "framework/ui/ProgressCtrl.h"
#include "framework/WindowHandles.h"
#include "framework/ui/Wnd.h"

namespace {

// Runs fn on the user-interface thread (dropped when there is none).
template <class Fn>
void onUiThread(Fn fn) {
  if (QCoreApplication* app = QCoreApplication::instance())
    fw::QueuedCall(app, std::move(fn));
}

}  // namespace

ConnectProgressWindows::ConnectProgressWindows() : bars_(std::make_shared<Bars>()) {}

ConnectProgressWindows::ConnectProgressWindows(BarFactory factory) : bars_(std::make_shared<Bars>()) {
  bars_->factory = std::move(factory);
}

ConnectProgressWindows::~ConnectProgressWindows() {
  // The last reference goes to the user-interface thread with the bars.
  onUiThread([bars = std::move(bars_)] { bars->byKey.clear(); });
}

void ConnectProgressWindows::ProgressCreated(int key, fw::HWND parent, const fw::RECT& rect, int controlId) {
  onUiThread([bars = bars_, key, parent, rect, controlId] {
    // A key used again loses its old bar first, so if the parent is gone or Create fails the key
    // has no bar and later changes to it are dropped.
    bars->byKey.erase(key);
    fw::Wnd* owner = fw::Wnd::FromHandle(parent);
    if (!owner || !owner->GetWidget()) return;
    std::unique_ptr<fw::ProgressCtrl> bar = bars->factory ? bars->factory() : nullptr;
    if (!bar) bar = std::make_unique<fw::ProgressCtrl>();
    if (!bar->Create(fw::WS_CHILD | fw::WS_VISIBLE, rect, owner, static_cast<fw::UINT>(controlId))) return;
    bars->byKey[key] = std::move(bar);
  });
}

void ConnectProgressWindows::ProgressChanged(int key, const ConnectProgressState& state) {
  onUiThread([bars = bars_, key, state] {
    const auto it = bars->byKey.find(key);
    if (it == bars->byKey.end() || !it->second->GetWidget()) return;
    it->second->SetRange32(state.lower, state.upper);
    it->second->SetPos(state.pos);
    // A late reply is told in the bar's caption until it comes.
    bars->captions[key] = state.text;
    it->second->SetWindowText(bars->waitText.isEmpty() ? state.text : bars->waitText);
  });
}

void ConnectProgressWindows::ProgressDestroyed(int key) {
  onUiThread([bars = bars_, key] {
    bars->byKey.erase(key);
    bars->captions.erase(key);
  });
}

void ConnectProgressWindows::ReplyWaiting(const QString& text) {
  std::lock_guard lock(waitMutex_);
  waitText_ = text;
}

QString ConnectProgressWindows::WaitText() const {
  std::lock_guard lock(waitMutex_);
  return waitText_;
}

// Clears only the stored text; the bars keep showing theirs until ShowWaitText gets an empty one.
void ConnectProgressWindows::Reset() {
  cancel_.store(false);
  std::lock_guard lock(waitMutex_);
  waitText_.clear();
}

void ConnectProgressWindows::ShowWaitText(const QString& text) {
  if (bars_->waitText == text) return;
  bars_->waitText = text;
  // An empty text brings the captions back: with captions[3] at "Step 2", bar 3 shows "Step 2"
  // again. Bars made later take up the wait text at their first ProgressChanged.
  for (auto& [key, bar] : bars_->byKey)
    if (bar->GetWidget()) bar->SetWindowText(text.isEmpty() ? bars_->captions[key] : text);
}

// The map keeps ownership: the pointer is good only until a queued call removes or replaces the
// key's bar.
fw::ProgressCtrl* ConnectProgressWindows::Bar(int key) const {
  const auto it = bars_->byKey.find(key);
  return it == bars_->byKey.end() ? nullptr : it->second.get();
}
