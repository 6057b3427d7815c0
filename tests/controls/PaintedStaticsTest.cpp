// Header strips, title marks and measure badges, checked on their pixels.
#include <gtest/gtest.h>

#include <QWidget>

#include "base/AppServices.h"
#include "controls/CStaticBitmap.h"
#include "controls/CStaticIcon.h"
#include "controls/CStaticMeasure.h"
#include "controls/CTransBitmap.h"
#include "controls/ControlContext.h"
#include "core/CConfigData.h"
#include "framework/ui/DC.h"
#include "framework/ui/Images.h"
#include "framework/ui/UiTestSupport.h"
#include "support/FakeEquipment.h"
#include "support/RegistryEdit.h"

namespace painted_statics_test {

using namespace uitest;

namespace {

// The bounding box of the pixels of one colour.
QRect inked(const QImage& image, QColor colour) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) == colour) box |= QRect(x, y, 1, 1);
  return box;
}

QImage grabbed(fw::Wnd& wnd) { return wnd.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// A model with four elements, the third shown as 3; the registry holds it
// as instrument 0 (the measure side's) while the fixture lives.
class FourElements : public FakeEquipment {
 public:
  int GetElementCount() const override { return 4; }
};

struct Registry {
  CConfigData cfg;
  FourElements model;
  Registry() {
    registrytest::EditEntry(cfg, 0, [&](EquipmentEntry& e) { e.Equipment = &model; });
    AppServices::Get().SetConfig(&cfg);
  }
  ~Registry() {
    cfg.DropEquipmentEntries();
    AppServices::Get().SetConfig(nullptr);
  }
};

}  // namespace

TEST(CStaticBitmap, WritesEachCaptionStyleAtItsOffsetFromTheRectangle) {
  HostWindow host;
  CStaticBitmap header;
  ASSERT_TRUE(header.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{0, 0, 240, 44}, &host, 1001));
  header.backgroundColor = fw::RGB(40, 60, 90);
  host.ShowWindow(fw::SW_SHOW);
  struct Case {
    int style;
    QColor ink;
    int dx, dy;
  } cases[] = {{0, Qt::white, 32, 10}, {1, Qt::black, 25, 10}, {2, Qt::black, 25, 8}};
  QRect boxes[3];
  for (const Case& c : cases) {
    TextItem item;
    item.id = 9999;  // no such bitmap: nothing is drawn in its place
    item.textStyle = c.style;
    item.text = QStringLiteral("HEADER");
    item.textRect = fw::RECT{7, 3, 200, 40};
    header.AddLayer(item);
    const QImage image = grabbed(header);
    EXPECT_EQ(image.pixelColor(1, 1), QColor(40, 60, 90)) << c.style;
    const QRect box = inked(image, c.ink);
    ASSERT_FALSE(box.isEmpty()) << c.style;
    EXPECT_GE(box.left(), 7 + c.dx) << c.style;
    EXPECT_LE(box.left(), 7 + c.dx + 3) << c.style;
    EXPECT_GE(box.top(), 3 + c.dy) << c.style;
    boxes[c.style] = box;
  }
  // The same font one style to the next: style 2 sits exactly 2 pixels
  // higher than style 1, and the white header text is the taller.
  EXPECT_EQ(boxes[1].top() - boxes[2].top(), 2);
  EXPECT_EQ(boxes[1].left(), boxes[2].left());
  EXPECT_GT(boxes[0].height(), boxes[1].height());
}

TEST(CStaticBitmap, LayersABitmapWithMagentaHolesAndAnIconAtFiveFive) {
  HostWindow host;
  CStaticBitmap header;
  ASSERT_TRUE(header.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{0, 0, 60, 30}, &host, 1001));
  header.backgroundColor = fw::RGB(10, 20, 30);
  // A layer without a bitmap keeps the old caption and takes the icon size.
  TextItem item;
  item.iconId = 258;
  item.iconWidth = item.iconHeight = 24;
  header.AddLayer(item);
  QImage expected(60, 30, QImage::Format_RGB32);
  expected.fill(QColor(10, 20, 30));
  {
    QPainter p(&expected);
    p.drawImage(5, 5, fw::LoadIconImage(258, 24, 24));
  }
  EXPECT_EQ(header.Merged().convertToFormat(QImage::Format_RGB32), expected);

  // The check strip has a magenta background: it shows the fill colour.
  item = TextItem();
  item.id = 272;
  header.AddLayer(item);
  EXPECT_EQ(header.Merged().pixelColor(38, 12), QColor(10, 20, 30));
  EXPECT_NE(header.Merged().pixelColor(6, 6), QColor(10, 20, 30));
}

TEST(CTransBitmap, AnIconDrawsOnceAndAMissingOneIsNoIcon) {
  CTransBitmap icon;
  EXPECT_TRUE(icon.LoadIcon(426));
  ASSERT_TRUE(icon.HasIcon());
  EXPECT_EQ(icon.GetWidth(), 23);
  EXPECT_EQ(icon.IconHeight(), 17);
  fw::Bitmap surface;
  surface.CreateBitmap(30, 20);
  fw::DC dc;
  dc.CreateCompatibleDC(nullptr);
  dc.SelectObject(&surface);
  icon.DrawTransparent(&dc, 0, 0, 0, true);
  const QImage first = surface.image().copy();
  EXPECT_NE(first.pixelColor(11, 8), QColor(Qt::black));
  surface.image().fill(Qt::black);
  icon.DrawTransparent(&dc, 0, 0, 0, true);  // released by the first draw
  EXPECT_EQ(surface.image().pixelColor(11, 8), QColor(Qt::black));
  dc.DeleteDC();

  CTransBitmap missing;
  EXPECT_TRUE(missing.LoadIcon(99999));
  EXPECT_FALSE(missing.HasIcon());
  EXPECT_TRUE(missing.LoadBitmap(426));  // the bar header bitmap of the same id
  EXPECT_EQ(missing.GetWidth(), 300);
}

