#include "sim/Qx9600Values.h"

#include <QHash>
#include <QSet>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "sim/DemoSignal.h"
#include "sim/Instrument.h"
#include "sim/Qx9600Model.h"
#include "sim/ValueBlocks.h"

// The measured data of a simulated QX9600: normal items, list items, the
// prime block and the waveform, from one value rule (docs/simulator.md,
// "QX9600 measured data").
namespace sim::qx9600 {
namespace {

constexpr quint32 kNoData = 0x7E951BEE;
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
// What the instrument sends for a value beyond the range (the float
// 0x7E94F56A).
constexpr double kOverRange = 9.9E+37;
using demo::kPi;
using demo::kRad;
constexpr int kMaxOrder = demo::kMaxOrder;
constexpr int kListValues = 2 + kMaxOrder;  // total, DC, orders 1 to 500
constexpr int kWavePoints = 2002;
// The wave time base's reply (":DISP:WAVE:TDIV?") until a command sets it.
constexpr const char* kWaveTdivDefault = "5.00E-03";
constexpr qint64 kCounterWrap = 0x10000;

// Request bits of the prime block.
constexpr qint64 kElementBit = 0x1;  // to 0x40, elements 1 to 7
constexpr qint64 kSigmaBit = 0x80;   // to 0x200, ΣA to ΣC
constexpr qint64 kItemsBit = 0x400;
constexpr qint64 kHarmonicBit = 0x1000;  // to 0x40000, elements 1 to 7
constexpr qint64 kPllBit = 0x80000;
constexpr qint64 kStatusBit = 0x100000;
constexpr qint64 kListBit = 0x400000;

const QList<QByteArray> kElementFunctions = {"URMS", "UMN", "UDC", "URMN", "UAC",  "IRMS", "IMN", "IDC", "IRMN",
                                             "IAC",  "P",   "S",   "Q",    "LAMB", "PHI",  "FU",  "FI"};
const QList<QByteArray> kHarmonicFunctions = {"UTHD", "ITHD", "PTHD", "UTHF", "ITHF",
                                              "UTIF", "ITIF", "HVF",  "HCF",  "KFAC"};
const QList<QByteArray> kVectorFunctions = {"PHIK", "UK", "IK", "PK", "SK", "QK", "LAMBDAK"};
const QList<QByteArray> kPhaseFunctions = {"PHI_U1U2", "PHI_U1U3", "PHI_U1I1", "PHI_U2I2", "PHI_U3I3"};
const QList<QByteArray> kSigmaNames = {"SIGMA", "SIGMB", "SIGMC"};
// The list table's functions and the item function each stands for.
const QHash<QByteArray, QByteArray> kListFunctions = {{"U", "UK"}, {"I", "IK"},         {"P", "PK"},    {"S", "SK"},
                                                      {"Q", "QK"}, {"LAMB", "LAMBDAK"}, {"PHI", "PHIK"}};

// Volts of the motor and aux ranges.
double RangeVolts(const QByteArray& token) { return std::strtod(token.constData(), nullptr); }

// Integers travel as their 32 bits (stamps, states, the counter).
struct Word {
  double value = kNone;
  std::optional<qint32> integer;
};

quint32 Bits(const Word& w) {
  if (w.integer) return quint32(*w.integer);
  return std::isnan(w.value) ? kNoData : std::bit_cast<quint32>(float(w.value));
}

QByteArray Text(const Word& w) { return w.integer ? QByteArray::number(*w.integer) : ValueText(w.value); }

// One element's or one sum group's quantities at an update.
struct Quantities {
  bool present = false;
  double u = 0, i = 0, p = 0, s = 0, q = 0, phiDeg = 0;
  double u1 = 0, i1 = 0;      // the fundamentals' rms values
  double uDeg = 0, iDeg = 0;  // the fundamentals' angles from the unit's reference
  double deltaDeg = 0;        // how far the current's fundamental lags the voltage's
  double uRange = 0, iRange = 0, crest = 3;
  bool uOver = false, iOver = false;  // an input beyond its range
  int first = 0;                      // the first element (sum groups: of the unit)
  int members = 1;
};

// Whether a function shows the over-range of a voltage or current input it
// is made of.
bool ShowsOverRange(const QByteArray& f, bool uOver, bool iOver) {
  if (!uOver && !iOver) return false;
  static const QSet<QByteArray> voltage = {"URMS", "UMN", "UDC",  "URMN", "UAC",      "UFND",    "UPP", "UMP",
                                           "CFU",  "UK",  "UHDF", "UTHD", "UTHF",     "UTIF",    "HVF", "PHIU",
                                           "DU1",  "DU2", "DU3",  "DUS",  "PHI_U1U2", "PHI_U1U3"};
  static const QSet<QByteArray> current = {"IRMS", "IMN",  "IDC",  "IRMN", "IAC",  "IFND", "IPP",  "IMP",  "CFI",
                                           "IK",   "IHDF", "ITHD", "ITHF", "ITIF", "HCF",  "KFAC", "PHII", "DI"};
  static const QSet<QByteArray> both = {"P",         "S",        "Q",        "LAMB",     "PHI", "PFND", "SFND", "QFND",
                                        "LAMBDAFND", "PHIFND",   "PC",       "PPP",      "PMP", "PK",   "SK",   "QK",
                                        "LAMBDAK",   "PHIK",     "Z",        "RS",       "XS",  "RP",   "XP",   "PHDF",
                                        "PTHD",      "PHI_U1I1", "PHI_U2I2", "PHI_U3I3", "DP1", "DP2",  "DP3",  "DPS"};
  if (voltage.contains(f)) return uOver;
  if (current.contains(f)) return iOver;
  return both.contains(f);
}

// The value rule.
class Values {
 public:
  Values(const Model& model, qint64 update, const demo::Levels* levels = nullptr)
      : m_(model), c_(update), levels_(levels) {}

