#pragma once

#include "framework/ui/Button.h"

// CGroupBoxEx: a group frame painted in one of five styles:
// 0 etched frame with an empty band where the caption would be (no text);
// 1 etched frame with the caption left in the band;
// 2 rounded filled panel; 3 filled panel; 4 filled panel with an etched
// frame; styles 2 to 4 centre the caption in textColor.
// The frame rectangle is the client rectangle when the frame is first shown,
// and again after UpdateLayout.
class CGroupBoxEx : public fw::Button {
 public:
  CGroupBoxEx();
  QString GetClassName() const override { return QStringLiteral("CGroupBoxEx"); }

  int style = 0;
  fw::COLORREF frameColor = fw::RGB(137, 202, 159);
  fw::COLORREF textColor = fw::RGB(255, 255, 255);
  int cornerWidth = 20;
  int cornerHeight = 20;
  bool bold = false;

  // Takes the current client size as the frame and repaints.
  void UpdateLayout();
  const fw::RECT& FrameRect() const { return frame_; }

 protected:
  void OnPaint() override;

 private:
  fw::RECT frame_;
  bool frameSet_ = false;
};
