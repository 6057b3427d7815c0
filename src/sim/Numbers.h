#pragma once

#include <QByteArray>

#include <cmath>

// Numeric parameters as the simulated instruments take them.
namespace sim {

// ON/OFF or a number (non-zero is on). False when the text is neither; NaN
// and the infinities are no number.
inline bool ParseBoolean(const QByteArray& text, bool* value) {
  const QByteArray t = text.trimmed().toUpper();
  if (t == "ON") {
    *value = true;
  } else if (t == "OFF") {
    *value = false;
  } else {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return false;
    *value = v != 0.0;
  }
  return true;
}

// An integer in [min, max]; a real number is rounded, as the instruments do.
// NaN, the infinities and values out of range are refused before any
// conversion (converting them to an integer is undefined).
inline bool ParseInteger(const QByteArray& text, qint64 min, qint64 max, qint64* value) {
  bool ok = false;
  const QByteArray t = text.trimmed();
  qint64 v = t.toLongLong(&ok);
  if (!ok) {
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d) || d < double(min) - 0.5 || d > double(max) + 0.5) return false;
    v = std::llround(d);
  }
  if (v < min || v > max) return false;
  *value = v;
  return true;
}

}  // namespace sim
