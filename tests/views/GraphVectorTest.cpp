// Vector windows: the frame, its circles and axes, the phasors in the
// colours of their element and quantity, clipped to the outer circle, and
// the text blocks, painted through the window's own paint and compared
// with a reference drawn from the diagram's coordinates.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <tuple>
#include <vector>

#include "GraphGolden.h"
#include "GraphInk.h"
#include "GraphViewsFixture.h"

namespace graph_vector_test {

using namespace graphtest;

namespace {

constexpr int kWidth = 400, kHeight = 300;
constexpr fw::COLORREF kGrid = 0x808080;
constexpr fw::COLORREF kTextColour = 0x40FFA0;
// The window's colours by palette index.
constexpr fw::COLORREF kPalette[16] = {0,        0xE0E0E0, 0xFFFFFF, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFFFF00, 0x0000FF,
                                       0x00A0FF, 0xFFA000, 0xC0C0C0, 0xFF8000, 0xE0E0FF, 0x00E0E0, 0xFFC000, 0xC0C0C0};

// 400 x 300: frame {10, 10, 390, 290}, centre (200, 150), radius 130.
constexpr int kCx = 200, kCy = 150, kR = 130;
const fw::RECT kFrame{10, 10, 390, 290};
const QRect kClip(11, 11, 378, 278);

class VectorModel : public GraphModel {
 public:
  using GraphModel::GraphModel;
  bool extend = false;
  int groupFirst = 0, groupWiring = 0;
  bool IsVectorDrawExtend() const override { return extend; }
  // A group's first element and wiring; the QX7300's way of advancing the
  // index past the elements.
  int GetElementRangeNext(std::uint16_t* index, int* wiring) override {
    if (extend && index) *index = static_cast<std::uint16_t>(*index + GetElementNum(false));
    if (wiring) *wiring = groupWiring;
    return groupFirst;
  }
};

struct Probe {
  int tw = 0, th = 0;
  int Width(const QString& text) const { return graphink::Extent(text).cx; }
  Probe() {
    const fw::SIZE s = graphink::Extent(QStringLiteral("9999.9999WWW"));
    tw = s.cx;
    th = s.cy;
  }
};

// A line of the reference (end-exclusive; dotted: gaps in black), its
// pixels kept where keep says.
void Line(golden::Picture& ref, QPoint a, QPoint b, fw::COLORREF c, bool dotted,
          const std::function<bool(int, int)>& keep) {
  constexpr fw::COLORREF kUntouched = 0x123456;
  golden::Picture line(ref.image.width(), ref.image.height(), kUntouched);
  line.Line(a.x(), a.y(), b.x(), b.y(), c, dotted, 0);
  for (int y = 0; y < ref.image.height(); ++y)
    for (int x = 0; x < ref.image.width(); ++x)
      if (keep(x, y) && line.image.pixelColor(x, y) != golden::Colour(kUntouched))
        ref.image.setPixelColor(x, y, line.image.pixelColor(x, y));
}

// The ring of a one-pixel outline: the ellipse's pixels with a side
// neighbour outside it.
void Ring(golden::Picture& ref, const QRegion& set) {
  for (const QRect& r : set)
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (!set.contains(QPoint(x - 1, y)) || !set.contains(QPoint(x + 1, y)) || !set.contains(QPoint(x, y - 1)) ||
            !set.contains(QPoint(x, y + 1)))
          if (kClip.contains(x, y)) ref.Pixel(x, y, kGrid);
}

// Frame, circles and axes.
golden::Picture FrameReference() {
  golden::Picture ref(kWidth, kHeight);
  Ring(ref, fw::EllipsePixels(kCx - kR, kCy - kR, kCx + kR, kCy + kR));
  Ring(ref, fw::EllipsePixels(kCx - kR / 2, kCy - kR / 2, kCx + kR / 2, kCy + kR / 2));
  const auto inFrame = [](int x, int y) { return kClip.contains(x, y); };
  // Upward to the frame; the lower two at 120 degrees, 4r long: ends
  // (cx -+ trunc(2 x 1.732050808 r), cy + trunc(sqrt(16 r^2 - that^2))).
  const double dx = 4.0 * kR * 1.732050808 * 0.5, dy = std::sqrt(16.0 * kR * kR - dx * dx);
  Line(ref, QPoint(kCx, kFrame.top), QPoint(kCx, kCy), kGrid, true, inFrame);
  Line(ref, QPoint(kCx, kCy), QPoint(int(kCx - dx), int(kCy + dy)), kGrid, true, inFrame);
  Line(ref, QPoint(kCx, kCy), QPoint(int(kCx + dx), int(kCy + dy)), kGrid, true, inFrame);
  return ref;
}

struct VectorScene {
  const char* name;
  int modelKind;
  bool extend;
  int elements;
  int object;  // the element or group the trace shows
  bool visible;
  int groupFirst, groupWiring;
  std::vector<VectorSegment> segments;
  std::vector<int> colours;  // palette index per segment
  QString centre;
  std::vector<int> centreColours;  // palette index per centre line
  bool texts = false;
  std::array<QString, 4> corners{};
  // Expected corner cells: corner, column's x offset from the corner
  // start, line, text.
  std::vector<std::tuple<int, int, int, QString>> cornerCells{};
};

struct Painted {
  QImage image;
  golden::Picture ref;
  std::vector<std::pair<QRect, fw::COLORREF>> cells;
};

fw::POINT CornerStart(int l, const Probe& g) {
  const fw::POINT starts[4] = {{15, 15},
                               {kWidth - g.tw - 70, 15},
                               {kWidth - g.tw - 70, kHeight - 7 * g.th - 15},
                               {15, kHeight - 7 * g.th - 15}};
  return starts[l];
}

Painted PaintScene(const VectorScene& s, const Probe& g) {
  Registry reg;
  VectorModel model;
  for (int i = 0; i < s.elements; ++i) model.elementNames << QString::number(i + 1);
  model.extend = s.extend;
  model.groupFirst = s.groupFirst;
  model.groupWiring = s.groupWiring;
  reg.Add(0, &model, s.modelKind);
  reg.cfg.MeasureViews.Vector[0].Object[0] = s.object;
  StubView view(false, kWidth + 20, kHeight + 20);
  view.ShowWindow(fw::SW_SHOW);
  CGraphWindow w;
  EXPECT_TRUE(w.Create(fw::WS_VISIBLE, fw::RECT{0, 0, kWidth, kHeight}, &view, 0x800, 0));
  w.SetTrace(0, 0xFFFFFF, 0, 0, s.visible);
  std::vector<int> lines;
  for (const VectorSegment& v : s.segments) lines.insert(lines.end(), {v.x1, v.y1, v.x2, v.y2});
  w.SetVectorLines(1, lines.data(), static_cast<int>(s.segments.size()));
  w.SetText(-1, s.centre);
  for (int l = 0; l < 4; ++l) w.SetText(l, s.corners[l]);
  w.textColor = kTextColour;
  w.scaleTextOn = s.texts ? 1 : 0;
  w.TakeModelAnswers();  // as the view does before it redraws

  Painted out{Grab(w), FrameReference(), {}};
  const QStringList centreLines = s.centre.split(QLatin1Char('\n'));
  for (int i = 0; i + 1 < centreLines.size(); ++i) {
    const QRect cell(kFrame.left + 190 - g.tw / 4, kFrame.top + i * g.th, g.Width(centreLines[i]), g.th);
    out.cells.push_back({cell, kPalette[s.centreColours[i]]});
  }
  for (const auto& [l, dx, line, text] : s.cornerCells) {
    const fw::POINT start = CornerStart(l, g);
    out.cells.push_back({QRect(start.x + dx, start.y + line * g.th, g.Width(text), g.th), kTextColour});
  }
  const QRegion circle = fw::EllipsePixels(kCx - kR, kCy - kR, kCx + kR, kCy + kR);
  if (s.visible)
    for (size_t k = 0; k < s.segments.size(); ++k) {
      const VectorSegment& v = s.segments[k];
      Line(out.ref, QPoint(kCx + v.x1, kCy - v.y1), QPoint(kCx + v.x2, kCy - v.y2), kPalette[s.colours[k]], false,
           [&](int x, int y) { return circle.contains(QPoint(x, y)); });
    }
  for (const auto& [cell, colour] : out.cells) out.ref.Ignore(cell);
  return out;
}

// Six spokes downwards (y up), one per segment.
std::vector<VectorSegment> Spokes(int n, int length = 100) {
  std::vector<VectorSegment> out;
  for (int k = 0; k < n; ++k) {
    const double a = M_PI * (1.1 + 0.8 * k / (n > 1 ? n - 1 : 1));
    out.push_back({0, 0, int(length * std::cos(a)), int(length * std::sin(a))});
  }
  return out;
}

}  // namespace

TEST(GraphVector, FrameCirclesAxesSegmentsAndTextsLieWhereTheDiagramPutsThem) {
  const Probe g;
  const VectorScene scenes[] = {
      // No visible trace: frame, circles, axes and the centre text in the
      // first element's voltage colour; no segment.
      {"vector-frame-only", modelkind::QX600, false, 4, 2, false, 2, 0, Spokes(3), {}, "Range\n", {3}},
      // A single element (the second): segment 1 in its current colour, the
      // others in its voltage colour; a segment is cut at the outer circle.
      {"vector-single-element", modelkind::QX600, false, 4, 1, true, 1, 0,
       {{0, 0, 100, 0}, {0, 0, 0, -100}, {0, 0, -70, -70}, {0, 0, 250, -120}}, {5, 6, 5, 5}, "U1 600V\nI1 5A\n", {5, 6}},
      // Three elements from the third of four with wrap-around, not a
      // QX7300: voltages 7, 9, 4, currents 8, 10, 5.
      {"vector-wrap-three-of-four", modelkind::QX600, false, 4, 4, true, 2, 2, Spokes(6), {7, 9, 4, 8, 10, 5},
       "Range\n", {7}},
      // The same group on a QX7300 (its groups come after the elements)
      // wraps only past 13 and 14.
      {"vector-qx7300-group", modelkind::QX7300, true, 4, 5, true, 2, 2, Spokes(6), {7, 9, 11, 8, 10, 12},
       "Range\n****.****\n", {7, 4}},
      // Three voltages and three currents; segments past 5 keep the colour
      // of segment 5.
      {"vector-three-voltages-three-currents", modelkind::QX600, false, 4, 4, true, 0, 4, Spokes(7),
       {3, 4, 7, 6, 5, 8, 8}, "", {}},
      // The seventh element of a QX9600: its current colour index (16, the
      // centre's x) wraps to the first element's current colour.
      {"vector-seventh-element", modelkind::QX9600, true, 7, 6, true, 0, 0, Spokes(3), {15, 4, 15},
       "U7\nI7\n", {15, 4}},
      // Corner texts: columns at the corner's widths; an error marker ends
      // its line; text after the last line feed is not drawn.
      {"vector-corner-texts", modelkind::QX600, false, 4, 0, true, 0, 0, {}, {}, "Range\n", {3}, true,
       {QStringLiteral("U1\t---------\tVVVVVVVVVVVVVVVVVVVV\nf\t50.0\tHz\n"), QStringLiteral("Urms\t100.00\tV\n"),
        QStringLiteral("never drawn"), QStringLiteral("a\tb\tc\td\te\n")},
       {{0, 0, 0, "U1"}, {0, 63, 0, "---------"}, {0, 0, 1, "f"}, {0, 63, 1, "50.0"}, {0, 72, 1, "Hz"},
        {1, 0, 0, "Urms"}, {1, 40, 0, "100.00"}, {1, 92, 0, "V"}, {3, 0, 0, "a"}, {3, 40, 0, "b"}, {3, 92, 0, "c"},
        {3, 101, 0, "d"}, {3, 110, 0, "e"}}},
  };
  for (const VectorScene& s : scenes) {
    const Painted painted = PaintScene(s, g);
    EXPECT_EQ(golden::Compare(painted.image, painted.ref, QString::fromLatin1(s.name)), 0) << s.name;
    for (const auto& [cell, colour] : painted.cells)
      EXPECT_GT(graphink::TextPixels(painted.image, colour, cell), 0)
          << s.name << " cell at " << cell.x() << "," << cell.y();
  }
}

// An update thread replaces the segments and texts a thousand times a
// second while the window paints: every painted list and text is one that
// was set whole.
TEST(GraphVector, EveryPaintedListWasSetWhole) {
  const Probe g;
  Registry reg;
  VectorModel model;
  model.elementNames = {"1", "2", "3"};
  reg.Add(0, &model, modelkind::QX600);
  StubView view(false, kWidth + 20, kHeight + 20);
  view.ShowWindow(fw::SW_SHOW);
  CGraphWindow w;
  ASSERT_TRUE(w.Create(fw::WS_VISIBLE, fw::RECT{0, 0, kWidth, kHeight}, &view, 0x800, 0));
  w.SetTrace(0, 0xFFFFFF, 0, 0, true);
  w.scaleTextOn = 1;

  // Two settings, told apart in four regions of the picture.
  struct Setting {
    std::vector<int> lines;
    QString centre, corner;
  };
  Setting settings[2];
  for (int k = 0; k < 10; ++k) settings[0].lines.insert(settings[0].lines.end(), {-50 + 10 * k, -20, -50 + 10 * k, -100});
  for (int k = 0; k < 3; ++k) settings[1].lines.insert(settings[1].lines.end(), {-45 + 30 * k, -20, -35 + 30 * k, -100});
  settings[0].centre = QStringLiteral("A1\n");
  settings[1].centre = QStringLiteral("B22\nB3\n");
  settings[0].corner = QStringLiteral("a\n");
  settings[1].corner = QStringLiteral("b\tc\n");
  const auto apply = [&w](const Setting& s) {
    w.SetVectorLines(1, s.lines.data(), static_cast<int>(s.lines.size() / 4));
    w.SetText(-1, s.centre);
    for (int l = 0; l < 4; ++l) w.SetText(l, s.corner);
  };
  // The segments lie left of the lower corner texts.
  std::vector<QRect> regions = {QRect(kCx - 55, kCy + 20, 100, 81),
                                QRect(kFrame.left + 190 - g.tw / 4, kFrame.top, 60, 2 * g.th)};
  for (int l = 0; l < 4; ++l) regions.push_back(QRect(CornerStart(l, g).x, CornerStart(l, g).y, 100, g.th));
  QImage refs[2];
  for (int i = 0; i < 2; ++i) {
    apply(settings[i]);
    refs[i] = Grab(w);
  }
  for (const QRect& r : regions) ASSERT_NE(refs[0].copy(r), refs[1].copy(r)) << r.x() << "," << r.y();

  std::atomic<bool> stop{false};
  std::atomic<int> sets{0};
  std::thread worker([&] {
    for (int i = 0; !stop.load(); ++i) {
      apply(settings[i % 2]);
      ++sets;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the update rate, not a wait
    }
  });
  int paints = 0, torn = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < end) {
    const QImage image = Grab(w);
    ++paints;
    for (const QRect& r : regions) {
      const QImage part = image.copy(r);
      if (part != refs[0].copy(r) && part != refs[1].copy(r)) {
        ++torn;
        image.save(golden::Folder() + QStringLiteral("/vector-torn.png"));
      }
    }
  }
  stop = true;
  worker.join();
  EXPECT_GT(sets.load(), 100);
  EXPECT_GT(paints, 10);
  EXPECT_EQ(torn, 0);
}

}  // namespace graph_vector_test

