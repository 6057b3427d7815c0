/*
 * Computes simulated readings for a power meter from a shared demo spectrum. The constructor gives
 * the elements of the wiring units a level, phase angles and powers, and adds sums for units of
 * two or more elements. After that, item() finds one value by function, element and order, while
 * listValues() fills a row with the total, DC and the orders, and sample() gives one waveform
 * point. The constructor's element, group and order tables feed these queries, so they must be
 * complete first. kNone stands for "no value" and is recognised with isnan, so it passes through
 * the over-range step unchanged.
 */
#include "sim/Qx7300Signals.h"

#include <QHash>
#include <QSet>

#include <initializer_list>
#include <string_view>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace sim::qx7300 {
namespace {

using demo::kFrequency;
using demo::kPi;
using demo::kRad;
using Spectrum = demo::Spectrum;
// Rectified mean over rms of a sine.
const double kRectified = 2.0 * std::sqrt(2.0) / kPi;

const Spectrum& spectrum() { return demo::TheSpectrum(); }

// Whether a token is the given text. (Inline with the length known, since
// every value the blocks send walks a chain of these.)
template <qsizetype N>
bool is(const QByteArray& token, const char (&text)[N]) {
  // N counts the literal's closing NUL, hence N - 1. The length test comes first, so memcmp stays
  // within the token.
  return token.size() == N - 1 && std::memcmp(token.constData(), text, N - 1) == 0;
}

// Whether a token is one of the names. The names are told apart by their
// length first and compared inline: every value of a block asks several of
// these, where hashing the token cost more than the compares.
bool isOneOf(const QByteArray& token, std::initializer_list<std::string_view> names) {
  // The view borrows the token's bytes without copying. A name in the list must not be empty,
  // because its first letter is read once the lengths agree.
  const std::string_view t(token.constData(), std::size_t(token.size()));
  // (The first letter before the rest: most names of a token's length
  // differ there, and the rest is a call of memcmp.)
  for (const std::string_view n : names)
    if (n.size() == t.size() && n[0] == t[0] && n == t) return true;
  return false;
}

// Gives the per-order form of a plain function, so "U" in a list item becomes "UK". A name without
// an entry, such as "UHDF" or "URMS", comes back as it is.
QByteArray listFunction(const QByteArray& f) {
  static const QHash<QByteArray, QByteArray> map = {{"U", "UK"}, {"I", "IK"},         {"P", "PK"},    {"S", "SK"},
                                                    {"Q", "QK"}, {"LAMB", "LAMBDAK"}, {"PHI", "PHIK"}};
  return map.value(f, f);
}

// The functions that take an order. This test picks the path in elementValue(), groupValue() and
// orderValues(), so a name added here also needs a branch in harmonic(), and one in
// groupHarmonic() if it has a sum value.
bool isHarmonic(const QByteArray& f) {
  return isOneOf(f, {"UK", "IK", "PK", "SK", "QK", "LAMBDAK", "PHIK", "PHIU", "PHII", "Z", "RS", "XS", "RP", "XP",
                     "UHDF", "IHDF", "PHDF"});
}

bool isSummary(const QByteArray& f) {
  return isOneOf(f, {"UTHD", "ITHD", "PTHD", "UTHF", "ITHF", "UTIF", "ITIF", "HVF", "HCF", "KFAC"});
}

// The underscore matters: "PHI", "PHIK" and "PHIU" are other functions and must not match.
bool isUnitAngle(const QByteArray& f) { return f.size() >= 4 && std::memcmp(f.constData(), "PHI_", 4) == 0; }
bool isDelta(const QByteArray& f) { return isOneOf(f, {"DU1", "DU2", "DU3", "DUS", "DI", "DP1", "DP2", "DP3", "DPS"}); }
bool isMotor(const QByteArray& f) {
  return is(f, "SPE") || is(f, "TORQ") || is(f, "SYNC") || is(f, "SLIP") || is(f, "PM");
}

// "F1" to "F20", "EV1" to "EV8", "ETA1" to "ETA4": the number, else 0.
template <qsizetype N>
int numbered(const QByteArray& f, const char (&prefix)[N], int max) {
  constexpr qsizetype at = N - 1;
  if (f.size() <= at || std::memcmp(f.constData(), prefix, at) != 0) return 0;
  int n = 0;
  for (qsizetype k = at; k < f.size(); ++k) {
    // The check of n against max comes before the multiplication, so a long run of digits stops
    // early and cannot overflow. With prefix "F", "F20" gives 20, "F21" fails the last range
    // check, and "FU" fails at its first letter.
    if (f[k] < '0' || f[k] > '9' || n > max) return 0;
    n = n * 10 + (f[k] - '0');
  }
  return n >= 1 && n <= max ? n : 0;
}

// A number of up to four plain digits read directly (elements and orders
// are asked for with every value); anything else as QByteArray::toInt
// reads it.
int toInt(const QByteArray& text, bool* ok = nullptr) {
  const qsizetype n = text.size();
  // Four digits reach 9999 at most, so v cannot overflow. A sign, a space or a letter stops the
  // loop before n, and the text then goes to QByteArray::toInt, which also sets ok to false for
  // text that is no number.
  if (n >= 1 && n <= 4) {
    int v = 0;
    qsizetype k = 0;
    for (; k < n && text[k] >= '0' && text[k] <= '9'; ++k) v = v * 10 + (text[k] - '0');
    if (k == n) {
      if (ok) *ok = true;
      return v;
    }
  }
  return text.toInt(ok);
}

// Order field: -1 total, 0 DC, else the order; -2 when it is none of them.
int orderOf(const QByteArray& order) {
  if (order.isEmpty() || is(order, "TOT")) return -1;
  if (is(order, "DC")) return 0;
  bool ok = false;
  const int k = toInt(order, &ok);
  // The digit "0" gives -2, since DC has to be spelled "DC". Callers treat anything below -1 as no
  // value.
  return ok && k >= 1 && k <= Signals::kMaxOrder ? k : -2;
}

// The root's size comes from the square and its sign from another quantity; a sign of zero counts
// as positive. Rounding can make S² - P² slightly negative when P is close to S, and the clamp
// keeps sqrt from returning NaN then.
double signedRoot(double sign, double square) { return (sign < 0 ? -1.0 : 1.0) * std::sqrt(qMax(0.0, square)); }

}  // namespace

