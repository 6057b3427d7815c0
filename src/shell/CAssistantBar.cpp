/*
 * Docks the assistant panel at the frame's left edge: Create builds the pane, then the panel
 * inside it, and keeps the frame's handle, through which CalcFixedLayout later finds the client
 * height.
 */
#include "shell/CAssistantBar.h"

#include <QDockWidget>
#include <QMainWindow>

#include "shell/CFormViewAssistant.h"

bool CAssistantBar::Create(fw::FrameWnd* frame, CFormViewAssistant* panel, AssistantHost* host, const QString& title,
                           fw::UINT id) {
  if (!frame || !panel || !CreatePane(frame, title, id, Left)) return false;
  frame_ = frame->GetSafeHwnd();
  if (auto* dock = qobject_cast<QDockWidget*>(GetWidget())) {
    dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    // No title strip: the bar is the panel.
    dock->setTitleBarWidget(new QWidget(dock));
  }
  if (!panel->CreatePanel(this, host)) return false;
  // With a fixed width of 100 and a border of 3 the bar becomes 106 wide.
  FixedWidth += 2 * kBorder;
  DefaultWidth += 2 * kBorder;
  if (QWidget* w = GetWidget()) w->setFixedWidth(FixedWidth);
  SetContent(panel);
  return true;
}

fw::SIZE CAssistantBar::CalcFixedLayout(bool stretch, bool) const {
  if (stretch) return fw::SIZE{FixedWidth, 32767};
  // Without a live frame or a central widget this stays 0, which gives a height of 4.
  int dockHeight = 0;
  // The left dock area spans the height beside the frame's client area.
  if (auto* frame = fw::Wnd::FromHandle(frame_)) {
    if (auto* main = qobject_cast<QMainWindow*>(frame->GetWidget()); main && main->centralWidget())
      dockHeight = main->centralWidget()->height();
  }
  return fw::SIZE{FixedWidth, dockHeight + 4};
}
