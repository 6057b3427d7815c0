// The search animation: the strip repeats its pictures until it fills the
// control and moves 30 pixels per tick, starting over at the control's width.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "shell/CSearchScroll.h"

TEST(SearchScroll, TheStripFillsTheControlAndItsOffsetCyclesOverTheWidth) {
  fw::Wnd host;
  ASSERT_TRUE(host.Create(0, fw::RECT{0, 0, 320, 60}, nullptr, 0));
  host.ShowWindow(fw::SW_SHOW);
  CSearchScroll strip;
  ASSERT_TRUE(strip.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{0, 0, 300, 40}, &host, 1495));

  // Nothing to move: no timer.
  strip.Start();
  EXPECT_FALSE(strip.IsRunning());

  QImage icon(32, 32, QImage::Format_ARGB32);
  icon.fill(Qt::blue);
  strip.AddFrame(icon);
  strip.Start();
  EXPECT_TRUE(strip.IsRunning());
  EXPECT_EQ(strip.FrameCount(), 6);
  EXPECT_EQ(strip.StripWidth(), 342);

  std::vector<int> offsets;
  for (int i = 0; i < 11; ++i) {
    offsets.push_back(strip.Offset());
    strip.GetWidget()->grab();  // one paint
  }
  EXPECT_EQ(offsets, (std::vector<int>{0, 30, 60, 90, 120, 150, 180, 210, 240, 270, 0}));
  strip.Stop();
  EXPECT_FALSE(strip.IsRunning());
}