  Word item(const QByteArray& function, const QByteArray& element, const QByteArray& order) const {
    const QByteArray f = function.toUpper();
    if (const std::optional<Word> w = withoutOrder(f, element)) return *w;
    return valueOf(f, of(element), order);
  }

  // The value of upper-case function f when it does not depend on the
  // element's quantities nor on the order (none, times, events, user
  // functions, frequencies, motor and AUX); nothing otherwise.
  std::optional<Word> withoutOrder(const QByteArray& f, const QByteArray& element) const {
    if (f.isEmpty() || f == "NONE") return Word{};
    if (f == "TSD" || f == "TST") return Word{0, qint32(m_.clock.seconds())};
    if (f == "TSS") return Word{0, qint32(c_ % 1000)};
    if (f.startsWith("ETA")) return Word{95.0};
    // Events travel as +INF (true) and -INF (false); an event is true
    // while it is switched on (":MEAS:EVEN<n>:STAT").
    if (f.startsWith("EV")) {
      const bool on = m_.value("MEAS:EVEN#:STAT", f.mid(2).toInt(), "0") == "1";
      return Word{on ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity()};
    }
    if (f.size() >= 2 && f[0] == 'F' && std::isdigit(static_cast<unsigned char>(f[1]))) return Word{0.0};
    if (f == "FPLL" || f == "FPLL2") return Word{50.0};
    if (const std::optional<double> v = motorAux(f, element.toInt())) return Word{*v};
    return std::nullopt;
  }

  // Upper-case function f of the element or sum group with quantities x.
  Word valueOf(const QByteArray& f, const Quantities& x, const QByteArray& order) const {
    if (!x.present) return {};
    const double v = elementValue(f, x, order);
    return {!std::isnan(v) && ShowsOverRange(f, x.uOver, x.iOver) ? kOverRange : v};
  }

