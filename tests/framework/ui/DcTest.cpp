// Drawing rules of fw::DC, checked pixel by pixel on memory DCs.
#include <gtest/gtest.h>

#include <QFontMetrics>

#include <climits>

#include "UiTestSupport.h"
#include "framework/ui/DC.h"

namespace dc_test {

namespace {

constexpr fw::COLORREF kWhite = fw::RGB(255, 255, 255);
constexpr fw::COLORREF kRed = fw::RGB(255, 0, 0);
constexpr fw::COLORREF kBlue = fw::RGB(0, 0, 255);

// A memory DC over a white bitmap.
struct Canvas {
  explicit Canvas(int w = 40, int h = 30) {
    dc.CreateCompatibleDC(nullptr);
    bitmap.CreateBitmap(w, h);
    dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, w, h, kWhite);
  }
  fw::COLORREF at(int x, int y) { return dc.GetPixel(x, y); }
  // The string of a row: '#' pen colour, '.' white, 'o' anything else.
  std::string row(int y, int x0, int x1, fw::COLORREF pen) {
    std::string s;
    for (int x = x0; x < x1; ++x) s += at(x, y) == pen ? '#' : at(x, y) == kWhite ? '.' : 'o';
    return s;
  }
  // Bounding box of the pixels that are not white.
  QRect inked() {
    QRect box;
    const QImage& img = bitmap.image();
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) box |= QRect(x, y, 1, 1);
    return box;
  }
  fw::DC dc;
  fw::Bitmap bitmap;
};

}  // namespace

TEST(UiDc, LinesStopOnePixelBeforeTheirEnd) {
  struct Case {
    int x0, y0, x1, y1;
    int lastX, lastY;  // last pixel drawn
  } cases[] = {{2, 5, 10, 5, 9, 5}, {10, 6, 2, 6, 3, 6}, {4, 2, 4, 9, 4, 8}, {1, 1, 6, 6, 5, 5}, {8, 1, 3, 6, 4, 5}};
  for (const Case& c : cases) {
    Canvas canvas;
    fw::Pen pen(fw::PS_SOLID, 1, kRed);
    canvas.dc.SelectObject(&pen);
    canvas.dc.MoveTo(c.x0, c.y0);
    canvas.dc.LineTo(c.x1, c.y1);
    EXPECT_EQ(canvas.at(c.x0, c.y0), kRed) << c.x0 << "," << c.y0;
    EXPECT_EQ(canvas.at(c.lastX, c.lastY), kRed) << c.x1 << "," << c.y1;
    EXPECT_EQ(canvas.at(c.x1, c.y1), kWhite) << c.x1 << "," << c.y1;
    EXPECT_EQ(canvas.dc.GetCurrentPosition().x, c.x1);
  }
}

TEST(UiDc, ALineToTheEndsOfTheIntRangeIsDrawnAtOnceAndAsTheSameLineNearBy) {
  // A reading scaled up to the int's limits makes such a line; the part in
  // the picture is the line's own, and the far end takes no time.
  Canvas wild(40, 40), near(40, 40);
  fw::Pen pen(fw::PS_SOLID, 1, kRed);
  wild.dc.SelectObject(&pen);
  near.dc.SelectObject(&pen);
  wild.dc.MoveTo(20, 20);
  wild.dc.LineTo(INT_MAX, 20);
  near.dc.MoveTo(20, 20);
  near.dc.LineTo(60, 20);
  EXPECT_EQ(wild.row(20, 0, 40, kRed), near.row(20, 0, 40, kRed));
  wild.dc.MoveTo(INT_MIN, INT_MIN);
  wild.dc.LineTo(INT_MAX, INT_MAX);
  for (int k = 0; k < 40; ++k) EXPECT_EQ(wild.at(k, k), kRed) << k;
}

