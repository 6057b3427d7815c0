#pragma once

#include "framework/ui/TemplateWnd.h"

// fw::DialogBar: a bar across the top of a frame window whose controls
// come from a dialog template.
//
//   CMyBar bar;                               // a DialogBar subclass
//   bar.Create(&frame, 160);                  // registered template 160
//   bar.ShowBar(false);                       // the frame re-lays out at once
//
// The bar's control id is the template id. It is docked at the top of the
// frame (FrameWnd::DockBarTop) below the bars docked before it, keeps the
// template's height and takes the frame's width. OnInitDialog runs once
// the controls exist. Commands of its controls that its own message map
// does not take go on to the frame, as a bar's buttons always have; Enter
// and Escape close nothing.
namespace fw {

class FrameWnd;

class DialogBar : public TemplateWnd {
 public:
  QString GetClassName() const override { return QStringLiteral("DialogBar"); }

  // From the registered template with that id, or from tpl (which must
  // outlive the bar); false when the template or the frame is missing or
  // the window cannot be made.
  bool Create(FrameWnd* frame, int templateId);
  bool Create(FrameWnd* frame, const DlgTemplate& tpl);

  // After the controls are made. Default: UpdateData(false), true.
  virtual bool OnInitDialog();

  // Shows or hides the bar; the frame gives the room to its other bars and
  // its client area at once, not at the next layout pass.
  void ShowBar(bool show);
  // The frame the bar is docked in (null before Create).
  FrameWnd* GetDockingFrame() const;

  bool OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  HWND frame_ = 0;
};

}  // namespace fw
