#pragma once

#include "framework/ui/Button.h"

// CGroupBoxLabel: a group box whose caption sits on a coloured band across
// the frame's width, half a text height inside its top (or, with
// kLabelBottom, straddling its bottom edge).
class CGroupBoxLabel : public fw::Button {
 public:
  QString GetClassName() const override { return QStringLiteral("CGroupBoxLabel"); }

  static constexpr int kLabelBottom = 0x02;
  static constexpr int kAlignRight = 0x08;
  static constexpr int kAlignCenter = 0x10;  // when kAlignRight is clear
  static constexpr int kEtchedFrame = 0x20;

  fw::COLORREF textColor = fw::RGB(0, 0, 0);
  fw::COLORREF labelColor = fw::RGB(151, 179, 160);
  int flags = 0x11;
  int fontHeight = 13;
  bool bold = true;

  const fw::RECT& FrameRect() const { return frame_; }
  // The band the caption is drawn on (after the 2-pixel enlargement) for a
  // caption height.
  fw::RECT LabelRect(int textHeight) const;

 protected:
  void OnPaint() override;

 private:
  fw::RECT frame_;
  bool frameSet_ = false;
};
