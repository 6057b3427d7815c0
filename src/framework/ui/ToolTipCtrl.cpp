/*
 * Keeps a list of tools, each a window or a rectangle in it with a text, and shows the matching
 * text through Qt's global tooltip. Create must come first, since AddTool refuses without an
 * owner. RelayEvent finds the tool under the pointer, and m_shown remembers the text on display so
 * that Pop and repeated moves know whether there is anything to do.
 */
#include "framework/ui/ToolTipCtrl.h"

#include <QToolTip>

#include "framework/ui/Wnd.h"

namespace fw {

bool ToolTipCtrl::Create(Wnd* owner, DWORD) {
  if (!owner || !owner->GetSafeHwnd()) return false;
  m_owner = owner->GetSafeHwnd();
  m_tools.clear();
  return true;
}

bool ToolTipCtrl::DestroyWindow() {
  Pop();
  const bool had = m_owner != 0;
  m_owner = 0;
  m_tools.clear();
  return had;
}

ToolTipCtrl::Tool* ToolTipCtrl::find(Wnd* wnd, UINT id) {
  const HWND h = wnd ? wnd->GetSafeHwnd() : 0;
  for (Tool& t : m_tools)
    if (t.hwnd == h && t.id == id) return &t;
  return nullptr;
}

bool ToolTipCtrl::AddTool(Wnd* wnd, const QString& text, const RECT* rect, UINT id) {
  if (!m_owner || !wnd || !wnd->GetSafeHwnd()) return false;
  // A tool is identified by window and id together; adding it again replaces the text only and
  // keeps its first rectangle.
  if (Tool* t = find(wnd, id)) {
    t->text = text;
    return true;
  }
  m_tools.push_back(Tool{wnd->GetSafeHwnd(), id, rect == nullptr, rect ? *rect : RECT{}, text});
  return true;
}

void ToolTipCtrl::DelTool(Wnd* wnd, UINT id) {
  const HWND h = wnd ? wnd->GetSafeHwnd() : 0;
  for (auto it = m_tools.begin(); it != m_tools.end(); ++it) {
    if (it->hwnd == h && it->id == id) {
      m_tools.erase(it);
      return;
    }
  }
}

void ToolTipCtrl::UpdateTipText(const QString& text, Wnd* wnd, UINT id) {
  if (Tool* t = find(wnd, id)) t->text = text;
  if (!m_shown.isEmpty() && text.isEmpty()) Pop();
}

QString ToolTipCtrl::GetText(Wnd* wnd, UINT id) const {
  const HWND h = wnd ? wnd->GetSafeHwnd() : 0;
  for (const Tool& t : m_tools)
    if (t.hwnd == h && t.id == id) return t.text;
  return QString();
}

void ToolTipCtrl::RelayEvent(const MSG* msg) {
  if (!msg || !m_active) return;
  if (msg->message != WM_MOUSEMOVE) {
    if (msg->message == WM_LBUTTONDOWN || msg->message == WM_RBUTTONDOWN) Pop();
    return;
  }
  Wnd* target = Wnd::FromHandle(msg->hwnd);
  const POINT p{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
  const Tool* hit = nullptr;
  // The first match in order of adding wins, so a whole-window tool added early covers rectangles
  // of that window added later.
  for (const Tool& t : m_tools) {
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
  // Moves within the same text do not show it again, so the tip stays where it first appeared.
  if (hit->text == m_shown) return;
  m_shown = hit->text;
  QToolTip::showText(target->GetWidget()->mapToGlobal(QPoint(p.x, p.y + 18)), m_shown, target->GetWidget());
}

void ToolTipCtrl::Pop() {
  if (m_shown.isEmpty()) return;
  m_shown.clear();
  QToolTip::hideText();
}

}  // namespace fw
