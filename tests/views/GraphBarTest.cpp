// Bar windows: bars on linear, bipolar and logarithmic scales, the quarter
// grid, the label and the axis texts, painted through the window's own
// paint and compared with a reference drawn from the plot's coordinates.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "GraphGolden.h"
#include "GraphInk.h"
#include "GraphViewsFixture.h"
#include "base/AppState.h"
#include "instrument/QuantityRow.h"

namespace graph_bar_test {

using namespace graphtest;

namespace {

constexpr fw::COLORREF kTraceColour = 0x30C0F0;
constexpr fw::COLORREF kLabelColour = 0xF0A040;
constexpr fw::COLORREF kTextColour = 0x40FFA0;
constexpr fw::COLORREF kRed = 0x0000FF;
constexpr fw::COLORREF kWhite = 0xFFFFFF;
constexpr int kBarLock = 8;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

class BarModel : public GraphModel {
 public:
  using GraphModel::GraphModel;
  bool dc = true;
  void GetQuantityList(std::vector<QuantityRow>& out) const override {
    const char* rows[][2] = {{"U", "V"}, {"I", "A"}, {"P", "W"}, {"S", "VA"}, {"Q", "var"}, {"Uhdf", "%"}};
    for (const auto& r : rows) {
      QuantityRow q;
      q.name = QString::fromLatin1(r[0]);
      q.unit = QString::fromLatin1(r[1]);
      out.push_back(q);
    }
  }
  bool IsHarmonicDCEnable() const override { return dc; }
  QString GetValueText(float value, int, ScaledRangeArgs, int) override { return QString::asprintf("%.2f", value); }
};

class BarWindow : public CGraphWindow {
 public:
  using CGraphWindow::BarRanges;
  using CGraphWindow::getBarScale;
};

// Windows are sized so that the plot (the client area less the probe text's
// extent on the left and top, 5 pixels on the right, 20 at the bottom) is
// 300 x 200 pixels.
struct Geometry {
  int tw = 0, th = 0;
  int width = 0, height = 0;
  fw::RECT p{};
  int Width(const QString& text) const { return graphink::Extent(text).cx; }
  Geometry() {
    const fw::SIZE s = graphink::Extent(QStringLiteral("9999.9999WWW"));
    tw = s.cx;
    th = s.cy;
    width = tw + 305;
    height = th + 220;
    p = fw::RECT{tw, th, tw + 300, th + 200};
  }
};

// A bar relative to the plot's top-left, right and bottom exclusive.
struct Bar {
  int left, top, right, bottom;
  fw::COLORREF colour;
};

struct BarScene {
  const char* name;
  int start, end;
  int function;
  int yScale;             // 1 logarithmic
  float upper, lower;     // the trace's own scale
  float voltageRange;     // the element's voltage range
  std::vector<float> values;
  std::vector<Bar> bars;
  bool texts = false;
  std::vector<int> labelled;  // order indexes with a tick and a name
  bool dc = true;
};

std::vector<float> Repeat(int n, float v) { return std::vector<float>(n, v); }

std::vector<Bar> EveryOrder(int n, int first, int pitch, int width) {
  std::vector<Bar> bars;
  for (int k = 0; k < n; ++k) bars.push_back({first + pitch * k, 0, first + pitch * k + width, 200, kTraceColour});
  return bars;
}

// Paints a scene and compares; the picture, its reference and the cells of
// the texts.
struct Painted {
  QImage image;
  golden::Picture ref;
  std::vector<std::pair<QRect, fw::COLORREF>> cells;
};

Painted PaintScene(const BarScene& s, const Geometry& g) {
  Registry reg;
  BarModel model;
  model.dc = s.dc;
  for (int i = 0; i < 60; ++i) model.orderNames << (i == 0 ? QStringLiteral("Total") : i == 1 ? QStringLiteral("DC") : QString::number(i - 1));
  reg.Add(0, &model);
  // The element's voltage range comes from the newest measured data.
  model.Value(QStringLiteral("GetDataOffset"), 0, 0);
  reg.cfg.AppHooks.NewestSnapshot = [v = s.voltageRange](int, std::vector<float>& values, bool& hasRange) {
    values = {0.0f, 0.0f, v};
    hasRange = true;
    return true;
  };
  BarViewSetting& record = reg.cfg.MeasureViews.Bar[0];
  record.Function[0] = s.function;
  record.Element[0] = 0;
  record.VZoom[0] = 1.0f;
  record.YScaleType[0] = s.yScale;
  record.Color[0] = static_cast<int>(kLabelColour);
  record.StartOrder = s.start;
  record.EndOrder = s.end;

  StubView view(false, g.width + 20, g.height + 20);
  view.ShowWindow(fw::SW_SHOW);
  CGraphWindow w;
  EXPECT_TRUE(w.Create(fw::WS_VISIBLE, fw::RECT{0, 0, g.width, g.height}, &view, 0x400, 0));
  w.SetTrace(0, kTraceColour, 0, 0, true);
  w.Lock();
  w.traces[0].upper = s.upper;
  w.traces[0].lower = s.lower;
  w.barValues = s.values;
  w.Unlock();
  w.TakeModelAnswers();  // as the view does before it redraws
  w.textColor = kTextColour;
  w.scaleTextOn = s.texts ? 1 : 0;

  Painted out{Grab(w), golden::Picture(g.width, g.height), {}};
  const fw::RECT& p = g.p;
  golden::Picture& ref = out.ref;
  const int n = s.end - s.start + 1;
  const int v = 300 / n > 1 ? 300 / n : 1;
  if (s.texts) {
    const int d = g.Width(QStringLiteral("999"));
    for (int i : s.labelled) {
      const int x = p.left + v * (i - s.start);
      ref.Line(x, p.bottom, x, p.top, kTextColour, true, 0);
      const QRect cell(p.left + v / 2 - d / 2 + v * (i - s.start), p.bottom, d, g.height - p.bottom);
      out.cells.push_back({cell, kTextColour});
    }
    const std::vector<int> rows = s.yScale == 1 ? std::vector<int>{p.top, p.top + 50, p.top + 100, p.top + 150, p.bottom}
                                                : std::vector<int>{p.top, p.bottom, p.top + 100};
    for (int y : rows) out.cells.push_back({QRect(5, y - g.th / 2, p.left - 5, g.th), kTextColour});
  }
  for (int k = 1; k <= 3; ++k) {
    const int y = p.bottom - 50 * k;
    ref.Line(p.left, y, p.right, y, kWhite, !(k == 2 && s.yScale == 0), 0);
  }
  if (s.function >= 0 && s.function < 6) {
    const QString label = QStringList{"U", "I", "P", "S", "Q", "Uhdf"}[s.function] + QStringLiteral("1");
    out.cells.push_back({QRect(p.left + 2, p.top + 1, g.Width(label), g.th), kLabelColour});
  }
  for (const Bar& b : s.bars)
    for (int y = p.top + b.top; y < p.top + b.bottom; ++y)
      for (int x = p.left + b.left; x < p.left + b.right; ++x) ref.Pixel(x, y, b.colour);
  for (const auto& [cell, colour] : out.cells) ref.Ignore(cell);
  return out;
}

// Text pixels: each cell holds some of its colour; outside the cells the
// picture matches the reference, so no text strays.
int CellsWithoutInk(const Painted& painted) {
  int missing = 0;
  for (const auto& [cell, colour] : painted.cells)
    if (graphink::TextPixels(painted.image, colour, cell) == 0) ++missing;
  return missing;
}

}  // namespace

TEST(GraphBar, BarsGridLabelAndAxisLieWhereThePlotPutsThem) {
  const Geometry g;
  // P is 300 x 200: a value at the upper limit fills the plot's height.
  const BarScene scenes[] = {
      // One order: a bar 60 % of the plot wide, centred; 50 % high.
      {"bar-one-order", 2, 2, 5, 0, 100.0f, 0.0f, 1.0f, {0, 0, 50}, {{60, 100, 240, 200, kTraceColour}}},
      // 50 orders: slots of 6, bars of 3 (1 left of the centre, 2 right),
      // the names of Total's successors 1, 5, 10 ... every 5th order.
      {"bar-fifty-orders", 0, 49, 5, 0, 100.0f, 0.0f, 1.0f, Repeat(50, 100.0f), EveryOrder(50, 2, 6, 3), true,
       {2, 6, 11, 16, 21, 26, 31, 36, 41, 46}},
      // 300 V on U: the log scale runs 0.1 to 1000 in four decades of 50
      // pixels; -50 is red, as high as 50; 0.05 lies below the scale.
      {"bar-log-300V", 2, 5, 0, 1, 0.0f, 0.0f, 300.0f, {0, 0, 1000, 10, -50, 0.05f},
       {{15, 0, 60, 200, kTraceColour}, {90, 100, 135, 200, kTraceColour}, {165, 65, 210, 200, kRed}}, true,
       {2, 3, 4, 5}},
      // Lower -100: bars from the middle line; 50 a quarter up, -100 the
      // whole lower half.
      {"bar-bipolar", 2, 3, 5, 0, 100.0f, -100.0f, 1.0f, {0, 0, 50, -100},
       {{30, 50, 120, 100, kTraceColour}, {180, 100, 270, 200, kTraceColour}}, true, {2, 3}},
      // 310 orders on 300 pixels: one-pixel slots; the bar that would reach
      // the plot's right edge and those after it are not drawn.
      {"bar-right-edge", 0, 309, 5, 0, 100.0f, 0.0f, 1.0f, Repeat(310, 50.0f), {{0, 100, 299, 200, kTraceColour}}},
      // Without a DC order, order index 1 is the first harmonic.
      {"bar-no-dc", 0, 2, 5, 0, 100.0f, 0.0f, 1.0f, {100, -1, 50, 25},
       {{20, 0, 80, 200, kTraceColour}, {120, 100, 180, 200, kTraceColour}, {220, 150, 280, 200, kTraceColour}},
       false, {}, false},
      // No data (9.91E+37) and NaN draw nothing, orders past the values
      // draw nothing, an unknown function has no label.
      {"bar-bounds", 2, 6, 99, 0, 100.0f, 0.0f, 1.0f, {0, 0, 9.91e37f, kNaN, 100}, {{132, 0, 168, 200, kTraceColour}}},
      // Scales that cannot place a value draw the bars at the bottom.
      {"bar-linear-upper-zero", 2, 2, 5, 0, 0.0f, 0.0f, 1.0f, {0, 0, 50}, {}},
      {"bar-log-lower-zero", 2, 2, 5, 1, 100.0f, 0.0f, 1.0f, {0, 0, 50}, {}},
  };
  for (const BarScene& s : scenes) {
    const Painted painted = PaintScene(s, g);
    EXPECT_EQ(golden::Compare(painted.image, painted.ref, QString::fromLatin1(s.name)), 0) << s.name;
    EXPECT_EQ(CellsWithoutInk(painted), 0) << s.name;
  }
}

TEST(GraphBar, RangeScaledFunctionsTakeTheDecadeAboveTheirFullScale) {
  Registry reg;
  BarModel model;
  reg.Add(0, &model);
  StubView view;
  BarWindow w;
  ASSERT_TRUE(w.Create(0, fw::RECT{0, 0, 300, 200}, &view, 0x402, 0));
  w.SetTrace(2, 0, 0, 0, false);
  w.SetTrace(1, 0, 0, 0, true);
  w.Lock();
  w.traces[1].upper = 50.0f;
  w.traces[1].lower = -5.0f;
  w.Unlock();
  BarViewSetting& record = reg.cfg.MeasureViews.Bar[0];
  struct Case {
    int function;
    float voltage, current, zoom;
    double upper, lower;
  } cases[] = {
      {0, 300, 5, 1, 1000, 0.1},     // 1.4 x 300 = 420
      {1, 300, 5, 1, 10, 0.001},     // 7
      {2, 300, 5, 1, 10000, 1},      // 2 x 300 x 5 = 3000
      {4, 50, 1, 1, 1000, 0.1},      // exactly 100: the next decade
      {0, 300, 5, 2, 2000, 0.2},     // zoomed
      {0, 1e-12f, 1, 1, 1e-8, 1e-12},  // never below 10^-8
      {5, 300, 5, 1, 50, -5},        // not a range-scaled function: the first trace's scale
      {99, 300, 5, 1, 50, -5},       // unknown function: the same
  };
  for (const Case& c : cases) {
    record.Function[1] = c.function;
    record.VZoom[1] = c.zoom;
    BarWindow::BarRanges ranges;
    ranges.voltage[1] = c.voltage;
    ranges.current[1] = c.current;
    double upper = -1, lower = -1;
    w.getBarScale(1, ranges, upper, lower);
    EXPECT_NEAR(upper, c.upper, c.upper * 1e-9) << c.function << " " << c.voltage;
    EXPECT_NEAR(lower, c.lower, std::fabs(c.lower) * 1e-9) << c.function << " " << c.voltage;
  }
}

// The element range look-ups take the measurement data lock: the window
// makes them with its model answers, outside the bar lock, which is the
// innermost lock.
TEST(GraphBar, RangeLookUpsRunOutsideTheBarLock) {
  Registry reg;
  BarModel model;
  reg.Add(0, &model);
  std::atomic<int> lookUps{0}, underBarLock{0};
  const auto check = [&] {
    ++lookUps;
    bool free = false;
    std::thread other([&] {
      free = AppState::Get().LockTable[kBarLock].TryLock();
      if (free) AppState::Get().LockTable[kBarLock].Unlock();
    });
    other.join();
    if (!free) ++underBarLock;
  };
  reg.cfg.AppHooks.NewestSnapshot = [&](int, std::vector<float>&, bool&) {
    check();
    return false;
  };
  model.OnGet<RangeGroup>([&](RangeGroup&, int) {
    check();
    return 0;
  });
  BarViewSetting& record = reg.cfg.MeasureViews.Bar[0];
  record.Function[0] = 0;
  record.YScaleType[0] = 1;
  record.VZoom[0] = 1.0f;
  record.StartOrder = 0;
  record.EndOrder = 3;
  StubView view;
  view.ShowWindow(fw::SW_SHOW);
  CGraphWindow w;
  ASSERT_TRUE(w.Create(fw::WS_VISIBLE, fw::RECT{0, 0, 300, 200}, &view, 0x400, 0));
  w.SetTrace(0, kTraceColour, 0, 0, true);
  w.barValues = {1, 2, 3, 4};
  w.scaleTextOn = 1;
  w.TakeModelAnswers();
  Grab(w);
  EXPECT_GT(lookUps.load(), 0);
  EXPECT_EQ(underBarLock.load(), 0);
}

}  // namespace graph_bar_test
