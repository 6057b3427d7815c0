#pragma once

#include "framework/ui/Frames.h"

// The dockable bar of the main frame that holds the setting window host:
// one child dialog that fills the bar. Docked left or right it is the
// host's width plus a 3-pixel edge and a 3-pixel border; the edge never
// drags (the docked size changes only through the frame's layout). It
// docks on any side and floats.
class CSettingControlBar : public fw::DockPane {
 public:
  static constexpr int kEdgeWidth = 3;
  static constexpr int kBorder = 3;
  QString GetClassName() const override { return QStringLiteral("CSettingControlBar"); }

  // Creates the bar on the frame's right side (hidden), then the child from
  // its template as the bar's content. False when either cannot be made.
  bool Create(fw::FrameWnd* frame, fw::Wnd* child, const QString& name, int dialogId);

  // Sizes when docked (before Create: the child's; after: with edge and
  // border added).
  int DockedWidth = 100;
  int DockedHeight = 100;
  int MinWidth = 32;
  int MinHeight = 32;
  // The edge can never be dragged to size the bar.
  bool AllowSizing() const { return false; }
  fw::Wnd* Child() const { return child_; }

 private:
  fw::Wnd* child_ = nullptr;
};