// For the angle Δ in degrees between an element's voltage and current:
// cos(h · d) with d in radians (the fundamental's sum), and the cosine and
// sine of h · Δ (the orders' own angles).
struct Signals::Orders {
  double fundamentalCos[kMaxOrder + 1] = {};
  double cos[kMaxOrder + 1] = {};
  double sin[kMaxOrder + 1] = {};
};

// (Asked for on the simulator's one event-loop thread.)
const Signals::Orders& Signals::OrdersOf(double deltaDeg) {
  // The tables live as long as the process, and no entry is removed. The hash holds pointers, so a
  // table stays at its address when the hash grows, and the pointers kept in orders_ remain valid.
  // The key is the exact bit pattern of the angle, so angles that differ in the last bit get
  // separate tables.
  static QHash<quint64, std::shared_ptr<const Orders>> made;
  const quint64 key = std::bit_cast<quint64>(deltaDeg);
  if (const auto it = made.constFind(key); it != made.constEnd()) return **it;
  auto o = std::make_shared<Orders>();
  const double d = deltaDeg * kRad;
  for (int h = 1; h <= kMaxOrder; ++h) {
    // Multiplying by h before or after the change to radians can round differently in the last
    // bits. The two cosines are therefore kept apart, one for the element's total power and one
    // for the values of single orders.
    o->fundamentalCos[h] = std::cos(h * d);
    const double hDeg = h * deltaDeg;
    o->cos[h] = std::cos(hDeg * kRad);
    o->sin[h] = std::sin(hDeg * kRad);
  }
  return *made.insert(key, std::move(o)).value();
}

Signals::Settings Signals::Settings::Of(const Model& model) {
  Settings s;
  // At least one pole, because the synchronous speed divides by this number. Text that is no
  // number reads as 0 and so becomes 1 as well.
  s.poles = qMax(1, model.value("MOT:POLE", 0, "1").toInt());
  s.phase360 = model.value("MEAS:PHAS", 0, "180") == "360";
  return s;
}

Signals::Signals(const Model& model, const Moment& moment) : Signals(model, moment, Settings::Of(model)) {}

