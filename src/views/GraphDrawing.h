#pragma once

#include <QString>

#include <cmath>

#include "framework/ui/DC.h"

// Helpers the graph kinds share for turning values into pixels.
namespace graphdraw {

// Pixel offsets are clamped to +-2^24 before they become integers: the
// instruments' "no data" value (9.91E+37) or an infinity scaled to the
// plot would overflow the conversion.
constexpr double kPixelLimit = 16777216.0;

// The clamped, truncated pixel offset; false for NaN (no point).
inline bool ToPixel(double offset, int* out) {
  if (std::isnan(offset)) return false;
  if (offset > kPixelLimit) offset = kPixelLimit;
  if (offset < -kPixelLimit) offset = -kPixelLimit;
  *out = static_cast<int>(offset);  // C truncation
  return true;
}

// A polyline through dc, point by point. A gap (a point that cannot be
// drawn) ends the run; the next point starts a new one. Segments that
// leave the plot by far are cut at a margin around it first, so that a
// point millions of pixels away costs no more than one across the plot;
// inside the plot the line is the one the whole segment draws.
class TraceRun {
 public:
  // area: the client rectangle; dotColor: with markStart, the first point
  // of each run is set as a dot of the pen's width (a lone value shows).
  TraceRun(fw::DC* dc, const fw::RECT& area, int penWidth, fw::COLORREF dotColor, bool markStart);
  void Add(fw::POINT p);
  void Gap() { open_ = false; }

 private:
  void line(fw::POINT to);
  bool inside(fw::POINT p) const {
    return p.x >= left_ && p.x <= right_ && p.y >= top_ && p.y <= bottom_;
  }

  fw::DC* dc_;
  int left_, top_, right_, bottom_;  // the margin around the plot
  int penWidth_;
  fw::COLORREF dotColor_;
  bool markStart_;
  bool open_ = false;
  fw::POINT last_{};
};

// The scale texts of a trend or wave window: per trace a line from the top
// (name, upper limit, unit) and one from the bottom (name, lower limit,
// unit), each further trace a line further in; then the time per division,
// white, centred on the bottom line, when any trace was labelled.
class ScaleTextLines {
 public:
  // valueX, unitX: the columns of the limit and the unit; h: line height.
  ScaleTextLines(fw::DC* dc, const fw::RECT& r, int h, int valueX, int unitX);
  void Add(const QString& name, const QString& upper, const QString& lower, const QString& unit);
  int Count() const { return count_; }
  void TimeText(const QString& text);

 private:
  fw::DC* dc_;
  fw::RECT r_;
  int h_, valueX_, unitX_;
  int y_, yBottom_;
  int count_ = 0;
};

}  // namespace graphdraw
