/*
 * Pure calculations on the numbers passed in, with no state kept between calls. The range and
 * maximum from WaveCountRangeFor are what WaveSetGate takes as its limits.
 */
#include "measurement/MeasureThreadRules.h"

fw::DWORD MeasureCommTimeout(bool rs232, bool rateAuto, double autoTimeoutSeconds, unsigned intervalMs) {
  if (rs232) return 30000;
  if (rateAuto) return fw::DWORD(autoTimeoutSeconds * 1000.0 * 2.0);
  // 5000 below a 5000 ms interval, twice the interval from there on (not
  // the larger of the two: 4999 ms gives 5000, 5000 ms gives 10000).
  return intervalMs < 5000 ? 5000 : 2 * intervalMs;
}

WaveCountRange WaveCountRangeFor(bool rateAuto, unsigned intervalMs) {
  WaveCountRange r;
  // The test for 0 guards the division, which truncates: 300 ms gives range 3 and maximum 6.
  if (!rateAuto && intervalMs > 0 && intervalMs < 1000) {
    r.range = 1000 / intervalMs;
    r.maximum = 2 * r.range;
  }
  return r;
}

bool NeedsPreliminaryWait(unsigned intervalMs, bool connected) { return intervalMs < 200 && connected; }

bool IsDataNumberSkipped(int equipment, int stored, int got, QString* logText) {
  const int expected = stored == 0xFFFF ? 0 : stored + 1;
  if (got == expected) return false;
  if (logText) *logText = QString::asprintf("Eq%d, Before(%d) Now(%d)", equipment + 1, stored, got);
  return true;
}

int WaveSetGate(int counter, int lastNumber, unsigned range, unsigned maximum, bool* missed) {
  if (missed) *missed = false;
  // With no previous set the distance counts as exactly range, so the first set is never too
  // early.
  long long d = range;
  if (lastNumber != -1) {
    d = static_cast<long long>(counter) - lastNumber;
    // The counter wrapped after 0xFFFF.
    if (counter < lastNumber) d = static_cast<long long>(counter) + 0xFFFF - lastNumber;
  }
  if (range == 0) return 0;
  // With range 10, maximum 20 and lastNumber 100, counter 105 returns 6, 110 returns 0, and 120
  // returns 0 with *missed set.
  if (d < static_cast<long long>(range)) return 6;
  if (d >= static_cast<long long>(maximum) && missed) *missed = true;
  return 0;
}