Signals::Signals(const Model& model, const Moment& moment, const Settings& settings) : model_(model), moment_(moment) {
  poles_ = settings.poles;
  phase360_ = settings.phase360;
  harmonics_ = model.harmonics();
  g6_ = model.option("G6");
  delta_ = model.option("DT");
  motor_ = model.option("MTR");
  aux_ = model.option("AUX");
  overInfinity_ = model.overRangeInfinity;
  const Spectrum& sp = spectrum();
  // The number of the current unit's first element, counted from 1. With a three-element unit
  // followed by a one-element unit it is 1, then 4.
  int first = 1;
  int groups = 0;
  for (qsizetype unit = 0; unit < model.units.size(); ++unit) {
    const int kind = model.units[unit];
    const int n = kWiringKinds[kind].elements;
    // One load per wiring unit: every element of a unit sees the same share
    // of its ranges and the same swing, so a unit on one range is balanced.
    const double load = 30.0 - 10.0 * double(unit % 3);
    const bool line = kind == 2 || kind == 4;  // three-wire: line voltages
    for (int k = 0; k < n && first + k <= model.elements(); ++k) {
      const int e = first + k;
      Element& x = elements_[e];
      x.present = true;
      x.unit = int(unit);
      x.position = k;
      const Model::InputScale us = scaleOf(e, false), is = scaleOf(e, true);
      x.uRange = us.range, x.iRange = is.range, x.crest = us.crest;
      // Takes the level from the model's own source if it has one, else from the demo's.
      // ShareLevel gets the unit's first element in place of e, which is what gives members on the
      // same range the same level.
      const auto level = [&](bool current, const Model::InputScale& scale) {
        return model.levels ? model.levels->level(current, scale.sensor, e, scale.range, moment.update, first)
                            : demo::ShareLevel(current, scale.range, moment.update, first);
      };
      x.u = level(false, us);
      x.i = level(true, is);
      x.uOver = demo::OverRange(false, x.u, x.uRange, x.crest);
      x.iOver = demo::OverRange(true, x.i, x.iRange, is.crest);
      switch (kind) {
        case 0:  // P1W2
          x.uDeg = 0;
          // The current lags the voltage by the load angle, which is 30, 20 or 10 degrees for the
          // first three units and then repeats. The same offset is used in the other wirings.
          x.iDeg = -load;
          break;
        case 1:  // P1W3: the two halves are opposite
          x.uDeg = 180.0 * k;
          x.iDeg = 180.0 * k - load;
          break;
        case 3:  // P3W4: phase voltages 120 degrees apart
          x.uDeg = -120.0 * k;
          x.iDeg = -120.0 * k - load;
          break;
        default: {  // P3W3, V3A3: the line voltages RT, ST (and RS) with the currents R, S (and T)
          static const double uDeg[] = {-30, -90, 30};
          static const double iDeg[] = {0, -120, 120};
          // Here the voltage is between lines and the current is a line's own, so the elements
          // differ in angle even under a balanced load. At a load of 30 degrees the first two see
          // 0 and 60 degrees; their cosines add up to 1.5, which is √3 · cos 30°, the three-phase
          // power by two wattmeters.
          x.uDeg = uDeg[k];
          x.iDeg = iDeg[k] - load;
        }
      }
      // u1 and i1 are the rms values of the fundamental. Times the spectrum's entry for an order
      // they give that order's rms, while uNorm and iNorm lead back to the total.
      x.u1 = x.u / sp.uNorm;
      x.i1 = x.i / sp.iNorm;
      const double d = (x.uDeg - x.iDeg) * kRad;
      const Orders& orders = OrdersOf(x.uDeg - x.iDeg);
      // order() follows this pointer without a check, so it may be asked only for elements that
      // were set up here.
      orders_[first + k] = &orders;
      // Active power is the sum over the orders of U · I · cos. Products of different orders
      // average to zero over a period and are left out.
      for (int h = 1; h <= kMaxOrder; ++h) x.p += x.u1 * sp.u[h] * x.i1 * sp.i[h] * orders.fundamentalCos[h];
      x.s = x.u * x.i;
      // Q is what S leaves beside P, so it includes the share of the distortion. Its sign is that
      // of the fundamental's angle: positive when the current lags by less than 180 degrees.
      x.q = signedRoot(std::sin(d), x.s * x.s - x.p * x.p);
    }
    // A unit gets a sum group if it has two or more elements and they all exist. Groups are
    // numbered in the order they are made, not by unit: if a one-element unit comes before a
    // three-element unit, the latter is still group A.
    if (n >= 2 && groups < model.sumGroups() && first + n - 1 <= model.elements()) {
      Group& g = groups_[groups++];
      g.present = true;
      g.kind = kind;
      double sumS = 0, sumQ = 0;
      for (int k = 0; k < n; ++k) {
        const Element& x = elements_[first + k];
        g.members.append(first + k);
        g.uOver = g.uOver || x.uOver;
        g.iOver = g.iOver || x.iOver;
        // The sum voltage and current are the means of the members' values, whereas S, P and Q are
        // added up.
        g.u += x.u / n;
        g.i += x.i / n;
        sumS += x.s;
        // Three-wire units sum the two wattmeters of their first elements.
        if (!(line && k == 2)) {
          // The elements whose powers count are remembered, so that groupHarmonic() adds up the
          // same ones for single orders.
          g.power.append(first + k);
          g.p += x.p;
          sumQ += x.q;
        }
      }
      g.s = sumS * (kind == 2 ? std::sqrt(3.0) / 2 : kind == 4 ? std::sqrt(3.0) / 3 : 1.0);
      g.q = signedRoot(sumQ, g.s * g.s - g.p * g.p);
    }
    // Moves on by the wiring's full element count even when the model has fewer elements, so later
    // units then fall outside as well.
    first += n;
  }
}

// Whether the model has the option a function needs. A name not listed here counts as available,
// even an unknown one, which then ends as kNone in elementValue() or groupValue().
bool Signals::available(const QByteArray& f) const {
  if (isHarmonic(f) || isSummary(f) || isUnitAngle(f) || is(f, "FPLL")) return harmonics_;
  if (is(f, "FPLL2")) return g6_;
  if (isDelta(f)) return delta_;
  if (isMotor(f)) return motor_;
  if (is(f, "EAU") || is(f, "EAI")) return motor_ && harmonics_;
  if (is(f, "AUX1") || is(f, "AUX2")) return aux_;
  return true;
}

// The order of the tests matters: functions without an element come first, because for them the
// element field is not looked at. Then come the sum groups and last the single elements.
// Over-range is applied at the end, to a value that exists.
double Signals::item(const QByteArray& f, const QByteArray& element, const QByteArray& order) const {
  if (f.isEmpty() || is(f, "NONE") || !available(f)) return kNone;
  // Functions without element.
  if (is(f, "FPLL") || is(f, "FPLL2")) return kFrequency;
  if (const int n = numbered(f, "ETA", 4)) return efficiency(n);
  // A digit must follow the F, so "FU" and "FI" pass this line and are answered further down.
  if (numbered(f, "F", 20)) return kNone;  // user-defined functions are not evaluated
  if (numbered(f, "EV", 8)) return 0;      // no event occurs
  if (is(f, "SPE")) return speed();
  if (is(f, "TORQ")) return torque();
  const double sync = 120.0 * kFrequency / poles_;
  if (is(f, "SYNC")) return sync;
  if (is(f, "SLIP")) return (sync - speed()) / sync * 100;
  // Turns per minute become radians per second, and times the torque that is the mechanical power.
  if (is(f, "PM")) return 2 * kPi * speed() / 60 * torque();
  if (is(f, "AUX1")) return 1.0;
  if (is(f, "AUX2")) return 0.5;
  if (element.startsWith("SIGM")) {
    // "SIGMA" gives 0, "SIGMB" 1 and "SIGMC" 2. "SIGM" alone or a longer name gives -1 and so no
    // value.
    const int g = element.size() == 5 ? element[4] - 'A' : -1;
    if (g < 0 || g >= 3 || !groups_[g].present) return kNone;
    const double v = groupValue(f, g, order);
    return !std::isnan(v) && overRangeOf(f, groups_[g].uOver, groups_[g].iOver) ? overRange(v) : v;
  }
  // An empty element field means element 1. Text that is no number reads as 0, which the range
  // check below refuses.
  const int e = element.isEmpty() ? 1 : toInt(element);
  if (e < 1 || e > Model::kMaxElements || !elements_[e].present) return kNone;
  const double v = elementValue(f, e, order);
  if (std::isnan(v)) return v;
  const Element& x = elements_[e];
  bool uOver = x.uOver, iOver = x.iOver;
  // One input over its range spoils these functions even if it belongs to another element, so the
  // flags of the whole unit are joined first.
  if (isUnitAngle(f) || isDelta(f)) {
    // Made of the whole wiring unit's inputs.
    for (int m = 1; m <= Model::kMaxElements; ++m)
      if (elements_[m].present && elements_[m].unit == x.unit) uOver |= elements_[m].uOver, iOver |= elements_[m].iOver;
  }
  return overRangeOf(f, uOver, iOver) ? overRange(v) : v;
}

