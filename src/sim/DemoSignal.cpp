/*
 * Generates the signal that the simulated instruments measure, from a fixed harmonic spectrum and
 * levels that swing slowly with the update number. The spectrum is built once, on first use, and
 * supplies the factors that turn a total rms value into a fundamental, a peak or a waveform
 * sample. Levels decides the rms value of each input: a level fixed by SIM:SIGN wins, otherwise it
 * follows from the first range the input was seen on. The command handlers and the caller of
 * InstallLevels share one Levels object.
 */
#include "sim/DemoSignal.h"

#include <QHash>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "sim/Instrument.h"

namespace sim::demo {

Spectrum::Spectrum() {
  double uu = 0, ii = 0, uw = 0, iw = 0, uf = 0, cf = 0, hk = 0;
  for (int h = 1; h <= kMaxOrder; ++h) {
    u[h] = h == 1 ? 1.0 : 0.04 / h;
    i[h] = h == 1 ? 1.0 : 0.25 / h;
    if (h >= 2) {
      uu += u[h] * u[h];
      ii += i[h] * i[h];
    }
    uw += h * h * u[h] * u[h];
    iw += h * h * i[h] * i[h];
    if (h >= 2 && h <= 13) {
      uf += u[h] * u[h] / h;
      cf += i[h] * i[h] / h;
    }
    hk += h * h * i[h] * i[h];
  }
  uDistortion = std::sqrt(uu);
  iDistortion = std::sqrt(ii);
  // The fundamental counts as 1, so the total is the root of one plus the squares of the other
  // orders. Dividing a total rms value by this norm gives the fundamental back.
  uNorm = std::sqrt(1 + uu);
  iNorm = std::sqrt(1 + ii);
  uTif = std::sqrt(uw) / uNorm;
  iTif = std::sqrt(iw) / iNorm;
  hvf = std::sqrt(uf) * 100;
  hcf = std::sqrt(cf) * 100;
  kFactor = hk / (1 + ii);
  // The extremes of one period of the waveforms, finely sampled.
  constexpr int kSteps = 7200;
  for (int s = 0; s < kSteps; ++s) {
    const double t = 2 * kPi * s / kSteps;
    double a = 0, b = 0;
    // Sums the same orders as WaveSample, so the extremes found here are those of the waveform it
    // draws.
    for (int h = 1; h <= kWaveOrders; ++h) {
      a += std::sqrt(2.0) * u[h] * std::sin(h * t);
      b += std::sqrt(2.0) * i[h] * std::sin(h * t);
    }
    uHigh = qMax(uHigh, a), uLow = qMin(uLow, a);
    iHigh = qMax(iHigh, b), iLow = qMin(iLow, b);
    uMean += std::fabs(a) / kSteps;
    iMean += std::fabs(b) / kSteps;
  }
}

const Spectrum& TheSpectrum() {
  static const Spectrum s;
  return s;
}

double PowerShare(double deltaDeg) {
  // Made once per angle (a wiring keeps its angles while the levels swing);
  // asked for on the simulator's one event-loop thread.
  static QHash<quint64, double> made;
  // The exact bits are the key, so only identical angles share an entry.
  const quint64 key = std::bit_cast<quint64>(deltaDeg);
  if (const auto it = made.constFind(key); it != made.constEnd()) return *it;
  const Spectrum& sp = TheSpectrum();
  double sum = 0;
  for (int h = 1; h <= kMaxOrder; ++h) sum += sp.u[h] * sp.i[h] * std::cos(h * deltaDeg * kRad);
  // Bounds the memory when the angles keep changing; a dropped sum is simply computed again.
  if (made.size() > 4096) made.clear();
  made.insert(key, sum);
  return sum;
}

// The amplitudes here and in CurrentSwing must agree with kVoltageSwingTop and kCurrentSwingTop,
// or Levels::top would give less than the level really reaches.
double VoltageSwing(qint64 update, int first) { return 1 + 0.01 * std::sin(0.3 * double(update) + first); }
double CurrentSwing(qint64 update, int first) { return 1 + 0.02 * std::sin(0.2 * double(update) + 2 * first); }

double ShareLevel(bool current, double range, qint64 update, int first) {
  return current ? kCurrentShare * range * CurrentSwing(update, first)
                 : kVoltageShare * range * VoltageSwing(update, first);
}

// Only the last character counts: "6" and "A6" give 6, anything else gives 3, an empty setting
// included.
double CrestFactor(const QByteArray& setting) { return setting.endsWith('6') ? 6.0 : 3.0; }

bool OverRange(bool current, double totalRms, double range, double crest) {
  const Spectrum& sp = TheSpectrum();
  const double fundamental = totalRms / (current ? sp.iNorm : sp.uNorm);
  const double peak = fundamental * (current ? qMax(sp.iHigh, -sp.iLow) : qMax(sp.uHigh, -sp.uLow));
  // A range of 0, which is also what strtod makes of text that is no number, is never over range,
  // so SignalMoveUp answers -1 for it.
  return range > 0 && peak > crest * range;
}

double WaveSample(bool current, double totalRms, double phase, double angleDeg, double range, double crest) {
  const Spectrum& sp = TheSpectrum();
  const double fundamental = totalRms / (current ? sp.iNorm : sp.uNorm);
  const double* share = current ? sp.i : sp.u;
  double v = 0;
  // The angle is multiplied by the order along with the phase, so it shifts the waveform in time
  // and leaves its shape alone.
  for (int h = 1; h <= kWaveOrders; ++h)
    v += std::sqrt(2.0) * fundamental * share[h] * std::sin(h * (phase + angleDeg * kRad));
  // Without a usable range there is no limit to clip to, so the sample goes out whole.
  if (range <= 0) return v;
  const double limit = crest * range;
  return qBound(-limit, v, limit);
}

double WavePointTime(const QByteArray& secondsPerDivision, int points) {
  bool ok = false;
  const double perDivision = secondsPerDivision.trimmed().toDouble(&ok);
  // With 0.005 s per division and 1000 points this is 10 * 0.005 / 1000, or 50 µs. The qMax guards
  // the division when there are no points.
  if (ok && perDivision > 0) return kWaveDivisions * perDivision / qMax(1, points);
  return 2.0 / kFrequency / qMax(1, points);
}

std::optional<double> Levels::fixed(bool current, int element) const {
  // Elements count from 1 and index the arrays directly, so slot 0 stays unused; an element
  // outside reads as not fixed.
  if (element < 1 || element > kInputs) return std::nullopt;
  return current ? i_[element] : u_[element];
}

void Levels::set(bool current, int element, std::optional<double> rms) {
  if (element < 1 || element > kInputs) return;
  (current ? i_ : u_)[element] = rms;
}

double Levels::start(bool current, bool sensor, int element, double range) const {
  if (element < 1 || element > kInputs) return (current ? kCurrentShare : kVoltageShare) * range;
  double& kept = !current ? uStart_[element] : sensor ? sensorStart_[element] : iStart_[element];
  // Recorded once: a voltage input first seen on 150 V keeps 100 V when the range later drops to
  // 60 V. A range of 0 leaves the record at 0, so the next call tries again.
  if (kept <= 0) kept = (current ? kCurrentShare : kVoltageShare) * range;
  return kept;
}

double Levels::level(bool current, bool sensor, int element, double range, qint64 update, int first) const {
  if (const std::optional<double> f = fixed(current, element)) return *f;
  return start(current, sensor, element, range) * (current ? CurrentSwing(update, first) : VoltageSwing(update, first));
}

double Levels::top(bool current, bool sensor, int element, double range) const {
  if (const std::optional<double> f = fixed(current, element)) return *f;
  return start(current, sensor, element, range) * (current ? kCurrentSwingTop : kVoltageSwingTop);
}

namespace {

// "U<e>" or "I<e>" of a present element: the element, else 0.
int InputOf(const QByteArray& text, int elements, bool* current) {
  const QByteArray t = text.trimmed().toUpper();
  if (t.size() < 2 || (t[0] != 'U' && t[0] != 'I')) return 0;
  bool ok = false;
  const int e = t.mid(1).toInt(&ok);
  *current = t[0] == 'I';
  // With four elements "i3" gives 3 and sets current, while "U5" gives 0.
  return ok && e >= 1 && e <= elements ? e : 0;
}

}  // namespace

std::shared_ptr<Levels> InstallLevels(Instrument& instrument, std::function<int()> elements) {
  // Test state: "*RST" leaves the levels as they are.
  auto levels = std::make_shared<Levels>();
  instrument.modelCommands().add(
      "SIM:SIGN",
      [levels, elements](CommandContext& c) {
        if (c.cmd.args.size() < 2) return c.error(-109, "Missing parameter");
        bool current = false;
        // The element count is asked for at each command, so a change after installation is
        // respected.
        const int e = InputOf(c.cmd.args[0], elements(), &current);
        const QByteArray v = c.cmd.args[1].trimmed().toUpper();
        // Too few parameters were answered with -109 above; too many end here with -224.
        if (e == 0 || c.cmd.args.size() != 2) return c.error(-224, "Illegal parameter value");
        if (v == "AUTO") {
          levels->set(current, e, std::nullopt);
          // The level is changed before the callback runs, so whoever follows it already reads the
          // new one.
          return levels->notifyChanged();
        }
        char* end = nullptr;
        const double rms = std::strtod(v.constData(), &end);
        // The number must use up the whole text, so "100V" is refused; isfinite turns away the
        // "INF" and "NAN" that strtod accepts.
        if (end != v.constData() + v.size() || !std::isfinite(rms) || rms < 0 || rms > 1e9)
          return c.error(-224, "Illegal parameter value");
        levels->set(current, e, rms);
        levels->notifyChanged();
      },
      [levels, elements](CommandContext& c) {
        if (c.cmd.args.isEmpty()) return c.error(-109, "Missing parameter");
        bool current = false;
        const int e = InputOf(c.cmd.args[0], elements(), &current);
        if (e == 0) return c.error(-224, "Illegal parameter value");
        const std::optional<double> rms = levels->fixed(current, e);
        if (!rms) return c.replyRaw("AUTO");
        char buf[32];
        // A level of 12.5 is answered as 1.25000E+01.
        std::snprintf(buf, sizeof buf, "%.5E", *rms);
        c.replyRaw(buf);
      });
  return levels;
}

}  // namespace sim::demo
