// Wave windows: the channels across the samples, channel names and scale
// texts, the time per division, and the message with its button.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "GraphGolden.h"
#include "GraphViewsFixture.h"
#include "measurement/ValueText.h"

namespace graph_wave_test {

using namespace graphtest;

namespace {

// Pixel columns 0 to 299 and rows 0 to 120. The rows 31, 60, 61 and 91, the last column 299 and
// the factor 300.0 / 1002 are written out in the tests for this size, so a new size means working
// them out again.
constexpr int kW = 300, kH = 121;

// AppServices holds one configuration pointer, which Registry sets when built and nulls when
// destroyed. Two scenes must therefore not overlap, which is why the tests build one inside each
// loop pass. reg stands first, so the configuration is in place before the view and the window
// exist.
struct WaveScene {
  Registry reg;
  GraphModel model{QStringLiteral("eq1")};
  StubView view;
  CGraphWindow w;

  explicit WaveScene(bool analyze = false, int modelKind = modelkind::QX7300, unsigned points = 1002)
      : view(analyze, 400, 300) {
    reg.Add(0, &model, modelKind);
    view.ShowWindow(fw::SW_SHOW);
    EXPECT_TRUE(w.Create(fw::WS_VISIBLE, fw::RECT{20, 10, 20 + kW, 10 + kH}, &view, 0x200, points));
  }
  // Limits and samples are written under the window's lock, which is released before the model's
  // answers are taken. Model fields and labels a test needs have to be set before this call.
  // Without samples the channel is visible but has no line.
  void Channel(int key, fw::COLORREF color, float upper, float lower, std::vector<float> samples = {}) {
    w.SetTrace(key, color, 0, 0, true);
    w.Lock();
    w.traces[key].upper = upper;
    w.traces[key].lower = lower;
    w.waveData[key] = std::move(samples);
    w.Unlock();
    w.TakeModelAnswers();  // as the view does before it redraws
  }
};


}  // namespace

TEST(WaveGraph, ChannelsRunAcrossThePointCount) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Sample i at x = trunc(i * 300 / 1002): the last one stops short of the
  // right edge. Limits 10 / -10: 5 on row 31, -5 on row 91.
  std::vector<float> square(1002);
  std::vector<QPoint> squarePoints;
  for (int i = 0; i < 1002; ++i) {
    // Blocks of 100 samples alternate, starting low: samples 0 to 99 are -5 on row 91, 100 to 199
    // are 5 on row 31. Sample 100 falls on x = trunc(29.94) = 29.
    square[i] = (i / 100) % 2 ? 5.0f : -5.0f;
    squarePoints.emplace_back(static_cast<int>(i * 300.0 / 1002), (i / 100) % 2 ? 31 : 91);
  }
  std::vector<float> gap(1002, 5.0f);
  for (int i = 400; i < 500; ++i) gap[i] = nan;
  std::vector<QPoint> before, after;
  for (int i = 0; i < 1002; ++i)
    (i < 400 ? before : after).emplace_back(static_cast<int>(i * 300.0 / 1002), 31);
  // Leaves out samples 400 to 499, the NaN ones. The first run ends with sample 399 at x 119 and
  // the second starts with sample 500 at x 149; nothing may bridge the two.
  after.erase(after.begin(), after.begin() + 100);
  struct Case {
    const char* name;
    // Equal limits leave a range of zero to scale by. The line is then expected on the middle row,
    // 121 / 2 = 60, even though the samples (8) differ from the limit (3).
    float upper, lower;
    std::vector<float> samples;
    std::vector<std::vector<QPoint>> runs;
  } cases[] = {
      {"wave-1002-points", 10, -10, square, {squarePoints}},
      {"wave-equal-limits-middle-row", 3, 3, std::vector<float>(1002, 8.0f), {{{0, 60}, {299, 60}}}},
      {"wave-nan-gap", 10, -10, gap, {before, after}},
  };
  for (const Case& c : cases) {
    WaveScene s;
    s.Channel(4, 0x00FF00, c.upper, c.lower, c.samples);
    s.Channel(6, 0x0000FF, 10, -10);  // visible, no samples
    golden::Picture ref(kW, kH);
    for (const auto& run : c.runs) ref.Polyline(run, 0x00FF00, false);
    EXPECT_EQ(golden::Compare(Grab(s.w), ref, QString::fromLatin1(c.name)), 0) << c.name;
  }
}

