#pragma once

#include <QImage>

#include "controls/CTransBitmap.h"
#include "framework/ui/Static.h"

// CStaticMeasure: the measure-target badge of the measure and analyze bars,
// numbered 12 x 12 cells for the instrument and for the elements of the
// measure side's instrument, the chosen one green. Elements 1, 3, 5 and 7
// fill the upper row and 2, 4 and 6 the lower row.
class CStaticMeasure : public fw::Static {
 public:
  CStaticMeasure();
  QString GetClassName() const override { return QStringLiteral("CStaticMeasure"); }

  // Rebuilds the badge: the instrument cell (the chosen instrument's number,
  // equipmentBadge + 1, in green) and the element cells (element is the
  // chosen element index); a negative argument leaves that part out.
  void CreateMeasureTarget(int equipmentBadge, int element);

  const QImage& Badge() const { return badge_.image(); }
  static constexpr fw::COLORREF kFill = 0xEAC09A;
  fw::COLORREF backgroundColor;

 protected:
  void OnPaint() override;

 private:
  CTransBitmap badge_;
};
