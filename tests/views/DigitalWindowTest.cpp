// The digital readout: bitmap glyphs right-aligned before their marks, a
// blank kind, unmapped characters and marks, and the smoothed stretch.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QScreen>

#include <set>

#include "framework/ui/UiTestSupport.h"
#include "framework/ui/Images.h"
#include "framework/ui/Wnd.h"
#include "views/CDigitalWindow.h"

namespace digital_window_test {

namespace {

constexpr fw::COLORREF kRed = fw::RGB(255, 0, 0);

class Host : public fw::Wnd {
 public:
  Host() {
    Create(0, fw::RECT{0, 0, 300, 200}, nullptr, 0, QStringLiteral("host"));
    SetBackgroundColor(kRed);
    GetWidget()->setAutoFillBackground(true);
    ShowWindow(fw::SW_SHOW);
  }
};

QImage Bitmap(int id) { return fw::LoadBitmapImage(id); }

// A kind 4 readout with the range readouts' tables, at `size`.
struct Readout {
  explicit Readout(Host& host, QSize size) {
    EXPECT_TRUE(window.Create(fw::WS_VISIBLE, fw::RECT{10, 10, 10 + size.width(), 10 + size.height()}, &host, 1385));
    window.kind = 4;
    for (int d = 0; d < 10; ++d) window.glyphBitmaps['0' + d] = static_cast<fw::UINT>(177 + d);
    window.glyphBitmaps['.'] = 193;
    window.mark2Bitmaps = {{1, 301}, {3, 299}, {7, 33334}};
  }
  QImage Picture() { return window.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  CDigitalWindow window;
};

// The canvas of a kind 4 readout: four digits and a point wide, a digit
// plus 20 pixels high.
QSize Canvas() {
  return QSize(4 * Bitmap(177).width() + Bitmap(193).width(), Bitmap(177).height() + 20);
}

// What the readout must show at its canvas size: the pictures on black at
// their x positions, white left out, centred vertically.
QImage Expected(const std::vector<std::pair<int, int>>& pictures) {
  const QSize c = Canvas();
  QImage out(c, QImage::Format_RGB32);
  out.fill(Qt::black);
  QPainter p(&out);
  for (const auto& [id, x] : pictures) {
    const QImage b = Bitmap(id);
    p.drawImage(QPoint(x, c.height() / 2 - b.height() / 2), fw::MaskColor(b, fw::RGB(255, 255, 255)));
  }
  return out;
}

}  // namespace

TEST(CDigitalWindow, TheArtItDrawsWithExists) {
  for (int id : {177, 186, 193, 198, 296, 297, 298, 299, 300, 301, 302, 33331, 33332, 33334})
    EXPECT_FALSE(Bitmap(id).isNull()) << id;
  // The icon of the same id is another picture.
  EXPECT_NE(fw::LoadIconImage(177).size(), Bitmap(177).size());
}

TEST(CDigitalWindow, ABlankReadoutPaintsNotEvenItsBackground) {
  Host host;
  CDigitalWindow blank;
  ASSERT_TRUE(blank.Create(fw::WS_VISIBLE, fw::RECT{10, 10, 70, 30}, &host, 1384));
  EXPECT_EQ(blank.kind, 6);
  blank.glyphBitmaps = {{'1', 178}};
  blank.SetDisplayText(QStringLiteral("1"), 0, 0);
  const QImage host_ = host.GetWidget()->grab().toImage();
  for (const QPoint p : {QPoint(12, 12), QPoint(40, 20), QPoint(68, 28)})
    EXPECT_EQ(host_.pixelColor(p), QColor(Qt::red)) << p.x() << "," << p.y();
}

TEST(CDigitalWindow, TextIsRightAlignedBeforeTheMarkAndCutOnTheLeft) {
  Host host;
  Readout r(host, Canvas());
  const int W = Canvas().width();
  const int mark = Bitmap(299).width(), digit = Bitmap(177).width(), point = Bitmap(193).width();
  r.window.SetDisplayText(QStringLiteral("100.0"), 0, 3);
  // mA at the right end, then "0", ".", "0", "0", "1" leftwards; what
  // passes the left edge is cut.
  int x = W - mark;
  std::vector<std::pair<int, int>> want{{299, x}};
  for (int id : {177, 193, 177, 177, 178}) {
    x -= id == 193 ? point : digit;
    want.push_back({id, x});
  }
  EXPECT_EQ(r.Picture(), Expected(want));
}

TEST(CDigitalWindow, CharactersAndMarksWithoutAnEntryDrawNothingAndTakeNoRoom) {
  Host host;
  Readout r(host, Canvas());
  const int W = Canvas().width(), digit = Bitmap(177).width();
  struct Case {
    const char* text;
    int mark2;
    std::vector<std::pair<int, int>> want;
  };
  const Case cases[] = {
      {"1?2", 0, {{179, W - digit}, {178, W - 2 * digit}}},  // '?' has no glyph
      {"5", 9, {{182, W - digit}}},                           // mark 9 has no bitmap
      {"", 1, {{301, W - Bitmap(301).width()}}},              // only the mark
      {"", 0, {}},
  };
  for (const Case& c : cases) {
    r.window.SetDisplayText(QString::fromLatin1(c.text), 0, static_cast<fw::BYTE>(c.mark2));
    EXPECT_EQ(r.Picture(), Expected(c.want)) << c.text << " mark " << c.mark2;
  }
}

// The measure bar sets its readouts again with every range notice, mostly
// to what they show already: what the screen shows after each setting must
// be the readout of that text and mark, whichever part changed.
TEST(CDigitalWindow, TheScreenShowsTheLastTextAndMarkSet) {
  Host host;
  Readout r(host, Canvas());
  const int W = Canvas().width(), digit = Bitmap(177).width();
  const auto onScreen = [&] {
    uitest::deliverPosted();
    QWidget* w = r.window.GetWidget();
    QWidget* top = w->window();
    const QPoint at = w->mapTo(top, QPoint(0, 0));
    return top->screen()
        ->grabWindow(top->winId(), at.x(), at.y(), w->width(), w->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  };
  ASSERT_TRUE(uitest::pumpUntil([&] { return r.window.GetWidget()->isVisible(); }));
  struct Step {
    const char* text;
    int mark2;
    std::vector<std::pair<int, int>> want;
  };
  const int mA = Bitmap(299).width(), mark1 = Bitmap(301).width();
  const Step steps[] = {
      {"5", 3, {{299, W - mA}, {182, W - mA - digit}}},
      {"5", 3, {{299, W - mA}, {182, W - mA - digit}}},  // the same again
      {"5", 1, {{301, W - mark1}, {182, W - mark1 - digit}}},  // only the mark
      {"7", 1, {{301, W - mark1}, {184, W - mark1 - digit}}},  // only the text
      {"", 0, {}},
  };
  for (const Step& step : steps) {
    r.window.SetDisplayText(QString::fromLatin1(step.text), 0, static_cast<fw::BYTE>(step.mark2));
    EXPECT_EQ(onScreen(), Expected(step.want)) << step.text << " mark " << step.mark2;
  }
}

TEST(CDigitalWindow, StretchedToTwiceItsCanvasItIsSmoothed) {
  Host host;
  Readout same(host, Canvas());
  Readout twice(host, Canvas() * 2);
  same.window.SetDisplayText(QStringLiteral("8.8"), 0, 3);
  twice.window.SetDisplayText(QStringLiteral("8.8"), 0, 3);
  auto colours = [](const QImage& image) {
    std::set<QRgb> out;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) out.insert(image.pixel(x, y));
    return out;
  };
  const QImage big = twice.Picture();
  ASSERT_EQ(big.size(), Canvas() * 2);
  // Nearest-pixel stretching would only repeat the canvas's colours;
  // smoothing blends neighbours into new ones.
  const std::set<QRgb> original = colours(same.Picture());
  int blended = 0;
  for (QRgb c : colours(big))
    if (!original.count(c)) ++blended;
  EXPECT_GT(blended, 0);
}

}  // namespace digital_window_test