TEST(WaveGraph, ChannelNamesAndScaleTextsStandInTheirColumns) {
  struct Case {
    const char* name;
    int modelKind;
    int key;
    // When empty, the name comes from the key: 3 gives I2 and 14 gives U1. The unit is asked of
    // the model separately, so key 14 shows U1 with the fixture's Nm.
    const char* label;  // channelLabels entry
    const char* shown;
    // Takes both the label Torque and a QX7300; the last two cases change one of these each and
    // expect the normal format.
    bool wide;
    const char* unit;
  } cases[] = {
      {"wave-channel-14-is-u1", modelkind::QX7300, 14, "", "U1", false, "Nm"},
      {"wave-channel-3-is-i2", modelkind::QX7300, 3, "", "I2", false, "A"},
      {"wave-torque-wide-on-qx7300", modelkind::QX7300, 16, "Torque", "Torque", true, "Nm"},
      {"wave-other-label-normal", modelkind::QX7300, 16, "Pump", "Pump", false, "Nm"},
      {"wave-torque-normal-elsewhere", modelkind::QX600, 16, "Torque", "Torque", false, "Nm"},
  };
  const float upper = 5E+11f, lower = -2.0f;  // only the wide format shows this upper limit
  // If both formats gave the same text, the wide column of the cases would prove nothing.
  ASSERT_NE(FormatValueText(4, upper, true), FormatValueText(4, upper, false));
  for (const Case& c : cases) {
    WaveScene s(false, c.modelKind);
    s.model.waveTdivSeconds = 0.001;
    s.w.channelLabels[c.key] = QString::fromLatin1(c.label);
    s.Channel(c.key, 0x00FFFF, upper, lower);
    s.w.scaleTextOn = 1;
    const QImage image = Grab(s.w);
    // The result is not checked, as the reference is blank while texts are expected; the cells
    // below decide the test.
    golden::Compare(image, golden::Picture(kW, kH), QString::fromLatin1(c.name));
    Metrics m(s.w);
    const int h = m.Height();
    // Column widths come from sample strings, not from the text shown, so the value and unit start
    // at the same x whatever the name is.
    const int wName = m.Width(QStringLiteral("Torque1 "));
    const int wValue = m.Width(QStringLiteral("9999.9999"));
    // The upper limit stands in the top text line, the lower one in the bottom line.
    for (auto [y, value] : {std::pair{0, upper}, {kH - h, lower}}) {
      struct Cell {
        QRect rect;
        QString text;
      } cells[] = {{QRect(0, y, wName, h), QString::fromLatin1(c.shown)},
                   {QRect(wName, y, wValue, h), FormatValueText(4, value, c.wide).trimmed()},
                   {QRect(wName + wValue, y, 40, h), QString::fromLatin1(c.unit)}};
      for (const Cell& cell : cells) {
        const QRect ink = golden::Ink(image, 0x00FFFF, cell.rect);
        ASSERT_FALSE(ink.isEmpty()) << c.name << " " << cell.text.toStdString();
        EXPECT_LE(ink.left() - cell.rect.left(), 2) << c.name << " " << cell.text.toStdString();
        EXPECT_NEAR(ink.right() + 1 - cell.rect.left(), m.Width(cell.text), 2) << c.name << " " << cell.text.toStdString();
      }
    }
  }
}

TEST(WaveGraph, DecimalCountFollowsTheExponent) {
  // Below 1 the count is the place of the first significant digit: 0.005 is 5E-3 and gives 3.
  // Values from 1 up give 0, and so does zero, which has no exponent to go by.
  for (auto [value, decimals] : {std::pair{2.0, 0}, {0.005, 3}, {0.05, 2}, {0.1, 1}, {0.0, 0}, {1E-12, 12}, {250.0, 0}})
    EXPECT_EQ(CGraphWindow::GetDecimalCount(value), decimals) << value;
}

TEST(WaveGraph, TimePerDivisionText) {
  struct Case {
    const char* name;
    bool pf;                 // the models that give the observation time
    // Scaled to milliseconds, 0.02 s reads 20.0, with a decimal even for a whole number. The pf
    // models divide by ten instead: 20 ms gives 2 and 0.05 ms gives 0.005.
    double seconds;          // others: the time per division
    double observationMs;    // pf models: over ten divisions
    const char* text;
  } cases[] = {
      {"wave-0.1-msec", false, 0.0001, 0, "0.1 msec/div"},
      {"wave-0.05-msec", false, 0.00005, 0, "0.05 msec/div"},
      {"wave-20-msec", false, 0.02, 0, "20.0 msec/div"},
      {"wave-pf-2-msec", true, 0, 20.0, "2 msec/div"},
      {"wave-pf-0.005-msec", true, 0, 0.05, "0.005 msec/div"},
  };
  for (const Case& c : cases) {
    WaveScene s;
    s.model.Value(QStringLiteral("IsPFFunctionName"), c.pf ? 1 : 0);
    s.model.waveTdivSeconds = c.seconds;
    s.reg.cfg.MeasureViews.Wave[0].TimeDivMs = c.observationMs;
    s.Channel(0, 0x00FF00, 1, -1);
    s.w.scaleTextOn = 1;
    const QImage image = Grab(s.w);
    golden::Compare(image, golden::Picture(kW, kH), QString::fromLatin1(c.name));
    Metrics m(s.w);
    const int h = m.Height();
    // Searched over the whole window, so white ink outside the bottom text line fails the
    // containment check below.
    const QRect white = golden::Ink(image, 0xFFFFFF);
    ASSERT_FALSE(white.isEmpty()) << c.name;
    EXPECT_TRUE(QRect(0, kH - h, kW, h).contains(white)) << c.name;
    EXPECT_NEAR(white.width(), m.Width(QString::fromLatin1(c.text)), 3) << c.name;
    EXPECT_NEAR(white.center().x(), kW / 2, 3) << c.name;
  }
  WaveScene none;  // no visible channel: no time text
  none.w.SetTrace(0, 0x00FF00, 0, 0, false);
  none.w.scaleTextOn = 1;
  EXPECT_TRUE(golden::Ink(Grab(none.w), 0xFFFFFF).isEmpty());
}

