#pragma once

#include <QString>

#include <vector>

#include "framework/ui/UiTypes.h"

// fw::ToolTipCtrl: tooltips of an owner window's tools (windows, or
// rectangles of the owner). RelayEvent hands it the owner's mouse input (from
// PreTranslateMessage); a mouse move over a tool shows that tool's text, an
// empty text shows nothing.
namespace fw {

class Wnd;

class ToolTipCtrl {
 public:
  bool Create(Wnd* owner, DWORD style = 0);
  bool DestroyWindow();
  // A tool: the window itself (rect null) or a rectangle of it with an id.
  bool AddTool(Wnd* wnd, const QString& text, const RECT* rect = nullptr, UINT id = 0);
  void DelTool(Wnd* wnd, UINT id = 0);
  void UpdateTipText(const QString& text, Wnd* wnd, UINT id = 0);
  QString GetText(Wnd* wnd, UINT id = 0) const;
  int GetToolCount() const { return static_cast<int>(m_tools.size()); }
  void Activate(bool active) { m_active = active; }
  void RelayEvent(const MSG* msg);
  // Hides the tip now.
  void Pop();
  // The text shown now (empty when hidden).
  const QString& GetShownText() const { return m_shown; }

 private:
  struct Tool {
    HWND hwnd;
    UINT id;
    bool whole;
    RECT rect;
    QString text;
  };
  Tool* find(Wnd* wnd, UINT id);
  HWND m_owner = 0;
  bool m_active = true;
  std::vector<Tool> m_tools;
  QString m_shown;
};

}  // namespace fw
