#include "framework/ui/ToolTipCtrl.h"

#include <QToolTip>

#include "framework/ui/Wnd.h"

namespace fw {

bool ToolTipCtrl::Create(Wnd* owner, DWORD) {
  if (!owner || !owner->GetSafeHwnd()) return false;
  owner_ = owner->GetSafeHwnd();
  tools_.clear();
  return true;
}

bool ToolTipCtrl::DestroyWindow() {
  Pop();
  const bool had = owner_ != 0;
  owner_ = 0;
  tools_.clear();
  return had;
}

ToolTipCtrl::Tool* ToolTipCtrl::find(Wnd* wnd, UINT id) {
  const HWND h = wnd ? wnd->GetSafeHwnd() : 0;
  for (Tool& t : tools_)
    if (t.hwnd == h && t.id == id) return &t;
  return nullptr;
}

bool ToolTipCtrl::AddTool(Wnd* wnd, const QString& text, const RECT* rect, UINT id) {
  if (!owner_ || !wnd || !wnd->GetSafeHwnd()) return false;
  if (Tool* t = find(wnd, id)) {
    t->text = text;
    return true;
  }
  tools_.push_back(Tool{wnd->GetSafeHwnd(), id, rect == nullptr, rect ? *rect : RECT{}, text});
  return true;
}

void ToolTipCtrl::DelTool(Wnd* wnd, UINT id) {
  const HWND h = wnd ? wnd->GetSafeHwnd() : 0;
  for (auto it = tools_.begin(); it != tools_.end(); ++it) {
    if (it->hwnd == h && it->id == id) {
      tools_.erase(it);
      return;
    }
  }
}

void ToolTipCtrl::UpdateTipText(const QString& text, Wnd* wnd, UINT id) {
  if (Tool* t = find(wnd, id)) t->text = text;
  if (!shown_.isEmpty() && text.isEmpty()) Pop();
}

QString ToolTipCtrl::GetText(Wnd* wnd, UINT id) const {
  const HWND h = wnd ? wnd->GetSafeHwnd() : 0;
  for (const Tool& t : tools_)
    if (t.hwnd == h && t.id == id) return t.text;
  return QString();
}

void ToolTipCtrl::RelayEvent(const MSG* msg) {
  if (!msg || !active_) return;
  if (msg->message != WM_MOUSEMOVE) {
    if (msg->message == WM_LBUTTONDOWN || msg->message == WM_RBUTTONDOWN) Pop();
    return;
  }
  Wnd* target = Wnd::FromHandle(msg->hwnd);
  const POINT p{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
  const Tool* hit = nullptr;
  for (const Tool& t : tools_) {
    if (t.hwnd != msg->hwnd) continue;
    if (t.whole || PtInRect(t.rect, p)) {
      hit = &t;
      break;
    }
  }
  if (!hit || hit->text.isEmpty() || !target || !target->GetWidget()) {
    Pop();
    return;
  }
  if (hit->text == shown_) return;
  shown_ = hit->text;
  QToolTip::showText(target->GetWidget()->mapToGlobal(QPoint(p.x, p.y + 18)), shown_, target->GetWidget());
}

void ToolTipCtrl::Pop() {
  if (shown_.isEmpty()) return;
  shown_.clear();
  QToolTip::hideText();
}

}  // namespace fw
