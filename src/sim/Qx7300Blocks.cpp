#include "sim/Qx7300Blocks.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "sim/Instrument.h"
#include "sim/Qx7300Model.h"

namespace sim::qx7300 {
namespace {

constexpr int kSystemSize = 48640;
constexpr int kNumericWords = 3013;
constexpr int kItems = 1000;

// ---- Big-endian access ----

qint64 readInt(const QByteArray& b, int offset, int bytes) {
  quint64 v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | quint8(b[offset + i]);
  const int shift = 64 - 8 * bytes;
  return qint64(v << shift) >> shift;  // sign-extended
}

void writeInt(QByteArray& b, int offset, int bytes, qint64 value) {
  for (int i = bytes - 1; i >= 0; --i) {
    b[offset + i] = char(value & 0xff);
    value >>= 8;
  }
}

enum class Kind { I16, I32, F32, F64 };

double readField(const QByteArray& b, int offset, Kind k) {
  switch (k) {
    case Kind::I16:
      return double(readInt(b, offset, 2));
    case Kind::I32:
      return double(readInt(b, offset, 4));
    case Kind::F32: {
      const quint32 bits = quint32(readInt(b, offset, 4));
      float f;
      std::memcpy(&f, &bits, 4);
      return f;
    }
    case Kind::F64:
      break;
  }
  const quint64 bits = quint64(readInt(b, offset, 8));
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}

// Integers go in truncated toward zero, the way the instrument stores a
// scaled value; a value within a millionth of the next integer counts as it
// (4.35 x 10000 is 43500, not 43499.999...).
qint64 truncated(double v) {
  if (!std::isfinite(v)) return 0;
  return qint64(std::trunc(v + (v >= 0 ? 1e-6 : -1e-6)));
}

void writeField(QByteArray& b, int offset, Kind k, double v) {
  switch (k) {
    case Kind::I16:
      return writeInt(b, offset, 2, truncated(v));
    case Kind::I32:
      return writeInt(b, offset, 4, truncated(v));
    case Kind::F32: {
      const float f = float(v);
      quint32 bits;
      std::memcpy(&bits, &f, 4);
      return writeInt(b, offset, 4, bits);
    }
    case Kind::F64:
      break;
  }
  quint64 bits;
  std::memcpy(&bits, &v, 8);
  writeInt(b, offset, 8, qint64(bits));
}

QByteArray format(const char* fmt, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, v);
  return buf;
}

std::optional<double> number(const QByteArray& text) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

// ---- Codecs: a setting's reply text to a block number and back ----

// encode: the field's number for the stored reply (none: the field keeps
// its bytes). decode: the reply for a number written into the block, given
// the stored one (none: the setting stays).
struct Codec {
  std::function<std::optional<double>(const Model&, const QByteArray& reply)> encode;
  std::function<std::optional<QByteArray>(const Model&, double v, const QByteArray& reply)> decode;
};

// The position of the reply in a list of tokens, plus base.
Codec positions(Tokens tokens, int base = 0) {
  return {[tokens, base](const Model& m, const QByteArray& reply) -> std::optional<double> {
            const qsizetype p = tokens(m).indexOf(reply);
            if (p < 0) return std::nullopt;
            return double(p + base);
          },
          [tokens, base](const Model& m, double v, const QByteArray&) -> std::optional<QByteArray> {
            const QList<QByteArray> list = tokens(m);
            const qint64 p = truncated(v) - base;
            if (p < 0 || p >= list.size()) return std::nullopt;
            return list[p];
          }};
}
Codec positions(QList<QByteArray> tokens, int base = 0) {
  return positions(Tokens([tokens](const Model&) { return tokens; }), base);
}

// Tokens with codes of their own.
Codec codes(QList<QByteArray> tokens, QList<int> values) {
  return {[=](const Model&, const QByteArray& reply) -> std::optional<double> {
            const qsizetype p = tokens.indexOf(reply);
            if (p < 0) return std::nullopt;
            return double(values[p]);
          },
          [=](const Model&, double v, const QByteArray&) -> std::optional<QByteArray> {
            const qsizetype p = values.indexOf(int(truncated(v)));
            if (p < 0) return std::nullopt;
            return tokens[p];
          }};
}

// On/off: "1" for any nonzero number.
Codec flag() {
  return {[](const Model&, const QByteArray& reply) -> std::optional<double> { return reply == "1" ? 1 : 0; },
          [](const Model&, double v, const QByteArray&) -> std::optional<QByteArray> {
            return QByteArray(v != 0 ? "1" : "0");
          }};
}

// A number kept as value x factor; decoded in the setting's reply format.
Codec scaled(double factor, const char* fmt) {
  return {[factor](const Model&, const QByteArray& reply) -> std::optional<double> {
            const auto v = number(reply);
            if (!v) return std::nullopt;
            return *v * factor;
          },
          [factor, fmt](const Model&, double v, const QByteArray&) -> std::optional<QByteArray> {
            return format(fmt, v / factor);
          }};
}
Codec integer() { return scaled(1, "%.0f"); }

// Part k of a comma list ("1,100": the lowest and the highest order).
Codec part(int k, Codec inner) {
  return {[k, inner](const Model& m, const QByteArray& reply) -> std::optional<double> {
            return inner.encode(m, reply.split(',').value(k));
          },
          [k, inner](const Model& m, double v, const QByteArray& reply) -> std::optional<QByteArray> {
            QList<QByteArray> parts = reply.split(',');
            const auto text = inner.decode(m, v, parts.value(k));
            if (!text || k >= parts.size()) return std::nullopt;
            parts[k] = *text;
            return parts.join(',');
          }};
}

// "OFF" as 0, else the number (times factor).
[[maybe_unused]] Codec offOrScaled(double factor, const char* fmt) {
  const Codec inner = scaled(factor, fmt);
  return {[inner](const Model& m, const QByteArray& reply) -> std::optional<double> {
            if (reply == "OFF") return 0;
            return inner.encode(m, reply);
          },
          [inner](const Model& m, double v, const QByteArray& reply) -> std::optional<QByteArray> {
            if (truncated(v) == 0) return QByteArray("OFF");
            return inner.decode(m, v, reply);
          }};
}

// ---- Measurement items ----

// The instrument's setup function codes (0 to 150) with the command token
// of each; codes without a token name no function of the numeric items.
const QList<QByteArray>& functionTokens() {
  static const QList<QByteArray> tokens = [] {
    QList<QByteArray> t(151);
    const char* const plain[] = {"",    "",    "URMS", "UMN", "UDC", "URMN", "UAC", "",    "IRMS", "IMN",
                                 "IDC", "IRMN", "IAC", "P",   "S",   "Q",    "LAMB", "PHI", "FU",   "FI"};
    for (int i = 0; i < 20; ++i) t[i] = plain[i];
    const char* const peaks[] = {"UPP", "UMP", "IPP", "IMP", "CFU", "CFI", "PC", "PPP", "PMP", "TIME",
                                 "WH",  "WHP", "WHM", "AH",  "AHP", "AHM", "WS", "WQ"};
    for (int i = 0; i < 18; ++i) t[25 + i] = peaks[i];
    for (int i = 0; i < 4; ++i) t[43 + i] = "ETA" + QByteArray::number(i + 1);
    for (int i = 0; i < 20; ++i) t[47 + i] = "F" + QByteArray::number(i + 1);
    for (int i = 0; i < 8; ++i) t[67 + i] = "EV" + QByteArray::number(i + 1);
    const char* const harmonic[] = {"UK",   "IK",   "PK",   "SK",   "QK",   "LAMBDAK", "PHIK", "PHIU", "PHII",
                                    "Z",    "RS",   "XS",   "RP",   "XP",   "UHDF",    "IHDF", "PHDF", "UTHD",
                                    "ITHD", "PTHD", "UTHF", "ITHF", "UTIF", "ITIF",    "HVF",  "HCF",  "KFAC"};
    for (int i = 0; i < 27; ++i) t[75 + i] = harmonic[i];
    t[102] = "PHI_U1U2";
    t[103] = "PHI_U1U3";
    t[104] = "PHI_U1I1";
    t[107] = "PHI_U2I2";
    t[108] = "PHI_U3I3";
    const char* const rest[] = {"DU1", "DU2",  "DU3",  "DUS", "DI",  "DP1", "DP2", "DP3", "DPS",
                                "SPE", "TORQ", "SYNC", "SLIP", "PM", "EAU", "EAI", "AUX1", "AUX2"};
    for (int i = 0; i < 18; ++i) t[109 + i] = rest[i];
    t[143] = "FPLL";
    t[144] = "FPLL2";
    return t;
  }();
  return tokens;
}

// Functions that name no element (efficiencies, user functions, events,
// PLL frequencies, motor and AUX values) and those that take an order.
bool takesElement(int code) {
  return !((code >= 43 && code <= 74) || (code >= 118 && code <= 122) || code >= 125);
}
bool takesOrder(int code) { return code >= 75 && code <= 91; }

struct ItemCodes {
  int function = 0, element = 0, order = -1;
};

// "URMS,1,TOT" as (function code, element from 0 with the sum groups from
// 6, order - 1 with TOT as -1 and DC as 0); "NONE" and functions without a
// code as (0, 0, -1).
ItemCodes encodeItem(const QByteArray& reply) {
  const QList<QByteArray> f = reply.split(',');
  ItemCodes item;
  const qsizetype code = functionTokens().indexOf(f[0]);
  if (f[0].isEmpty() || code <= 0) return item;
  item.function = int(code);
  if (f.size() >= 2) {
    const qsizetype sum = QList<QByteArray>{"SIGMA", "SIGMB", "SIGMC"}.indexOf(f[1]);
    item.element = sum >= 0 ? int(6 + sum) : f[1].toInt() - 1;
  }
  if (f.size() >= 3) item.order = f[2] == "TOT" ? -1 : f[2] == "DC" ? 0 : f[2].toInt();
  return item;
}

// The reply for codes written into a block; anything the instrument does
// not have reads "NONE".
QByteArray decodeItem(const Model& m, ItemCodes item) {
  if (item.function <= 0 || item.function > 150 || functionTokens()[item.function].isEmpty()) return "NONE";
  QByteArray text = functionTokens()[item.function];
  if (!takesElement(item.function)) return text;
  if (item.element >= 0 && item.element < m.elements())
    text += ',' + QByteArray::number(item.element + 1);
  else if (item.element >= 6 && item.element < 6 + m.sumGroups())
    text += ',' + SumGroupTokens(3)[item.element - 6];
  else
    return "NONE";
  if (takesOrder(item.function)) {
    if (item.order < -1 || item.order > 500) return "NONE";
    text += ',' + (item.order == -1 ? QByteArray("TOT") : item.order == 0 ? QByteArray("DC")
                                                                          : QByteArray::number(item.order));
  }
  return text;
}

// ---- The projection table ----

// A block number and the setting behind it. get: the number for the block
// (none: the bytes stay as last written); put: takes a number written into
// the block (null: the field is written by the instrument only).
struct Field {
  int offset = 0;
  Kind kind = Kind::I16;
  std::function<std::optional<double>(const Model&)> get;
  std::function<void(Model&, double, const QByteArray& block)> put;
  Gate gate;
};

// A zero-terminated Latin-1 text of size bytes (terminator included) for a
// quoted text setting.
struct TextField {
  int offset = 0;
  int size = 0;
  QByteArray name;
  int index = 0;
  Gate gate;
};

struct Projection {
  std::vector<Field> fields;
  std::vector<TextField> texts;
  // Settings that several fields make up together, taken after the fields.
  std::vector<std::function<void(Model&, const QByteArray& block)>> combined;