  // Sample `point` of a trace: "U1" .. "I7", "SPE1" .. "TORQ4", "AUX1" .. "AUX8".
  double sample(const QByteArray& trace, int point) const {
    // The points lie at the time base's pace (ten divisions over the
    // points); each update the waveform moves on by 7 degrees.
    const double t = point * demo::WavePointTime(m_.value("DISP:WAVE:TDIV", 0, kWaveTdivDefault), kWavePoints);
    const double turn = 2 * kPi * demo::kFrequency * t + double(c_ % 360) * 7 * kRad;
    if (trace.startsWith("SPE") || trace.startsWith("TORQ") || trace.startsWith("AUX")) {
      const QByteArray name = trace.startsWith("SPE") ? "SPE" : trace.startsWith("TORQ") ? "TORQ" : "AUX";
      const std::optional<double> v = motorAux(name, trace.mid(name.size()).toInt());
      return v ? *v * (1 + 0.002 * std::sin(turn)) : kNone;
    }
    const int e = trace.mid(1).toInt();
    const Quantities x = of(QByteArray::number(e));
    if (!x.present) return kNone;
    const bool current = trace.startsWith('I');
    return current ? demo::WaveSample(true, x.i, turn, x.iDeg, x.iRange, x.crest)
                   : demo::WaveSample(false, x.u, turn, x.uDeg, x.uRange, x.crest);
  }

  // The 502 list values of a list item ("U,1"), orders above maxOrder none.
  // Each position is item(function, element, order); what does not depend
  // on the order (the function's case, the element's quantities) is made
  // once for the item's 502 positions.
  void list(const QByteArray& listItem, int maxOrder, std::vector<Word>& out) const {
    static const QList<QByteArray> orders = [] {
      QList<QByteArray> o = {"TOT", "DC"};
      for (int k = 1; k <= kMaxOrder; ++k) o.append(QByteArray::number(k));
      return o;
    }();
    const QList<QByteArray> f = listItem.split(',');
    const bool none = f.value(0) == "NONE";
    const QByteArray function = kListFunctions.value(f.value(0), f.value(0)).toUpper();
    const QByteArray element = f.value(1);
    const std::optional<Word> fixed = none ? std::optional<Word>(Word{}) : withoutOrder(function, element);
    const Quantities x = fixed ? Quantities{} : of(element);
    for (int j = 0; j < kListValues; ++j) {
      if (j >= 2 && j - 1 > maxOrder)
        out.push_back(Word{});
      else
        out.push_back(fixed ? *fixed : valueOf(function, x, orders[j]));
    }
  }

  // The quantities of an element ("1" .. "7") or sum group ("SIGMA" ..).
  Quantities of(const QByteArray& element) const {
    Quantities x;
    const int sigma = kSigmaNames.indexOf(element.toUpper());
    if (sigma >= 0) {
      const QList<int> unit = sumGroup(sigma);
      if (unit.isEmpty()) return x;
      x = single(unit.first());
      x.members = int(unit.size());
      double u = 0, i = 0, p = 0, s = 0, q = 0;
      for (int e : unit) {
        const Quantities one = single(e);
        u += one.u, i += one.i, p += one.p, s += one.s, q += one.q;
      }
      x.u = u / unit.size(), x.i = i / unit.size(), x.p = p, x.s = s, x.q = q;
      x.phiDeg = std::atan2(q, p) * 180 / kPi;
      // Its orders follow the mean values at its own angle.
      x.u1 = x.u / demo::TheSpectrum().uNorm;
      x.i1 = x.i / demo::TheSpectrum().iNorm;
      x.deltaDeg = x.phiDeg;
      for (int e : unit) {
        const Quantities one = single(e);
        x.uOver = x.uOver || one.uOver;
        x.iOver = x.iOver || one.iOver;
      }
      return x;
    }
    bool ok = false;
    const int e = element.toInt(&ok);
    if (!ok || e < 1 || e > m_.elements()) return x;
    return single(e);
  }

 private:
  // The multi-element wiring units, in element order, as far as the element
  // count has sum groups.
  QList<int> sumGroup(int g) const {
    int first = 1, found = 0;
    for (int kind : m_.units) {
      const int n = kWiringKinds[kind].elements;
      if (n > 1 && found++ == g && g < m_.sumGroups()) {
        QList<int> unit;
        for (int e = first; e < first + n; ++e) unit << e;
        return unit;
      }
      first += n;
    }
    return {};
  }

