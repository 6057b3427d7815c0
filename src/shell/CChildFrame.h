#pragma once

#include "framework/ui/Frames.h"

// The child frame of every view but the numeric lists: the connect,
// setting, file and exit views open maximised, the first measure (analyze)
// view as a normal window. The operator cannot close it from its frame;
// the view manager closes it.
class CChildFrame : public fw::MDIChildWnd {
 public:
  QString GetClassName() const override { return QStringLiteral("CChildFrame"); }
  bool OnCreateClient(fw::CreateContext* ctx) override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;

  // Removes the frame's own close button and the close item of its window
  // menu (shared by the splitter frames).
  static void DisableFrameClose(fw::MDIChildWnd& frame);
  // In measure and analyze mode a right press on the caption or inside the
  // frame opens its view's setup (WM_OPEN_VIEW_SETUP to the first child,
  // with `page`) and goes no further.
  static fw::LRESULT OpenSetupOnRightPress(fw::MDIChildWnd& frame, fw::LPARAM activate, fw::LPARAM page);

  // The view's right-press exclusion zone, in the view's client
  // coordinates: a right press inside it is a normal press. Empty: none.
  fw::RECT ExclusionZone;
};