TEST(UiDc, RectanglesCoverLeftToRightMinusOne) {
  Canvas canvas;
  fw::Pen pen(fw::PS_SOLID, 1, kRed);
  fw::Brush brush(kBlue);
  canvas.dc.SelectObject(&pen);
  canvas.dc.SelectObject(&brush);
  canvas.dc.Rectangle(2, 3, 8, 7);
  EXPECT_EQ(canvas.row(3, 0, 10, kRed), "..######..");
  EXPECT_EQ(canvas.row(4, 0, 10, kRed), "..#oooo#..");
  EXPECT_EQ(canvas.row(6, 0, 10, kRed), "..######..");
  EXPECT_EQ(canvas.row(7, 0, 10, kRed), "..........");
  EXPECT_EQ(canvas.inked(), QRect(QPoint(2, 3), QPoint(7, 6)));

  // Without a pen the filled area is one pixel smaller on the right and bottom.
  Canvas bare;
  bare.dc.SelectStockObject(fw::NULL_PEN);
  bare.dc.SelectObject(&brush);
  bare.dc.Rectangle(2, 3, 8, 7);
  EXPECT_EQ(bare.inked(), QRect(QPoint(2, 3), QPoint(6, 5)));

  // FillRect and FrameRect use the exclusive right and bottom too.
  Canvas fill;
  fill.dc.FillRect(fw::RECT{1, 1, 4, 3}, &brush);
  EXPECT_EQ(fill.inked(), QRect(1, 1, 3, 2));
}

TEST(UiDc, TheDottedPenIsThreeOnThreeOffWithGapsInTheBackgroundColourWhileOpaque) {
  Canvas canvas(30, 4);
  fw::Pen dotted(fw::PS_DOT, 1, kRed);
  canvas.dc.SelectObject(&dotted);
  canvas.dc.SetBkColor(kBlue);
  canvas.dc.MoveTo(0, 1);
  canvas.dc.LineTo(20, 1);
  EXPECT_EQ(canvas.row(1, 0, 21, kRed), "###ooo###ooo###ooo##.");
  EXPECT_EQ(canvas.at(4, 1), kBlue);

  canvas.dc.SetBkMode(fw::TRANSPARENT);
  canvas.dc.MoveTo(0, 2);
  canvas.dc.LineTo(20, 2);
  EXPECT_EQ(canvas.row(2, 0, 21, kRed), "###...###...###...##.");

  // Along a polyline the pattern continues from segment to segment.
  canvas.dc.SetBkMode(fw::TRANSPARENT);
  const fw::POINT pts[] = {{0, 3}, {4, 3}, {12, 3}};
  canvas.dc.Polyline(pts, 3);
  EXPECT_EQ(canvas.row(3, 0, 13, kRed), "###...###...#"[0] ? "###...###..." + std::string(".") : "");
}

TEST(UiDc, TextOutPlacesTheTopLeftOfTheTextCellAndFillsItWhileOpaque) {
  Canvas canvas(120, 60);
  fw::Font font;
  font.CreateFont(-16, 0, 0, 0, fw::FW_NORMAL, 0, 0, 0, fw::DEFAULT_CHARSET, 0, 0, 0, 0, QStringLiteral("Arial"));
  canvas.dc.SelectObject(&font);
  canvas.dc.SetBkColor(kBlue);
  const fw::SIZE cell = canvas.dc.GetTextExtent(QStringLiteral("Wg"));
  canvas.dc.TextOut(10, 20, QStringLiteral("Wg"));
  // Opaque: the whole cell, and nothing outside it.
  EXPECT_EQ(canvas.inked(), QRect(10, 20, cell.cx, cell.cy));
  EXPECT_EQ(canvas.at(10, 20), kBlue);

  // Transparent text stays inside the same cell; right/bottom alignment
  // puts the cell's right/bottom edge at the point.
  Canvas clear(120, 60);
  clear.dc.SelectObject(&font);
  clear.dc.SetBkMode(fw::TRANSPARENT);
  clear.dc.SetTextAlign(fw::TA_RIGHT | fw::TA_BOTTOM);
  clear.dc.TextOut(100, 50, QStringLiteral("Wg"));
  const QRect ink = clear.inked();
  EXPECT_TRUE(QRect(100 - cell.cx, 50 - cell.cy, cell.cx, cell.cy).contains(ink)) << ink.x() << "," << ink.y();
  EXPECT_GT(ink.width(), cell.cx / 2);
}