  void add(int offset, Kind kind, std::function<std::optional<double>(const Model&)> get,
           std::function<void(Model&, double, const QByteArray&)> put = {}, Gate gate = {}) {
    fields.push_back({offset, kind, std::move(get), std::move(put), std::move(gate)});
  }
  // A field of the stored setting name at index.
  void setting(int offset, Kind kind, const QByteArray& name, int index, const QByteArray& fallback, Codec codec,
               Gate gate = {}) {
    add(
        offset, kind,
        [=](const Model& m) { return codec.encode(m, m.value(name, index, fallback)); },
        [=](Model& m, double v, const QByteArray&) {
          if (const auto reply = codec.decode(m, v, m.value(name, index, fallback))) m.setValue(name, index, *reply);
        },
        gate);
  }
  void text(int offset, int size, const QByteArray& name, int index = 0, Gate gate = {}) {
    texts.push_back({offset, size, name, index, std::move(gate)});
  }
  // An item as three words (the order as orderKind) at the offsets given.
  void item(int function, int element, int order, Kind orderKind, const QByteArray& name, int index,
            Gate gate = {}) {
    auto codes = [name, index](const Model& m) { return encodeItem(m.value(name, index, "NONE")); };
    add(function, Kind::I16, [codes](const Model& m) { return double(codes(m).function); },
        [=](Model& m, double v, const QByteArray& b) {
          const ItemCodes item{int(v), int(readInt(b, element, 2)), int(readField(b, order, orderKind))};
          m.setValue(name, index, decodeItem(m, item));
        },
        gate);
    add(element, Kind::I16, [codes](const Model& m) { return double(codes(m).element); }, {}, gate);
    add(order, orderKind, [codes](const Model& m) { return double(codes(m).order); }, {}, gate);
  }
};

Gate option(const char* name) {
  return [name](const Model& m) { return m.option(name); };
}
Gate element(int e) {
  return [e](const Model& m) { return e <= m.elements(); };
}
Gate both(Gate a, Gate b) {
  if (!a) return b;
  if (!b) return a;
  return [a, b](const Model& m) { return a(m) && b(m); };
}
const Gate kKindER = [](const Model& m) { return m.kindER(); };
const Gate kHarmonics = [](const Model& m) { return m.harmonics(); };

// Traces in their block order: U1, I1 ... U6, I6, SPE, TORQ, AUX1, AUX2.
[[maybe_unused]] QList<QByteArray> blockTraces() {
  return ElementSignals(6) + QList<QByteArray>{"SPE", "TORQ", "AUX1", "AUX2"};
}

// Element signals with EXT as 12 and NONE as 13.
Codec sourceCodes() {
  QList<QByteArray> tokens = ElementSignals(6);
  QList<int> values;
  for (int i = 0; i < 12; ++i) values.append(i);
  return codes(tokens + QList<QByteArray>{"EXT", "NONE"}, values + QList<int>{12, 13});
}

// ---- Input: crest factor, wiring, ranges, filters, scaling ----

// The wiring units in element order: (first element, kind code).
QList<QPair<int, int>> wiringUnits(const Model& m) {
  QList<QPair<int, int>> out;
  int first = 1;
  for (int code : m.units) {
    out.append({first, code});
    first += kWiringKinds[code].elements;
  }
  return out;
}

// For element e: the number of its unit from 0, and of its multi-element
// unit from 1 (0 when it measures alone).
QPair<int, int> unitNumbers(const Model& m, int e) {
  int unit = 0, multi = 0;
  for (const auto& [first, code] : wiringUnits(m)) {
    const int n = kWiringKinds[code].elements;
    if (n > 1) ++multi;
    if (e >= first && e < first + n) return {unit, n > 1 ? multi : 0};
    ++unit;
  }
  return {0, 0};
}

int unitCode(const Model& m, int e) {
  for (const auto& [first, code] : wiringUnits(m))
    if (e >= first && e < first + kWiringKinds[code].elements) return code;
  return 0;
}

void input(Projection& p) {
  p.add(0x0000, Kind::I16, [](const Model& m) { return m.crest6() ? 1.0 : 0.0; });
  p.add(0x0002, Kind::I16, [](const Model& m) { return m.crestFactor == "A6" ? 1.0 : 0.0; });
  p.combined.push_back([](Model& m, const QByteArray& b) {
    m.crestFactor = readInt(b, 0x0000, 2) == 0 ? "3" : readInt(b, 0x0002, 2) == 1 ? "A6" : "6";
  });
  for (int e = 1; e <= 6; ++e) {
    const Gate in = element(e);
    p.add(0x0004 + 2 * (e - 1), Kind::I16, [e](const Model& m) { return double(unitCode(m, e) + 1); }, {}, in);
    p.add(0x0010 + 2 * (e - 1), Kind::I16, [e](const Model& m) { return double(1 << unitNumbers(m, e).first); },
          {}, in);
    p.add(0x0028 + 2 * (e - 1), Kind::I16, [e](const Model& m) { return double(unitNumbers(m, e).second); }, {},
          in);
  }
  for (int k = 0; k < 4; ++k) {
    p.add(0x0040 + 2 * k, Kind::I16, [k](const Model& m) {
      int multi = 0;
      for (int code : m.units)
        if (kWiringKinds[code].elements > 1 && multi++ == k) return double(code + 1);
      return 0.0;
    });
  }
  // The wiring: each unit's kind from the code of its first element; a
  // wiring that does not fit the elements leaves the wiring as it was.
  p.combined.push_back([](Model& m, const QByteArray& b) {
    QList<int> units;
    int e = 1;
    while (e <= m.elements()) {
      int code = int(readInt(b, 0x0004 + 2 * (e - 1), 2)) - 1;
      if (code < 0 || code > 4) code = 0;
      const int n = kWiringKinds[code].elements;
      if (e + n - 1 > m.elements()) return;
      for (int k = e + 1; k < e + n; ++k)
        if (m.moduleCode(k) != m.moduleCode(e)) return;
      units.append(code);
      e += n;
    }
    m.units = units;
  });
  p.add(0x001c, Kind::I16, [](const Model&) { return 1.0; });
  p.setting(0x001e, Kind::I16, "INP:IND", 0, "0", flag());
  p.setting(0x004a, Kind::I16, "INP:CURR:EXTS:DISP", 0, "DIR", positions({"DIR", "MEAS"}), option("EX"));

  for (int e = 1; e <= 6; ++e) {
    const Gate in = element(e);
    const int r = 0x00d0 + 128 * (e - 1);  // voltage record, then current record
    auto rangeField = [&](int offset, RangeKind kind, int ElementRanges::*pos, Gate gate = {}) {
      p.add(
          offset, Kind::I16, [e, pos](const Model& m) { return double(m.ranges[e].*pos + 1); },
          [e, kind, pos](Model& m, double v, const QByteArray&) {
            const qint64 k = truncated(v) - 1;
            if (k >= 0 && k < m.rangeGroup(kind, e).size()) m.ranges[e].*pos = int(k);
          },
          both(in, gate));
    };
    auto boolField = [&](int offset, bool ElementRanges::*on) {
      p.add(
          offset, Kind::I16, [e, on](const Model& m) { return m.ranges[e].*on ? 1.0 : 0.0; },
          [e, on](Model& m, double v, const QByteArray&) { m.ranges[e].*on = v != 0; }, in);
    };
    boolField(r + 0x18, &ElementRanges::voltageAuto);
    rangeField(r + 0x1a, RangeKind::Voltage, &ElementRanges::voltage);
    // Line filter: on/off and its cut-off (100 Hz written while off).
    const QByteArray line = "INP:FILT:LINE:ELEM#";
    p.add(r + 0x20, Kind::I16, [=](const Model& m) { return m.value(line, e, "OFF") == "OFF" ? 0.0 : 1.0; }, {},
          in);
    p.add(r + 0x38, Kind::I32, [=](const Model& m) {
      return number(m.value(line, e, "OFF")).value_or(100);
    }, {}, in);
    p.combined.push_back([=](Model& m, const QByteArray& b) {
      if (e > m.elements()) return;
      const qint64 hz = readInt(b, r + 0x38, 4);
      m.setValue(line, e, readInt(b, r + 0x20, 2) == 0 || hz < 100 || hz > 1000000 ? "OFF" : format("%.4E", hz));
    });
    p.setting(r + 0x22, Kind::I16, "INP:FILT:FREQ:ELEM#", e, "OFF", positions({"OFF", "100.0E+00", "1.0E+03"}), in);
    // Waveform page: zoom code, trace on/off and position of U and I.
    const QList<QByteArray> zooms = [] {
      QList<QByteArray> z;
      for (double f : {0.1, 0.2, 0.25, 0.4, 0.5, 0.75, 0.8, 1.0, 1.14, 1.25, 1.33, 1.41, 1.5, 1.6, 1.77, 2.0,
                       2.28, 2.66, 2.83, 3.2, 3.54, 4.0, 5.0, 8.0, 10.0, 12.5, 16.0, 20.0, 25.0, 40.0, 50.0, 100.0})
        z.append(format("%.4E", f));
      return z;
    }();
    for (int half = 0; half < 2; ++half) {
      const int h = r + 64 * half;
      const char* q = half == 0 ? "U#" : "I#";
      p.setting(h + 0x24, Kind::I16, QByteArray("DISP:WAVE:VZ:") + q, e, "1.0000E+00", positions(zooms), in);
      p.setting(h + 0x26, Kind::I16, QByteArray("DISP:WAVE:") + q, e, "0", flag(), in);
      p.setting(h + 0x2c, Kind::I32, QByteArray("DISP:WAVE:POS:") + q, e, "0.0000E+00", scaled(1000, "%.4E"), in);
    }
    boolField(r + 0x56, &ElementRanges::sensorTerminal);
    boolField(r + 0x58, &ElementRanges::currentAuto);
    rangeField(r + 0x5c, RangeKind::Direct, &ElementRanges::direct);
    rangeField(r + 0x5e, RangeKind::Sensor, &ElementRanges::sensor);
    p.setting(r + 0x68, Kind::I32, "INP:CURR:SRAT:ELEM#", e, "1.0000", scaled(10000, "%.4f"), both(in, option("EX")));

    const int s = 0x03d0 + 296 * (e - 1);
    p.setting(s, Kind::I16, "INP:SYNC:ELEM#", e, "U1", sourceCodes(), in);
    p.setting(s + 2, Kind::I16, "INP:SCAL:STAT:ELEM#", e, "0", flag(), in);
    p.setting(s + 4, Kind::I32, "INP:SCAL:PT:ELEM#", e, "1.0000", scaled(10000, "%.4f"), in);
    p.setting(s + 8, Kind::I32, "INP:SCAL:CT:ELEM#", e, "1.0000", scaled(10000, "%.4f"), in);
    p.setting(s + 12, Kind::I32, "INP:SCAL:SFAC:ELEM#", e, "1.0000", scaled(10000, "%.4f"), in);
    // Range configuration: a flag per range position; all set reads "ALL".
    auto enableFields = [&](int offset, RangeKind kind, QList<int> ElementRanges::*list, Gate gate = {}) {
      for (int k = 0; k < 31; ++k) {
        p.add(offset + 2 * k, Kind::I16, [=](const Model& m) -> std::optional<double> {
          if (k >= m.rangeGroup(kind, e).size()) return 0.0;
          const QList<int>& on = m.ranges[e].*list;
          return on.isEmpty() || on.contains(k) ? 1.0 : 0.0;
        }, {}, both(in, gate));
      }
      p.combined.push_back([=](Model& m, const QByteArray& b) {
        if (e > m.elements() || (gate && !gate(m))) return;
        QList<int> on;
        const int n = int(m.rangeGroup(kind, e).size());
        for (int k = 0; k < n; ++k)
          if (readInt(b, offset + 2 * k, 2) != 0) on.append(k);
        if (on.size() == n) on.clear();
        if (!on.isEmpty() || readInt(b, offset, 2) != 0 || n == 0) m.ranges[e].*list = on;
      });
    };
    enableFields(s + 0x12, RangeKind::Voltage, &ElementRanges::voltageEnable);
    enableFields(s + 0x52, RangeKind::Direct, &ElementRanges::currentEnable);
    enableFields(s + 0x92, RangeKind::Sensor, &ElementRanges::sensorEnable, option("EX"));
    auto jumpField = [&](int offset, RangeKind kind, int ElementRanges::*jump, Gate gate = {}) {
      p.add(
          offset, Kind::I16, [e, jump](const Model& m) { return double(m.ranges[e].*jump + 1); },
          [e, kind, jump](Model& m, double v, const QByteArray&) {
            const qint64 k = truncated(v) - 1;
            if (k >= -1 && k < m.rangeGroup(kind, e).size()) m.ranges[e].*jump = int(k);
          },
          both(in, gate));
    };
    jumpField(s + 0xd0, RangeKind::Voltage, &ElementRanges::voltageJump);
    jumpField(s + 0xd2, RangeKind::Direct, &ElementRanges::currentJump);
    jumpField(s + 0xd4, RangeKind::Sensor, &ElementRanges::sensorJump, option("EX"));
    // The AUTO-rate filter: a word that says it is on, then its frequency.
    const QByteArray faut = "INP:FILT:FAUT:ELEM#";
    const Gate er = both(in, kKindER);
    p.add(s + 0xda, Kind::I16, [=](const Model& m) { return m.value(faut, e, "OFF") == "OFF" ? 0.0 : 1.0; }, {},
          er);
    p.add(s + 0xdc, Kind::I32, [=](const Model& m) { return number(m.value(faut, e, "OFF")).value_or(0); }, {}, er);
    p.combined.push_back([=](Model& m, const QByteArray& b) {
      if (!er(m)) return;
      const qint64 hz = readInt(b, s + 0xdc, 4);
      static const QList<QByteArray> tokens = {"100.0E+00",  "200.0E+00",  "400.0E+00",   "800.0E+00",
                                               "1.6000E+03", "3.2000E+03", "6.4000E+03", "12.8000E+03",
                                               "25.6000E+03"};
      QByteArray reply = "OFF";
      if (readInt(b, s + 0xda, 2) != 0)
        for (const QByteArray& t : tokens)
          if (truncated(number(t).value_or(0)) == hz) reply = t;
      m.setValue(faut, e, reply);
    });
    const char* quantities[] = {"VOLT", "CURR", "EXTS"};
    for (int q = 0; q < 3; ++q)
      p.setting(s + 0xe0 + 4 * q, Kind::I32, QByteArray("INP:SYNC:LEV:") + quantities[q] + ":ELEM#", e, "0.0",
                scaled(10, "%.1f"), q == 2 ? both(er, option("EX")) : er);
  }
  // NULL: on/off and targets (12 in the mode word: every target).
  const QList<QByteArray> targets = {"ON", "HOLD", "OFF"};
  p.setting(0x9a00, Kind::I16, "INP:NULL:STAT", 0, "0", flag());
  p.setting(0x9a02, Kind::I16, "INP:NULL:TARG:MODE", 0, "ALL", codes({"ALL", "SEL"}, {12, 1}));
  for (int e = 1; e <= 6; ++e) {
    p.setting(0x9a04 + 2 * (e - 1), Kind::I16, "INP:NULL:TARG:U#", e, "ON", positions(targets, 1), element(e));
    p.setting(0x9a10 + 2 * (e - 1), Kind::I16, "INP:NULL:TARG:I#", e, "ON", positions(targets, 1), element(e));
  }
  p.setting(0x9a1c, Kind::I16, "INP:NULL:TARG:SPE", 0, "ON", positions(targets, 1), option("MTR"));
  p.setting(0x9a1e, Kind::I16, "INP:NULL:TARG:TORQ", 0, "ON", positions(targets, 1), option("MTR"));
}

// ---- Update rate ----

const QList<QByteArray> kRates = {"50.0E-03", "100.0E-03", "200.0E-03", "500.0E-03", "1.00E+00",
                                  "2.00E+00", "5.00E+00",  "10.00E+00", "20.00E+00"};
const QList<int> kRateCodes = {9, 10, 11, 13, 14, 15, 18, 20, 21};
const int kRateMs[] = {50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000};

void rate(Projection& p) {
  p.add(0x0e40, Kind::I16, [](const Model& m) {
    QByteArray rate = m.value("RATE", 0, {});
    if (rate == "AUTO") return -1.0;
    qsizetype i = kRates.indexOf(rate);
    if (i < 0)
      for (qsizetype k = 0; k < kRates.size(); ++k)
        if (kRateMs[k] == m.instrument.updatePeriod()) i = k;
    return double(kRateCodes[qMax<qsizetype>(0, i)]);
  });
  p.setting(0x0e4e, Kind::I16, "RATE:AUTO:TIM", 0, "1", codes({"1", "5", "10", "20"}, {20, 100, 200, 400}),
            kKindER);
  // The AUTO word is only tested for zero; the instrument writes 1.
  p.add(0x0e54, Kind::I16, [](const Model& m) { return m.rateAuto() ? 1.0 : 0.0; });
  p.combined.push_back([](Model& m, const QByteArray& b) {
    if (readInt(b, 0x0e54, 2) != 0 && m.kindER()) {
      m.setValue("RATE", 0, "AUTO");
      m.instrument.setUpdatePeriod(1000);
      return;
    }
    const qsizetype i = kRateCodes.indexOf(int(readInt(b, 0x0e40, 2)));
    if (i < 0) return;
    m.setValue("RATE", 0, kRates[i]);
    m.instrument.setUpdatePeriod(kRateMs[i]);
  });
}

// ---- Numeric items ----

// Where item i (from 0) lies in the system block.
int systemItemOffset(int i) {
  if (i <= 254) return 0x9b68 + 6 * i;
  if (i <= 595) return 0x6ce0 + 6 * (i - 255);
  if (i <= 744) return 0xba80 + 6 * (i - 596);
  if (i <= 888) return 0x33c4 + 6 * (i - 745);
  return 0x420a + 6 * (i - 889);
}

// The first word of item i (from 0) in the numeric block.
int numericItemWord(int i) {
  if (i <= 254) return 2 + 3 * i;
  if (i <= 595) return 11 + 3 * i;
  if (i <= 744) return 12 + 3 * i;
  return 13 + 3 * i;
}

const QByteArray kItemName = "NUM:NORM:ITEM#";

void display(Projection& p) {
  p.setting(0x0e00, Kind::I16, "DISP:MODE", 0, "NUM",
            positions({"NUM", "WAVE", "TREN", "BAR", "VECT", "NWAV", "NTR", "NBAR", "NVEC", "WNUM", "WTR", "WBAR",
                       "WVEC", "TNUM", "TWAV", "TBAR", "TVEC", "HSP"}));
  // Numeric page: format, the page of each format as the number of its
  // first item, the item lists of VAL4, VAL8 and VAL16.
  const QByteArray format = "DISP:NUM:NORM:FORM";
  p.setting(0x3290, Kind::I16, format, 0, "VAL4",
            positions({"VAL4", "VAL8", "VAL16", "MATR", "ALL", "SING", "DUAL", "CUST"}));
  const struct {
    int offset;
    const char* name;
    int perPage;
  } pages[] = {{0x3294, "DISP:NUM:NORM:VAL4:PAGE", 4},
               {0x3298, "DISP:NUM:NORM:VAL8:PAGE", 8},
               {0x329c, "DISP:NUM:NORM:VAL16:PAGE", 16},
               {0x32a0, "DISP:NUM:NORM:MATR:PAGE", 9}};
  for (const auto& page : pages) {
    const int n = page.perPage;
    const QByteArray name = page.name;
    p.add(
        page.offset, Kind::I32, [=](const Model& m) { return double(m.value(name, 0, "1").toInt() * n - (n - 1)); },
        [=](Model& m, double v, const QByteArray&) {
          const qint64 first = truncated(v);
          if (first >= 1 && (first - 1) / n + 1 <= 999) m.setValue(name, 0, QByteArray::number((first - 1) / n + 1));
        });
  }
  static const QList<int> allPages = {0, 9, 20, 28, 37, 57, 65, 74, 83, 92, 100, 109, 117};
  p.add(
      0x44c6, Kind::I16, [](const Model& m) { return double(allPages.value(m.value("DISP:NUM:NORM:ALL:PAGE", 0, "1").toInt())); },
      [](Model& m, double v, const QByteArray&) {
        int page = 0;
        for (int i = 0; i < allPages.size(); ++i)
          if (allPages[i] >= v) {
            page = i;
            break;
          }
        m.setValue("DISP:NUM:NORM:ALL:PAGE", 0, QByteArray::number(page));
      });
  p.setting(0x4510, Kind::I32, "DISP:NUM:CUST:TOT", 0, "192", integer());
  p.setting(0x4514, Kind::I32, "DISP:NUM:CUST:PERP", 0, "192", integer());
  p.add(
      0x4518, Kind::I32,
      [](const Model& m) {
        const int per = m.value("DISP:NUM:CUST:PERP", 0, "192").toInt();
        return double((m.value("DISP:NUM:CUST:PAGE", 0, "1").toInt() - 1) * per + 1);
      },
      [](Model& m, double v, const QByteArray& b) {
        const qint64 per = readInt(b, 0x4514, 4), first = truncated(v);
        if (per >= 1 && first >= 1) m.setValue("DISP:NUM:CUST:PAGE", 0, QByteArray::number((first - 1) / per + 1));
      });
  const int formatItems[] = {48, 96, 192};
  for (int f = 0; f < 3; ++f) {
    const QByteArray name = "DISP:NUM:NORM:VAL" + QByteArray::number(4 << f) + ":ITEM";
    for (int k = 0; k < formatItems[f]; ++k) {
      const int o = 0x32a4 + 1152 * f + 6 * k;
      p.item(o, o + 2, o + 4, Kind::I16, name, k + 1);
    }
  }

  // Waveform page and the trigger.
  p.setting(0x6380, Kind::I16, "DISP:WAVE:TDIV", 0, "50.0E-06",
            positions({"50.0E-06", "100.0E-06", "200.0E-06", "500.0E-06", "1.00E-03", "2.00E-03", "5.00E-03",
                       "10.00E-03", "20.00E-03", "50.00E-03", "100.00E-03", "200.00E-03", "500.00E-03",
                       "1.00000E+00", "2.00000E+00"}));
  p.setting(0x6388, Kind::I16, "TRIG:MODE", 0, "AUTO", positions({"AUTO", "NORM", "OFF"}));
  p.setting(0x638a, Kind::I16, "TRIG:SOUR", 0, "U1", sourceCodes());
  p.setting(0x638e, Kind::I16, "TRIG:SLOP", 0, "RISE", positions({"RISE", "FALL", "BOTH"}));
  p.setting(0x6390, Kind::I32, "TRIG:LEV", 0, "0.0000E+00", scaled(10, "%.4E"));
  p.setting(0x63e0, Kind::I16, "DISP:WAVE:FORM", 0, "SING", positions({"SING", "DUAL", "TRI", "QUAD", "HEX"}));
  p.setting(0x63e2, Kind::I16, "DISP:WAVE:INT", 0, "OFF", positions({"OFF", "LINE"}));
  p.setting(0x63e6, Kind::I16, "DISP:WAVE:GRAT", 0, "GRID", positions({"GRID", "FRAM", "CROS"}));
  p.setting(0x63ea, Kind::I16, "DISP:WAVE:SVAL", 0, "0", flag());
  p.setting(0x63ec, Kind::I16, "DISP:WAVE:TLAB", 0, "0", flag());
  p.setting(0x63f6, Kind::I16, "DISP:WAVE:MAPP:MODE", 0, "AUTO", positions({"AUTO", "FIX", "USER"}));
  for (int k = 0; k < 16; ++k) {
    const int e = k / 2 + 1;
    QByteArray name;
    int index = 0;
    Gate gate;
    if (k < 12) {
      name = k % 2 ? "DISP:WAVE:MAPP:I#" : "DISP:WAVE:MAPP:U#";
      index = e;
      gate = element(e);
    } else if (k < 14) {
      name = k == 12 ? "DISP:WAVE:MAPP:SPE" : "DISP:WAVE:MAPP:TORQ";
      gate = option("MTR");
    } else {
      name = "DISP:WAVE:MAPP:AUX#";
      index = k - 13;
      gate = option("AUX");
    }
    p.setting(0x63f8 + 4 * k, Kind::I32, name, index, "0", integer(), gate);
  }
  p.setting(0x0b80, Kind::I16, "DISP:WAVE:SPE", 0, "0", flag(), option("MTR"));
  p.setting(0x0b82, Kind::I16, "DISP:WAVE:TORQ", 0, "0", flag(), option("MTR"));
  p.setting(0x0cae, Kind::I16, "DISP:WAVE:AUX#", 1, "0", flag(), option("AUX"));
  p.setting(0x0cb0, Kind::I16, "DISP:WAVE:AUX#", 2, "0", flag(), option("AUX"));

  // Bar page.
  p.setting(0x64a2, Kind::I16, "DISP:BAR:FORM", 0, "SING", positions({"SING", "DUAL", "TRI"}), kHarmonics);
  for (int i = 0; i < 3; ++i) {
    const int o = 0x64a8 + 56 * i;
    p.setting(o + 4, Kind::I16, "DISP:BAR:ITEM#:SCAL:MODE", i + 1, "FIX", positions({"FIX", "MAN"}), kHarmonics);
    p.setting(o + 6, Kind::I16, "DISP:BAR:ITEM#:SCAL:VERT", i + 1, "LIN", positions({"LIN", "LOG"}), kHarmonics);
    p.setting(o + 8, Kind::I16, "DISP:BAR:ITEM#:SCAL:XAX", i + 1, "BOTT", positions({"BOTT", "CENT"}), kHarmonics);
    p.setting(o + 12, Kind::F32, "DISP:BAR:ITEM#:SCAL:VAL", i + 1, "1.0000E+00", scaled(1, "%.4E"), kHarmonics);
  }
  p.setting(0x6594, Kind::I32, "DISP:BAR:ORD", 0, "1,100", part(0, integer()), kHarmonics);
  p.setting(0x6598, Kind::I32, "DISP:BAR:ORD", 0, "1,100", part(1, integer()), kHarmonics);

  // Vector page.
  p.setting(0x6602, Kind::I16, "DISP:VECT:FORM", 0, "SING", positions({"SING", "DUAL"}), kHarmonics);
  p.setting(0x6604, Kind::I16, "DISP:VECT:NUM", 0, "0", flag(), kHarmonics);
  for (int i = 0; i < 2; ++i) {
    p.setting(0x660c + 16 * i, Kind::I32, "DISP:VECT:ITEM#:UMAG", i + 1, "1.0000E+00", scaled(1000, "%.4E"),
              kHarmonics);
    p.setting(0x6610 + 16 * i, Kind::I32, "DISP:VECT:ITEM#:IMAG", i + 1, "1.0000E+00", scaled(1000, "%.4E"),
              kHarmonics);
  }

  // Trend page.
  p.setting(0x6642, Kind::I16, "DISP:TREN:FORM", 0, "SING", positions({"SING", "DUAL", "TRI", "QUAD"}));
  p.setting(0x6948, Kind::I16, "DISP:TREN:TDIV", 0, "0,0,3",
            positions({"0,0,3", "0,0,6", "0,0,10", "0,0,30", "0,1,0", "0,3,0", "0,6,0", "0,10,0", "0,30,0", "1,0,0",
                       "3,0,0", "6,0,0", "12,0,0", "24,0,0"}));
  for (int j = 0; j < 16; ++j) {
    const int o = 0x6648 + 48 * j;
    p.setting(o, Kind::I16, "DISP:TREN:T#", j + 1, "0", flag());
    p.item(o + 12, o + 14, o + 16, Kind::I16, "DISP:TREN:ITEM#:FUNC", j + 1);
    p.setting(o + 18, Kind::I16, "DISP:TREN:ITEM#:SCAL:MODE", j + 1, "AUTO", positions({"AUTO", "MAN"}));
    p.setting(o + 20, Kind::F32, "DISP:TREN:ITEM#:SCAL:VAL", j + 1, "1.0000E+00,-1.0000E+00",
              part(0, scaled(1, "%.4E")));
    p.setting(o + 32, Kind::F32, "DISP:TREN:ITEM#:SCAL:VAL", j + 1, "1.0000E+00,-1.0000E+00",
              part(1, scaled(1, "%.4E")));
  }
}

void numericItems(Projection& p) {
  for (int i = 0; i < kItems; ++i) {
    const int o = systemItemOffset(i);
    p.item(o, o + 2, o + 4, Kind::I16, kItemName, i + 1);
  }
}

// ---- The blocks of one instrument ----

struct Blocks {
  Projection projection;
  QByteArray system = QByteArray(kSystemSize, '\0');         // last written bytes
  QByteArray numeric = QByteArray(2 * kNumericWords, '\0');  // last written words

