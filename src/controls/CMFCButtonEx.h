#pragma once

#include <QImage>
#include <QString>

#include "framework/ui/Button.h"
#include "framework/ui/DC.h"

// CMFCButtonEx: a button that paints its own face: the system face colour,
// or a face colour of its own framed in orange, a highlight while the mouse
// is over it and not pressed, and a border by its flat style (sunken and
// pushed while pressed or checked, raised otherwise). Its picture is the
// icon of its check state, else its bitmap.
class CMFCButtonEx : public fw::Button {
 public:
  enum FlatStyle { Style3D = 0, StyleFlat = 1, StyleSemiFlat = 2, StyleNoBorders = 3 };
  static constexpr fw::COLORREF kNoFace = static_cast<fw::COLORREF>(-1);
  static constexpr fw::COLORREF kFaceFrame = fw::RGB(0xFF, 0x96, 0x28);
  // State bits of OnDrawBorder.
  enum State { Pressed = 1, Checked = 2, Highlighted = 4 };

  QString GetClassName() const override { return QStringLiteral("CMFCButtonEx"); }

  // The face colour; kNoFace paints the system face.
  void SetFaceColor(fw::COLORREF color, bool redraw = true);
  fw::COLORREF GetFaceColor() const { return faceColor_; }
  // The bitmap the button owns (shown when it has no icon).
  void SetBitmap(const QImage& bitmap);
  const QImage& GetBitmap() const { return bitmap_; }
  // The state bits the button is painted with now.
  fw::UINT PaintState() const;

  int flatStyle = Style3D;
  // A transparent button shows its parent's background instead of a face.
  bool transparent = false;
  // Set while the visual manager draws the buttons itself: no frame.
  bool managerDrawsBorder = false;

  // Fills the face (client rectangle).
  virtual void OnFillBackground(fw::DC* dc, const fw::RECT& rect);
  // Draws the border of the flat style and insets the rectangle to the
  // area left for the picture and text.
  virtual void OnDrawBorder(fw::DC* dc, fw::RECT& rect, fw::UINT state);

 protected:
  void OnPaint() override;

 private:
  fw::COLORREF faceColor_ = kNoFace;
  QImage bitmap_;
};
