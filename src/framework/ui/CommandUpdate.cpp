#include "framework/ui/CommandUpdate.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "framework/ui/Frames.h"
#include "framework/ui/Menu.h"

namespace fw {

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
  if (!frame || !frame->GetWidget()) return;
  const auto widgets = frame->GetWidget()->findChildren<QWidget*>();
  for (QWidget* w : widgets) {
    if (auto* target = dynamic_cast<CommandStateTarget*>(Wnd::FromWidget(w))) target->UpdateCommandStates(frame);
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
