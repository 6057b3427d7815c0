/*
 * Draws connected trace lines and stacked scale texts through a device context that the caller
 * supplies. A trace run takes points one after another, joins each to the one before and clips
 * long segments to a margin around the drawing area. The text helper fills its rectangle from both
 * ends, upper limits downwards and lower limits upwards, and can add a centred time text.
 */
#include "views/GraphDrawing.h"

#include <algorithm>
#include <utility>

namespace graphdraw {

TraceRun::TraceRun(fw::DC* dc, const fw::RECT& area, int penWidth, fw::COLORREF dotColor, bool markStart)
    : dc_(dc), penWidth_(penWidth), dotColor_(dotColor), markStart_(markStart) {
  // The margin on each side equals the area's own size, but at least 64 pixels: an area from 0 to
  // 200 is clipped at -200 and 400.
  const int mx = std::max(64, area.right - area.left);
  const int my = std::max(64, area.bottom - area.top);
  left_ = area.left - mx;
  right_ = area.right + mx;
  top_ = area.top - my;
  bottom_ = area.bottom + my;
}

void TraceRun::Add(fw::POINT p) {
  if (!open_) {
    dc_->MoveTo(p);
    if (markStart_) {
      // A zero-length line draws nothing: the start of a run is set here.
      if (penWidth_ <= 1)
        dc_->SetPixel(p.x, p.y, dotColor_);
      else
        dc_->FillSolidRect(p.x - penWidth_ / 2, p.y - penWidth_ / 2, penWidth_, penWidth_, dotColor_);
    }
    open_ = true;
  } else {
    line(p);
  }
  // The point is kept unclipped, so the next segment has its true slope.
  last_ = p;
}

void TraceRun::line(fw::POINT to) {
  const fw::POINT from = last_;
  if (inside(from) && inside(to)) {
    dc_->LineTo(to);
    return;
  }
  // Liang-Barsky against the margin rectangle.
  const double x0 = from.x, y0 = from.y;
  const double dx = static_cast<double>(to.x) - x0, dy = static_cast<double>(to.y) - y0;
  double t0 = 0.0, t1 = 1.0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - left_, right_ - x0, y0 - top_, bottom_ - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) {
        t0 = 2.0;  // parallel and outside
        break;
      }
      continue;
    }
    const double t = q[i] / p[i];
    // A negative p means the line enters across this edge, a positive one that it leaves. From x =
    // 0 to 1000 with the right edge at 400, t1 becomes 0.4 and the line stops at 400.
    if (p[i] < 0.0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
  }
  if (t0 <= t1) {
    const fw::POINT a{static_cast<int>(std::lround(x0 + t0 * dx)), static_cast<int>(std::lround(y0 + t0 * dy))};
    const fw::POINT b{static_cast<int>(std::lround(x0 + t1 * dx)), static_cast<int>(std::lround(y0 + t1 * dy))};
    dc_->MoveTo(a);
    dc_->LineTo(b);
  }
  // The shortcut above calls only LineTo, so the DC's position must be the real end point even
  // when the drawn part stopped earlier or nothing was drawn.
  dc_->MoveTo(to);
}

ScaleTextLines::ScaleTextLines(fw::DC* dc, const fw::RECT& r, int h, int valueX, int unitX)
    : dc_(dc), r_(r), h_(h), valueX_(valueX), unitX_(unitX), y_(r.top), yBottom_(r.bottom - h) {}

void ScaleTextLines::Add(const QString& name, const QString& upper, const QString& lower, const QString& unit) {
  for (auto [y, value] : {std::pair{y_, &upper}, {yBottom_, &lower}}) {
    dc_->TextOut(r_.left, y, name);
    dc_->TextOut(r_.left + valueX_, y, *value);
    dc_->TextOut(r_.left + unitX_, y, unit);
  }
  // With a height of 16 in a rectangle from 0 to 200, the first pair stands at 0 and 184, the
  // second at 16 and 168.
  y_ += h_;
  yBottom_ -= h_;
  ++count_;
}

void ScaleTextLines::TimeText(const QString& text) {
  if (count_ == 0) return;
  dc_->SetTextColor(0xFFFFFF);
  fw::RECT line{r_.left, r_.bottom - h_, r_.right, r_.bottom};
  dc_->DrawText(text, &line, fw::DT_CENTER | fw::DT_VCENTER | fw::DT_SINGLELINE);
}

}  // namespace graphdraw
