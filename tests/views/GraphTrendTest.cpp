// Trend windows: the traces on their padded scales, integer mode, the
// labels with their scale texts and the time per division.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "GraphGolden.h"
#include "GraphViewsFixture.h"

namespace graph_trend_test {

using namespace graphtest;

namespace {

constexpr int kW = 300, kH = 201;  // x of value i: 3 i; float scale 100 / -100 pads to 110 / -110
constexpr int kNoElement = 0x80000;
constexpr int kTimeCode = 169;  // an integer-valued function's code

// A trend window of the measure side over a model with five functions.
struct TrendScene {
  Registry reg;
  GraphModel model{QStringLiteral("eq1")};
  GraphModel second{QStringLiteral("eq2")};
  StubView view{false, 400, 300};
  CGraphWindow w;

  explicit TrendScene(int entries = 1) {
    for (GraphModel* m : {&model, &second}) {
      m->SetFunctions({{QStringLiteral("Urms"), {}, QStringLiteral("V"), 0},
                       {QStringLiteral("Uk"), {}, QStringLiteral("V"), 0x100000},
                       {QStringLiteral("Speed"), {}, QStringLiteral("rpm"), kNoElement},
                       {QStringLiteral("TSDate"), {}, QStringLiteral(""), 0},
                       {QStringLiteral("EventA"), {}, QStringLiteral(""), kNoElement}});
      m->available = {10, 11, 12, kTimeCode, 20};
      m->integerCodes[0] = kTimeCode;
      m->elementNames = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("SIGMA")};
      m->orderNames = {QStringLiteral("Total"), QStringLiteral("DC"), QStringLiteral("1"), QStringLiteral("2"),
                       QStringLiteral("3")};
    }
    reg.Add(0, &model);
    if (entries > 1) reg.Add(1, &second);
    SetupGroup setup;
    setup.UpdateRateSec = 0.5f;
    model.Answer(setup);
    view.ShowWindow(fw::SW_SHOW);
    EXPECT_TRUE(w.Create(fw::WS_VISIBLE, fw::RECT{0, 0, kW, kH}, &view, 0x100, 0));
  }
  TrendViewSetting& record() { return reg.cfg.MeasureViews.Trend; }
  // A visible trace with a scale and values (float words unless integer).
  void Trace(int key, fw::COLORREF color, GraphWord upper, GraphWord lower, std::vector<GraphWord> values = {}) {
    w.SetTrace(key, color, 0, 0, true);
    w.Lock();
    w.traces[key].upper = upper;
    w.traces[key].lower = lower;
    w.trendData[key].assign(values.begin(), values.end());
    w.Unlock();
    w.TakeModelAnswers();  // as the view does before it redraws
  }
};

std::vector<GraphWord> Floats(std::initializer_list<float> values) { return {values.begin(), values.end()}; }
std::vector<GraphWord> Ints(std::initializer_list<int> values) {
  std::vector<GraphWord> out;
  for (int v : values) out.push_back(GraphWord::FromInt(v));
  return out;
}

}  // namespace

TEST(TrendGraph, TracesLieOnTheirPaddedScales) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<GraphWord> ramp;
  std::vector<QPoint> rampPoints;
  for (int i = 0; i <= 100; ++i) {
    ramp.push_back(i % 2 ? 0.0f : 50.0f);
    rampPoints.emplace_back(3 * i, i % 2 ? 101 : 55);
  }
  struct Case {
    const char* name;
    bool integer;
    GraphWord upper, lower;
    std::vector<GraphWord> values;
    std::vector<std::vector<QPoint>> runs;  // each run starts with a dot
  } cases[] = {
      {"trend-one-value-dot", false, 100.0f, -100.0f, Floats({50}), {{{0, 55}}}},
      {"trend-101-values-to-the-right-edge", false, 100.0f, -100.0f, ramp, {rampPoints}},
      {"trend-flat-on-the-middle-row", false, 5.0f, 5.0f, Floats({1, 7, 3}), {{{0, 100}, {3, 100}, {6, 100}}}},
      {"trend-integer-10-0-pads-to-11-minus-1", true, GraphWord::FromInt(10), GraphWord::FromInt(0), Ints({10, 0}),
       {{{0, 17}, {3, 185}}}},
      {"trend-integer-beyond-one-pixel-below", true, GraphWord::FromInt(10), GraphWord::FromInt(0), Ints({0, 50, 0}),
       {{{0, 185}, {3, 202}, {6, 185}}}},
      {"trend-nan-starts-a-new-run", false, 100.0f, -100.0f, Floats({50, nan, 0, 50}), {{{0, 55}}, {{6, 101}, {9, 55}}}},
      {"trend-no-data-value-clamped", false, 100.0f, -100.0f, Floats({50, 9.91E+37f, 50}),
       {{{0, 55}, {3, kH - 16777216}, {6, 55}}}},
  };
  for (const Case& c : cases) {
    TrendScene s;
    s.record().Function[2] = c.integer ? 3 : 0;
    s.Trace(2, 0x00FFFF, c.upper, c.lower, c.values);
    s.Trace(5, 0x0000FF, 100.0f, -100.0f);  // visible, no values: no line
    s.w.SetTrace(7, 0xFF00FF, 0, 0, false);  // invisible: no line
    s.w.trendData[7].assign(50, GraphWord(0.0f));
    golden::Picture ref(kW, kH);
    for (const auto& run : c.runs) ref.Polyline(run, 0x00FFFF, true);
    EXPECT_EQ(golden::Compare(Grab(s.w), ref, QString::fromLatin1(c.name)), 0) << c.name;
  }
}

