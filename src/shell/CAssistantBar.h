#pragma once

#include "framework/ui/Frames.h"

class AssistantHost;
class CFormViewAssistant;

// The bar at the main window's left edge that holds the assistant panel:
// docked, not movable, as wide as its fixed width plus both borders.
class CAssistantBar : public fw::DockPane {
 public:
  QString GetClassName() const override { return QStringLiteral("CAssistantBar"); }
  static constexpr int kBorder = 3;

  // Creates the bar on the frame's left edge with the panel inside it; the
  // borders are added to the fixed and default widths.
  bool Create(fw::FrameWnd* frame, CFormViewAssistant* panel, AssistantHost* host, const QString& title, fw::UINT id);
  // Width: the fixed width. Height: as tall as the frame's left dock area
  // and 4 more, or 32767 when stretching.
  fw::SIZE CalcFixedLayout(bool stretch, bool horizontal) const;

  // The frame sets both before Create.
  int FixedWidth = 100;
  int FixedHeight = 100;
  int DefaultWidth = 100;
  int DefaultHeight = 100;

 private:
  fw::HWND frame_ = 0;
};
