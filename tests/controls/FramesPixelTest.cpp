// Group frames, labelled groups, colour swatches and the progress bar,
// checked on their pixels.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QWidget>

#include "controls/CColorButton.h"
#include "controls/CColorStatic.h"
#include "controls/CGroupBoxEx.h"
#include "controls/CGroupBoxLabel.h"
#include "controls/CProgressCtrlEx.h"
#include "framework/ui/DC.h"
#include "framework/ui/UiTestSupport.h"

namespace frames_pixel_test_names {

using namespace uitest;

namespace {

// QWidget::grab() renders the widget into a pixmap. The conversion gives every capture the same
// format, which matters because QImage comparison also compares formats: whole captures can be
// matched against each other or against a hand-built RGB32 image.
QImage grabbed(fw::Wnd& wnd) { return wnd.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Returns the bounding box of the pixels that match the colour exactly, so blended glyph edges do
// not count. Without a match the box stays null and isEmpty() is true. The area must lie inside
// the image, as pixelColor() has no valid answer outside it.
QRect inked(const QImage& image, QColor colour, const QRect& within) {
  QRect box;
  // QRect's bottom() and right() are the last row and column inside the rectangle, hence <= in
  // both loops.
  for (int y = within.top(); y <= within.bottom(); ++y)
    for (int x = within.left(); x <= within.right(); ++x)
      if (image.pixelColor(x, y) == colour) box |= QRect(x, y, 1, 1);
  return box;
}

// The caption's height in a font, as the frames measure it.
int textHeight(fw::Wnd* wnd, const fw::LOGFONT& lf, const QString& text) {
  fw::ClientDC dc(wnd);
  fw::Font font;
  font.CreateFontIndirect(lf);
  dc.SelectObject(&font);
  return dc.GetTextExtent(text).cy;
}

}  // namespace

TEST(CGroupBoxEx, PaintsEachStyle) {
  HostWindow host;
  host.ShowWindow(fw::SW_SHOW);
  const QColor face = fw::ToQColor(fw::GetSysColor(fw::COLOR_BTNFACE));
  const QString caption = QStringLiteral("Range");
  // Every style gets a new frame, with style and colour set before Create so that the first paint
  // already uses them.
  for (int style = 0; style <= 4; ++style) {
    CGroupBoxEx frame;
    frame.style = style;
    frame.frameColor = fw::RGB(137, 202, 159);
    ASSERT_TRUE(frame.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::BS_GROUPBOX, fw::RECT{0, 0, 200, 100}, &host, 1031,
                             caption));
    const QImage image = grabbed(frame);
    const QColor green(137, 202, 159);
    fw::LOGFONT lf = fw::GetStockFont(fw::DEFAULT_GUI_FONT)->logFont();
    // The expected caption height depends on the style: 0 and 1 are measured in the stock GUI font
    // as it is, 2 to 4 in the same font at height 14.
    if (style >= 2) lf.lfHeight = 14;
    const int cy = textHeight(&frame, lf, caption);
    // Half the caption height, rounded down, is the row of the upper etched line: a 13 pixel
    // caption puts it at row 6.
    const int line = cy / 2;
    SCOPED_TRACE(style);
    switch (style) {
      case 0:
      case 1: {
        // The etched line with the band over it; style 1's band starts 8
        // pixels in, and only style 1 writes the caption (black) on it.
        const int x0 = style == 1 ? 8 : 0;
        EXPECT_EQ(image.pixelColor(x0 + 1, 1), green);
        EXPECT_NE(image.pixelColor(190, line), face);   // the upper line beyond the band
        EXPECT_NE(image.pixelColor(0, 60), face);       // the left line
        EXPECT_NE(image.pixelColor(100, 60), green);    // no fill inside
        const QRect ink = inked(image, Qt::black, QRect(0, 0, 200, cy));
        // The search covers just the caption's rows, so style 0 must leave no black pixel there.
        EXPECT_EQ(ink.isEmpty(), style == 0);
        if (style == 1) {
          EXPECT_GE(ink.left(), 8);
        }
        EXPECT_NE(image.pixelColor(150, 1), green);  // the band ends with the caption
        break;
      }
      case 2:
        // Style 2 alone leaves the corner pixel in the face colour; 3 and 4 fill it.
        EXPECT_EQ(image.pixelColor(0, 0), face);     // the rounded corner
        EXPECT_EQ(image.pixelColor(100, 60), green);  // the filled panel
        EXPECT_EQ(image.pixelColor(0, 60), green);    // no etched line
        break;
      case 3:
        EXPECT_EQ(image.pixelColor(0, 0), green);
        EXPECT_EQ(image.pixelColor(0, 60), green);
        break;
      case 4:
        EXPECT_EQ(image.pixelColor(0, 0), green);
        EXPECT_EQ(image.pixelColor(100, 60), green);
        EXPECT_NE(image.pixelColor(0, 60), green);  // the etched line over the fill
        break;
    }
    if (style >= 2) {
      // The white caption is centred on the caption line.
      const QRect ink = inked(image, Qt::white, QRect(0, 0, 200, cy + 2));
      // This must stop the test before the centre is read, because the centre of a null rectangle
      // says nothing about the caption.
      ASSERT_FALSE(ink.isEmpty());
      // The ink box is rarely exactly centred, as glyphs have uneven side bearings, so 3 pixels
      // either way are accepted.
      EXPECT_NEAR(ink.center().x(), 100, 3);
    }
  }
}

TEST(CGroupBoxLabel, PlacesItsBandAndCaptionByItsFlags) {
  HostWindow host;
  host.ShowWindow(fw::SW_SHOW);
  // The test sets no colour on the control, so this is the one the control paints by itself.
  const QColor band(151, 179, 160);
  const QString caption = QStringLiteral("Line Filter");
  struct Case {
    int flags;
    bool bottom;
    int align;  // 0 left, 1 centre, 2 right
    bool etched;
  } cases[] = {{0x11, false, 1, false}, {0x13, true, 1, false}, {0x08, false, 2, false},
               {0x00, false, 0, false}, {0x31, false, 1, true}};
  for (const Case& c : cases) {
    CGroupBoxLabel group;
    group.flags = c.flags;
    ASSERT_TRUE(group.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::BS_GROUPBOX, fw::RECT{0, 0, 200, 80}, &host, 1041,
                             caption));
    const QImage image = grabbed(group);
    fw::LOGFONT lf = fw::GetStockFont(fw::DEFAULT_GUI_FONT)->logFont();
    // Height 13 and bold have to match the font the control draws with, since the band rows below
    // are all derived from this measurement.
    lf.lfHeight = 13;
    lf.lfWeight = fw::FW_BOLD;
    const int cy = textHeight(&group, lf, caption);
    SCOPED_TRACE(c.flags);
    // The band starts 2 pixels above the caption's half height. For a caption 13 pixels high, top
    // is 6 - 2 = 4, or 80 - 6 - 2 = 72 when the band is at the bottom.
    const int top = c.bottom ? 80 - cy / 2 - 2 : cy / 2 - 2;
    EXPECT_EQ(image.pixelColor(3, top), band);
    // With a very small font top could be 0, and the row above it would lie outside the image.
    if (top > 0) {
      EXPECT_NE(image.pixelColor(3, top - 1), band);
    }
    if (!c.bottom) {
      // The band is cy + 4 rows high, so with top 4 and cy 13 its last row is 20 and row 21 is
      // free again. At the bottom, 72 + 13 + 3 = 88 is past the 80 pixel control, so neither row
      // is checked.
      EXPECT_EQ(image.pixelColor(3, top + cy + 3), band);
    }
    if (!c.bottom) {
      EXPECT_NE(image.pixelColor(100, top + cy + 4), band);
    }
    // The search area is cut to the control: a band from row 72 leaves min(80 - 72, 17) = 8 rows.
    const QRect ink = inked(image, Qt::black, QRect(0, std::max(0, top), 200, std::min(80 - std::max(0, top), cy + 4)));
    ASSERT_FALSE(ink.isEmpty());
    if (c.align == 0) {
      EXPECT_LE(ink.left(), 2);
    }
    if (c.align == 1) {
      EXPECT_NEAR(ink.center().x(), 100, 3);
    }
    if (c.align == 2) {
      // The last column is 199, so the text may end at most two pixels short of the right edge.
      EXPECT_GE(ink.right(), 197);
    }
    // The etched frame draws its left line; without it the side stays the
    // background.
    EXPECT_EQ(image.pixelColor(0, 60) != image.pixelColor(6, 60), c.etched);
  }
}

