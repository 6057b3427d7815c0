/*
 * Builds a two-row splitter window and steers setup requests to its upper pane. OnCreateClient
 * makes the head from the context's factory and the lower pane from itemView_. Both window
 * procedures watch WM_MOUSEACTIVATE for a right press and pass on to their base class what they do
 * not answer.
 */
#include "shell/CSplitterFrame.h"

#include "framework/Messages.h"
#include "shell/CChildFrame.h"

CSplitterFrame::CSplitterFrame(fw::ViewFactory itemView) : itemView_(std::move(itemView)) {}

bool CSplitterFrame::OnCreateClient(fw::CreateContext* ctx) {
  CChildFrame::DisableFrameClose(*this);
  fw::EnableMouseActivate(this);
  if (QWidget* w = GetWidget()) w->setMinimumSize(100, 150);
  if (!ctx || !ctx->viewFactory) return false;
  if (!splitter_.CreateStatic(this, 2, 1)) return false;
  fw::View* head = ctx->viewFactory();
  if (!head || !splitter_.CreateView(0, 0, head, fw::SIZE{128, 50}, ctx)) return false;
  // Without a factory the lower pane is a plain fw::View; a factory that returns null makes the
  // creation fail.
  fw::View* item = itemView_ ? itemView_() : new fw::View;
  if (!item || !splitter_.CreateView(1, 0, item, fw::SIZE{0, 0}, ctx)) return false;
  SetActiveView(head);
  return true;
}

fw::LRESULT CSplitterFrame::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  if (message == fw::WM_QUERY_SPLITTER_FRAME) return 1;
  if (message == fw::WM_MOUSEACTIVATE) {
    if (const fw::LRESULT eaten = CChildFrame::OpenSetupOnRightPress(*this, lParam, 0)) return eaten;
  }
  return fw::MDIChildWnd::WindowProc(message, wParam, lParam);
}

fw::LRESULT CMySplitterWndEx::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  switch (message) {
    case fw::WM_OPEN_VIEW_SETUP:
      if (fw::Wnd* head = GetPane(0, 0)) head->PostMessage(fw::WM_OPEN_VIEW_SETUP, 0, 0);
      return 1;
    case fw::WM_QUERY_SPLITTER_FRAME: return 1;
    case fw::WM_MOUSEACTIVATE: {
      const fw::UINT hit = fw::LOWORD(static_cast<fw::DWORD>(lParam));
      // The high word of lParam is the mouse message behind the activation, the low word its
      // hit-test code.
      if (fw::HIWORD(static_cast<fw::DWORD>(lParam)) == fw::WM_RBUTTONDOWN &&
          (hit == fw::HTCAPTION || hit == fw::HTCLIENT)) {
        if (fw::Wnd* head = GetPane(0, 0)) head->PostMessage(fw::WM_OPEN_VIEW_SETUP, 0, 0);
        // Activates the window but discards the press, so the pane does not handle it as well.
        return fw::MA_ACTIVATEANDEAT;
      }
      break;
    }
    default: break;
  }
  return fw::SplitterWnd::WindowProc(message, wParam, lParam);
}
