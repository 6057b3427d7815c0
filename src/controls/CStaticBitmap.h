#pragma once

#include <QString>

#include <vector>

#include "controls/CTransBitmap.h"
#include "controls/TextItem.h"
#include "framework/ui/Static.h"

// CStaticBitmap: the header strip of the mode bars, one picture composed
// off screen from a background colour, a bitmap (magenta shows the
// background), an icon at (5, 5) and a caption; painting only copies it.
class CStaticBitmap : public fw::Static {
 public:
  CStaticBitmap();
  QString GetClassName() const override { return QStringLiteral("CStaticBitmap"); }

  // Queues the layers of one header (a bitmap when id is not 0, then the
  // icon when iconId is not 0; the caption comes with a bitmap) and
  // composes the picture at once.
  void AddLayer(const TextItem& item);
  // Composes the picture from the background, the queued layers and the
  // caption, empties the queue and repaints.
  void MergeBitmap();

  // The composed picture (null before the first merge or after a failed one).
  const QImage& Merged() const { return merged_.image(); }
  fw::COLORREF backgroundColor;

 protected:
  void OnPaint() override;

 private:
  fw::COLORREF transparent_ = fw::RGB(255, 0, 255);
  std::vector<int> layers_;
  CTransBitmap merged_;
  QString text_;
  fw::RECT textRect_;
  int textStyle_ = 0;
};

// Caption colour, font height and position of the header and title styles
// (0 white 18 px at +32/+10; 1 black 12 px at +25/+10; 2 black 12 px at
// +25/+8).
struct CaptionStyle {
  fw::COLORREF color;
  int height;
  int dx, dy;
};
CaptionStyle HeaderCaptionStyle(int textStyle);
