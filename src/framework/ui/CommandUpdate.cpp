#include "framework/ui/CommandUpdate.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <vector>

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

void StartIdleCommandUpdates(FrameWnd* frame, int intervalMs) {
  QWidget* widget = frame ? frame->GetWidget() : nullptr;
  if (!widget) return;
  static const char* kName = "pe_idleCommandUpdates";
  auto* timer = widget->findChild<QTimer*>(QLatin1String(kName), Qt::FindDirectChildrenOnly);
  if (!timer) {
    timer = new QTimer(widget);
    timer->setObjectName(QLatin1String(kName));
    const HWND hwnd = frame->GetSafeHwnd();
    QObject::connect(timer, &QTimer::timeout, widget, [hwnd] {
      if (auto* f = dynamic_cast<FrameWnd*>(Wnd::FromHandle(hwnd))) UpdateCommandStates(f);
    });
  }
  timer->start(intervalMs);
}

}  // namespace fw
