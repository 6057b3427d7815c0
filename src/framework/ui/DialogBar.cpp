/*
 * Makes a bar from a dialog template and docks it at the top of a frame. Create builds the
 * controls, fixes the height and runs OnInitDialog before it docks, so the frame lays out a
 * finished bar; if docking fails, the window is destroyed again. The frame is remembered by handle
 * and looked up at each use, for the relayout in ShowBar and for commands the bar passes on.
 */
#include "framework/ui/DialogBar.h"

#include <QWidget>

#include "framework/ui/Frames.h"

namespace fw {

bool DialogBar::Create(FrameWnd* frame, int templateId) {
  const DlgTemplate* tpl = FindDialogTemplate(templateId);
  return tpl ? Create(frame, *tpl) : false;
}

bool DialogBar::Create(FrameWnd* frame, const DlgTemplate& tpl) {
  if (!frame || !frame->GetWidget() || GetWidget()) return false;
  if (!CreateFromTemplate(tpl, frame, Placement::Child)) return false;
  frame_ = frame->GetSafeHwnd();
  SetDlgCtrlID(tpl.id);
  QWidget* w = GetWidget();
  w->setFixedHeight(DluToPixelY(tpl.cy));
  // With no minimum and an ignored width hint, a wide template cannot stop the frame from being
  // narrowed.
  w->setMinimumWidth(0);
  w->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  bool ok = true;
  Guarded(WM_INITDIALOG, [&] { ok = OnInitDialog(); });
  (void)ok;  // the answer only chooses the focus, which a bar never takes
  // OnInitDialog may have destroyed the window.
  if (!GetWidget()) return false;
  if (!frame->DockBarTop(this)) {
    DestroyWindow();
    return false;
  }
  return true;
}

bool DialogBar::OnInitDialog() {
  UpdateData(false);
  return true;
}

FrameWnd* DialogBar::GetDockingFrame() const { return dynamic_cast<FrameWnd*>(Wnd::FromHandle(frame_)); }

void DialogBar::ShowBar(bool show) {
  ShowWindow(show ? SW_SHOW : SW_HIDE);
  if (FrameWnd* frame = GetDockingFrame()) frame->RecalcLayout();
}

bool DialogBar::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (TemplateWnd::OnCommand(wParam, lParam)) return true;
  const UINT id = LOWORD(wParam);
  // Enter and Escape reach a template window as IDOK and IDCANCEL: a bar
  // has nothing to close.
  if (id == IDOK || id == IDCANCEL) return true;
  FrameWnd* frame = GetDockingFrame();
  return frame ? frame->OnCommand(wParam, lParam) : false;
}

}  // namespace fw