namespace {


// The colour's ink in a cell spans about the text's width from the cell's
// left edge.
void ExpectText(const QImage& image, fw::COLORREF colour, const QRect& cell, int textWidth, const QString& what) {
  const QRect ink = golden::Ink(image, colour, cell);
  ASSERT_FALSE(ink.isEmpty()) << what.toStdString();
  EXPECT_LE(ink.left() - cell.left(), 2) << what.toStdString();
  EXPECT_NEAR(ink.right() + 1 - cell.left(), textWidth, 2) << what.toStdString();
}

}  // namespace

TEST(TrendGraph, LabelsNameFunctionElementOrderAndInstrument) {
  struct Label {
    int key, function, element, order, qxid;
    float upper, lower;
    const char* one;       // label with one registry entry ("" : none)
    const char* several;   // with two
    const char* upperText;
    const char* lowerText;
  };
  const Label labels[] = {
      {0, 0, 0, 0, 0, 100, -100, "Urms1", "QX1:Urms1", "100u", "-100u"},
      {1, 1, 1, 4, 1, 50, 0, "Uk2(3)", "QX2:Uk2(3)", "50u", "0u"},
      {2, 2, 2, 3, 0, 1, -1, "Speed", "QX1:Speed", "1u", "-1u"},
      {3, 0, 3, 0, 0, 2, -2, "UrmsA", "QX1:UrmsA", "2u", "-2u"},
      {4, 4, 0, 0, 0, 8, -9, "EventA", "QX1:EventA", "10u", "-7u"},  // event counts shown from 1 on this model
      {5, 0, 0, 99, 0, 3, -3, "Urms1", "QX1:Urms1", "3u", "-3u"},   // unknown order: no brackets
      {6, 99, 0, 0, 0, 3, -3, "", "", "", ""},                       // unknown function: no label
      {7, 0, 0, 0, 7, 3, -3, "", "", "", ""},                        // unknown instrument: no label
  };
  // Colours that light different channels; the traces without a label are
  // white, as is only the time text.
  const fw::COLORREF colours[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0xFFFFFF, 0xFFFFFF};
  for (int entries : {1, 2}) {
    TrendScene s(entries);
    s.model.Value(QStringLiteral("IsUpdateRateAuto"), 1);  // a short time text, clear of the labels
    for (const Label& l : labels) {
      s.record().Function[l.key] = l.function;
      s.record().Element[l.key] = l.element;
      s.record().Order[l.key] = l.order;
      s.record().QXID[l.key] = entries > 1 || l.qxid != 1 ? l.qxid : 0;
      s.Trace(l.key, colours[l.key], l.upper, l.lower);
    }
    s.w.scaleTextOn = 1;
    const QImage image = Grab(s.w);
    golden::Compare(image, golden::Picture(kW, kH), QStringLiteral("trend-labels-%1-entries").arg(entries));
    Metrics m(s.w);
    const int h = m.Height();
    const int labelWidth = m.Width(entries > 1 ? QStringLiteral("QX9:WWWWWW(99)") : QStringLiteral("WWWWWW(99)"));
    const int valueWidth = m.Width(QStringLiteral("-9999.9999"));
    int row = 0;
    for (const Label& l : labels) {
      const QString label = QString::fromLatin1(entries > 1 ? l.several : l.one);
      const QString what = QStringLiteral("%1 entries, trace %2").arg(entries).arg(l.key);
      if (label.isEmpty()) {
        const int autoWidth = m.Width(QStringLiteral("AUTO"));
        const QRect white = golden::Ink(image, 0xFFFFFF);
        EXPECT_TRUE(QRect((kW - autoWidth) / 2 - 2, kH - h, autoWidth + 4, h).contains(white)) << what.toStdString();
        continue;
      }
      const int top = row * h, bottom = kH - h - row * h;
      for (auto [y, value] : {std::pair{top, l.upperText}, {bottom, l.lowerText}}) {
        ExpectText(image, colours[l.key], QRect(0, y, labelWidth, h), m.Width(label), what + QStringLiteral(" label"));
        ExpectText(image, colours[l.key], QRect(labelWidth, y, valueWidth, h), m.Width(QString::fromLatin1(value)),
                   what + QStringLiteral(" value"));
        const bool unit = l.function != 4;  // the event count has no unit
        if (y == kH - h) continue;           // the time text covers the first unit's bottom cell
        EXPECT_EQ(golden::Ink(image, colours[l.key], QRect(labelWidth + valueWidth, y, 40, h)).isEmpty(), !unit)
            << what.toStdString() << " unit";
      }
      // Nothing of the trace's colour outside its two lines.
      for (const QRect& gap : {QRect(0, 0, kW, top), QRect(0, top + h, kW, bottom - top - h), QRect(0, bottom + h, kW, kH)})
        EXPECT_TRUE(golden::Ink(image, colours[l.key], gap).isEmpty()) << what.toStdString();
      ++row;
    }
  }
}

