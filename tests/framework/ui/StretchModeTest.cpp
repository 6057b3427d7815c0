// StretchBlt's stretch modes: the nearest pixel by default, smoothed with
// HALFTONE.
#include <gtest/gtest.h>

#include <set>

#include "framework/ui/DC.h"

namespace {

// The distinct colours of row 0 after stretching a black|white pair of
// pixels to 16 x 1 in the given mode (0: leave the mode as it starts).
std::set<fw::COLORREF> StretchedColours(int mode) {
  fw::DC src;
  src.CreateCompatibleDC(nullptr);
  fw::Bitmap srcBits;
  srcBits.CreateBitmap(2, 1);
  src.SelectObject(&srcBits);
  src.SetPixel(0, 0, fw::RGB(0, 0, 0));
  src.SetPixel(1, 0, fw::RGB(255, 255, 255));

  fw::DC dst;
  dst.CreateCompatibleDC(nullptr);
  fw::Bitmap dstBits;
  dstBits.CreateBitmap(16, 1);
  dst.SelectObject(&dstBits);
  if (mode != 0) dst.SetStretchBltMode(mode);
  EXPECT_TRUE(dst.StretchBlt(0, 0, 16, 1, &src, 0, 0, 2, 1, fw::SRCCOPY));
  std::set<fw::COLORREF> colours;
  for (int x = 0; x < 16; ++x) colours.insert(dst.GetPixel(x, 0));
  return colours;
}

}  // namespace

TEST(StretchMode, NearestPixelByDefaultAndSmoothedWithHalftone) {
  const std::set<fw::COLORREF> blackAndWhite{fw::RGB(0, 0, 0), fw::RGB(255, 255, 255)};
  EXPECT_EQ(StretchedColours(0), blackAndWhite);
  EXPECT_EQ(StretchedColours(fw::COLORONCOLOR), blackAndWhite);
  // Smoothing puts greys between the two source pixels.
  EXPECT_GT(StretchedColours(fw::HALFTONE).size(), 2u);
}

TEST(StretchMode, SetAnswersThePreviousModeAndSaveDCKeepsIt) {
  fw::DC dc;
  dc.CreateCompatibleDC(nullptr);
  EXPECT_EQ(dc.GetStretchBltMode(), fw::COLORONCOLOR);
  const int saved = dc.SaveDC();
  EXPECT_EQ(dc.SetStretchBltMode(fw::HALFTONE), fw::COLORONCOLOR);
  EXPECT_EQ(dc.GetStretchBltMode(), fw::HALFTONE);
  dc.RestoreDC(saved);
  EXPECT_EQ(dc.GetStretchBltMode(), fw::COLORONCOLOR);
}
