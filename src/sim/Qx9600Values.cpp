#include "sim/Qx9600Values.h"

#include <QHash>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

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
constexpr double kPi = 3.14159265358979323846;
constexpr int kMaxOrder = 500;
constexpr int kListValues = 2 + kMaxOrder;  // total, DC, orders 1 to 500
constexpr int kWavePoints = 2002;
constexpr qint64 kCounterWrap = 0x10000;

// Request bits of the prime block.
constexpr qint64 kElementBit = 0x1;       // to 0x40, elements 1 to 7
constexpr qint64 kSigmaBit = 0x80;        // to 0x200, ΣA to ΣC
constexpr qint64 kItemsBit = 0x400;
constexpr qint64 kHarmonicBit = 0x1000;   // to 0x40000, elements 1 to 7
constexpr qint64 kPllBit = 0x80000;
constexpr qint64 kStatusBit = 0x100000;
constexpr qint64 kListBit = 0x400000;

const QList<QByteArray> kElementFunctions = {"URMS", "UMN", "UDC", "URMN", "UAC", "IRMS", "IMN", "IDC", "IRMN",
                                             "IAC",  "P",   "S",   "Q",    "LAMB", "PHI", "FU",  "FI"};
const QList<QByteArray> kHarmonicFunctions = {"UTHD", "ITHD", "PTHD", "UTHF", "ITHF",
                                              "UTIF", "ITIF", "HVF",  "HCF",  "KFAC"};
const QList<QByteArray> kVectorFunctions = {"PHIK", "UK", "IK", "PK", "SK", "QK", "LAMBDAK"};
const QList<QByteArray> kPhaseFunctions = {"PHI_U1U2", "PHI_U1U3", "PHI_U1I1", "PHI_U2I2", "PHI_U3I3"};
const QList<QByteArray> kSigmaNames = {"SIGMA", "SIGMB", "SIGMC"};
// The list table's functions and the item function each stands for.
const QHash<QByteArray, QByteArray> kListFunctions = {
    {"U", "UK"}, {"I", "IK"}, {"P", "PK"}, {"S", "SK"}, {"Q", "QK"}, {"LAMB", "LAMBDAK"}, {"PHI", "PHIK"}};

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
  int first = 0;  // the first element (sum groups: of the unit)
  int members = 1;
};

// The value rule.
class Values {
 public:
  Values(const Model& model, qint64 update) : m_(model), c_(update) {}

  Word item(const QByteArray& function, const QByteArray& element, const QByteArray& order) const {
    const QByteArray f = function.toUpper();
    if (f.isEmpty() || f == "NONE") return {};
    if (f == "TSD" || f == "TST") return {0, qint32(m_.clock.seconds())};
    if (f == "TSS") return {0, qint32(c_ % 1000)};
    if (f.startsWith("ETA")) return {95.0};
    // Events travel as +INF (true) and -INF (false); an event is true
    // while it is switched on (":MEAS:EVEN<n>:STAT").
    if (f.startsWith("EV")) {
      const bool on = m_.value("MEAS:EVEN#:STAT", f.mid(2).toInt(), "0") == "1";
      return {on ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity()};
    }
    if (f.size() >= 2 && f[0] == 'F' && std::isdigit(static_cast<unsigned char>(f[1]))) return {0.0};
    if (f == "FPLL" || f == "FPLL2") return {50.0};
    if (const std::optional<double> v = motorAux(f, element.toInt())) return {*v};
    const Quantities x = of(element);
    if (!x.present) return {};
    return {elementValue(f, x, order)};
  }

  // Sample `point` of a trace: "U1" .. "I7", "SPE1" .. "TORQ4", "AUX1" .. "AUX8".
  double sample(const QByteArray& trace, int point) const {
    const double turn = 2 * kPi * 2 * point / kWavePoints + c_ * 7 * kPi / 180;
    if (trace.startsWith("SPE") || trace.startsWith("TORQ") || trace.startsWith("AUX")) {
      const QByteArray name = trace.startsWith("SPE") ? "SPE" : trace.startsWith("TORQ") ? "TORQ" : "AUX";
      const std::optional<double> v = motorAux(name, trace.mid(name.size()).toInt());
      return v ? *v * (1 + 0.002 * std::sin(turn)) : kNone;
    }
    const int e = trace.mid(1).toInt();
    const Quantities x = of(QByteArray::number(e));
    if (!x.present) return kNone;
    const bool current = trace.startsWith('I');
    const double rms = current ? x.i : x.u;
    const double shift = current ? -x.phiDeg * kPi / 180 : 0;
    return std::sqrt(2.0) * rms * std::sin(turn + shift);
  }