  // Element e: the signal at its ranges, its unit's load angle, its place
  // in the unit's phases.
  Quantities single(int e) const {
    Quantities x;
    x.present = e >= 1 && e <= m_.elements();
    const QList<int> unit = m_.unitOf(e);
    x.first = unit.isEmpty() ? e : unit.first();
    const int k = unit.isEmpty() ? 0 : int(unit.indexOf(e));
    int unitIndex = 0, at = 1, kind = 0;
    for (int kd : m_.units) {
      kind = kd;
      if (at == x.first) break;
      at += kWiringKinds[kd].elements;
      ++unitIndex;
    }
    x.uRange = range(true, e);
    x.iRange = range(false, e);
    x.crest = demo::CrestFactor(m_.crestFactor);
    const bool sensor = m_.input[e].terminal == 1;
    x.u = levels_ ? levels_->level(false, false, e, x.uRange, c_, x.first)
                  : demo::ShareLevel(false, x.uRange, c_, x.first);
    x.i = levels_ ? levels_->level(true, sensor, e, x.iRange, c_, x.first)
                  : demo::ShareLevel(true, x.iRange, c_, x.first);
    x.uOver = demo::OverRange(false, x.u, x.uRange, x.crest);
    x.iOver = demo::OverRange(true, x.i, x.iRange, x.crest);
    const demo::Spectrum& sp = demo::TheSpectrum();
    x.u1 = x.u / sp.uNorm;
    x.i1 = x.i / sp.iNorm;
    const double load = 30.0 - 10.0 * (unitIndex % 3);
    switch (kind) {
      case 0:  // P1W2
        x.uDeg = 0;
        break;
      case 1:  // P1W3: the two halves are opposite
        x.uDeg = 180.0 * k;
        break;
      case 3:  // P3W4: phase voltages 120 degrees apart
        x.uDeg = -120.0 * k;
        break;
      default: {  // P3W3, V3A3: the line voltages RT, ST (and RS) with the currents R, S (and T)
        static const double uDeg[] = {-30, -90, 30};
        static const double iDeg[] = {0, -120, 120};
        x.uDeg = uDeg[qBound(0, k, 2)];
        x.iDeg = iDeg[qBound(0, k, 2)] - load;
      }
    }
    if (kind == 0 || kind == 1 || kind == 3) x.iDeg = x.uDeg - load;
    x.deltaDeg = x.uDeg - x.iDeg;
    // Every order's power at h times the fundamental's angle.
    x.p = x.u1 * x.i1 * demo::PowerShare(x.deltaDeg);
    x.s = x.u * x.i;
    x.q = (std::sin(x.deltaDeg * kRad) < 0 ? -1.0 : 1.0) * std::sqrt(qMax(0.0, x.s * x.s - x.p * x.p));
    x.phiDeg = std::atan2(x.q, x.p) * 180 / kPi;
    return x;
  }

  double hours(const Quantities& x) const {
    return m_.integration ? double(m_.integration(x.first).seconds) / 3600.0 : 0.0;
  }

