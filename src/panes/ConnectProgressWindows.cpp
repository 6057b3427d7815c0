#include "panes/ConnectProgressWindows.h"

#include <QCoreApplication>

#include "framework/ui/ProgressCtrl.h"
#include "framework/ui/Wnd.h"

namespace {

// Runs fn on the user-interface thread (dropped when there is none).
template <class Fn>
void onUiThread(Fn fn) {
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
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
    it->second->SetWindowText(state.waitText.isEmpty() ? state.text : state.waitText);
  });
}

void ConnectProgressWindows::ProgressDestroyed(int key) {
  onUiThread([bars = bars_, key] { bars->byKey.erase(key); });
}

void ConnectProgressWindows::ReplyWaiting(const QString& text) {
  onUiThread([bars = bars_, text] {
    // A copy: the handler may replace itself.
    if (const WaitHandler handler = bars->waitHandler) handler(text);
  });
}

void ConnectProgressWindows::SetWaitHandler(WaitHandler handler) { bars_->waitHandler = std::move(handler); }

fw::ProgressCtrl* ConnectProgressWindows::Bar(int key) const {
  const auto it = bars_->byKey.find(key);
  return it == bars_->byKey.end() ? nullptr : it->second.get();
}