// A model with its own inputScale function answers for itself. Otherwise the range text is looked
// up by the element's setting: voltage, current sensor or direct current input. strtof takes the
// number at the head of the text and ignores what follows it.
Model::InputScale Signals::scaleOf(int e, bool current) const {
  if (model_.inputScale) return model_.inputScale(e, current);
  // The QX7300's ranges, as its range words write them.
  const ElementRanges& r = model_.ranges[e];
  QByteArray text;
  if (!current)
    text = model_.rangeGroup(RangeKind::Voltage, e).value(r.voltage);
  else if (r.sensorTerminal)
    text = model_.rangeGroup(RangeKind::Sensor, e).value(r.sensor);
  else
    text = model_.rangeGroup(RangeKind::Direct, e).value(r.direct);
  return {double(std::strtof(text.constData(), nullptr)), demo::CrestFactor(model_.crestFactor),
          current && r.sensorTerminal};
}

// Infinity keeps the sign of the value it replaces; the fixed over-range value does not.
double Signals::overRange(double v) const {
  if (overInfinity_) return v < 0 ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  return kOverRangeValue;
}

bool Signals::overRangeOf(const QByteArray& f, bool uOver, bool iOver) const {
  // Leaves early in the usual case, so the sets are searched just when an input is over its range.
  if (!uOver && !iOver) return false;
  // Made of the voltage alone.
  static const QSet<QByteArray> voltage = {"URMS", "UMN",  "UAC",  "UDC",  "URMN",     "UPP",     "UMP",  "CFU",
                                           "UK",   "UHDF", "UTHD", "UTHF", "UTIF",     "HVF",     "PHIU", "EAU",
                                           "DU1",  "DU2",  "DU3",  "DUS",  "PHI_U1U2", "PHI_U1U3"};
  // Made of the current alone.
  static const QSet<QByteArray> current = {"IRMS", "IMN",  "IAC",  "IDC",  "IRMN", "IPP",  "IMP",  "CFI", "IK",
                                           "IHDF", "ITHD", "ITHF", "ITIF", "HCF",  "KFAC", "PHII", "EAI", "DI"};
  // Made of both: the powers, their ratios and angles, the impedances.
  static const QSet<QByteArray> both = {"P",    "PC",   "S",        "Q",        "LAMB",     "PHI", "PPP", "PMP", "PK",
                                        "SK",   "QK",   "LAMBDAK",  "PHIK",     "Z",        "RS",  "XS",  "RP",  "XP",
                                        "PHDF", "PTHD", "PHI_U1I1", "PHI_U2I2", "PHI_U3I3", "DP1", "DP2", "DP3", "DPS"};
  // At least one input is over by now, so for functions made of both it is enough to be in the
  // set. Functions in none of the sets, such as "FU", "TIME" or "WH", keep their computed value.
  if (voltage.contains(f)) return uOver;
  if (current.contains(f)) return iOver;
  // (Every other angle of the unit, such as "PHI_U1I2", is a voltage's
  // against a current.)
  return both.contains(f) || isUnitAngle(f);
}

double Signals::angle(double degrees) const {
  // fmod keeps the sign of its argument, so the result has to be folded once more. In the 360 mode
  // angles run from 0 up to but not including 360; otherwise they run from just above -180 up to
  // 180. So 270 stays 270 or becomes -90, and -180 becomes 180.
  double a = std::fmod(degrees, 360.0);
  if (phase360_) return a < 0 ? a + 360 : a;
  if (a > 180) a -= 360;
  if (a <= -180) a += 360;
  return a;
}

double Signals::speed() const {
  const double sync = 120.0 * kFrequency / poles_;
  // The slip swings slowly between 2.7 and 3.3 percent with the update count. It depends on
  // nothing else, so SPE, SLIP and PM agree within one update.
  return sync * (1 - 0.03 * (1 + 0.1 * std::sin(0.4 * double(moment_.update))));
}

double Signals::torque() const { return 10.0 * (1 + 0.02 * std::sin(0.25 * double(moment_.update))); }

