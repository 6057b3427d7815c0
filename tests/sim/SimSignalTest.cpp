// The generated data of every profile are one signal: the numeric values,
// the waveform, the vector words and the harmonic list of an element agree,
// the signal sits inside the range it started on and keeps its level when the
// range changes, and a level beyond the range shows the instrument's
// over-range marker.
#include <gtest/gtest.h>

#include <QtEndian>

#include <bit>
#include <cmath>
#include <vector>

#include "SimBlockWords.h"
#include "SimHarness.h"

namespace {

using simtest::LoggedIn;
using simtest::Words;

constexpr quint32 kInfinity = 0x7F800000;
constexpr quint32 kOverRange = 0x7E94F56A;  // 9.9E+37
constexpr double kPi = 3.14159265358979323846;
constexpr double kPeriod = 0.02;  // seconds: the signal's 50 Hz

float F(quint32 w) { return std::bit_cast<float>(w); }

struct Profile {
  const char* model;
  QStringList extra;
  const char* voltageRange;  // range queries of element 1
  const char* currentRange;
  int points;  // the waveform output's points (":WAV:STAR" 0 to ":WAV:END" at the last)
  // The wave time base (":DISP:WAVE:TDIV"): its default, then settings the
  // waveform checks use (the last shows ten periods). None: the model has no
  // time base and its output spans two periods.
  const char* timeBases[3];
  qint64 vectorMask;          // prime block bit of the vector words; 0: none
  int vectorFromStart;        // where element 1's words begin: from the start,
  int vectorFromEnd;          // or (when the start is -1) this many words before the end
  quint32 overRange;          // the word of a value beyond the range
  const char* wye = nullptr;  // a wiring whose first unit is P3W4 (none: too few elements)
  bool phaseItems = true;     // the unit's phase differences are items
  bool measures = true;
  bool currentsFromU1 = false;  // the unit's U-I angles are taken from U1 ("PHI_U1I2")
  // Current ranges of element 1: one to start on, a larger one and one the
  // signal's peaks overflow (the voltage uses 300 V, 600 V and 30 V).
  const char* currents[3] = {"10", "20", "1"};
};

void PrintTo(const Profile& p, std::ostream* os) { *os << p.model; }

const Profile kProfiles[] = {
    {"QX7300",
     {},
     ":INP:VOLT:RANG:ELEM1?",
     ":INP:CURR:RANG:ELEM1?",
     1602,
     {"5.00E-03", "5.00E-03", "20.00E-03"},
     0x80000,
     -1,
     6 * 7 + 3 * 5,
     kInfinity,
     "P3W4,P1W2"},
    {"QX7300E",
     {},
     ":INP:VOLT:RANG:ELEM1?",
     ":INP:CURR:RANG:ELEM1?",
     1602,
     {"5.00E-03", "5.00E-03", "20.00E-03"},
     0x80000,
     -1,
     6 * 7 + 3 * 5 + 5,
     kInfinity,
     "P3W4,P1W2"},
    {"QX9600",
     {},
     ":INP:VOLT:RANG:ELEM1?",
     ":INP:CURR:RANG:ELEM1?",
     2002,
     {"5.00E-03", "5.00E-03", "20.00E-03"},
     0x100000,
     -1,
     7 * 7 + 3 * 5 + 5,
     kOverRange,
     "P3W4,P1W2"},
    {"QX8500",
     {},
     ":INP:VOLT:RANG:ELEM1?",
     ":INP:CURR:RANG:ELEM1?",
     1002,
     {"5.0E-03", "5.0E-03", "20.0E-03"},
     0,
     0,
     0,
     kOverRange,
     "P3W4,P1W2",
     true,
     true,
     true},
    {"QX600",
     {},
     ":INP:VOLT:RANG:ELEM1?",
     ":INP:CURR:RANG:ELEM1?",
     1002,
     {"5.0E-03", "5.0E-03", "20.0E-03"},
     0x1000,
     19,
     0,
     kOverRange,
     "P3W4",
     true,
     true,
     true},
    {"QX410", {"/OPT:G5"}, ":INP:VOLT:RANG?", ":INP:CURR:RANG?", 1002, {}, 0, 0, 0, kInfinity},
    {"QX423", {"/OPT:G5"}, ":INP:VOLT:RANG?", ":INP:CURR:RANG?", 1002, {}, 0, 0, 0, kInfinity, "P3W4", false},
    {"QX110", {}, nullptr, nullptr, 0, {}, 0, 0, 0, 0, nullptr, false, false},
    {"QX130", {}, nullptr, nullptr, 0, {}, 0, 0, 0, 0, nullptr, false, false},
};

// The command that sets element 1's range: the query without its mark.
QByteArray SetRange(const char* query, const char* range) {
  QByteArray set(query);
  set.chop(1);
  return set + ' ' + range;
}

// rms, fundamental rms and fundamental angle (degrees) of samples that span
// whole periods of `periodPoints` points each (to the nearest point).
struct Analysis {
  double rms = 0, fundamental = 0, angle = 0, high = -1e30, low = 1e30;
};
Analysis Analyse(const std::vector<float>& x, double periodPoints) {
  Analysis a;
  double re = 0, im = 0;
  const double n = double(x.size());
  for (std::size_t k = 0; k < x.size(); ++k) {
    a.rms += double(x[k]) * x[k];
    re += x[k] * std::sin(2 * kPi * double(k) / periodPoints);
    im += x[k] * std::cos(2 * kPi * double(k) / periodPoints);
    a.high = std::max(a.high, double(x[k]));
    a.low = std::min(a.low, double(x[k]));
  }
  a.rms = std::sqrt(a.rms / n);
  a.fundamental = std::hypot(re, im) * 2 / n / std::sqrt(2.0);
  a.angle = std::atan2(im, re) * 180 / kPi;
  return a;
}

class SimSignal : public ::testing::TestWithParam<Profile> {
 protected:
  // The element-1 items the checks read, in this order.
  enum { Urms, Irms, P, S, U1, I1, Upk, Ipk, Phi1, Count };

