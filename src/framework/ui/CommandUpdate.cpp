#include "framework/ui/CommandUpdate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "framework/WindowHandles.h"
#include "framework/ui/Frames.h"
#include "framework/ui/Menu.h"

namespace fw {

namespace {

// The live command-state targets, in the order they were made.
std::vector<CommandStateTarget*>& Targets() {
  static std::vector<CommandStateTarget*> targets;
  return targets;
}

}  // namespace

CommandStateTarget::CommandStateTarget() { Targets().push_back(this); }

CommandStateTarget::~CommandStateTarget() { std::erase(Targets(), this); }

bool QueryCommandState(Wnd* wnd, CmdUI& ui) {
  for (Wnd* w = wnd; w; w = w->GetParent()) {
    auto* frame = dynamic_cast<FrameWnd*>(w);
    if (frame && frame->UpdateCommand(ui)) return true;
  }
  return false;
}

void UpdateMenuCommandStates(Menu& menu, Wnd* owner) {
  if (!owner) return;
  const int count = menu.GetMenuItemCount();
  for (int pos = 0; pos < count; ++pos) {
    const auto& item = menu.GetItems()[static_cast<size_t>(pos)];
    if (item.sub) {
      UpdateMenuCommandStates(*item.sub, owner);
      continue;
    }
    if ((item.flags & MF_SEPARATOR) || item.id == 0) continue;
    CmdUI ui(item.id);
    if (!QueryCommandState(owner, ui)) continue;
    const UINT at = static_cast<UINT>(pos);
    if (ui.EnableSet()) menu.EnableMenuItem(at, MF_BYPOSITION | (ui.Enabled() ? MF_ENABLED : MF_GRAYED));
    if (ui.CheckSet()) menu.CheckMenuItem(at, MF_BYPOSITION | (ui.Checked() ? MF_CHECKED : MF_UNCHECKED));
    if (ui.TextSet()) menu.ModifyMenuText(at, MF_BYPOSITION, ui.Text());
  }
}

void UpdateCommandStates(FrameWnd* frame) {
  QWidget* top = frame ? frame->GetWidget() : nullptr;
  if (!top) return;
  // A target's update may make or destroy other targets: walk a copy and
  // skip the ones gone meanwhile.
  const std::vector<CommandStateTarget*> targets = Targets();
  for (CommandStateTarget* target : targets) {
    if (std::find(Targets().begin(), Targets().end(), target) == Targets().end()) continue;
    const auto* wnd = dynamic_cast<const Wnd*>(target);
    QWidget* w = wnd ? wnd->GetWidget() : nullptr;
    // Inside the frame's window, also when it floats in a window of its own.
    bool inside = false;
    for (QObject* o = w ? w->parent() : nullptr; o && !inside; o = o->parent()) inside = o == top;
    if (inside) target->UpdateCommandStates(frame);
  }
}

namespace {

// Whether an event the user-interface thread handles can change what a
// command's state depends on: the user's input and calls queued from other
// threads (window messages are seen where they are handled, below).
// Painting, layout, the pointer's moves and timers of their own (a caret,
// a view's display rate) change no state; a timer of a window comes as a
// window message.
bool ChangesCommandStates(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::FocusIn:
    case QEvent::WindowActivate:
    case QEvent::Close:
    case QEvent::MetaCall:
      return true;
    default:
      return false;
  }
}

// Runs the idle passes of the frames that asked for them: one pass per
// frame after a burst of changes, once the thread has nothing more to do
// (a zero-time timer runs after the events already queued), and no sooner
// than minIntervalMs after the pass before.
class IdlePasses : public QObject {
 public:
  // Made by the first frame that asks for passes (on the user-interface
  // thread, where its timer runs); never deleted, as it may be asked after
  // the last frame has gone.
  static IdlePasses& Get() {
    if (!instance_) instance_ = new IdlePasses;
    return *instance_;
  }
  static IdlePasses* Made() { return instance_; }

  void Add(HWND frame, QWidget* widget, int minIntervalMs) {
    minIntervalMs_ = std::max(0, minIntervalMs);
    if (std::find(frames_.begin(), frames_.end(), frame) == frames_.end()) {
      frames_.push_back(frame);
      // The frame's window goes: so does its entry.
      QObject::connect(widget, &QObject::destroyed, this, [this, frame] { std::erase(frames_, frame); });
    }
    if (!installed_) {
      installed_ = true;
      QCoreApplication::instance()->installEventFilter(this);
    }
    Request();
  }

  // User-interface thread only.
  void Request() {
    if (frames_.empty() || running_ || timer_.isActive()) return;
    const qint64 since = lastPass_.isValid() ? lastPass_.elapsed() : minIntervalMs_;
    timer_.start(int(std::max<qint64>(0, minIntervalMs_ - since)));
  }

  long long Passes() const { return passes_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Qt's animations (a style's fades) queue calls to their own timer.
    if (!running_ && ChangesCommandStates(event->type()) && watched->thread() == thread() &&
        !watched->inherits("QAnimationTimer"))
      Request();
    return false;
  }

 private:
  IdlePasses() {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Run(); });
  }

  void Run() {
    // What the pass itself sends (a button's new text, its enable state)
    // asks for no pass again.
    running_ = true;
    const std::vector<HWND> frames = frames_;
    for (HWND hwnd : frames)
      if (auto* f = dynamic_cast<FrameWnd*>(Wnd::FromHandle(hwnd))) UpdateCommandStates(f);
    running_ = false;
    lastPass_.start();
    ++passes_;
  }

  static inline IdlePasses* instance_ = nullptr;
  std::vector<HWND> frames_;
  QTimer timer_;
  QElapsedTimer lastPass_;
  int minIntervalMs_ = 200;
  bool installed_ = false;
  bool running_ = false;
  long long passes_ = 0;
};

}  // namespace

void StartIdleCommandUpdates(FrameWnd* frame, int minIntervalMs) {
  QWidget* widget = frame ? frame->GetWidget() : nullptr;
  if (!widget) return;
  IdlePasses::Get().Add(frame->GetSafeHwnd(), widget, minIntervalMs);
}

void RequestCommandUpdates() {
  IdlePasses* passes = IdlePasses::Made();
  if (!passes) return;  // no frame has passes yet
  if (QThread::currentThread() == passes->thread()) {
    passes->Request();
    return;
  }
  QueuedCall(passes, [passes] { passes->Request(); });
}

void NoteHandledMessage() {
  IdlePasses* passes = IdlePasses::Made();
  if (passes && QThread::currentThread() == passes->thread()) passes->Request();
}

long long IdleCommandUpdatePasses() {
  const IdlePasses* passes = IdlePasses::Made();
  return passes ? passes->Passes() : 0;
}

}  // namespace fw