// The caller has checked that element e is present. Over-range is not handled here but in item().
double Signals::elementValue(const QByteArray& f, int e, const QByteArray& order) const {
  const Element& x = elements_[e];
  const qint64 t = moment_.integration[e].seconds;
  // The harmonic functions first: the list blocks ask for them order by
  // order (their names are none of the others').
  if (isHarmonic(f)) {
    const int k = orderOf(order);
    return k < -1 ? kNone : harmonic(f, e, k);
  }
  if (is(f, "URMS") || is(f, "UAC")) return x.u;
  if (is(f, "IRMS") || is(f, "IAC")) return x.i;
  // The rectified mean calibrated to the rms of a sine: the harmonics make
  // it differ from the rms value.
  if (is(f, "UMN")) return x.u1 * spectrum().uMean * kPi / (2 * std::sqrt(2.0));
  if (is(f, "IMN")) return x.i1 * spectrum().iMean * kPi / (2 * std::sqrt(2.0));
  // The signals have no DC part, which is why the rms and AC values above are the same.
  if (is(f, "UDC") || is(f, "IDC")) return 0;
  if (is(f, "URMN")) return x.u * kRectified;
  if (is(f, "IRMN")) return x.i * kRectified;
  if (is(f, "P") || is(f, "PC")) return x.p;
  if (is(f, "S")) return x.s;
  if (is(f, "Q")) return x.q;
  if (is(f, "LAMB")) return x.p / x.s;
  // As Q was made from S² - P², the cosine of this angle equals LAMB. It is the angle of the total
  // powers, not of the fundamental alone.
  if (is(f, "PHI")) return angle(std::atan2(x.q, x.p) / kRad);
  if (is(f, "FU") || is(f, "FI")) return kFrequency;
  // The extremes of the waveform.
  const Spectrum& sp = spectrum();
  if (is(f, "UPP")) return sp.uHigh * x.u1;
  if (is(f, "UMP")) return sp.uLow * x.u1;
  if (is(f, "IPP")) return sp.iHigh * x.i1;
  if (is(f, "IMP")) return sp.iLow * x.i1;
  // The larger of the two peaks over the rms value, with uLow being negative. The level cancels
  // out, so the crest factor is the same for every element.
  if (is(f, "CFU")) return qMax(sp.uHigh, -sp.uLow) / sp.uNorm;
  if (is(f, "CFI")) return qMax(sp.iHigh, -sp.iLow) / sp.iNorm;
  // For sine waves the instantaneous power swings by S around P, so its extremes are P + S and P -
  // S.
  if (is(f, "PPP")) return x.p + x.s;
  if (is(f, "PMP")) return x.p - x.s;
  if (is(f, "TIME")) return double(t);
  if (is(f, "WH")) return integrated(x.p, t);
  // The power keeps its sign over the integration, so either WHP or WHM takes the whole energy and
  // the other is 0.
  if (is(f, "WHP")) return integrated(qMax(0.0, x.p), t);
  if (is(f, "WHM")) return integrated(qMin(0.0, x.p), t);
  if (is(f, "AH") || is(f, "AHP")) return integrated(x.i, t);
  if (is(f, "AHM")) return 0;
  if (is(f, "WS")) return integrated(x.s, t);
  if (is(f, "WQ")) return integrated(x.q, t);
  if (is(f, "EAU")) return angle(x.uDeg);
  if (is(f, "EAI")) return angle(x.iDeg);
  if (isSummary(f)) return summary(f, e);
  if (isUnitAngle(f) || isDelta(f)) {
    // Gathered from the elements, because a unit with a single element has no group but still has
    // its angle "PHI_U1I1". Ascending numbers put the unit's first element first, as unitValue()
    // expects.
    Members members;
    for (int m = 1; m <= Model::kMaxElements; ++m)
      if (elements_[m].present && elements_[m].unit == x.unit) members.append(m);
    return unitValue(f, members);
  }
  return kNone;
}

double Signals::groupValue(const QByteArray& f, int index, const QByteArray& order) const {
  const Group& g = groups_[index];
  // A group's integration time is that of its first member.
  const qint64 t = moment_.integration[g.members.first()].seconds;
  if (isHarmonic(f)) {
    const int k = orderOf(order);
    return k < -1 ? kNone : groupHarmonic(f, index, k);
  }
  if (is(f, "URMS") || is(f, "UAC")) return g.u;
  if (is(f, "IRMS") || is(f, "IAC")) return g.i;
  // The group holds total rms values, so dividing by uNorm leads back to the fundamental before
  // the mean is applied.
  if (is(f, "UMN")) return g.u / spectrum().uNorm * spectrum().uMean * kPi / (2 * std::sqrt(2.0));
  if (is(f, "IMN")) return g.i / spectrum().iNorm * spectrum().iMean * kPi / (2 * std::sqrt(2.0));
  if (is(f, "UDC") || is(f, "IDC")) return 0;
  if (is(f, "URMN")) return g.u * kRectified;
  if (is(f, "IRMN")) return g.i * kRectified;
  if (is(f, "P") || is(f, "PC")) return g.p;
  if (is(f, "S")) return g.s;
  if (is(f, "Q")) return g.q;
  if (is(f, "LAMB")) return g.p / g.s;
  if (is(f, "PHI")) return angle(std::atan2(g.q, g.p) / kRad);
  if (is(f, "TIME")) return double(t);
  if (is(f, "WH")) return integrated(g.p, t);
  if (is(f, "WHP")) return integrated(qMax(0.0, g.p), t);
  if (is(f, "WHM")) return integrated(qMin(0.0, g.p), t);
  // g.i is a mean, so times the member count it gives the sum of the members' currents.
  if (is(f, "AH") || is(f, "AHP")) return integrated(g.i * g.members.size(), t);
  if (is(f, "AHM")) return 0;
  if (is(f, "WS")) return integrated(g.s, t);
  if (is(f, "WQ")) return integrated(g.q, t);
  if (isUnitAngle(f) || isDelta(f)) return unitValue(f, g.members);
  return kNone;
}