TEST(UiDc, FontsAreSizedByPixelHeight) {
  struct Case {
    int height;
  } cases[] = {{-11}, {-13}, {-20}, {14}, {24}};
  for (const Case& c : cases) {
    fw::Font font;
    font.CreateFont(c.height, 0, 0, 0, fw::FW_BOLD, 0, 0, 0, fw::DEFAULT_CHARSET, 0, 0, 0, 0, QStringLiteral("Arial"));
    fw::DC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(&font);
    fw::TEXTMETRIC tm;
    ASSERT_TRUE(dc.GetTextMetrics(&tm));
    if (c.height < 0) {
      EXPECT_EQ(font.qfont().pixelSize(), -c.height);  // character height
    } else {
      EXPECT_LE(tm.tmHeight, c.height);  // cell height
      EXPECT_GE(tm.tmHeight, c.height - 2);
    }
    EXPECT_EQ(font.qfont().family(), QStringLiteral("Liberation Sans"));
    EXPECT_TRUE(font.qfont().bold());
  }
}

TEST(UiDc, MemoryDcsCopyAndMaskTheirBitmaps) {
  fw::DC source;
  source.CreateCompatibleDC(nullptr);
  fw::Bitmap picture;
  picture.CreateCompatibleBitmap(&source, 4, 2);
  source.SelectObject(&picture);
  source.FillSolidRect(0, 0, 4, 2, fw::RGB(255, 0, 255));  // magenta = transparent
  source.SetPixel(1, 0, kRed);
  source.SetPixel(2, 1, kBlue);

  Canvas copy(10, 10);
  copy.dc.BitBlt(5, 5, 4, 2, &source, 0, 0, fw::SRCCOPY);
  EXPECT_EQ(copy.at(6, 5), kRed);
  EXPECT_EQ(copy.at(5, 5), fw::RGB(255, 0, 255));

  Canvas masked(10, 10);
  masked.dc.TransparentBlt(0, 0, 4, 2, &source, 0, 0, 4, 2, fw::RGB(255, 0, 255));
  EXPECT_EQ(masked.at(1, 0), kRed);
  EXPECT_EQ(masked.at(2, 1), kBlue);
  EXPECT_EQ(masked.inked(), QRect(QPoint(1, 0), QPoint(2, 1)));

  // The viewport origin moves everything drawn afterwards.
  Canvas shifted(10, 10);
  shifted.dc.SetViewportOrg(3, 4);
  shifted.dc.SetPixel(0, 0, kRed);
  EXPECT_EQ(shifted.at(0, 0), kRed);  // logical coordinates
  EXPECT_EQ(shifted.inked(), QRect(3, 4, 1, 1));
}

namespace {
// The rows of a region inside [0, w) x [0, h): '#' in, '.' out.
std::vector<std::string> rowsOf(const QRegion& region, int w, int h) {
  std::vector<std::string> rows;
  for (int y = 0; y < h; ++y) {
    std::string s;
    for (int x = 0; x < w; ++x) s += region.contains(QPoint(x, y)) ? '#' : '.';
    rows.push_back(s);
  }
  return rows;
}
}  // namespace

TEST(UiDc, AnEllipseHoldsThePixelsWhoseCentresLieOnOrInsideIt) {
  struct Case {
    fw::RECT rect;
    std::vector<std::string> rows;  // over [0, 10) x [0, 8)
  } cases[] = {
      {{0, 0, 8, 8},
       {"..####....", ".######...", "########..", "########..", "########..", "########..", ".######...",
        "..####...."}},
      {{1, 2, 8, 7},
       {"..........", "..........", "..#####...", ".#######..", ".#######..", ".#######..", "..#####...",
        ".........."}},
      {{0, 0, 10, 4},
       {"..######..", "##########", "##########", "..######..", "..........", "..........", "..........",
        ".........."}},
      // Given right to left and bottom to top: the same set.
      {{10, 4, 0, 0},
       {"..######..", "##########", "##########", "..######..", "..........", "..........", "..........",
        ".........."}},
      {{3, 1, 4, 4},
       {"..........", "...#......", "...#......", "...#......", "..........", "..........", "..........",
        ".........."}},
      {{3, 1, 3, 4}, std::vector<std::string>(8, "..........")},
  };
  for (const Case& c : cases) {
    fw::Rgn rgn;
    ASSERT_TRUE(rgn.CreateEllipticRgnIndirect(c.rect));
    EXPECT_EQ(rowsOf(rgn.region(), 10, 8), c.rows) << c.rect.left << "," << c.rect.top;
  }

  // A large circle fills its box [cx - r, cx + r) exactly, is symmetric, and
  // its outermost column (centres 129.5 px from the middle) holds the rows
  // whose centres lie within sqrt(129.5^2 + 10.5^2) < 130: cy - 11 .. cy + 10.
  const int cx = 400, cy = 300, r = 130;
  const QRegion circle = fw::EllipsePixels(cx - r, cy - r, cx + r, cy + r);
  EXPECT_EQ(circle.boundingRect(), QRect(cx - r, cy - r, 2 * r, 2 * r));
  for (int x : {cx - r, cx + r - 1}) {
    EXPECT_EQ(circle.intersected(QRect(x, 0, 1, 1000)).boundingRect(), QRect(x, cy - 11, 1, 22)) << x;
    EXPECT_EQ(circle.intersected(QRect(0, x - cx + cy, 1000, 1)).boundingRect(), QRect(cx - 11, x - cx + cy, 22, 1))
        << x;
  }
  for (int y = cy - r; y < cy + r; ++y)
    for (int x = cx - r; x < cx + r; ++x)
      ASSERT_EQ(circle.contains(QPoint(x, y)), circle.contains(QPoint(2 * cx - 1 - x, 2 * cy - 1 - y)))
          << x << "," << y;
}