namespace graph_background_test {

using namespace graphtest;

// The background, the trend and wave grids and the vector diagram's
// circles and axes are drawn once and kept between paints: a window whose
// colours, grid or size changed after a paint must show what a window made
// with them shows.
TEST(GraphBackground, AKeptBackgroundShowsTheSettingsOfEachPaint) {
  struct Change {
    const char* what;
    std::function<void(CGraphWindow&)> apply;
  };
  const std::vector<Change> changes = {
      {"nothing", [](CGraphWindow&) {}},
      {"grid colour", [](CGraphWindow& w) { w.gridColor = 0x00FF00; }},
      {"background", [](CGraphWindow& w) { w.backColor = 0x202060; }},
      {"solid grid", [](CGraphWindow& w) { w.gridKind = 1; }},
      {"divisions", [](CGraphWindow& w) { w.yDivisions = 5; }},
      {"size", [](CGraphWindow& w) { w.MoveWindow(0, 0, 300, 200); }},
  };
  for (const fw::UINT id : {0x100u, 0x200u, 0x800u}) {
    Registry reg;
    GraphModel model;
    model.elementNames << QStringLiteral("1");
    reg.Add(0, &model);
    StubView view(false, 420, 320);
    view.ShowWindow(fw::SW_SHOW);
    const auto make = [&](CGraphWindow& w) {
      EXPECT_TRUE(w.Create(fw::WS_VISIBLE, fw::RECT{0, 0, 400, 300}, &view, id, 100));
      w.gridKind = 0;
      w.SetTrace(0, 0xFFFFFF, 0, 0, true);
      w.TakeModelAnswers();
    };
    CGraphWindow kept;
    make(kept);
    Grab(kept);
    for (const Change& change : changes) {
      SCOPED_TRACE(QStringLiteral("window 0x%1, %2").arg(id, 0, 16).arg(QLatin1String(change.what)).toStdString());
      change.apply(kept);
      CGraphWindow fresh;
      make(fresh);
      fresh.gridColor = kept.gridColor;
      fresh.backColor = kept.backColor;
      fresh.gridKind = kept.gridKind;
      fresh.yDivisions = kept.yDivisions;
      fw::RECT size;
      kept.GetClientRect(&size);
      fresh.MoveWindow(0, 0, size.right, size.bottom);
      EXPECT_TRUE(Grab(kept) == Grab(fresh));
    }
  }
}

}  // namespace graph_background_test