TEST(WaveGraph, MessageAndButtonWhileTheUpdateRateIsSpecial) {
  const QString message = QStringLiteral("Start the integration\nand press the button below");
  struct Case {
    const char* name;
    bool analyze;
    bool special;
    bool message;       // drawn
    int buttonVisible;  // 1 shown, 0 hidden, -1 untouched
  } cases[] = {
      {"wave-message-live", false, true, true, 1},
      {"wave-message-live-normal-rate", false, false, false, 0},
      {"wave-message-analyze", true, true, false, -1},
  };
  for (const Case& c : cases) {
    WaveScene s(c.analyze);
    s.model.special = c.special;
    s.w.SetMessageText(message);
    fw::Wnd button;
    ASSERT_TRUE(button.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{5, 5, 85, 30}, &s.view, 77));
    // The starting state is the opposite of what a wrong action would leave: shown where it must
    // be hidden, hidden where it must stay untouched.
    if (c.buttonVisible == 0) button.ShowWindow(fw::SW_SHOW);
    if (c.buttonVisible == -1) button.ShowWindow(fw::SW_HIDE);
    s.w.messageButton = &button;
    s.w.TakeModelAnswers();
    const QImage image = Grab(s.w);
    golden::Compare(image, golden::Picture(kW, kH), QString::fromLatin1(c.name));
    Metrics m(s.w);
    const int cy = m.dc.GetTextExtent(message).cy;
    const QRect white = golden::Ink(image, 0xFFFFFF);
    // Text and button are centred as one block of 2 * cy + 46 rows. With cy = 15 that is 76, so
    // the top is 60 - 38 = 22 and the button starts at 22 + 30 + 5 = 57 within the window.
    const int boxTop = (kH >> 1) - ((2 * cy + 46) >> 1);
    if (c.message) {
      ASSERT_FALSE(white.isEmpty()) << c.name;
      EXPECT_TRUE(QRect(0, boxTop, kW, 2 * cy).contains(white)) << c.name;
      EXPECT_NEAR(white.center().x(), kW / 2, 3) << c.name;
    } else {
      EXPECT_TRUE(white.isEmpty()) << c.name;
    }
    // The button is a child of the view, not of the graph window, so its place is read in the
    // view's coordinates.
    const auto place = [&] {
      fw::RECT r;
      button.GetWindowRect(&r);
      s.view.ScreenToClient(&r);
      return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    };
    if (c.buttonVisible == 1) {
      // Under the message, centred on the window (which sits at 20, 10).
      const QRect expected(20 + (kW >> 1) - 40, 10 + boxTop + 2 * cy + 5, 80, 25);
      // Polled, since the move and the show may arrive only after messages have been pumped.
      EXPECT_TRUE(uitest::pumpUntil([&] { return place() == expected && button.IsWindowVisible(); })) << c.name;
    } else if (c.buttonVisible == 0) {
      EXPECT_TRUE(uitest::pumpUntil([&] { return !button.IsWindowVisible(); })) << c.name;
      EXPECT_EQ(place(), QRect(5, 5, 80, 25)) << c.name;
    } else {
      // There is no change to wait for here, so posted messages are delivered first; a stray show
      // or move would then be visible to the checks.
      uitest::deliverPosted();
      EXPECT_FALSE(button.IsWindowVisible()) << c.name;
      EXPECT_EQ(place(), QRect(5, 5, 80, 25)) << c.name;
    }
  }
}

TEST(WaveGraph, ChannelsDrawWithoutTheInstrumentButTextsDoNot) {
  WaveScene s;
  // Done before Channel, which takes the model's answers, so the window finds no instrument there.
  s.reg.cfg.DropEquipmentEntries();
  s.Channel(0, 0x00FF00, 10, -10, std::vector<float>(1002, 0.0f));
  s.w.scaleTextOn = 1;
  golden::Picture ref(kW, kH);
  // Zero between 10 and -10 lies on row 61. The reference holds this line alone, so a scale text
  // drawn despite the missing instrument would fail the comparison.
  ref.Polyline({{0, 61}, {299, 61}}, 0x00FF00, false);
  EXPECT_EQ(golden::Compare(Grab(s.w), ref, QStringLiteral("wave-no-instrument")), 0);
}

}  // namespace graph_wave_test