// A 1-pixel pen's pixels are written straight into a picture where the
// painter would draw them as they are (no blending, a whole-pixel shift, at
// most a rectangle as clip): the picture must be the painter's, pixel for
// pixel. A clip of many rectangles (an ellipse around the whole picture)
// leaves the lines to the painter.
TEST(UiDc, LinesWrittenStraightAreThePaintersPixels) {
  const auto draw = [](bool throughPainter) {
    Canvas canvas(60, 50);
    fw::DC& dc = canvas.dc;
    fw::Rgn around;
    around.CreateEllipticRgn(-200, -200, 260, 250);
    if (throughPainter) dc.SelectClipRgn(&around);
    struct Line {
      int style;
      fw::COLORREF color;
      int x0, y0, x1, y1;
    };
    const Line lines[] = {{fw::PS_SOLID, kRed, 0, 0, 59, 49},  {fw::PS_SOLID, kBlue, 59, 3, 2, 40},
                          {fw::PS_DOT, kRed, -10, 20, 70, 22}, {fw::PS_SOLID, kBlue, 30, -5, 33, 60},
                          {fw::PS_DASH, kBlue, 5, 45, 55, 5},  {fw::PS_SOLID, kRed, 12, 12, 12, 12}};
    const auto all = [&] {
      for (const Line& l : lines) {
        fw::Pen pen(l.style, 1, l.color);
        fw::Pen* old = dc.SelectObject(&pen);
        dc.MoveTo(l.x0, l.y0);
        dc.LineTo(l.x1, l.y1);
        dc.SelectObject(old);
      }
    };
    dc.SetBkMode(fw::OPAQUE);
    dc.SetBkColor(fw::RGB(0, 128, 0));
    all();
    dc.SetViewportOrg(3, -2);
    all();
    return canvas.bitmap.image().copy();
  };
  EXPECT_TRUE(draw(false) == draw(true));
  // A rectangle as clip (logical, so moved with the origin): nothing
  // outside it, the line up to its edges.
  Canvas clipped(60, 50);
  fw::Pen pen(fw::PS_SOLID, 1, kRed);
  clipped.dc.SelectObject(&pen);
  clipped.dc.SetViewportOrg(3, -2);
  clipped.dc.IntersectClipRect(10, 8, 41, 37);
  clipped.dc.MoveTo(-3, 2);
  clipped.dc.LineTo(57, 52);
  const QRect device(13, 6, 31, 29);
  EXPECT_TRUE(device.contains(clipped.inked()));
  EXPECT_EQ(clipped.inked().left(), device.left());
  EXPECT_EQ(clipped.inked().bottom(), device.bottom());
}

