#pragma once

#include <QString>

#include "framework/WinTypes.h"

// The measurement thread's decisions that depend only on numbers: the
// communication time-out of a run, the wave count range, whether a fast
// rate needs a preliminary update wait, the update-number check of
// synchronised instruments and the gate of a new wave trace set.

// Time-out of a run's reads in ms: 30 s over RS-232; at the AUTO rate twice
// the setup's AUTO time-out; else 5000 ms below a 5000 ms interval and
// twice the interval from there on.
fw::DWORD MeasureCommTimeout(bool rs232, bool rateAuto, double autoTimeoutSeconds, unsigned intervalMs);

// How many prime reads must lie between two wave sets (range) and from how
// many on a set start counts as missed (maximum): 1000 / interval and twice
// that below 1000 ms at a fixed rate, else both 0.
struct WaveCountRange {
  unsigned range = 0;
  unsigned maximum = 0;
};
WaveCountRange WaveCountRangeFor(bool rateAuto, unsigned intervalMs);

// Below 200 ms the first update wait of a run is a preliminary one whose
// outcome is ignored (the instrument's first update after the set-up
// commands may be a partial one).
bool NeedsPreliminaryWait(unsigned intervalMs, bool connected);

// The update-number check of instrument `equipment` (from 0) after its
// first update: the number must follow the stored one (0xFFFF wraps to 0).
// A gap gives true and the log text "Eq<n>, Before(<stored>) Now(<got>)".
bool IsDataNumberSkipped(int equipment, int stored, int got, QString* logText);

// Whether a new wave set may start at position 0 now. counter is the
// model's count of prime reads, lastNumber the count at the previous set
// (-1: none yet). Returns 6 when too early (fewer than range reads since the
// previous set; only with a range), else 0; *missed is set when the set
// starts range-maximum or more reads after the previous one.
int WaveSetGate(int counter, int lastNumber, unsigned range, unsigned maximum, bool* missed);