  double elementValue(const QByteArray& f, const Quantities& x, const QByteArray& order) const {
    const demo::Spectrum& sp = demo::TheSpectrum();
    if (f == "URMS" || f == "UMN" || f == "UAC") return x.u;
    if (f == "IRMS" || f == "IMN" || f == "IAC") return x.i;
    if (f == "UFND") return x.u1;
    if (f == "IFND") return x.i1;
    if (f == "URMN") return 0.9003 * x.u;
    if (f == "IRMN") return 0.9003 * x.i;
    if (f == "UDC" || f == "IDC") return 0.0;
    if (f == "P" || f == "PC") return x.p;
    if (f == "S") return x.s;
    if (f == "Q") return x.q;
    if (f == "LAMB") return x.s != 0 ? x.p / x.s : kNone;
    if (f == "PHI") return x.phiDeg;
    if (f == "FU" || f == "FI" || f == "F2U" || f == "F2I") return demo::kFrequency;
    // The extremes of the waveform.
    if (f == "UPP") return sp.uHigh * x.u / sp.uNorm;
    if (f == "UMP") return sp.uLow * x.u / sp.uNorm;
    if (f == "IPP") return sp.iHigh * x.i / sp.iNorm;
    if (f == "IMP") return sp.iLow * x.i / sp.iNorm;
    if (f == "CFU") return qMax(sp.uHigh, -sp.uLow) / sp.uNorm;
    if (f == "CFI") return qMax(sp.iHigh, -sp.iLow) / sp.iNorm;
    if (f == "PPP") return x.p + x.s;
    if (f == "PMP") return x.p - x.s;
    if (f == "ITIM") return m_.integration ? double(m_.integration(x.first).seconds) : 0.0;
    if (f == "WH" || f == "WHP") return x.p * hours(x);
    if (f == "AH" || f == "AHP") return x.i * x.members * hours(x);
    if (f == "WHM" || f == "AHM") return 0.0;
    if (f == "WS") return x.s * hours(x);
    if (f == "WQ") return x.q * hours(x);
    if (f == "RNGU" || f == "RNGI") return range(f == "RNGU", x.first);
    // The distortion of the one spectrum.
    if (f == "UTHD") return sp.uDistortion * 100;
    if (f == "ITHD") return sp.iDistortion * 100;
    if (f == "UTHF") return sp.uDistortion / sp.uNorm * 100;
    if (f == "ITHF") return sp.iDistortion / sp.iNorm * 100;
    if (f == "UTIF") return sp.uTif;
    if (f == "ITIF") return sp.iTif;
    if (f == "HVF") return sp.hvf;
    if (f == "HCF") return sp.hcf;
    if (f == "KFAC") return sp.kFactor;
    if (f == "PTHD") {
      const double p1 = x.u1 * x.i1 * std::cos(x.deltaDeg * kRad);
      return std::fabs(p1) < 1e-12 ? kNone : (x.p - p1) / p1 * 100;
    }
    if (f.startsWith("PHI_")) {
      // How far the second quantity lags the first, from the phases of the
      // unit's elements as the waveforms carry them.
      const auto member = [&](int k) { return single(x.first + k); };
      const auto lag = [](double a, double b) { return std::remainder(a - b, 360.0); };
      if (f == "PHI_U1U2") return x.members >= 2 ? lag(member(0).uDeg, member(1).uDeg) : kNone;
      if (f == "PHI_U1U3") return x.members >= 3 ? lag(member(0).uDeg, member(2).uDeg) : kNone;
      if (f == "PHI_U1I1") return x.members >= 2 ? member(0).deltaDeg : x.deltaDeg;
      if (f == "PHI_U2I2") return x.members >= 2 ? member(1).deltaDeg : kNone;
      if (f == "PHI_U3I3") return x.members >= 3 ? member(2).deltaDeg : kNone;
      return kNone;
    }
    if (f == "EAM1U" || f == "EAM1I" || f == "EAM3U" || f == "EAM3I")
      return m_.hasMotor(f[3] == '1' ? 1 : 3) ? 0.0 : kNone;
    if (f.startsWith("DU")) return std::sqrt(3.0) * x.u;
    if (f == "DI") return 0.0;
    if (f.startsWith("DP")) return x.p;
    // Harmonic functions: the total, or order h of the one spectrum at h times
    // the fundamental's angle.
    const bool total = order.isEmpty() || order == "TOT";
    if (order == "DC") return f == "UK" || f == "IK" || f == "PK" || f == "SK" || f == "QK" ? 0.0 : kNone;
    if (total) {
      if (f == "UK") return x.u;
      if (f == "IK") return x.i;
      if (f == "PK") return x.p;
      if (f == "SK") return x.s;
      if (f == "QK") return x.q;
      if (f == "LAMBDAK") return x.s != 0 ? x.p / x.s : kNone;
      if (f == "PHIK") return x.phiDeg;
    }
    const int h = total ? 1 : order.toInt();
    if (h < 1 || h > kMaxOrder) return kNone;
    const double u = x.u1 * sp.u[h];
    const double i = x.i1 * sp.i[h];
    const double phi = h * x.deltaDeg * kRad;
    const double phiDeg = std::remainder(h * x.deltaDeg, 360.0);
    if (f == "UK") return u;
    if (f == "IK") return i;
    if (f == "PK") return u * i * std::cos(phi);
    if (f == "SK") return u * i;
    if (f == "QK") return u * i * std::sin(phi);
    if (f == "LAMBDAK") return std::cos(phi);
    if (f == "PHIK") return phiDeg;
    if (f == "PHIU") return std::remainder((h - 1) * x.uDeg, 360.0);
    if (f == "PHII") return std::remainder((h - 1) * x.iDeg, 360.0);
    if (f == "Z") return u / i;
    if (f == "RS") return u / i * std::cos(phi);
    if (f == "XS") return u / i * std::sin(phi);
    if (f == "RP") return std::fabs(std::cos(phi)) < 1e-9 ? kNone : u / i / std::cos(phi);
    if (f == "XP") return std::fabs(std::sin(phi)) < 1e-9 ? kNone : u / i / std::sin(phi);
    if (f == "UHDF") return 100 * sp.u[h];
    if (f == "IHDF") return 100 * sp.i[h];
    if (f == "PHDF") return 100 * sp.u[h] * sp.i[h] * std::cos(phi) / std::cos(phi / h);
    return kNone;
  }