TEST(TrendGraph, TimePerDivisionOnlyWithAVisibleTrace) {
  struct Case {
    const char* name;
    bool visible;
    bool autoRate;
    const char* text;  // "" : none
  } cases[] = {
      {"trend-sec-div", true, false, "5.0 sec/div"},
      {"trend-auto", true, true, "AUTO"},
      {"trend-no-visible-trace", false, false, ""},
  };
  for (const Case& c : cases) {
    TrendScene s;
    s.model.Value(QStringLiteral("IsUpdateRateAuto"), c.autoRate ? 1 : 0);
    s.Trace(0, 0x0000FF, 10.0f, 0.0f, Floats({1, 2}));
    s.w.SetTrace(0, 0x0000FF, 0, 0, c.visible);
    s.w.scaleTextOn = 1;
    const QImage image = Grab(s.w);
    golden::Compare(image, golden::Picture(kW, kH), QString::fromLatin1(c.name));
    Metrics m(s.w);
    const QRect white = golden::Ink(image, 0xFFFFFF);
    if (!*c.text) {
      EXPECT_TRUE(white.isEmpty()) << c.name;
      continue;
    }
    const int h = m.Height();
    ASSERT_FALSE(white.isEmpty()) << c.name;
    EXPECT_TRUE(QRect(0, kH - h, kW, h).contains(white)) << c.name;
    EXPECT_NEAR(white.width(), m.Width(QString::fromLatin1(c.text)), 3) << c.name;
    EXPECT_NEAR(white.center().x(), kW / 2, 3) << c.name;
  }
}

// The trend steps on the first instrument's updates: its time per division
// stays that instrument's update rate when the view is picked for another
// instrument with a slower one.
TEST(TrendGraph, TimePerDivisionIsTheFirstInstrumentsWhicheverIsPicked) {
  for (int picked : {0, 1}) {
    TrendScene s(2);
    SetupGroup slow;
    slow.UpdateRateSec = 10.0f;
    s.second.Answer(slow);
    s.reg.measureIndex = picked;
    s.record().Function[0] = 0;
    s.record().QXID[0] = 0;
    s.Trace(0, 0x0000FF, 10.0f, 0.0f, Floats({1, 2}));
    s.w.scaleTextOn = 1;
    // The time text is the only white ink: as wide as "5.0 sec/div", not
    // as the picked one's "100.0 sec/div".
    const QRect white = golden::Ink(Grab(s.w), 0xFFFFFF);
    Metrics m(s.w);
    ASSERT_GT(m.Width(QStringLiteral("100.0 sec/div")), m.Width(QStringLiteral("5.0 sec/div")) + 6);
    EXPECT_NEAR(white.width(), m.Width(QStringLiteral("5.0 sec/div")), 3) << "picked QX" << picked + 1;
  }
}

TEST(TrendGraph, NothingIsDrawnWithoutTheWindowsInstrument) {
  TrendScene s;
  s.reg.cfg.DropEquipmentEntries();
  s.Trace(0, 0x0000FF, 10.0f, 0.0f, Floats({1, 2}));
  s.w.scaleTextOn = 1;
  EXPECT_EQ(golden::Compare(Grab(s.w), golden::Picture(kW, kH), QStringLiteral("trend-no-instrument")), 0);
}

}  // namespace graph_trend_test