  // The 502 list values of a list item ("U,1"), orders above maxOrder none.
  void list(const QByteArray& listItem, int maxOrder, std::vector<Word>& out) const {
    const QList<QByteArray> f = listItem.split(',');
    const QByteArray function = kListFunctions.value(f.value(0), f.value(0));
    for (int j = 0; j < kListValues; ++j) {
      const QByteArray order = j == 0 ? QByteArray("TOT") : j == 1 ? QByteArray("DC") : QByteArray::number(j - 1);
      out.push_back(f.value(0) == "NONE" || (j >= 2 && j - 1 > maxOrder) ? Word{} : item(function, f.value(1), order));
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

  // Element e: a balanced load at 50 Hz, its unit's load angle.
  Quantities single(int e) const {
    Quantities x;
    x.present = e >= 1 && e <= m_.elements();
    const QList<int> unit = m_.unitOf(e);
    x.first = unit.isEmpty() ? e : unit.first();
    int unitIndex = 0, at = 1;
    for (int kind : m_.units) {
      if (at == x.first) break;
      at += kWiringKinds[kind].elements;
      ++unitIndex;
    }
    const double f = x.first;
    x.u = 100 * (1 + 0.01 * std::sin(0.3 * c_ + f));
    x.i = 5 * (1 + 0.02 * std::sin(0.2 * c_ + 2 * f));
    x.phiDeg = 30.0 - 10.0 * (unitIndex % 3);
    const double phi = x.phiDeg * kPi / 180;
    x.s = x.u * x.i;
    x.p = x.s * std::cos(phi);
    x.q = x.s * std::sin(phi);
    return x;
  }

  double hours(const Quantities& x) const {
    return m_.integration ? double(m_.integration(x.first).seconds) / 3600.0 : 0.0;
  }

  double elementValue(const QByteArray& f, const Quantities& x, const QByteArray& order) const {
    const double phi = x.phiDeg * kPi / 180;
    if (f == "URMS" || f == "UMN" || f == "UAC" || f == "UFND") return x.u;
    if (f == "IRMS" || f == "IMN" || f == "IAC" || f == "IFND") return x.i;
    if (f == "URMN") return 0.9003 * x.u;
    if (f == "IRMN") return 0.9003 * x.i;
    if (f == "UDC" || f == "IDC") return 0.0;
    if (f == "P" || f == "PFND" || f == "PC") return x.p;
    if (f == "S" || f == "SFND") return x.s;
    if (f == "Q" || f == "QFND") return x.q;
    if (f == "LAMB" || f == "LAMBDAFND") return x.s != 0 ? x.p / x.s : kNone;
    if (f == "PHI" || f == "PHIFND") return x.phiDeg;
    if (f == "FU" || f == "FI" || f == "F2U" || f == "F2I") return 50.0;
    if (f == "UPP") return std::sqrt(2.0) * x.u;
    if (f == "UMP") return -std::sqrt(2.0) * x.u;
    if (f == "IPP") return std::sqrt(2.0) * x.i;
    if (f == "IMP") return -std::sqrt(2.0) * x.i;
    if (f == "CFU" || f == "CFI") return std::sqrt(2.0);
    if (f == "PPP") return x.p + x.s;
    if (f == "PMP") return x.p - x.s;
    if (f == "ITIM") return m_.integration ? double(m_.integration(x.first).seconds) : 0.0;
    if (f == "WH" || f == "WHP") return x.p * hours(x);
    if (f == "AH" || f == "AHP") return x.i * x.members * hours(x);
    if (f == "WHM" || f == "AHM") return 0.0;
    if (f == "WS") return x.s * hours(x);
    if (f == "WQ") return x.q * hours(x);
    if (f == "RNGU" || f == "RNGI") return range(f == "RNGU", x.first);
    if (f == "UTHD" || f == "UTHF") return 4.0;
    if (f == "ITHD" || f == "ITHF") return 25.0;
    if (f == "PTHD") return 1.0;
    if (f == "UTIF" || f == "ITIF" || f == "KFAC") return 1.0;
    if (f == "HVF" || f == "HCF") return 2.0;
    if (f == "PHI_U1U2") return x.members >= 2 ? 120.0 : kNone;
    if (f == "PHI_U1U3") return x.members >= 3 ? -120.0 : kNone;
    if (f == "PHI_U1I1" || f == "PHI_U2I2") return x.members >= 2 || f == "PHI_U1I1" ? x.phiDeg : kNone;
    if (f == "PHI_U3I3") return x.members >= 3 ? x.phiDeg : kNone;
    if (f == "EAM1U" || f == "EAM1I" || f == "EAM3U" || f == "EAM3I")
      return m_.hasMotor(f[3] == '1' ? 1 : 3) ? 0.0 : kNone;
    if (f.startsWith("DU")) return std::sqrt(3.0) * x.u;
    if (f == "DI") return 0.0;
    if (f.startsWith("DP")) return x.p;
    // Harmonic functions: the fundamental's values, order h the share 0.04 / h
    // of the voltage and 0.25 / h of the current.
    const bool total = order.isEmpty() || order == "TOT";
    if (order == "DC") return 0.0;
    const int h = total ? 1 : order.toInt();
    if (h < 1 || h > kMaxOrder) return kNone;
    const double u = h == 1 ? x.u : x.u * 0.04 / h;
    const double i = h == 1 ? x.i : x.i * 0.25 / h;
    if (f == "UK") return u;
    if (f == "IK") return i;
    if (f == "PK") return u * i * std::cos(phi);
    if (f == "SK") return u * i;
    if (f == "QK") return u * i * std::sin(phi);
    if (f == "LAMBDAK") return std::cos(phi);
    if (f == "PHIK") return x.phiDeg;
    if (f == "PHIU" || f == "PHII") return 0.0;
    if (f == "Z") return u / i;
    if (f == "RS") return u / i * std::cos(phi);
    if (f == "XS") return u / i * std::sin(phi);
    if (f == "RP") return u / i / std::cos(phi);
    if (f == "XP") return u / i / std::sin(phi);
    if (f == "UHDF") return 100 * u / x.u;
    if (f == "IHDF") return 100 * i / x.i;
    if (f == "PHDF") return 100 * (u * i) / (x.u * x.i);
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
    const Values v(m, numericUpdate());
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
    listItems(Values(m, numericUpdate()), k);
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
        rangeTriple(true, m.value(p + "AUTO", motor, "0") == "1", 0, RangeVolts(m.value(p + "RANG", motor, "20.0E+00")));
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
    const Values v(m, update);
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
    const Values v(m, waveUpdate());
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

std::function<void(bool)> InstallDataValues(Model& model) {
  auto d = std::make_shared<Data>(model);
  Instrument& inst = model.instrument;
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