  // A range value of element e: voltage or current on its terminal.
  double range(bool voltage, int e) const {
    const ElementInput& in = m_.input[e];
    if (voltage) return RangeVolts(m_.voltageGroup().value(in.voltage));
    const bool external = in.terminal == 1;
    return RangeVolts(m_.currentGroup(e, external).value(external ? in.external : in.direct));
  }

  // Motor m: sync speed 6000 / poles, 3 % slip, 10 Nm; aux channel c: 1.0
  // on odd, 0.5 on even channels. None where the input is not there.
  std::optional<double> motorAux(const QByteArray& f, int n) const {
    static const QList<QByteArray> motorWords = {"SPE", "TORQ", "SYNC", "SLIP", "PM", "RNGSPD", "RNGTRQ"};
    const bool motorWord = motorWords.contains(f);
    if (!motorWord && f != "AUX" && f != "RNGAUX") return std::nullopt;
    if (motorWord) {
      if (!m_.hasMotor(n) || m_.pairIsAux(n <= 2 ? 1 : 2)) return kNone;
      const double poles = qMax(1, m_.value("MOT#:POLE", n, "2").toInt());
      const double sync = 6000.0 / poles;
      const double speed = sync * 0.97;
      const double torque = 10 * (1 + 0.02 * std::sin(0.1 * c_ + n));
      if (f == "SPE") return speed;
      if (f == "TORQ") return torque;
      if (f == "SYNC") return sync;
      if (f == "SLIP") return 3.0;
      if (f == "PM") return 2 * kPi * speed / 60 * torque;
      return RangeVolts(m_.value(f == "RNGSPD" ? "MOT#:SPE:RANG" : "MOT#:TORQ:RANG", n, "20.0E+00"));
    }
    if (!m_.hasAux(n) || !m_.pairIsAux(n <= 4 ? 1 : 2)) return kNone;
    if (f == "RNGAUX") return RangeVolts(m_.value("AUX#:RANG", n, "1.0E+00"));
    return n % 2 ? 1.0 : 0.5;
  }

  const Model& m_;
  qint64 c_;
  const demo::Levels* levels_ = nullptr;
};

// A measurement item setting split into its fields; the instrument writes a
// motor or aux number as the second field ("SPE,2").
struct Item {
  QByteArray function, element, order;
  explicit Item(const QByteArray& text) {
    const QList<QByteArray> f = text.split(',');
    function = f.value(0), element = f.value(1), order = f.value(2);
  }
};

// The holds and the blocks.
struct Data {
  explicit Data(Model& model) : m(model) {}
  Model& m;
  std::shared_ptr<const demo::Levels> levels;
  Holds<qint64> holds;
  std::vector<Word> words;

  qint64 now() const { return m.instrument.updateCount(); }
  qint64 numericUpdate() const { return holds.numeric ? *holds.numeric : now(); }
  qint64 waveUpdate() const { return holds.wave ? *holds.wave : now(); }
  void syncHolds() {
    holds.sync(m, [this] { return now(); });
  }

  bool lsbf(const char* order) const { return m.value(order, 0, "MSBF") == "LSBF"; }

  void sendBinary(CommandContext& c, bool littleEndian) {
    SendWordBlock(c, words.size(), littleEndian, [this](std::size_t k) { return Bits(words[k]); });
  }
  // In the output format: a float block in the byte order, or text.
  void send(CommandContext& c, const char* format, const char* order) {
    if (m.value(format, 0, "ASC") == "FLO") return sendBinary(c, lsbf(order));
    QByteArray text;
    for (std::size_t k = 0; k < words.size(); ++k) {
      if (k) text.append(',');
      text.append(Text(words[k]));
    }
    c.reply(text);
  }