  QByteArray systemImage(const Model& m) const {
    QByteArray b = system;
    for (const Field& f : projection.fields) {
      if (f.gate && !f.gate(m)) continue;
      if (const auto v = f.get(m)) writeField(b, f.offset, f.kind, *v);
    }
    for (const TextField& t : projection.texts) {
      if (t.gate && !t.gate(m)) continue;
      QByteArray text = m.value(t.name, t.index, "\"\"");
      text = text.mid(1, text.size() - 2).replace("\"\"", "\"").left(t.size - 1);
      b.replace(t.offset, t.size, text.leftJustified(t.size, '\0'));
    }
    return b;
  }

  void takeSystem(Model& m, const QByteArray& b) {
    system = b;
    for (const Field& f : projection.fields)
      if (f.put && (!f.gate || f.gate(m))) f.put(m, readField(b, f.offset, f.kind), b);
    for (const auto& step : projection.combined) step(m, b);
    for (const TextField& t : projection.texts) {
      if (t.gate && !t.gate(m)) continue;
      QByteArray text = b.mid(t.offset, t.size);
      const qsizetype end = text.indexOf('\0');
      text = text.left(end < 0 ? t.size - 1 : end);
      bool printable = true;
      for (char ch : text) printable = printable && quint8(ch) >= 0x20;
      if (printable) m.setValue(t.name, t.index, Quoted(text));
    }
  }