TEST(UiDc, SelectClipRgnReplacesTheClipUntilItIsRemoved) {
  Canvas canvas(40, 30);
  fw::Rgn rgn;
  rgn.CreateEllipticRgn(20, 5, 36, 25);
  canvas.dc.IntersectClipRect(0, 0, 10, 10);
  EXPECT_EQ(canvas.dc.SelectClipRgn(&rgn), fw::COMPLEXREGION);
  rgn.DeleteObject();  // the DC keeps its own copy
  // The viewport origin moves the drawing, not the region.
  canvas.dc.SetViewportOrg(5, 5);
  canvas.dc.FillSolidRect(-5, -5, 40, 30, kRed);
  QRegion red;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      if (canvas.at(x - 5, y - 5) == kRed) red += QRect(x, y, 1, 1);
  EXPECT_EQ(red, fw::EllipsePixels(20, 5, 36, 25));

  // Saved and restored with the DC's state; null removes it.
  const int saved = canvas.dc.SaveDC();
  canvas.dc.SelectClipRgn(nullptr);
  canvas.dc.RestoreDC(saved);
  canvas.dc.FillSolidRect(-5, -5, 10, 10, kBlue);
  EXPECT_EQ(canvas.at(-5, -5), kWhite);
  canvas.dc.SelectClipRgn(nullptr);
  canvas.dc.FillSolidRect(-5, -5, 10, 10, kBlue);
  EXPECT_EQ(canvas.at(-5, -5), kBlue);

  // A line drawn through the clip stops at the ellipse.
  Canvas line(40, 30);
  fw::Rgn circle;
  circle.CreateEllipticRgn(10, 5, 30, 25);
  fw::Pen pen(fw::PS_SOLID, 1, kRed);
  line.dc.SelectObject(&pen);
  line.dc.SelectClipRgn(&circle);
  line.dc.MoveTo(0, 15);
  line.dc.LineTo(40, 15);
  EXPECT_EQ(line.row(15, 8, 32, kRed), "..####################..");
}

TEST(UiDc, EllipseDrawsTheClipRegionsPixelsWithTheOutlineOnItsEdge) {
  struct Case {
    int penStyle;
    bool brush;
  } cases[] = {{fw::PS_SOLID, true}, {fw::PS_SOLID, false}, {fw::PS_NULL, true}};
  const fw::RECT box{3, 2, 33, 22};
  const QRegion set = fw::EllipsePixels(box.left, box.top, box.right, box.bottom);
  for (const Case& c : cases) {
    Canvas canvas(40, 30);
    fw::Pen pen(c.penStyle, 1, kRed);
    fw::Brush fill(kBlue);
    canvas.dc.SelectObject(&pen);
    if (c.brush)
      canvas.dc.SelectObject(&fill);
    else
      canvas.dc.SelectStockObject(fw::NULL_BRUSH);
    canvas.dc.Ellipse(box);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) {
        const bool in = set.contains(QPoint(x, y));
        const bool edge = in && !(set.contains(QPoint(x - 1, y)) && set.contains(QPoint(x + 1, y)) &&
                                  set.contains(QPoint(x, y - 1)) && set.contains(QPoint(x, y + 1)));
        fw::COLORREF want = kWhite;
        if (edge && c.penStyle != fw::PS_NULL)
          want = kRed;
        else if (in && c.brush)
          want = kBlue;
        ASSERT_EQ(canvas.at(x, y), want) << c.penStyle << " " << c.brush << " at " << x << "," << y;
      }
  }
}

namespace {
class PaintedWnd : public fw::Wnd {
 public:
  void OnPaint() override {
    fw::PaintDC dc(this);
    fw::Pen pen(fw::PS_SOLID, 1, fw::RGB(0, 128, 0));
    dc.SelectObject(&pen);
    dc.SelectStockObject(fw::NULL_BRUSH);
    dc.Rectangle(0, 0, 20, 10);
  }
};
}  // namespace

TEST(UiDc, APaintDcShowsItsPictureInTheWindow) {
  PaintedWnd w;
  ASSERT_TRUE(w.Create(fw::WS_VISIBLE, fw::RECT{0, 0, 30, 20}, nullptr, 0));
  const QImage shot = w.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(shot.pixel(0, 0) & 0xFFFFFF, 0x008000u);
  EXPECT_EQ(shot.pixel(19, 9) & 0xFFFFFF, 0x008000u);
  EXPECT_NE(shot.pixel(20, 9) & 0xFFFFFF, 0x008000u);
  EXPECT_NE(shot.pixel(5, 5) & 0xFFFFFF, 0x008000u);
}

}  // namespace dc_test