// k is -1 for the total, 0 for DC, else the order. The total repeats the element's own values;
// impedances, distortion factors and the PHIU and PHII angles exist for single orders alone.
double Signals::harmonic(const QByteArray& f, int e, int k) const {
  const Element& x = elements_[e];
  if (k == -1) {
    if (is(f, "UK")) return x.u;
    if (is(f, "IK")) return x.i;
    if (is(f, "PK")) return x.p;
    if (is(f, "SK")) return x.s;
    if (is(f, "QK")) return x.q;
    if (is(f, "LAMBDAK")) return x.p / x.s;
    if (is(f, "PHIK")) return angle(std::atan2(x.q, x.p) / kRad);
    return kNone;
  }
  // With no DC part the amounts are zero, while a ratio or angle of them would be undefined.
  if (k == 0) return is(f, "UK") || is(f, "IK") || is(f, "PK") || is(f, "SK") || is(f, "QK") ? 0 : kNone;
  const Spectrum& sp = spectrum();
  const Order o = order(e, k);
  const double uk = o.u, ik = o.i, c = o.cos, s = o.sin;
  const double dDeg = k * (x.uDeg - x.iDeg);
  if (is(f, "UK")) return uk;
  if (is(f, "IK")) return ik;
  if (is(f, "PK")) return uk * ik * c;
  if (is(f, "SK")) return uk * ik;
  if (is(f, "QK")) return uk * ik * s;
  if (is(f, "LAMBDAK")) return c;
  // The angle grows with the order: at 30 degrees the 5th order has 150, and the 7th has 210,
  // shown as -150 in the 180 mode.
  if (is(f, "PHIK")) return angle(dDeg);
  // Order k lies at k times the element's angle; taking off the fundamental's own angle leaves k -
  // 1. At -120 degrees the 5th order gives -480, which is folded to -120.
  if (is(f, "PHIU")) return angle((k - 1) * x.uDeg);
  if (is(f, "PHII")) return angle((k - 1) * x.iDeg);
  const double z = uk / ik;
  if (is(f, "Z")) return z;
  if (is(f, "RS")) return z * c;
  if (is(f, "XS")) return z * s;
  // A parallel resistance grows without limit as the cosine nears zero. At 30 degrees the 3rd
  // order lies at 90, so RP has no value there while XP equals Z.
  if (is(f, "RP")) return std::fabs(c) < 1e-9 ? kNone : z / c;
  if (is(f, "XP")) return std::fabs(s) < 1e-9 ? kNone : z / s;
  if (is(f, "UHDF")) return sp.u[k] * 100;
  if (is(f, "IHDF")) return sp.i[k] * 100;
  if (is(f, "PHDF")) {
    const double p1 = x.u1 * x.i1 * std::cos((x.uDeg - x.iDeg) * kRad);
    return std::fabs(p1) < 1e-12 ? kNone : uk * ik * c / p1 * 100;
  }
  return kNone;
}

// The rms values and the angle's cosine and sine for one order. k must be from 1 to kMaxOrder;
// total and DC are handled by the callers before they get here.
Signals::Order Signals::order(int e, int k) const {
  const Element& x = elements_[e];
  const Spectrum& sp = spectrum();
  const Orders& o = *orders_[e];
  return {x.u1 * sp.u[k], x.i1 * sp.i[k], o.cos[k], o.sin[k]};
}

double Signals::groupHarmonic(const QByteArray& f, int index, int k) const {
  const Group& g = groups_[index];
  if (k == -1) {
    if (is(f, "UK")) return g.u;
    if (is(f, "IK")) return g.i;
    if (is(f, "PK")) return g.p;
    if (is(f, "SK")) return g.s;
    if (is(f, "QK")) return g.q;
    if (is(f, "LAMBDAK")) return g.p / g.s;
    if (is(f, "PHIK")) return angle(std::atan2(g.q, g.p) / kRad);
    return kNone;
  }
  if (k == 0) return is(f, "UK") || is(f, "IK") || is(f, "PK") || is(f, "SK") || is(f, "QK") ? 0 : kNone;
  double u = 0, i = 0, p = 0, s = 0, q = 0;
  // Voltage, current and apparent power use all the members, but P and Q below use just the
  // elements in g.power, as the constructor did for the totals.
  for (int e : g.members) {
    const Order o = order(e, k);
    u += o.u / g.members.size();
    i += o.i / g.members.size();
    s += o.u * o.i;
  }
  for (int e : g.power) {
    const Order o = order(e, k);
    p += o.u * o.i * o.cos;
    q += o.u * o.i * o.sin;
  }
  s *= g.kind == 2 ? std::sqrt(3.0) / 2 : g.kind == 4 ? std::sqrt(3.0) / 3 : 1.0;
  // The summed q serves for its sign alone. The size comes from S and P, so the three values and
  // the power factor fit together.
  q = signedRoot(q, s * s - p * p);
  if (is(f, "UK")) return u;
  if (is(f, "IK")) return i;
  if (is(f, "PK")) return p;
  if (is(f, "SK")) return s;
  if (is(f, "QK")) return q;
  if (is(f, "LAMBDAK")) return p / s;
  if (is(f, "PHIK")) return angle(std::atan2(q, p) / kRad);
  return kNone;
}

