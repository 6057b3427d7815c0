#include "shell/CChildFrame.h"

#include <QMdiSubWindow>

#include <vector>

#include "base/AppInterface.h"
#include "core/ViewManager.h"
#include "framework/Messages.h"

namespace {

// The frame's first child window: its view, or its splitter.
fw::Wnd* FirstChild(fw::Wnd& frame) {
  QWidget* root = frame.GetWidget();
  if (!root) return nullptr;
  std::vector<QWidget*> level{root};
  while (!level.empty()) {
    std::vector<QWidget*> next;
    for (QWidget* w : level) {
      for (QWidget* c : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (fw::Wnd* wnd = fw::Wnd::FromWidget(c)) return wnd;
        next.push_back(c);
      }
    }
    level = std::move(next);
  }
  return nullptr;
}

}  // namespace

void CChildFrame::DisableFrameClose(fw::MDIChildWnd& frame) {
  auto* sub = qobject_cast<QMdiSubWindow*>(frame.GetWidget());
  if (!sub) return;
  // The frame's close button comes with its window menu: without the menu
  // there is neither the button nor the menu's close item (Ctrl+F4).
  sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
  sub->setSystemMenu(nullptr);
}

fw::LRESULT CChildFrame::OpenSetupOnRightPress(fw::MDIChildWnd& frame, fw::LPARAM activate, fw::LPARAM page) {
  const fw::UINT hit = fw::LOWORD(static_cast<fw::DWORD>(activate));
  const fw::UINT mouse = fw::HIWORD(static_cast<fw::DWORD>(activate));
  if (mouse != fw::WM_RBUTTONDOWN || (hit != fw::HTCAPTION && hit != fw::HTCLIENT)) return 0;
  fw::Wnd* child = FirstChild(frame);
  if (!child) return 0;
  child->PostMessage(fw::WM_OPEN_VIEW_SETUP, 0, page);
  return fw::MA_ACTIVATEANDEAT;
}

bool CChildFrame::OnCreateClient(fw::CreateContext* ctx) {
  DisableFrameClose(*this);
  fw::EnableMouseActivate(this);
  CAppInterface* app = CAppInterface::Get();
  const int mode = app ? app->CurrentMode.load() : AppModeConnect;
  QWidget* w = GetWidget();
  switch (mode) {
    case AppModeMeasure:
    case AppModeAnalyze:
      // The first view of the mode opens as a normal window; the others as
      // they are made.
      if (w && app->OpenViewMask(mode) == 0) w->setWindowState(Qt::WindowNoState);
      break;
    default:
      if (w) w->setWindowState(Qt::WindowMaximized);
      break;
  }
  return fw::MDIChildWnd::OnCreateClient(ctx);
}

fw::LRESULT CChildFrame::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  if (message == fw::WM_QUERY_SPLITTER_FRAME) return 0;
  if (message == fw::WM_MOUSEACTIVATE) {
    const fw::UINT hit = fw::LOWORD(static_cast<fw::DWORD>(lParam));
    if (hit == fw::HTCLIENT && !fw::IsRectEmpty(ExclusionZone)) {
      // A press inside the view's zone is the view's own.
      if (fw::Wnd* view = FirstChild(*this)) {
        fw::POINT at = fw::MouseActivatePoint();
        view->ScreenToClient(&at);
        if (fw::PtInRect(ExclusionZone, at)) return fw::MDIChildWnd::WindowProc(message, wParam, lParam);
      }
    }
    CAppInterface* app = CAppInterface::Get();
    const int mode = app ? app->CurrentMode.load() : AppModeConnect;
    if (mode == AppModeMeasure || mode == AppModeAnalyze) {
      const fw::LRESULT eaten = OpenSetupOnRightPress(*this, lParam, app->NumericSetupPage);
      if (eaten) return eaten;
    }
  }
  return fw::MDIChildWnd::WindowProc(message, wParam, lParam);
}
