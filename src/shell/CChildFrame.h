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
};
