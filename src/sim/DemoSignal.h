#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

// The one signal every simulated instrument measures when it generates its
// data (docs/simulator.md, "The signal"): per element a 50 Hz fundamental
// with falling harmonics, its level a property of the signal (a share of the
// range the input started on), so that the numeric values, the waveform, the
// vector, the harmonic list and the bars of every model show the same
// instrument, the reading does not follow a range change, and a range below
// the signal shows over range.
namespace sim {

class Instrument;

namespace demo {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kRad = kPi / 180.0;
inline constexpr double kFrequency = 50.0;
// Highest harmonic order any block names.
inline constexpr int kMaxOrder = 500;
// Highest order the waveforms carry (the higher ones are too small to see).
inline constexpr int kWaveOrders = 25;
// The total rms value of an input as a share of the range it started on:
// 100 V when it started on the 150 V range, 5 A on the 10 A range.
inline constexpr double kVoltageShare = 2.0 / 3.0;
inline constexpr double kCurrentShare = 0.5;

// The harmonic content of every input, relative to the fundamental: falling
// with the order, stronger in the current than in the voltage. Order h
// carries 0.04/h of the voltage's and 0.25/h of the current's fundamental,
// at h times the fundamental's angle, so the shape of a waveform never
// changes and its peaks are fixed multiples of the fundamental.
struct Spectrum {
  double u[kMaxOrder + 1] = {};
  double i[kMaxOrder + 1] = {};
  double uNorm = 0, iNorm = 0;              // rms of the whole over the fundamental
  double uDistortion = 0, iDistortion = 0;  // rms of the orders 2 up, same
  double uTif = 0, iTif = 0, hvf = 0, hcf = 0, kFactor = 0;
  // Highest and lowest instant of the waveform over the fundamental's rms.
  double uHigh = 0, uLow = 0, iHigh = 0, iLow = 0;
  // The rectified mean of the waveform over the fundamental's rms.
  double uMean = 0, iMean = 0;
  Spectrum();
};
const Spectrum& TheSpectrum();

// The sum over the orders of the voltage's and current's shares times the
// cosine of their angle, h times the fundamental's delta (degrees the current
// lags): the active power over the product of the fundamentals.
double PowerShare(double deltaDeg);

// The slow swing of the levels from update to update (c the update, first
// the first element of the element's wiring unit): 1 % in the voltage, 2 %
// in the current.
double VoltageSwing(qint64 update, int first);
double CurrentSwing(qint64 update, int first);

// The highest the swing takes a level.
inline constexpr double kVoltageSwingTop = 1.01;
inline constexpr double kCurrentSwingTop = 1.02;

// The crest factor setting as a number ("3", "6", "A6").
double CrestFactor(const QByteArray& setting);
// An input is over range when the peak of its waveform lies beyond the crest
// factor times its range: what the instrument's converter can still take.
bool OverRange(bool current, double totalRms, double range, double crest);

// The instant of an input's waveform: total rms value, the running phase of
// the fundamental (radians) and the input's fundamental angle (degrees);
// clipped to ±crest × range, as the converter clips it.
double WaveSample(bool current, double totalRms, double phase, double angleDeg, double range, double crest);

// The wave screen's ten divisions: a waveform output's points spread evenly
// over them, point n at n tenths of the record, so the time per division the
// instrument reports (":DISP:WAVE:TDIV") is what a tenth of the points span
// and a pane that labels its axis with it shows the signal's own period.
inline constexpr int kWaveDivisions = 10;
// Seconds between two points of a waveform output of `points` points on the
// time base `secondsPerDivision` (the setting's reply text). A time base that
// is no number (a model without one) spans two periods of the signal.
double WavePointTime(const QByteArray& secondsPerDivision, int points);

// The levels of the inputs. An input's start level is its share of the
// range in force the first time its signal is made (on the current's sensor
// terminal, a separate input, the first time it is made there); it stays
// while the range changes, so a smaller range than the signal shows over
// range. Tests fix a level with ":SIMulator:SIGNal <input>,<rms>" (input U1,
// I1, ...): a total rms value in volts or amperes whatever the range, without
// swing; "AUTO" gives the input back its start level.
class Levels {
 public:
  std::optional<double> fixed(bool current, int element) const;
  void set(bool current, int element, std::optional<double> rms);

  // The total rms value of the input at an update (first: the first element
  // of its wiring unit, whose swing it shares); range is the range in force.
  double level(bool current, bool sensor, int element, double range, qint64 update, int first) const;
  // The highest total rms value the input reaches at any update.
  double top(bool current, bool sensor, int element, double range) const;

  // Runs after a test changed a level (the simulated auto range follows).
  void setChanged(std::function<void()> changed) { changed_ = std::move(changed); }
  void notifyChanged() const {
    if (changed_) changed_();
  }

 private:
  static constexpr int kInputs = 16;
  double start(bool current, bool sensor, int element, double range) const;

  std::optional<double> u_[kInputs + 1], i_[kInputs + 1];
  // Start levels, recorded on first use (0: not yet): voltage, direct
  // current, current on the sensor terminal.
  mutable double uStart_[kInputs + 1] = {}, iStart_[kInputs + 1] = {}, sensorStart_[kInputs + 1] = {};
  std::function<void()> changed_;
};

// The total rms value of an input without a level record: its share of the
// range in force times the swing.
double ShareLevel(bool current, double range, qint64 update, int first);

// Registers ":SIMulator:SIGNal" and its query on the instrument; elements
// gives the present element count.
std::shared_ptr<Levels> InstallLevels(Instrument& instrument, std::function<int()> elements);

}  // namespace demo
}  // namespace sim
