#include "shell/CChildFrame.h"

#include <QMdiSubWindow>

#include "base/AppInterface.h"
#include "core/ViewManager.h"
#include "framework/Messages.h"

void CChildFrame::DisableFrameClose(fw::MDIChildWnd& frame) {
  auto* sub = qobject_cast<QMdiSubWindow*>(frame.GetWidget());
  if (!sub) return;
  // The frame's close button comes with its window menu: without the menu
  // there is neither the button nor the menu's close item (Ctrl+F4).
  sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
  sub->setSystemMenu(nullptr);
}

bool CChildFrame::OnCreateClient(fw::CreateContext* ctx) {
  DisableFrameClose(*this);
  CAppInterface* app = CAppInterface::Get();
  const int mode = app ? app->CurrentMode : AppModeConnect;
  bool maximize = false;
  switch (mode) {
    case AppModeMeasure:
    case AppModeAnalyze:
      // The first view of the mode opens as a normal window; the others as
      // they are made.
      break;
    default: maximize = true; break;
  }
  if (maximize) {
    if (QWidget* w = GetWidget()) w->setWindowState(Qt::WindowMaximized);
  }
  return fw::MDIChildWnd::OnCreateClient(ctx);
}

fw::LRESULT CChildFrame::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  if (message == fw::WM_QUERY_SPLITTER_FRAME) return 0;
  return fw::MDIChildWnd::WindowProc(message, wParam, lParam);
}