TEST(CColorButton, ShowsItsColourSunkenWhileHeldDown) {
  HostWindow host;
  CColorButton swatch;
  ASSERT_TRUE(swatch.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{0, 0, 40, 20}, &host, 1051));
  // The colour is set after Create but before the first grab, so no repaint has to be requested.
  swatch.color = fw::RGB(200, 30, 40);
  host.ShowWindow(fw::SW_SHOW);
  const QImage raised = grabbed(swatch);
  EXPECT_EQ(raised.pixelColor(20, 10), QColor(200, 30, 40));
  QWidget* w = swatch.GetWidget();
  // The event goes straight to the widget and is handled before sendEvent returns, so the next
  // grab shows the held state. A press lists the left button among the buttons still down; the
  // release further on lists none.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 10), w->mapToGlobal(QPointF(20, 10)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &press);
  const QImage sunken = grabbed(swatch);
  EXPECT_EQ(sunken.pixelColor(20, 10), QColor(200, 30, 40));
  // The edges swap: the raised face is light at its top left, the sunken one dark.
  EXPECT_NE(raised.pixelColor(0, 0), sunken.pixelColor(0, 0));
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(20, 10), w->mapToGlobal(QPointF(20, 10)), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &release);
  // Comparing the whole image shows that the release restores every pixel, not just the corner.
  EXPECT_EQ(grabbed(swatch), raised);
}