  QByteArray numericImage(const Model& m) const {
    QByteArray b = numeric;
    writeInt(b, 0, 2, kItems);
    writeInt(b, 2, 2, 0);
    for (int i = 0; i < kItems; ++i) {
      const ItemCodes item = encodeItem(m.value(kItemName, i + 1, "NONE"));
      const int w = 2 * numericItemWord(i);
      writeInt(b, w, 2, item.function);
      writeInt(b, w + 2, 2, item.element);
      writeInt(b, w + 4, 2, item.order);
    }
    return b;
  }

  void takeNumeric(Model& m, const QByteArray& b) {
    numeric = b;
    for (int i = 0; i < kItems; ++i) {
      const int w = 2 * numericItemWord(i);
      const ItemCodes item{int(readInt(b, w, 2)), int(readInt(b, w + 2, 2)), int(readInt(b, w + 4, 2))};
      m.setValue(kItemName, i + 1, decodeItem(m, item));
    }
  }
};

}  // namespace

void InstallSetupBlocks(Model& model) {
  auto blocks = std::make_shared<Blocks>();
  Projection& p = blocks->projection;
  input(p);
  rate(p);
  display(p);
  // Last: the items' stretches share bytes with the display's item lists.
  numericItems(p);
  model.instrument.addResetHook([blocks] {
    blocks->system.fill('\0');
    blocks->numeric.fill('\0');
  });

  Model* m = &model;
  // The R kind exchanges no blocks.
  const Gate hasBlocks = [](const Model& mm) { return mm.kind() != 18; };
  auto blockArgument = [](CommandContext& c, int size) -> const QByteArray* {
    if (c.cmd.args.isEmpty()) {
      c.error(-109, "Missing parameter");
      return nullptr;
    }
    if (!c.cmd.hasBlock || c.cmd.args.size() != 1 || c.cmd.args[0].size() != size) {
      c.error(-224, "Illegal parameter value");
      return nullptr;
    }
    return &c.cmd.args[0];
  };
  RegisterHandlers(
      model.instrument, "SYST:SET",
      [m, blocks, hasBlocks, blockArgument](CommandContext& c) {
        if (!Admit(*m, c, hasBlocks)) return;
        if (const QByteArray* b = blockArgument(c, kSystemSize)) blocks->takeSystem(*m, *b);
      },
      [m, blocks, hasBlocks](CommandContext& c) {
        if (Admit(*m, c, hasBlocks)) c.replyBlock(blocks->systemImage(*m));
      });
  RegisterHandlers(
      model.instrument, "NUM:SET",
      [m, blocks, hasBlocks, blockArgument](CommandContext& c) {
        if (!Admit(*m, c, hasBlocks)) return;
        if (const QByteArray* b = blockArgument(c, 2 * kNumericWords)) blocks->takeNumeric(*m, *b);
      },
      [m, blocks, hasBlocks](CommandContext& c) {
        if (Admit(*m, c, hasBlocks)) c.replyBlock(blocks->numericImage(*m));
      });
}

}  // namespace sim::qx7300
