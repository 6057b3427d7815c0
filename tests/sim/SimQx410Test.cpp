// The QX410 family's element numbers: the two-element QX422 has the
// elements 1 and 3, which its items, its values and its prime block name.
#include <gtest/gtest.h>

#include <QtEndian>

#include <bit>
#include <cmath>
#include <limits>

#include "SimBlockWords.h"
#include "SimHarness.h"

using simtest::Client;
using simtest::kNoError;
using simtest::lastError;
using simtest::LoggedIn;
using simtest::WordAt;

namespace {

// A measured value, not the "no data" word.
bool Measured(float v) { return std::isfinite(v) && std::fabs(v) < 9.9e37f; }

TEST(SimQx410, TheQx422sSecondElementIsElementThree) {
  LoggedIn f("QX422", {"/STRICT"});
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  c.send(":NUM:NORM:ITEM1 URMS,3");
  EXPECT_EQ(lastError(c), kNoError);
  EXPECT_EQ(c.query(":NUM:NORM:ITEM1?"), "URMS,3");
  c.send(":NUM:NORM:ITEM1 URMS,2");
  EXPECT_NE(lastError(c), kNoError) << "there is no element 2";
  EXPECT_EQ(c.query(":NUM:NORM:ITEM1?"), "URMS,3");

  // Element 3 measures, element 2 has no data, in the items and in the
  // prime block (six range words, then nine words per element group). Held,
  // so that both answers come from one update.
  c.send(":HOLD 1;:NUM:FORM FLO;:NUM:NORM:NUM 2;:NUM:NORM:ITEM2 URMS,1");
  const QByteArray items = c.queryBlock(":NUM:NORM:VAL?");
  ASSERT_EQ(items.size(), 2 * 4);
  EXPECT_TRUE(Measured(WordAt(items, 0)));
  EXPECT_TRUE(Measured(WordAt(items, 1)));
  const QByteArray block = c.queryBlock(":NUM:PRIM? " + QByteArray::number(0x1 | 0x2 | 0x4));
  ASSERT_EQ(block.size(), (6 + 3 * 9) * 4);
  EXPECT_TRUE(Measured(WordAt(block, 6)));
  EXPECT_FALSE(Measured(WordAt(block, 6 + 9))) << "element 2";
  EXPECT_TRUE(Measured(WordAt(block, 6 + 18))) << "element 3";
  EXPECT_EQ(WordAt(block, 6 + 18), WordAt(items, 0));
}

// The three-element QX423 counts its elements 1, 2, 3.
TEST(SimQx410, TheQx423HasElementsOneToThree) {
  LoggedIn f("QX423", {"/STRICT"});
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  c.send(":NUM:FORM FLO");
  const QByteArray block = c.queryBlock(":NUM:PRIM? " + QByteArray::number(0x1 | 0x2 | 0x4));
  ASSERT_EQ(block.size(), (6 + 3 * 9) * 4);
  for (int e = 0; e < 3; ++e) EXPECT_TRUE(Measured(WordAt(block, 6 + 9 * e))) << e + 1;
}

// The family's U and I are the values of its measuring mode: RMS the rms
// values, VMEAN the voltage's rectified mean calibrated to rms (the
// harmonics set it apart from the rms) beside the current's rms, DC the
// mean values (the signal has none); in the items and in the prime block.
TEST(SimQx410, UAndIFollowTheMeasuringMode) {
  LoggedIn f("QX410", {"/STRICT"});
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  // Held: every mode is read from one update.
  c.send(":HOLD 1;:NUM:FORM FLO;:NUM:NORM:NUM 3;:NUM:NORM:ITEM1 U,1;:NUM:NORM:ITEM2 I,1;:NUM:NORM:ITEM3 P,1");
  struct Read {
    float u, i, p, blockU, blockI;
  };
  const auto read = [&](const QByteArray& mode) {
    c.send(":INP:MODE " + mode);
    EXPECT_EQ(lastError(c), kNoError) << mode.constData();
    const QByteArray items = c.queryBlock(":NUM:NORM:VAL?");
    const QByteArray block = c.queryBlock(":NUM:PRIM? 1");
    EXPECT_EQ(items.size(), 3 * 4);
    EXPECT_EQ(block.size(), (6 + 9) * 4);
    if (items.size() != 12 || block.size() != 60) return Read{};
    return Read{WordAt(items, 0), WordAt(items, 1), WordAt(items, 2), WordAt(block, 6), WordAt(block, 7)};
  };
  const Read rms = read("RMS"), mean = read("VME"), dc = read("DC");
  ASSERT_TRUE(Measured(rms.u) && rms.u > 0 && Measured(rms.i) && rms.i > 0);
  EXPECT_NE(mean.u, rms.u) << "VMEAN shows the rms value";
  EXPECT_NEAR(mean.u, rms.u, rms.u * 0.03f);
  EXPECT_EQ(mean.i, rms.i);
  EXPECT_EQ(dc.u, 0.0f);
  EXPECT_EQ(dc.i, 0.0f);
  for (const Read& r : {rms, mean, dc}) {
    EXPECT_EQ(r.blockU, r.u);
    EXPECT_EQ(r.blockI, r.i);
    EXPECT_EQ(r.p, rms.p) << "the power is the power in every mode";
  }
}

// The signal stays what it is when the range changes; a range whose crest
// factor cannot take its peak shows the family's over-range (an infinity)
// in every value made of that input.
TEST(SimQx410, ARangeBelowTheSignalShowsOverRange) {
  LoggedIn f("QX410", {"/STRICT"});
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  c.send(":NUM:FORM FLO;:NUM:NORM:NUM 3;:NUM:NORM:ITEM1 U,1;:NUM:NORM:ITEM2 I,1;:NUM:NORM:ITEM3 P,1");
  c.send(":INP:VOLT:RANG 600");
  QByteArray items = c.queryBlock(":NUM:NORM:VAL?");
  ASSERT_EQ(items.size(), 3 * 4);
  const float u = WordAt(items, 0);
  ASSERT_TRUE(Measured(u) && u > 100 && u < 600) << u;
  for (const QByteArray range : {"300", "150", "60"}) {
    SCOPED_TRACE(range.constData());
    c.send(":INP:VOLT:RANG " + range);
    EXPECT_EQ(lastError(c), kNoError);
    items = c.queryBlock(":NUM:NORM:VAL?");
    ASSERT_EQ(items.size(), 3 * 4);
    const double top = 3.0 * range.toDouble();  // crest factor 3
    if (u * 1.5 < top) {
      EXPECT_NEAR(WordAt(items, 0), u, u * 0.03f) << "the reading follows the signal, not the range";
    } else {
      EXPECT_EQ(WordAt(items, 0), std::numeric_limits<float>::infinity()) << "U over range";
      EXPECT_EQ(WordAt(items, 2), std::numeric_limits<float>::infinity()) << "P over range";
      EXPECT_TRUE(Measured(WordAt(items, 1))) << "I is on its own range";
    }
  }
}

// Crest factor 6 brings its own ranges: each range setting moves to the
// range at the same place (600 V to 300 V, 20 A to 10 A), and back with
// crest factor 3; an order pair whose lowest lies above its highest is
// refused.
TEST(SimQx410, CrestFactorSixMovesTheRangesToItsOwnRows) {
  LoggedIn f("QX410", {"/STRICT", "/OPT:G5"});
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  c.send(":INP:VOLT:RANG 600;:INP:CURR:RANG 20;:INP:VOLT:CONF 150,600;:INP:CURR:POJ 5");
  c.send(":INP:CFAC 6");
  EXPECT_EQ(c.query(":INP:VOLT:RANG?;:INP:CURR:RANG?;:INP:VOLT:CONF?;:INP:CURR:POJ?;:INP:VOLT:MRANG?"),
            "300.0E+00;10.0E+00;75.0E+00,300.0E+00;2.5E+00;300.0E+00");
  c.send(":INP:CFAC 3");
  EXPECT_EQ(c.query(":INP:VOLT:RANG?;:INP:CURR:RANG?;:INP:CURR:MRANG?"), "600.0E+00;20.000E+00;20.000E+00");
  EXPECT_EQ(lastError(c), kNoError);
  simtest::expectRefused(c, ":HARM:ORD 30,20", ":HARM:ORD?", "1,50");
}

}  // namespace
