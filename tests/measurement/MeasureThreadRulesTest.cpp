/*
 * Checks the decisions a measurement run takes from plain numbers: how long to wait for an
 * instrument, when a data number was skipped and whether a wave set may start. No instrument,
 * thread or controller is involved; inputs go in as arguments and results come back as return
 * values or through a pointer. The cases are linked in one place: the range and maximum from
 * WaveCountRangeFor are the limits WaveSetGate works with.
 */
#include <gtest/gtest.h>

#include "measurement/MeasureThreadRules.h"

namespace {

TEST(MeasureThreadRules, CommunicationTimeOutOfARun) {
  // RS-232 gives 30000 in both of its rows, even with the automatic rate. Otherwise the automatic
  // rate gives twice autoSeconds and ignores the interval (20 s gives 40000, 1 s gives 2000). A
  // fixed interval gives 5000 below 5000 ms and twice the interval from there on.
  const struct {
    bool rs232, rateAuto;
    double autoSeconds;
    unsigned interval;
    fw::DWORD timeout;
  } cases[] = {
      {false, false, 0, 50, 5000},     {false, false, 0, 4999, 5000}, {false, false, 0, 5000, 10000},
      {false, false, 0, 20000, 40000}, {true, false, 0, 50, 30000},   {true, true, 20, 20000, 30000},
      {false, true, 20, 1000, 40000},  {false, true, 1, 50, 2000},
  };
  for (const auto& k : cases)
    EXPECT_EQ(MeasureCommTimeout(k.rs232, k.rateAuto, k.autoSeconds, k.interval), k.timeout)
        << k.rs232 << k.rateAuto << " " << k.interval;
}

TEST(MeasureThreadRules, WaveCountRangeAndPreliminaryWait) {
  // The range is the whole number of intervals in a second and the maximum is twice that: 1000 /
  // 200 = 5 and 10, 1000 / 999 = 1 and 2. From 1000 ms, and with the automatic rate, both are 0.
  const struct {
    bool rateAuto;
    unsigned interval, range, maximum;
  } ranges[] = {
      {false, 200, 5, 10}, {false, 50, 20, 40}, {false, 999, 1, 2}, {false, 1000, 0, 0}, {true, 200, 0, 0},
  };
  for (const auto& k : ranges) {
    const WaveCountRange r = WaveCountRangeFor(k.rateAuto, k.interval);
    EXPECT_EQ(r.range, k.range) << k.interval;
    EXPECT_EQ(r.maximum, k.maximum) << k.interval;
  }
  EXPECT_TRUE(NeedsPreliminaryWait(199, true));
  EXPECT_FALSE(NeedsPreliminaryWait(200, true));
  EXPECT_FALSE(NeedsPreliminaryWait(50, false));
}

TEST(MeasureThreadRules, UpdateNumbersOfSynchronisedInstruments) {
  QString text;
  // In sequence, the wrap included: nothing logged.
  const int sequence[] = {0xFFFD, 0xFFFE, 0xFFFF, 0, 1};
  for (int i = 1; i < 5; ++i) EXPECT_FALSE(IsDataNumberSkipped(0, sequence[i - 1], sequence[i], &text));
  EXPECT_TRUE(text.isEmpty());
  EXPECT_TRUE(IsDataNumberSkipped(0, 5, 7, &text));
  EXPECT_EQ(text, QStringLiteral("Eq1, Before(5) Now(7)"));
  // The index counts from 0 but the text from 1, so 2 is shown as Eq3. After 65535 the expected
  // number is 0, so 1 is a gap.
  EXPECT_TRUE(IsDataNumberSkipped(2, 0xFFFF, 1, &text));
  EXPECT_EQ(text, QStringLiteral("Eq3, Before(65535) Now(1)"));
  EXPECT_TRUE(IsDataNumberSkipped(1, 8, 8, &text));  // no update at all
}

TEST(MeasureThreadRules, WaveSetGateAt200Ms) {
  const WaveCountRange r = WaveCountRangeFor(false, 200);
  const struct {
    int counter, last;
    int result;
    bool missed;
  } cases[] = {
      {103, 100, 6, false},   // 3 reads after the previous set: too early
      {104, 100, 6, false},   {105, 100, 0, false}, {109, 100, 0, false},
      {110, 100, 0, true},    // 10 or more: started, but marked missed
      {250, 100, 0, true},    {7, -1, 0, false},    // no set yet: the range itself
      {2, 0xFFFD, 6, false},  // wrapped: 2 + 0xFFFF - 0xFFFD = 4
      {3, 0xFFFD, 0, false},  // 5
      {8, 0xFFFD, 0, true},   // 10
  };
  for (const auto& k : cases) {
    // Starts as the opposite of the expected value, so a gate that leaves the flag unwritten
    // fails.
    bool missed = !k.missed;
    EXPECT_EQ(WaveSetGate(k.counter, k.last, r.range, r.maximum, &missed), k.result) << k.counter << " " << k.last;
    EXPECT_EQ(missed, k.missed) << k.counter << " " << k.last;
  }
  // Without a range (1000 ms and more, AUTO) nothing is cancelled or missed.
  bool missed = true;
  EXPECT_EQ(WaveSetGate(101, 100, 0, 0, &missed), 0);
  EXPECT_FALSE(missed);
}

}  // namespace