  void normalValues(CommandContext& c) {
    const Values v(m, numericUpdate(), levels.get());
    words.clear();
    for (int k = 1, n = ItemCount(m, "NUM:NORM:NUM", 1000); k <= n; ++k) {
      const Item item(m.value("NUM:NORM:ITEM#", k, "NONE"));
      words.push_back(v.item(item.function, item.element, item.order));
    }
    send(c, "NUM:FORM", "NUM:BYT");
  }

  void listItems(const Values& v, int k) {
    const int maxOrder = m.value("NUM:LIST:ORD", 0, "100").toInt();
    for (int i = k ? k : 1, last = k ? k : ItemCount(m, "NUM:LIST:NUM", 64); i <= last; ++i)
      v.list(m.value("NUM:LIST:ITEM#", i, "NONE"), maxOrder, words);
  }

  void listValues(CommandContext& c) {
    int k = 0;
    if (!c.cmd.args.isEmpty()) {
      bool ok = false;
      k = c.cmd.args[0].trimmed().toInt(&ok);
      if (!ok || k < 1 || k > 64) return c.error(-224, "Illegal parameter value");
    }
    words.clear();
    listItems(Values(m, numericUpdate(), levels.get()), k);
    send(c, "NUM:FORM", "NUM:BYT");
  }

  void rangeTriple(bool present, bool autoOn, double second, double value) {
    words.push_back({present ? (autoOn ? 1.0 : 0.0) : 0.0});
    words.push_back({present ? second : 0.0});
    words.push_back({present ? value : 0.0});
  }

  // The motor or aux triples of MTR unit `pair`, or 12 reserved words.
  void motorAuxTriples(int pair) {
    const int firstMotor = pair == 1 ? 1 : 3;
    if (!m.hasMotor(firstMotor)) {
      words.insert(words.end(), 12, Word{0.0});
      return;
    }
    if (m.pairIsAux(pair)) {
      for (int a = 4 * pair - 3; a <= 4 * pair; ++a)
        rangeTriple(true, m.value("AUX#:AUTO", a, "0") == "1", 0, RangeVolts(m.value("AUX#:RANG", a, "1.0E+00")));
      return;
    }
    for (int motor = firstMotor; motor <= firstMotor + 1; ++motor)
      for (const char* signal : {"SPE", "TORQ"}) {
        const QByteArray p = "MOT#:" + QByteArray(signal) + ':';
        rangeTriple(true, m.value(p + "AUTO", motor, "0") == "1", 0,
                    RangeVolts(m.value(p + "RANG", motor, "20.0E+00")));
      }
  }

