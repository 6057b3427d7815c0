#pragma once

#include <QImage>

#include "controls/TextItem.h"
#include "framework/ui/Static.h"

// CStaticIcon: a title strip, a wide icon with a caption over it and up to
// three small marks (bit 0 of markFlags the star, bit 1 the down arrow,
// bit 2 the up arrow). Nothing is painted before the first SetIconInfo.
class CStaticIcon : public fw::Static {
 public:
  QString GetClassName() const override { return QStringLiteral("CStaticIcon"); }

  // Takes icon, caption, rectangle, style and alignment and repaints; does
  // nothing when icon and caption are those already shown.
  void SetIconInfo(const TextItem& item);

  int markFlags = 0;

  int IconId() const { return iconId_; }
  const QString& Caption() const { return text_; }
  // The rectangle the caption is drawn in (from the record's rectangle,
  // style and alignment).
  fw::RECT CaptionRect() const;
  // The caption's font height: the style's, or smaller where the caption
  // would not fit its rectangle (another language's longer text); 10 at the
  // least, below which the caption is cut.
  int CaptionFontHeight() const;
  const fw::RECT& MarkRect(int mark) const { return markRects_[mark]; }

 protected:
  void OnPaint() override;

 private:
  QImage icon_;
  int iconId_ = 0;
  QString text_;
  fw::RECT textRect_;
  int textStyle_ = 0;
  int textAlign_ = 0;
  fw::RECT markRects_[3];
};