  void SetUp() override {
    const Profile& p = GetParam();
    sim = std::make_unique<LoggedIn>(p.model, p.extra);
    ASSERT_TRUE(sim->started);
    if (!p.measures) return;
    const char* items[] = {"URMS,1", "IRMS,1", "P,1", "S,1", "UK,1,1", "IK,1,1", "UPP,1", "IPP,1", "PHIK,1,1"};
    c().send(":NUM:FORM FLO");
    c().send(":NUM:NORM:NUM " + QByteArray::number(Count));
    for (int k = 0; k < Count; ++k) c().send(":NUM:NORM:ITEM" + QByteArray::number(k + 1) + ' ' + items[k]);
    c().send(":NUM:LIST:ITEM1 U,1");
    c().send(":NUM:LIST:ITEM2 I,1");
    c().send(":WAV:FORM FLO");
    // A time base that shows two and a half periods, so that a check reads
    // whole periods of the signal.
    if (p.timeBases[1]) {
      defaultTimeBase = c().query(":DISP:WAVE:TDIV?");
      c().send(QByteArray(":DISP:WAVE:TDIV ") + p.timeBases[1]);
    }
    periodPoints = kPeriod / pointTime();
    // One update for everything the checks read.
    c().send(":HOLD 1");
    c().send(":WAV:HOLD 1");
    ASSERT_EQ(c().query(":STAT:ERR?"), simtest::kNoError);
  }

  simtest::Client& c() { return sim->client; }
  // Seconds between two waveform points as the instrument's settings give
  // them: ten divisions of the time base it answers over its points; without
  // a time base the output spans two periods.
  double pointTime() {
    const Profile& p = GetParam();
    if (!p.timeBases[0]) return 2 * kPeriod / p.points;
    return 10 * c().query(":DISP:WAVE:TDIV?").toDouble() / p.points;
  }
  std::vector<quint32> items() { return Words(c().queryBlock(":NUM:NORM:VAL?")); }
  // The first `periods` periods of a trace's waveform.
  std::vector<float> wave(const char* trace, int periods = 1) {
    c().send(QByteArray(":WAV:TRAC ") + trace);
    c().send(":WAV:STAR 0");
    c().send(":WAV:END " + QByteArray::number(std::lround(periods * periodPoints) - 1));
    std::vector<float> out;
    for (quint32 w : Words(c().queryBlock(":WAV:SEND?"))) out.push_back(F(w));
    return out;
  }
  Analysis analyse(const std::vector<float>& x) const { return Analyse(x, periodPoints); }
  double range(const char* query) {
    QByteArray r = c().query(query);
    if (r.startsWith("EXT,")) r = r.mid(4);
    return r.toDouble();
  }