  void prime(CommandContext& c) {
    qint64 mask = 0;
    if (!c.cmd.args.isEmpty()) {
      bool ok = false;
      mask = c.cmd.args[0].trimmed().toLongLong(&ok);
      if (!ok || mask < 0 || mask > 0x7FFFFFFF) return c.error(-224, "Illegal parameter value");
    }
    const qint64 update = numericUpdate();
    const Values v(m, update, levels.get());
    words.clear();
    words.push_back({0, qint32(update % kCounterWrap)});
    words.push_back({0, 0});  // module status
    words.push_back({0, 0});
    for (int e = 1; e <= kMaxElements; ++e) {
      const bool present = e <= m.elements();
      const ElementInput& in = m.input[e];
      rangeTriple(present, in.voltageAuto, 0, present ? RangeVolts(m.voltageGroup().value(in.voltage)) : 0);
    }
    for (int e = 1; e <= kMaxElements; ++e) {
      const bool present = e <= m.elements();
      const ElementInput& in = m.input[e];
      const bool external = in.terminal == 1;
      const double range =
          present ? RangeVolts(m.currentGroup(e, external).value(external ? in.external : in.direct)) : 0;
      rangeTriple(present, in.currentAuto, external ? 1 : 0, range);
    }
    motorAuxTriples(1);
    motorAuxTriples(2);
    for (int e = 1; e <= kMaxElements; ++e)
      words.push_back({0, m.integration && e <= m.elements() ? qint32(m.integration(e).state) : 0});
    const auto values = [&](const QList<QByteArray>& functions, const QByteArray& element, const QByteArray& order) {
      for (const QByteArray& f : functions) words.push_back(v.item(f, element, order));
    };
    for (int e = 1; e <= kMaxElements; ++e)
      if (mask & (kElementBit << (e - 1))) values(kElementFunctions, QByteArray::number(e), {});
    for (int g = 0; g < 3; ++g)
      if (mask & (kSigmaBit << g)) values(kElementFunctions, kSigmaNames[g], {});
    if (mask & kItemsBit) {
      for (int k = 1; k <= 1000; ++k) {
        const Item item(m.value("NUM:NORM:ITEM#", k, "NONE"));
        words.push_back(v.item(item.function, item.element, item.order));
      }
    }
    for (int e = 1; e <= kMaxElements; ++e)
      if (mask & (kHarmonicBit << (e - 1))) values(kHarmonicFunctions, QByteArray::number(e), {});
    if (mask & kPllBit) values({"FPLL", "FPLL2"}, {}, {});
    if (mask & kStatusBit) {
      for (int e = 1; e <= kMaxElements; ++e) values(kVectorFunctions, QByteArray::number(e), "1");
      for (int g = 0; g < 3; ++g) values(kPhaseFunctions, kSigmaNames[g], {});
    }
    if (mask & kListBit) listItems(v, 0);
    // The high-speed words: nothing of the high-speed measurement renewed.
    words.insert(words.end(), 5, Word{0, 0});
    // The range-status block (no data asked for) is 82 words: one reserved
    // word follows.
    if (mask == 0) words.push_back({0, 0});
    sendBinary(c, lsbf("NUM:BYT"));
  }

  void waveSend(CommandContext& c) {
    const Values v(m, waveUpdate(), levels.get());
    const QByteArray trace = m.value("WAV:TRAC", 0, "0");
    const int row = trace.toInt();
    static const QList<QByteArray> motorTraces = {"SPE1", "TORQ1", "SPE2", "TORQ2", "SPE3", "TORQ3", "SPE4", "TORQ4"};
    QByteArray name;
    if (row < 14)
      name = (row % 2 ? "I" : "U") + QByteArray::number(row / 2 + 1);
    else
      name = m.pairIsAux(row < 18 ? 1 : 2) ? "AUX" + QByteArray::number(row - 13) : motorTraces.value(row - 14);
    const int start = qBound(0, m.value("WAV:STAR", 0, "0").toInt(), kWavePoints - 1);
    const int end = qBound(0, m.value("WAV:END", 0, "2001").toInt(), kWavePoints - 1);
    words.clear();
    for (int p = qMin(start, end); p <= qMax(start, end); ++p) words.push_back({v.sample(name, p)});
    send(c, "WAV:FORM", "WAV:BYT");
  }
};

}  // namespace

std::function<void(bool)> InstallDataValues(Model& model, std::shared_ptr<const demo::Levels> levels) {
  auto d = std::make_shared<Data>(model);
  Instrument& inst = model.instrument;
  d->levels = std::move(levels);
  inst.addResetHook([d] { d->syncHolds(); });
  RegisterForms(inst, "NUM:NORM:VAL", nullptr, [d](CommandContext& c) { d->normalValues(c); });
  RegisterForms(inst, "NUM:LIST:VAL", nullptr, [d](CommandContext& c) { d->listValues(c); });
  RegisterForms(inst, "NUM:PRIM", nullptr, [d](CommandContext& c) { d->prime(c); });
  RegisterForms(inst, "WAV:SEND", nullptr, [d](CommandContext& c) { d->waveSend(c); });
  RegisterForms(inst, "WAV:DAT", nullptr,
                [d](CommandContext& c) { c.reply(QByteArray::number(d->waveUpdate() % kCounterWrap)); });
  // Every ":WAV:HOLD 1" takes the waveform of the update it is sent in.
  return [d](bool wave) {
    if (wave) d->holds.wave.reset();
    d->syncHolds();
  };
}

}  // namespace sim::qx9600
