// The search animation: the strip repeats its pictures in order until it
// fills the control, moves 30 pixels per paint and starts over at the
// control's width; the centre picture and the frame stay where they are.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QWidget>

#include <vector>

#include "framework/ui/UiTestSupport.h"
#include "shell/CSearchScroll.h"

namespace {

QImage Block(int width, QColor colour) {
  QImage image(width, 32, QImage::Format_ARGB32);
  image.fill(colour);
  return image;
}

struct StripWorld {
  StripWorld() {
    EXPECT_TRUE(host.Create(0, fw::RECT{0, 0, 320, 60}, nullptr, 0));
    host.ShowWindow(fw::SW_SHOW);
    EXPECT_TRUE(strip.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{0, 0, 300, 40}, &host, 1495));
  }
  // One paint, as a timer tick causes it.
  QImage Paint() { return strip.GetWidget()->grab().toImage(); }
  fw::Wnd host;
  CSearchScroll strip;
};

const QColor kBackground(215, 226, 239);
const QColor kFrame(165, 173, 178);

}  // namespace

TEST(SearchScroll, TheStripRepeatsItsPicturesInOrderUntilItFillsTheControl) {
  struct Case {
    const char* what;
    std::vector<int> widths;
    int frames;
    int stripWidth;
  } cases[] = {
      // 32 + 5 x (30 + 32)
      {"one picture", {32}, 6, 342},
      // A B C (180), then A (230), then B reaches 300: A B C A B
      {"three pictures", {20, 40, 60}, 5, 300},
      {"already wide enough", {200, 200}, 2, 430},
  };
  for (const Case& c : cases) {
    StripWorld w;
    for (int width : c.widths) w.strip.AddFrame(Block(width, Qt::blue));
    w.strip.Start();
    EXPECT_TRUE(w.strip.IsRunning()) << c.what;
    EXPECT_EQ(w.strip.FrameCount(), c.frames) << c.what;
    EXPECT_EQ(w.strip.StripWidth(), c.stripWidth) << c.what;
    // A second start neither grows the strip nor starts another timer.
    w.strip.Start();
    EXPECT_EQ(w.strip.FrameCount(), c.frames) << c.what;
    w.strip.Stop();
    EXPECT_FALSE(w.strip.IsRunning()) << c.what;
  }
}

TEST(SearchScroll, EachPaintMovesTheStripThirtyPixelsAndStartsOverAtTheWidth) {
  StripWorld w;
  w.strip.AddFrame(Block(32, Qt::red));
  w.strip.Start();
  std::vector<int> offsets;
  std::vector<QColor> at10;
  for (int i = 0; i < 11; ++i) {
    offsets.push_back(w.strip.Offset());
    at10.push_back(w.Paint().pixelColor(10, 20));
  }
  EXPECT_EQ(offsets, (std::vector<int>{0, 30, 60, 90, 120, 150, 180, 210, 240, 270, 0}));
  // The first picture covers x 10 at offset 0; 30 pixels on, the gap does.
  EXPECT_EQ(at10[0], QColor(Qt::red));
  EXPECT_EQ(at10[1], kBackground);

  // The timer repaints on its own: the strip keeps moving (more steps than
  // showing the window could cause).
  int steps = 0;
  int last = w.strip.Offset();
  EXPECT_TRUE(uitest::pumpUntil(
      [&] {
        if (w.strip.Offset() != last) ++steps, last = w.strip.Offset();
        return steps >= 3;
      },
      10000));
  w.strip.Stop();
}

TEST(SearchScroll, AnEmptyStripStartsNoTimerAndShowsTheBackgroundFrameAndCentre) {
  StripWorld w;
  w.strip.SetCentreIcon(Block(32, Qt::green));
  w.strip.Start();
  EXPECT_FALSE(w.strip.IsRunning());
  const QImage image = w.Paint();
  EXPECT_EQ(image.pixelColor(150, 20), QColor(Qt::green));
  EXPECT_EQ(image.pixelColor(20, 20), kBackground);
  EXPECT_EQ(image.pixelColor(0, 0), kFrame);
  EXPECT_EQ(image.pixelColor(299, 39), kFrame);
}