// A caption longer than its strip (another language's) is set smaller
// until it fits; a caption that fits keeps the style's size.
TEST(CStaticIcon, ALongCaptionIsSetSmallerToFit) {
  HostWindow host;
  CStaticIcon title;
  ASSERT_TRUE(title.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{0, 0, 240, 24}, &host, 1011));
  TextItem item;
  item.id = item.iconId = 361;
  item.textStyle = 0;
  item.textRect = fw::RECT{0, 0, 240, 24};
  item.text = QStringLiteral("Wiring");
  title.SetIconInfo(item);
  EXPECT_EQ(title.CaptionFontHeight(), 18);
  item.text = QString::fromUtf8("ユーザー定義ファンクション");
  title.SetIconInfo(item);
  const int height = title.CaptionFontHeight();
  EXPECT_LT(height, 18);
  fw::ClientDC dc(&title);
  fw::Font font;
  font.CreateFontIndirect(CaptionLogFont(height, fw::FW_BOLD));
  dc.SelectObject(&font);
  const fw::RECT r = title.CaptionRect();
  EXPECT_LE(dc.GetTextExtent(item.text).cx, r.right - r.left);
}

TEST(CStaticIcon, DrawsTheMarksItsFlagsName) {
  HostWindow host;
  CStaticIcon title;
  ASSERT_TRUE(title.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{0, 0, 400, 24}, &host, 1011));
  TextItem item;
  item.id = item.iconId = 361;
  item.textStyle = 2;
  item.textRect = fw::RECT{0, 0, 400, 24};
  title.SetIconInfo(item);
  host.ShowWindow(fw::SW_SHOW);
  const QImage plain = grabbed(title);
  auto differs = [&](const QImage& image, const fw::RECT& r) {
    const QRect q(r.left, r.top, fw::Width(r), fw::Height(r));
    return image.copy(q) != plain.copy(q);
  };
  struct Case {
    int flags;
    bool star, down, up;
  } cases[] = {{0, false, false, false}, {1, true, false, false}, {6, false, true, true}, {7, true, true, true}};
  for (const Case& c : cases) {
    title.markFlags = c.flags;
    title.Invalidate(true);
    const QImage image = grabbed(title);
    EXPECT_EQ(differs(image, title.MarkRect(0)), c.star) << c.flags;
    EXPECT_EQ(differs(image, title.MarkRect(1)), c.down) << c.flags;
    EXPECT_EQ(differs(image, title.MarkRect(2)), c.up) << c.flags;
  }
  // The star is the favourite star's picture at its 16 x 16 rectangle.
  title.markFlags = 1;
  title.Invalidate(true);
  QImage expected = plain.copy(4, 4, 16, 16);
  {
    QPainter p(&expected);
    p.drawImage(0, 0, fw::LoadIconImage(465, 16, 16));
  }
  EXPECT_EQ(grabbed(title).copy(4, 4, 16, 16), expected);
}

TEST(CStaticMeasure, LaysOddElementsOnTheUpperRowAndHighlightsTheChosenOne) {
  Registry registry;
  HostWindow host;
  CStaticMeasure badge;
  ASSERT_TRUE(badge.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{0, 0, 60, 24}, &host, 1021));
  // The badge as it should be: the fill, then the icons at their cells.
  auto expect = [&](std::initializer_list<std::tuple<int, int, int>> cells) {
    QImage image(60, 24, QImage::Format_RGB32);
    image.fill(fw::ToQColor(CStaticMeasure::kFill));
    QPainter p(&image);
    for (const auto& [x, y, icon] : cells) p.drawImage(x, y, fw::LoadIconImage(icon));
    return image;
  };
  badge.CreateMeasureTarget(0, -1);
  EXPECT_EQ(badge.Badge(), expect({{0, 0, 494}}));
  // The third instrument: its own number, 3.
  badge.CreateMeasureTarget(2, -1);
  EXPECT_EQ(badge.Badge(), expect({{0, 0, 486}}));
  // Element index 2 is the third element: green 3 in the upper row's second
  // cell; 1 and 3 above, 2 and 4 below.
  badge.CreateMeasureTarget(-1, 2);
  EXPECT_EQ(badge.Badge(), expect({{0, 0, 483}, {0, 12, 485}, {12, 0, 486}, {12, 12, 489}}));
  // An element the model calls invalid leaves no gap in its row.
  registry.model.Value(QStringLiteral("IsElementValid"), 0, 0);
  badge.CreateMeasureTarget(-1, 2);
  EXPECT_EQ(badge.Badge(), expect({{0, 12, 485}, {0, 0, 486}, {12, 12, 489}}));
}

TEST(CStaticMeasure, WithoutAMeasureInstrumentShowsOnlyTheFill) {
  HostWindow host;
  CStaticMeasure badge;
  ASSERT_TRUE(badge.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{0, 0, 30, 24}, &host, 1021));
  badge.CreateMeasureTarget(-1, 1);
  QImage fill(30, 24, QImage::Format_RGB32);
  fill.fill(fw::ToQColor(CStaticMeasure::kFill));
  EXPECT_EQ(badge.Badge(), fill);
  host.ShowWindow(fw::SW_SHOW);
  EXPECT_EQ(grabbed(badge), fill);
}

}  // namespace painted_statics_test
