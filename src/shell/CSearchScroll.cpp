/*
 * Draws a row of pictures that drifts left behind a fixed centre picture. Frames are added first;
 * Start repeats them to fill the control and sets the timer, whose ticks only request a repaint.
 * OnPaint both draws and advances offset_, so the movement lives in the painting and not in
 * OnTimer.
 */
#include "shell/CSearchScroll.h"

#include <QPainter>

#include "framework/ui/DC.h"

namespace {

constexpr int kGap = 30;
constexpr fw::UINT_PTR kTimer = 1;
constexpr fw::UINT kTimerMs = 500;

QImage Dot() {
  QImage dot(16, 16, QImage::Format_ARGB32);
  dot.fill(Qt::transparent);
  QPainter p(&dot);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(60, 110, 200));
  p.drawEllipse(2, 2, 12, 12);
  return dot;
}

}  // namespace

void CSearchScroll::AddFrame(const QImage& icon) { frames_.push_back(icon.isNull() ? Dot() : icon); }

int CSearchScroll::StripWidth() const {
  int width = 0;
  for (size_t i = 0; i < frames_.size(); ++i) width += (i ? kGap : 0) + frames_[i].width();
  return width;
}

void CSearchScroll::Start() {
  if (frames_.empty()) return;
  fw::RECT client;
  GetClientRect(&client);
  const size_t base = frames_.size();
  // i % base walks only the original frames. With three 32-pixel frames the strip is 156 wide, and
  // a 300-pixel client gets three more (218, 280, 342).
  for (size_t i = 0; StripWidth() < fw::Width(client); ++i) frames_.push_back(frames_[i % base]);
  if (!running_) {
    SetTimer(kTimer, kTimerMs);
    running_ = true;
  }
}

void CSearchScroll::Stop() {
  if (!running_) return;
  KillTimer(kTimer);
  running_ = false;
}

void CSearchScroll::OnTimer(fw::UINT_PTR id) {
  if (id == kTimer) Invalidate();
}

void CSearchScroll::OnPaint() {
  fw::PaintDC dc(this);
  fw::RECT client;
  GetClientRect(&client);
  const int width = fw::Width(client);
  const int height = fw::Height(client);
  dc.FillSolidRect(client, fw::RGB(215, 226, 239));
  const int strip = StripWidth();
  if (strip > 0) {
    // The strip twice, one after the other, shifted left by the offset.
    int x = -offset_;
    // offset_ stays below the client width, so after Start the second copy covers what the first
    // has left free: strip 342 and offset 270 put it at 102.
    for (int pass = 0; pass < 2; ++pass) {
      for (const QImage& frame : frames_) {
        dc.DrawImage(x, qMax(0, (height - frame.height()) / 2), frame);
        x += frame.width() + kGap;
      }
    }
  }
  if (!centre_.isNull()) dc.DrawImage((width - centre_.width()) / 2, (height - centre_.height()) / 2, centre_);
  dc.Draw3dRect(client, fw::RGB(165, 173, 178), fw::RGB(165, 173, 178));
  // Every paint moves the strip on: one step per timer tick.
  offset_ += kGap;
  if (offset_ >= width) offset_ = 0;
}