double Signals::summary(const QByteArray& f, int e) const {
  const Spectrum& sp = spectrum();
  if (is(f, "UTHD")) return sp.uDistortion * 100;
  if (is(f, "ITHD")) return sp.iDistortion * 100;
  // Dividing by uNorm changes the base from the fundamental to the total rms value.
  if (is(f, "UTHF")) return sp.uDistortion / sp.uNorm * 100;
  if (is(f, "ITHF")) return sp.iDistortion / sp.iNorm * 100;
  if (is(f, "UTIF")) return sp.uTif;
  if (is(f, "ITIF")) return sp.iTif;
  if (is(f, "HVF")) return sp.hvf;
  if (is(f, "HCF")) return sp.hcf;
  if (is(f, "KFAC")) return sp.kFactor;
  if (is(f, "PTHD")) {
    const auto power = [&](int k) {
      const Order o = order(e, k);
      return o.u * o.i * o.cos;
    };
    double higher = 0;
    // The orders' powers keep their signs here, so orders that flow in opposite directions cancel
    // out in the sum.
    for (int k = 2; k <= kMaxOrder; ++k) higher += power(k);
    const double p1 = power(1);
    return std::fabs(p1) < 1e-12 ? kNone : higher / p1 * 100;
  }
  return kNone;
}

double Signals::unitValue(const QByteArray& f, const Members& members) const {
  // A missing member is a null pointer. Functions that need the second or third element test it
  // and give kNone for a smaller unit.
  const auto member = [&](int k) -> const Element* { return k < members.size() ? &elements_[members[k]] : nullptr; };
  const Element* a = member(0);
  const Element* b = member(1);
  const Element* c = member(2);
  // Angles: how far the second quantity lags the first.
  if (is(f, "PHI_U1U2")) return b ? angle(a->uDeg - b->uDeg) : kNone;
  if (is(f, "PHI_U1U3")) return c ? angle(a->uDeg - c->uDeg) : kNone;
  if (is(f, "PHI_U1I1")) return angle(a->uDeg - a->iDeg);
  if (is(f, "PHI_U2I2")) return b ? angle(b->uDeg - b->iDeg) : kNone;
  if (is(f, "PHI_U3I3")) return c ? angle(c->uDeg - c->iDeg) : kNone;
  // The QX8500 and QX600 name the unit's other currents from U1.
  if (is(f, "PHI_U1I2")) return b ? angle(a->uDeg - b->iDeg) : kNone;
  if (is(f, "PHI_U1I3")) return c ? angle(a->uDeg - c->iDeg) : kNone;
  // Delta computation: the voltages between the elements' phases, the sum
  // of the currents and the elements' powers.
  const auto between = [](const Element* x, const Element* y) {
    if (!x || !y) return kNone;
    // The difference of two voltages as vectors: two phases of 100 V that are 120 degrees apart
    // give about 173.2 V.
    const double re = x->u * std::cos(x->uDeg * kRad) - y->u * std::cos(y->uDeg * kRad);
    const double im = x->u * std::sin(x->uDeg * kRad) - y->u * std::sin(y->uDeg * kRad);
    return std::hypot(re, im);
  };
  // From here on a and b exist, which DP2 relies on. The third element may still be missing.
  if (members.size() < 2) return kNone;
  if (is(f, "DU1")) return between(a, b);
  if (is(f, "DU2")) return between(b, c);
  if (is(f, "DU3")) return between(c, a);
  if (is(f, "DUS")) {
    return c ? (between(a, b) + between(b, c) + between(c, a)) / 3 : between(a, b);
  }
  if (is(f, "DI")) {
    double re = 0, im = 0;
    for (int e : members) {
      // The currents add as vectors. With a balanced four-wire load they cancel to about zero; in
      // a two-element three-wire unit the sum has the size of the third line's current.
      re += elements_[e].i * std::cos(elements_[e].iDeg * kRad);
      im += elements_[e].i * std::sin(elements_[e].iDeg * kRad);
    }
    return std::hypot(re, im);
  }
  if (is(f, "DP1")) return a->p;
  if (is(f, "DP2")) return b->p;
  if (is(f, "DP3")) return c ? c->p : kNone;
  if (is(f, "DPS")) {
    double p = 0;
    for (int e : members) p += elements_[e].p;
    return p;
  }
  return kNone;
}

double Signals::powerOf(const QByteArray& token) const {
  if (token == "PM") return item("PM", {}, {});
  // Here "PC" is the power of sum group C, unlike the function "PC" of item(). These names must be
  // tested before the numbered "P1", "P2" and so on.
  if (token == "PA" || token == "PB" || token == "PC") {
    const int g = token[1] - 'A';
    return groups_[g].present ? groups_[g].p : kNone;
  }
  if (const int n = numbered(token, "UDEF", 2)) {
    double sum = 0;
    bool any = false;
    for (const QByteArray& part : model_.value("MEAS:EFF:UDEF#", n, "NONE,NONE,NONE,NONE").split(',')) {
      if (part == "NONE") continue;
      // A part without a value is NaN and makes the whole sum NaN, so an incomplete sum is not
      // shown as a number. "NONE" parts are skipped, and a list of nothing else gives kNone.
      sum += powerOf(part);
      any = true;
    }
    return any ? sum : kNone;
  }
  if (const int e = numbered(token, "P", Model::kMaxElements)) return elements_[e].present ? elements_[e].p : kNone;
  return kNone;
}

// The setting names the output power first and the input power second: "PB,PA" with 900 W and 1000
// W gives 90 percent. A missing or zero divisor gives no value.
double Signals::efficiency(int n) const {
  const QList<QByteArray> f = model_.value("MEAS:EFF:ETA#", n, "OFF,OFF").split(',');
  if (f.size() != 2 || f[0] == "OFF" || f[1] == "OFF") return kNone;
  const double den = powerOf(f[1]);
  if (std::isnan(den) || den == 0) return kNone;
  return powerOf(f[0]) / den * 100;
}