TEST(CColorStatic, FillsItselfWithItsColour) {
  HostWindow host;
  CColorStatic fill;
  ASSERT_TRUE(fill.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{0, 0, 30, 10}, &host, 1061));
  fill.color = fw::RGB(1, 2, 3);
  host.ShowWindow(fw::SW_SHOW);
  // The expected image is one flat colour, so a border of even one pixel would fail the
  // comparison.
  QImage expected(30, 10, QImage::Format_RGB32);
  expected.fill(QColor(1, 2, 3));
  EXPECT_EQ(grabbed(fill), expected);
}

TEST(CProgressCtrlEx, PaintsNothingAtTheLowerEndAllAtTheUpperAndNothingOnAnEmptyRange) {
  HostWindow host;
  CProgressCtrlEx bar;
  ASSERT_TRUE(bar.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{0, 0, 200, 20}, &host, 101));
  host.ShowWindow(fw::SW_SHOW);
  const QColor grey(0xC0, 0xC0, 0xC0);
  const QColor high = fw::ToQColor(fw::GetSysColor(fw::COLOR_HIGHLIGHT));
  struct Case {
    int lower, upper, pos;
    QColor left, right;
  } cases[] = {{1, 100, 1, grey, grey}, {1, 100, 100, high, high}, {7, 7, 7, grey, grey}, {0, 10, 5, high, grey}};
  for (const Case& c : cases) {
    // One bar serves all cases, so the range is set first; otherwise the new position would meet
    // the previous case's range.
    bar.SetRange32(c.lower, c.upper);
    bar.SetPos(c.pos);
    const QImage image = grabbed(bar);
    EXPECT_EQ(image.pixelColor(1, 1), c.left) << c.lower << ".." << c.upper << " at " << c.pos;
    EXPECT_EQ(image.pixelColor(198, 1), c.right) << c.lower << ".." << c.upper << " at " << c.pos;
  }
}

}  // namespace frames_pixel_test_names