  std::unique_ptr<LoggedIn> sim;
  double periodPoints = 0;  // waveform points of one period of the signal
  QByteArray defaultTimeBase;
};

void ExpectNear(double actual, double expected, double relative, const char* what) {
  EXPECT_NEAR(actual, expected, std::fabs(expected) * relative) << what;
}

TEST_P(SimSignal, EveryBlockShowsTheOneSignalInsideTheRange) {
  const Profile& p = GetParam();
  if (!p.measures) {
    // Settings only: the instrument serves no measured data.
    c().send(":SIM:STR ON");
    c().send(":NUM:NORM:VAL?");
    EXPECT_EQ(c().query(":STAT:ERR?"), "-113,\"Undefined header\"");
    return;
  }
  const double uRange = range(p.voltageRange), iRange = range(p.currentRange);
  ASSERT_GT(uRange, 0);
  ASSERT_GT(iRange, 0);
  const std::vector<quint32> w = items();
  ASSERT_EQ(w.size(), std::size_t(Count));
  double v[Count];
  for (int k = 0; k < Count; ++k) v[k] = F(w[k]);

  // The signal: two thirds of the voltage range, half the current range,
  // swinging by a few percent.
  ExpectNear(v[Urms], uRange * 2 / 3, 0.02, "Urms on its range");
  ExpectNear(v[Irms], iRange / 2, 0.03, "Irms on its range");
  EXPECT_LE(v[Upk], 3 * uRange);
  EXPECT_LE(v[Ipk], 3 * iRange);
  ExpectNear(v[S], v[Urms] * v[Irms], 1e-4, "S = U I");
  EXPECT_LT(v[P], v[S]);
  EXPECT_GT(v[P], 0.8 * v[S]);

  // The waveform: the same rms value, fundamental, peak and angle.
  const Analysis u = analyse(wave("U1")), i = analyse(wave("I1"));
  ExpectNear(u.rms, v[Urms], 0.01, "wave U rms");
  ExpectNear(i.rms, v[Irms], 0.015, "wave I rms");
  ExpectNear(u.fundamental, v[U1], 0.01, "wave U fundamental");
  ExpectNear(i.fundamental, v[I1], 0.01, "wave I fundamental");
  ExpectNear(u.high, v[Upk], 0.01, "wave U peak");
  ExpectNear(i.high, v[Ipk], 0.01, "wave I peak");
  EXPECT_NEAR(std::remainder(u.angle - i.angle - v[Phi1], 360.0), 0.0, 1.0) << "wave U-I angle";

  // Two periods at the time base's pace.
  const std::vector<float> whole = wave("U1", 2);
  ASSERT_EQ(c().query(":STAT:ERR?"), simtest::kNoError) << "within the model's points";
  ASSERT_EQ(whole.size(), std::size_t(std::lround(2 * periodPoints)));
  const Analysis two = analyse(whole);
  ExpectNear(two.fundamental, v[U1], 0.01, "two periods: the fundamental");
  ExpectNear(two.rms, v[Urms], 0.01, "two periods: the rms value");

  // The harmonic list: its order 1 is the fundamental, its orders make up
  // the rms value.
  for (int k : {1, 2}) {
    const std::vector<quint32> list = Words(c().queryBlock(":NUM:LIST:VAL? " + QByteArray::number(k)));
    ASSERT_GE(list.size(), std::size_t(52));
    const double total = k == 1 ? v[Urms] : v[Irms];
    EXPECT_FLOAT_EQ(F(list[0]), float(total));
    EXPECT_FLOAT_EQ(F(list[2]), float(k == 1 ? v[U1] : v[I1]));
    double sum = 0;
    for (std::size_t j = 2; j < list.size(); ++j)
      if (std::isfinite(F(list[j])) && F(list[j]) < 1e30) sum += double(F(list[j])) * F(list[j]);
    ExpectNear(std::sqrt(sum), total, 0.01, "list orders");
  }

  // The vector words: the fundamentals and their angle.
  if (p.vectorMask) {
    const std::vector<quint32> prime = Words(c().queryBlock(":NUM:PRIM? " + QByteArray::number(p.vectorMask)));
    const std::size_t at = p.vectorFromStart >= 0 ? std::size_t(p.vectorFromStart) : prime.size() - p.vectorFromEnd;
    ASSERT_LT(at + 2, prime.size());
    EXPECT_FLOAT_EQ(F(prime[at]), float(v[Phi1]));
    EXPECT_FLOAT_EQ(F(prime[at + 1]), float(v[U1]));
    EXPECT_FLOAT_EQ(F(prime[at + 2]), float(v[I1]));
  }
}

// Positions (in points, between samples) where a voltage waveform crosses
// zero: half a period apart, as its harmonics sit at multiples of the
// fundamental's angle.
std::vector<double> Zeros(const std::vector<float>& x) {
  std::vector<double> out;
  for (std::size_t k = 1; k < x.size(); ++k)
    if ((x[k - 1] < 0) != (x[k] < 0)) out.push_back(double(k - 1) + x[k - 1] / (x[k - 1] - x[k]));
  return out;
}

// The waveform's points lie at the pace the instrument's time base gives: its
// ten divisions over the points, so a pane that labels its axis with the time
// per division shows a 50 Hz period as 20 ms. A time base shorter than a
// period shows part of one, as the instrument would. The default time base
// shows a few periods, so a wave view's first picture is a sine.
TEST_P(SimSignal, WaveformPeriodFollowsTheTimeBase) {
  const Profile& p = GetParam();
  if (!p.measures) return;
  if (p.timeBases[0]) {
    EXPECT_EQ(defaultTimeBase, p.timeBases[0]) << "the default time base";
    const double screen = 10 * defaultTimeBase.toDouble();
    EXPECT_GE(screen, 2 * kPeriod) << "the default screen shows a few periods";
    EXPECT_LE(screen, 10 * kPeriod);
  }
  for (const char* base : p.timeBases) {
    if (base) c().send(QByteArray(":DISP:WAVE:TDIV ") + base);
    if (base) {
      ASSERT_EQ(c().query(":DISP:WAVE:TDIV?"), base);
    }
    c().send(":WAV:HOLD 0;:WAV:HOLD 1;:WAV:TRAC U1;:WAV:STAR 0;:WAV:END " + QByteArray::number(p.points - 1));
    std::vector<float> x;
    for (quint32 w : Words(c().queryBlock(":WAV:SEND?"))) x.push_back(F(w));
    ASSERT_EQ(x.size(), std::size_t(p.points));
    ASSERT_EQ(c().query(":STAT:ERR?"), simtest::kNoError) << (base ? base : "no time base");
    const double expected = kPeriod / pointTime();  // points per period
    const std::vector<double> zeros = Zeros(x);
    SCOPED_TRACE(base ? base : "no time base");
    if (expected > p.points) {
      // Less than a period on the screen: two zeros at most, and one at most
      // when the screen holds a small part of a period.
      EXPECT_LE(zeros.size(), 2U);
      if (expected > 4 * p.points) {
        EXPECT_LE(zeros.size(), 1U);
      }
      continue;
    }
    ASSERT_GE(zeros.size(), 3U);
    const double measured = 2 * (zeros.back() - zeros.front()) / double(zeros.size() - 1);
    EXPECT_NEAR(measured, expected, expected * 1e-3);
  }
}

TEST_P(SimSignal, ALevelBeyondTheRangeShowsTheOverRangeMarker) {
  const Profile& p = GetParam();
  if (!p.measures) GTEST_SKIP() << "settings only";
  const double uRange = range(p.voltageRange);
  c().send(":HOLD 0");
  c().send(":WAV:HOLD 0");
  // Peaks of ten times the range: beyond what any crest factor takes.
  c().send(":SIM:SIGN U1," + QByteArray::number(10 * uRange * 6));
  EXPECT_EQ(c().query(":STAT:ERR?"), simtest::kNoError);
  const std::vector<quint32> w = items();
  ASSERT_EQ(w.size(), std::size_t(Count));
  EXPECT_EQ(w[Urms], p.overRange);
  EXPECT_EQ(w[U1], p.overRange);
  EXPECT_EQ(w[P], p.overRange);
  EXPECT_EQ(w[S], p.overRange);
  EXPECT_LT(F(w[Irms]), 1e30) << "the current stays in range";
  const Analysis u = analyse(wave("U1"));
  EXPECT_LE(u.high, 3 * uRange * 1.0001) << "the converter clips the waveform";
  // Back on its share of the range.
  c().send(":SIM:SIGN U1,AUTO");
  EXPECT_EQ(c().query(":SIM:SIGN? U1"), "AUTO");
  ExpectNear(F(items()[Urms]), uRange * 2 / 3, 0.02, "Urms on its range");
}

// The level belongs to the signal, not to the range: the range the input
// starts on sets it, a larger range reads the same values, a range its peaks
// overflow shows over range, and a return reads the values again.
TEST_P(SimSignal, ChangingTheRangeLeavesTheValuesAndASmallerRangeShowsOverRange) {
  const Profile& p = GetParam();
  if (!p.measures) GTEST_SKIP() << "settings only";
  const auto setRanges = [&](const char* voltage, const char* current) {
    c().send(SetRange(p.voltageRange, voltage));
    c().send(SetRange(p.currentRange, current));
    ASSERT_EQ(c().query(":STAT:ERR?"), simtest::kNoError) << voltage << ' ' << current;
    ASSERT_DOUBLE_EQ(range(p.voltageRange), QByteArray(voltage).toDouble());
    ASSERT_DOUBLE_EQ(range(p.currentRange), QByteArray(current).toDouble());
  };
  setRanges("300", p.currents[0]);
  const std::vector<quint32> start = items();
  ASSERT_EQ(start.size(), std::size_t(Count));
  ExpectNear(F(start[Urms]), 200, 0.02, "Urms: two thirds of the start range");
  ExpectNear(F(start[Irms]), QByteArray(p.currents[0]).toDouble() / 2, 0.03, "Irms: half the start range");

  setRanges("600", p.currents[1]);
  std::vector<quint32> w = items();
  ASSERT_EQ(w.size(), std::size_t(Count));
  for (int k : {Urms, Irms, P, U1, I1}) ExpectNear(F(w[k]), F(start[k]), 0.03, "the same values on larger ranges");
  const Analysis u = analyse(wave("U1"));
  ExpectNear(u.rms, F(w[Urms]), 0.01, "the waveform on the larger range");

  setRanges("30", p.currents[2]);
  w = items();
  ASSERT_EQ(w.size(), std::size_t(Count));
  for (int k : {Urms, Irms, P, S, U1, I1}) EXPECT_EQ(w[k], p.overRange) << "item " << k << " over range";
  EXPECT_LE(analyse(wave("U1")).high, 3 * 30 * 1.0001) << "the converter clips the waveform";

  setRanges("300", p.currents[0]);
  w = items();
  ASSERT_EQ(w.size(), std::size_t(Count));
  ExpectNear(F(w[Urms]), F(start[Urms]), 0.03, "Urms back on the start range");
  ExpectNear(F(w[Irms]), F(start[Irms]), 0.03, "Irms back on the start range");
}

TEST_P(SimSignal, TheWaveformsOfAWyeUnitLieAtThePhasesTheValuesGive) {
  const Profile& p = GetParam();
  if (!p.wye) GTEST_SKIP() << "no three-phase unit";
  c().send(QByteArray(":INP:WIR ") + p.wye);
  ASSERT_EQ(c().query(":STAT:ERR?"), simtest::kNoError);
  double u1u2 = 120, u1u3 = -120;  // three phases 120 degrees apart
  if (p.phaseItems) {
    c().send(":NUM:NORM:ITEM1 PHI_U1U2,SIGMA");
    c().send(":NUM:NORM:ITEM2 PHI_U1U3,SIGMA");
    ASSERT_EQ(c().query(":STAT:ERR?"), simtest::kNoError);
    const std::vector<quint32> w = items();
    ASSERT_GE(w.size(), std::size_t(2));
    u1u2 = F(w[0]), u1u3 = F(w[1]);
  }
  const Analysis u1 = analyse(wave("U1")), u2 = analyse(wave("U2")), u3 = analyse(wave("U3"));
  const Analysis i1 = analyse(wave("I1")), i2 = analyse(wave("I2"));
  // How far the second voltage lags the first.
  EXPECT_NEAR(std::remainder(u1.angle - u2.angle - u1u2, 360.0), 0.0, 1.0);
  EXPECT_NEAR(std::remainder(u1.angle - u3.angle - u1u3, 360.0), 0.0, 1.0);
  // Every element's current lags its voltage by the same load angle.
  EXPECT_NEAR(std::remainder((u2.angle - i2.angle) - (u1.angle - i1.angle), 360.0), 0.0, 1.0);
  ExpectNear(u3.rms, u1.rms, 0.01, "a balanced unit");
  if (p.currentsFromU1) {
    // How far the unit's second and third current lag its first voltage.
    c().send(":NUM:NORM:ITEM1 PHI_U1I2,SIGMA");
    c().send(":NUM:NORM:ITEM2 PHI_U1I3,SIGMA");
    ASSERT_EQ(c().query(":STAT:ERR?"), simtest::kNoError);
    const std::vector<quint32> w = items();
    ASSERT_GE(w.size(), std::size_t(2));
    const Analysis i3 = analyse(wave("I3"));
    EXPECT_NEAR(std::remainder(u1.angle - i2.angle - F(w[0]), 360.0), 0.0, 1.0) << "U1-I2";
    EXPECT_NEAR(std::remainder(u1.angle - i3.angle - F(w[1]), 360.0), 0.0, 1.0) << "U1-I3";
  }
}

INSTANTIATE_TEST_SUITE_P(Profiles, SimSignal, ::testing::ValuesIn(kProfiles),
                         [](const ::testing::TestParamInfo<Profile>& info) { return std::string(info.param.model); });

}  // namespace