QByteArray Signals::ListFunction(const QByteArray& function) { return listFunction(function); }
bool Signals::TakesOrder(const QByteArray& function) { return isHarmonic(function); }

void Signals::listValues(const QByteArray& item, int maxOrder, QList<double>& out) const {
  const qsizetype at = out.size();
  // The row has the same width whatever maxOrder is, so later items in out keep their positions.
  // Filling it first means the early returns below leave a row of kNone.
  out.resize(at + 2 + kMaxOrder, kNone);
  const qsizetype comma = item.indexOf(',');
  if (comma < 0) return;
  const QByteArray f0 = item.left(comma);
  if (f0 == "NONE") return;
  const qsizetype next = item.indexOf(',', comma + 1);
  // The element is the second field. A third one, if present, is ignored, since the row covers the
  // orders itself.
  const QByteArray element = item.mid(comma + 1, next < 0 ? -1 : next - comma - 1);
  const QByteArray function = listFunction(f0);
  // The last position to fill, counting the total as 0 and DC as 1: a maxOrder of 3 gives 4. The
  // bounds keep orderValues() inside the row.
  const int last = 1 + qBound(0, maxOrder, int(kMaxOrder));
  orderValues(function, element, last, out.data() + at);
}

void Signals::orderValues(const QByteArray& f, const QByteArray& element, int last, double* out) const {
  if (!isHarmonic(f)) {
    // The order has no effect on these functions, so the positions repeat one value. item() has
    // already applied over-range.
    for (int j = 0; j <= last; ++j) out[j] = item(f, element, ListOrder(j));
    return;
  }
  // A harmonic function: position j is order j - 1 (total -1, DC 0), and
  // what item() looks at besides the order is the same for every position.
  if (!available(f)) {
    std::fill(out, out + last + 1, kNone);
    return;
  }
  if (element.startsWith("SIGM")) {
    // The checks on group and element repeat those of item() and must stay in step with them, or a
    // list would differ from the same value asked for singly.
    const int g = element.size() == 5 ? element[4] - 'A' : -1;
    if (g < 0 || g >= 3 || !groups_[g].present) {
      std::fill(out, out + last + 1, kNone);
      return;
    }
    const bool over = overRangeOf(f, groups_[g].uOver, groups_[g].iOver);
    for (int j = 0; j <= last; ++j) {
      const double v = groupHarmonic(f, g, j - 1);
      out[j] = !std::isnan(v) && over ? overRange(v) : v;
    }
    return;
  }
  const int e = element.isEmpty() ? 1 : toInt(element);
  if (e < 1 || e > Model::kMaxElements || !elements_[e].present) {
    std::fill(out, out + last + 1, kNone);
    return;
  }
  // The element's own flags are enough, because the harmonic functions include none made of the
  // whole unit.
  const bool over = overRangeOf(f, elements_[e].uOver, elements_[e].iOver);
  for (int j = 0; j <= last; ++j) {
    const double v = harmonic(f, e, j - 1);
    out[j] = !std::isnan(v) && over ? overRange(v) : v;
  }
}

// Position 0 is "TOT", 1 is "DC" and 2 is order "1". The list is built once, so the reference
// stays valid; the position must lie between 0 and kMaxOrder + 1.
const QByteArray& Signals::ListOrder(int position) {
  static const QList<QByteArray> names = [] {
    QList<QByteArray> n = {"TOT", "DC"};
    for (int k = 1; k <= kMaxOrder; ++k) n.append(QByteArray::number(k));
    return n;
  }();
  return names[position];
}

double Signals::sample(const QByteArray& trace, int point) const {
  // The points of the model's waveform output lie at the time base's pace
  // (ten divisions over the points); each update the waveform moves on by 7
  // degrees, so a held waveform shows it stands still.
  const QByteArray tdiv =
      model_.waveTdivDefault.isEmpty() ? QByteArray() : model_.value("DISP:WAVE:TDIV", 0, model_.waveTdivDefault);
  const double t = point * demo::WavePointTime(tdiv, model_.wavePoints);
  // The wrap at 360 updates leaves no jump, because 360 steps of 7 degrees are exactly seven
  // turns. It keeps the phase small, so the sine stays precise in long runs.
  const double phase = 2 * kPi * kFrequency * t + double(moment_.update % 360) * 7 * kRad;
  // A small ripple at twice the signal frequency around the steady value.
  if (trace == "SPE") return speed() * (1 + 0.005 * std::sin(2 * phase));
  if (trace == "TORQ") return torque() * (1 + 0.01 * std::sin(2 * phase));
  if (trace == "AUX1") return 1.0;
  if (trace == "AUX2") return 0.5;
  // An unknown trace or a missing element draws a flat zero line here, not kNone.
  if (trace.size() < 2 || (trace[0] != 'U' && trace[0] != 'I')) return 0;
  const int e = trace.mid(1).toInt();
  if (e < 1 || e > Model::kMaxElements || !elements_[e].present) return 0;
  const Element& x = elements_[e];
  const bool voltage = trace[0] == 'U';
  return voltage ? demo::WaveSample(false, x.u, phase, x.uDeg, x.uRange, x.crest)
                 : demo::WaveSample(true, x.i, phase, x.iDeg, x.iRange, x.crest);
}

}  // namespace sim::qx7300
