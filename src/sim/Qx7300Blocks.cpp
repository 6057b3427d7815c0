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
// An integer kept as value + delta (a trace number from 1 kept from 0).
Codec shifted(int delta) {
  return {[delta](const Model&, const QByteArray& reply) -> std::optional<double> {
            const auto v = number(reply);
            if (!v) return std::nullopt;
            return *v + delta;
          },
          [delta](const Model&, double v, const QByteArray&) -> std::optional<QByteArray> {
            return QByteArray::number(truncated(v) - delta);
          }};
}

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
Codec offOrScaled(double factor, const char* fmt) {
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
QList<QByteArray> blockTraces() {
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
  // NULL: on/off, the mode (12: every target) and the targets as 1 ON,
  // 2 HOLD, 3 OFF (0 reads OFF as well).
  const Codec targets = codes({"ON", "HOLD", "OFF", "OFF"}, {1, 2, 3, 0});
  p.setting(0x9a00, Kind::I16, "INP:NULL:STAT", 0, "0", flag());
  p.setting(0x9a02, Kind::I16, "INP:NULL:TARG:MODE", 0, "ALL",
            {[](const Model&, const QByteArray& reply) -> std::optional<double> { return reply == "ALL" ? 12 : 1; },
             [](const Model&, double v, const QByteArray&) -> std::optional<QByteArray> {
               return QByteArray(truncated(v) == 12 ? "ALL" : "SEL");
             }});
  for (int e = 1; e <= 6; ++e) {
    p.setting(0x9a04 + 2 * (e - 1), Kind::I16, "INP:NULL:TARG:U#", e, "ON", targets, element(e));
    p.setting(0x9a10 + 2 * (e - 1), Kind::I16, "INP:NULL:TARG:I#", e, "ON", targets, element(e));
  }
  p.setting(0x9a1c, Kind::I16, "INP:NULL:TARG:SPE", 0, "ON", targets, option("MTR"));
  p.setting(0x9a1e, Kind::I16, "INP:NULL:TARG:TORQ", 0, "ON", targets, option("MTR"));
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


// ---- AUX inputs and motor ----

void aux(Projection& p) {
  const Gate a = option("AUX");
  const QList<QByteArray> ranges = {"50.0E-03", "100.0E-03", "200.0E-03", "500.0E-03", "1.00E+00",
                                    "2.00E+00", "5.00E+00",  "10.00E+00", "20.00E+00"};
  for (int k = 0; k < 2; ++k) {
    const int n = k + 1;
    const char* const reals[] = {"AUX#:LSC:AVAL",     "AUX#:LSC:BVAL",     "AUX#:LSC:CALC:P1X",
                                 "AUX#:LSC:CALC:P1Y", "AUX#:LSC:CALC:P2X", "AUX#:LSC:CALC:P2Y"};
    const char* const fallbacks[] = {"1.0000E+00", "0.0000E+00"};
    for (int i = 0; i < 6; ++i)
      p.setting(0x0c10 + 48 * k + 8 * i, Kind::F64, reals[i], n, fallbacks[i == 0 ? 0 : 1], scaled(1, "%.4E"), a);
    p.setting(0x0c70 + 2 * k, Kind::I16, "AUX#:AUTO", n, "0", flag(), a);
    // Ranges count down: 20 V is 1, 50 mV is 9.
    QList<int> values;
    for (int i = 0; i < 9; ++i) values.append(9 - i);
    p.setting(0x0c74 + 2 * k, Kind::I16, "AUX#:RANG", n, "50.0E-03", codes(ranges, values), a);
    p.setting(0x0c78 + 4 * k, Kind::I32, "AUX#:SCAL", n, "1.0000", scaled(10000, "%.4f"), a);
    p.text(0x0c80 + 10 * k, 10, "AUX#:NAME", n, a);
    p.text(0x0c94 + 10 * k, 10, "AUX#:UNIT", n, a);
    p.setting(0x0ca8 + 2 * k, Kind::I16, "AUX#:FILT:LINE", n, "OFF", positions({"OFF", "100.0E+00", "1.0E+03"}), a);
  }
  const Codec targets = codes({"ON", "HOLD", "OFF", "OFF"}, {1, 2, 3, 0});
  p.setting(0x9a1c, Kind::I16, "INP:NULL:TARG:AUX#", 1, "ON", targets, a);
  p.setting(0x9a1e, Kind::I16, "INP:NULL:TARG:AUX#", 2, "ON", targets, a);
}

void motor(Projection& p) {
  const Gate mtr = option("MTR");
  const QList<QByteArray> ranges = {"1.0E+00", "2.0E+00", "5.0E+00", "10.0E+00", "20.0E+00"};
  const Tokens elementSignals = [](const Model& m) { return ElementSignals(m.elements()); };
  for (int k = 0; k < 2; ++k) {
    const QByteArray in = k == 0 ? "MOT:SPE:" : "MOT:TORQ:";
    p.setting(2752 + 2 * k, Kind::I16, in + "AUTO", 0, "0", flag(), mtr);
    p.setting(2756 + 2 * k, Kind::I16, in + "RANG", 0, ranges[0], codes(ranges, {5, 4, 3, 2, 1}), mtr);
    p.setting(2768 + 2 * k, Kind::I16, in + "TYPE", 0, "ANAL", positions({"ANAL", "PULS"}), mtr);
    const char* const reals[] = {"LSC:AVAL", "LSC:BVAL", "LSC:CALC:P1X", "LSC:CALC:P1Y", "LSC:CALC:P2X",
                                 "LSC:CALC:P2Y"};
    for (int i = 0; i < 6; ++i)
      p.setting(2776 + 48 * k + 8 * i, Kind::F64, in + reals[i], 0, "0.0000E+00", scaled(1, "%.4E"), mtr);
    // Pulse range: the second value first.
    p.setting(2872 + 8 * k, Kind::I32, in + "PRAN", 0, "0.0000E+00,0.0000E+00", part(1, scaled(10000, "%.4E")), mtr);
    p.setting(2876 + 8 * k, Kind::I32, in + "PRAN", 0, "0.0000E+00,0.0000E+00", part(0, scaled(10000, "%.4E")), mtr);
    p.setting(2888 + 4 * k, Kind::I32, in + "SCAL", 0, k == 0 ? "1.0000" : "0.0000", scaled(10000, "%.4f"), mtr);
    p.text(2900 + 10 * k, 10, in + "UNIT", 0, mtr);
  }
  p.setting(2760, Kind::I16, "MOT:FILT:LINE", 0, "OFF", positions({"OFF", "100.0E+00", "1.0E+03"}), mtr);
  p.setting(2896, Kind::I32, "MOT:PM:SCAL", 0, "1.0000", scaled(10000, "%.4f"), mtr);
  p.text(2920, 10, "MOT:PM:UNIT", 0, mtr);
  p.setting(2930, Kind::I16, "MOT:SSP", 0, "U1", positions(elementSignals), mtr);
  p.setting(2932, Kind::I16, "MOT:SYNC", 0, "U1", sourceCodes(), mtr);
  p.setting(2936, Kind::I32, "MOT:SPE:PULS", 0, "0", integer(), mtr);
  p.setting(2940, Kind::I32, "MOT:POLE", 0, "1", integer(), mtr);
  p.setting(2948, Kind::I32, "MOT:TORQ:RATE:UPP", 0, "0.0000E+00,0.0000E+00", part(0, scaled(10000, "%.4E")), mtr);
  p.setting(2952, Kind::I32, "MOT:TORQ:RATE:LOW", 0, "0.0000E+00,0.0000E+00", part(0, scaled(10000, "%.4E")), mtr);
  p.setting(2956, Kind::I32, "MOT:TORQ:RATE:UPP", 0, "0.0000E+00,0.0000E+00", part(1, scaled(1, "%.4E")), mtr);
  p.setting(2960, Kind::I32, "MOT:TORQ:RATE:LOW", 0, "0.0000E+00,0.0000E+00", part(1, scaled(1, "%.4E")), mtr);
  const Gate angle = both(mtr, kHarmonics);
  p.setting(2976, Kind::I32, "MOT:EANG:CORR:VAL", 0, "0.00", scaled(100, "%.2f"), angle);
  p.setting(2980, Kind::I16, "MOT:EANG:STAT", 0, "0", flag(), angle);
  p.setting(2982, Kind::I16, "MOT:EANG:CORR:AENT:TARG", 0, "U1", positions(elementSignals), angle);
}

// ---- Computation ----

// Efficiency items in the block's fixed order; a code the instrument lacks
// leaves the setting as it was.
Codec efficiencyCodes(bool udef) {
  QList<QByteArray> all = {udef ? "NONE" : "OFF", "P1", "P2", "P3", "P4", "P5", "P6", "PA", "PB", "PC", "PM"};
  if (!udef) all << "UDEF1" << "UDEF2";
  const Codec inner = positions(all);
  return {inner.encode, [inner](const Model& m, double v, const QByteArray& reply) -> std::optional<QByteArray> {
            const auto token = inner.decode(m, v, reply);
            if (!token) return std::nullopt;
            const QByteArray t = *token;
            const bool has = t == "NONE" || t == "OFF" || t.startsWith("UDEF") ||
                             (t == "PM" ? m.option("MTR")
                              : t[1] >= 'A' ? t[1] - 'A' < m.sumGroups()
                                            : t[1] - '0' <= m.elements());
            if (!has) return std::nullopt;
            return t;
          }};
}

// An event condition "3,AND,5": events from 0 in the eight words at
// events, the operators (1 AND, 2 OR, 0 the end) in the words at logic.
void eventCondition(Projection& p, int logic, int events, int n) {
  const QByteArray name = "MEAS:EVEN#:EXPR:COND";
  for (int i = 0; i < 8; ++i) {
    p.add(logic + 2 * i, Kind::I16, [=](const Model& m) {
      const QList<QByteArray> f = m.value(name, n, "1").split(',');
      const QByteArray op = f.value(2 * i + 1);
      return op == "AND" ? 1.0 : op == "OR" ? 2.0 : 0.0;
    });
    p.add(events + 2 * i, Kind::I16, [=](const Model& m) {
      const QList<QByteArray> f = m.value(name, n, "1").split(',');
      return 2 * i < f.size() ? f[2 * i].toInt() - 1.0 : 0.0;
    });
  }
  p.combined.push_back([=](Model& m, const QByteArray& b) {
    QList<QByteArray> f;
    for (int i = 0; i < 7; ++i) {
      const qint64 event = readInt(b, events + 2 * i, 2);
      if (event < 0 || event > 7) return;
      f.append(QByteArray::number(event + 1));
      const qint64 op = i < 6 ? readInt(b, logic + 2 * i, 2) : 0;
      if (op != 1 && op != 2) break;
      f.append(op == 1 ? "AND" : "OR");
    }
    m.setValue(name, n, f.join(','));
  });
}

void measure(Projection& p) {
  for (int k = 0; k < 4; ++k) {
    p.setting(0x0060 + 4 * k, Kind::I16, "MEAS:EFF:ETA#", k + 1, "OFF,OFF", part(0, efficiencyCodes(false)));
    p.setting(0x0062 + 4 * k, Kind::I16, "MEAS:EFF:ETA#", k + 1, "OFF,OFF", part(1, efficiencyCodes(false)));
  }
  for (int u = 0; u < 2; ++u)
    for (int j = 0; j < 4; ++j)
      p.setting(0x0070 + 8 * u + 2 * j, Kind::I16, "MEAS:EFF:UDEF#", u + 1, "NONE,NONE,NONE,NONE",
                part(j, efficiencyCodes(true)));
  const Gate frequencyItems = [](const Model& m) { return !m.kindER() && !m.option("FQ"); };
  for (int k = 0; k < 3; ++k)
    p.setting(0x00b0 + 2 * k, Kind::I16, "MEAS:FREQ:ITEM#", k + 1, "U1",
              positions(Tokens([](const Model& m) { return ElementSignals(m.elements()); })), frequencyItems);
  p.setting(0x0e44, Kind::I16, "MEAS:MHOL", 0, "0", flag());
  // Averaging: the count sits in the field of the present type, the other
  // type's count keeps its bytes.
  p.setting(0x0e80, Kind::I16, "MEAS:AVER:STAT", 0, "0", flag());
  p.setting(0x0e82, Kind::I16, "MEAS:AVER:TYPE", 0, "EXP", positions({"EXP", "LIN"}));
  for (int linear = 0; linear < 2; ++linear)
    p.add(0x0e84 + 2 * linear, Kind::I16, [linear](const Model& m) -> std::optional<double> {
      if ((m.value("MEAS:AVER:TYPE", 0, "EXP") == "LIN") != bool(linear)) return std::nullopt;
      return number(m.value("MEAS:AVER:COUN", 0, "2"));
    });
  p.combined.push_back([](Model& m, const QByteArray& b) {
    const bool linear = readInt(b, 0x0e82, 2) != 0;
    const qint64 count = readInt(b, linear ? 0x0e86 : 0x0e84, 2);
    if (count >= (linear ? 8 : 2) && count <= 64) m.setValue("MEAS:AVER:COUN", 0, QByteArray::number(count));
  });
  const QList<QByteArray> sums = SumGroupTokens(3);
  for (int g = 0; g < 3; ++g)
    p.setting(0x31c0 + 2 * g, Kind::I16, "MEAS:DM:" + sums[g], 0, "OFF",
              positions({"OFF", "DIFF", "P3W3_V3A3", "DT_ST", "ST_DT"}),
              [g](const Model& m) { return m.sumGroups() > g; });
  p.setting(0x31c6, Kind::I16, "MEAS:DM:MODE", 0, "RMS", positions({"RMS", "MEAN", "DC", "RMEAN", "AC"}),
            option("DT"));
  p.setting(0x31c8, Kind::I16, "MEAS:SFOR", 0, "RMS", positions({"RMS", "MEAN", "DC", "MRMS", "RMEAN"}));
  p.setting(0x31ca, Kind::I16, "MEAS:PHAS", 0, "180", positions({"180", "360"}));
  p.setting(0x31cc, Kind::I16, "MEAS:PC:IEC", 0, "1976", positions({"1976", "1993"}));
  p.setting(0x31d0, Kind::I32, "MEAS:PC:P#", 1, "0.0000E+00", scaled(10000, "%.4E"));
  p.setting(0x31d4, Kind::I32, "MEAS:PC:P#", 2, "0.0000E+00", scaled(10000, "%.4E"));
  p.setting(0x31d8, Kind::I16, "MEAS:SYNC", 0, "MAST", positions({"MAST", "SLAV"}));
  p.setting(0x31da, Kind::I16, "MEAS:SQF", 0, "TYPE1", positions(Tokens([](const Model& m) {
              QList<QByteArray> types = {"TYPE1", "TYPE2"};
              if (m.harmonics()) types.append("TYPE3");
              return types;
            })));
  // The sampling clock as set, also while an AUTO rate overrides it.
  p.setting(0x31dc, Kind::I16, "MEAS:SAMP", 0, "AUTO", positions({"AUTO", "CLKA", "CLKB", "CLKC"}));

  for (int j = 0; j < 20; ++j) {
    const int o = 0x0eb8 + 128 * j;
    p.setting(o, Kind::I16, "MEAS:FUNC#:STAT", j + 1, "0", flag());
    p.text(o + 0x04, 10, "MEAS:FUNC#:NAME", j + 1);
    p.text(o + 0x0e, 64, "MEAS:FUNC#:EXPR", j + 1);
    p.text(o + 0x4e, 10, "MEAS:FUNC#:UNIT", j + 1);
  }
  const QList<QByteArray> comparisons = {"OFF", "EQ", "NEQ", "GR", "GEQ", "LESS", "LEQ"};
  for (int e = 0; e < 8; ++e) {
    const int o = 0x22c0 + 192 * e, n = e + 1;
    p.setting(o, Kind::I16, "MEAS:EVEN#:STAT", n, "0", flag());
    p.setting(o + 0x02, Kind::I16, "MEAS:EVEN#:EXPR:TYPE", n, "RANG", positions({"RANG", "COND"}));
    p.text(o + 0x04, 10, "MEAS:EVEN#:NAME", n);
    p.text(o + 0x0e, 10, "MEAS:EVEN#:TLAB", n);
    p.text(o + 0x18, 10, "MEAS:EVEN#:FLAB", n);
    p.item(o + 0x24, o + 0x26, o + 0x28, Kind::I32, "MEAS:EVEN#:EXPR:ITEM", n);
    for (int l = 0; l < 2; ++l) {
      const QByteArray limit = "MEAS:EVEN#:EXPR:LIM" + QByteArray::number(l + 1);
      p.setting(o + 0x2c + 2 * l, Kind::I16, limit, n, "OFF,0.0000E+00", part(0, positions(comparisons)));
      p.setting(o + 0x30 + 8 * l, Kind::F64, limit, n, "OFF,0.0000E+00", part(1, scaled(1, "%.4E")));
    }
    eventCondition(p, o + 0x40, o + 0x50, n);
    p.setting(o + 0x60, Kind::I16, "MEAS:EVEN#:EXPR:INV", n, "0", flag());
  }
}

// ---- Integration ----

void integration(Projection& p) {
  p.setting(0x6a60, Kind::I16, "INTEG:MODE", 0, "NORM", positions({"NORM", "CONT", "RNOR", "RCON"}));
  p.setting(0x6a62, Kind::I16, "INTEG:IND", 0, "0", flag());
  for (int k = 0; k < 6; ++k) {
    const int o = 0x6a64 + 80 * k, e = k + 1;
    const Gate in = element(e);
    for (int i = 0; i < 3; ++i) p.setting(o + 4 * i, Kind::I32, "INTEG:TIM#", e, "0,0,0", part(i, integer()), in);
    for (int i = 0; i < 6; ++i) {
      p.setting(o + 16 + 4 * i, Kind::I32, "INTEG:RTIM#:STAR", e, "0,0,0,0,0,0", part(i, integer()), in);
      p.setting(o + 48 + 4 * i, Kind::I32, "INTEG:RTIM#:END", e, "0,0,0,0,0,0", part(i, integer()), in);
    }
    p.setting(0x6c50 + 2 * k, Kind::I16, "INTEG:QMOD:ELEM#", e, "RMS",
              positions({"RMS", "MEAN", "DC", "RMEAN", "AC"}), in);
    p.setting(0x6c64 + 2 * k, Kind::I16, "INTEG:WPTY:ELEM#", e, "CHAR", positions({"CHAR", "SOLD"}), in);
  }
  p.setting(0x6c5c, Kind::I16, "INTEG:ACAL", 0, "0", flag());
}

// ---- Numeric and waveform output, D/A output ----

// A list or high-speed item: function number in the list + 1 (0: none) and
// element from 0 with the sum groups after the elements.
void outputItem(Projection& p, int offset, const QByteArray& name, int index, QList<QByteArray> functions,
                Gate gate) {
  auto codes = [=](const Model& m) -> QPair<int, int> {
    const QList<QByteArray> f = m.value(name, index, "NONE").split(',');
    const int function = int(functions.indexOf(f[0])) + 1;
    int element = 0;
    if (f.size() >= 2) {
      const qsizetype sum = SumGroupTokens(3).indexOf(f[1]);
      element = sum >= 0 ? m.elements() + int(sum) : f[1].toInt() - 1;
    }
    return {function, element};
  };
  p.add(offset, Kind::I16, [codes](const Model& m) { return double(codes(m).first); },
        [=](Model& m, double v, const QByteArray& b) {
          const qint64 function = truncated(v), element = readInt(b, offset + 2, 2);
          QByteArray reply = "NONE";
          if (function >= 1 && function <= functions.size()) {
            reply = functions[function - 1];
            const bool single = reply == "SPE" || reply == "TORQ" || reply == "PM" || reply.startsWith("AUX");
            if (!single) {
              if (element >= 0 && element < m.elements())
                reply += ',' + QByteArray::number(element + 1);
              else if (element >= m.elements() && element < m.elements() + m.sumGroups())
                reply += ',' + SumGroupTokens(3)[element - m.elements()];
              else
                reply = "NONE";
            }
          }
          m.setValue(name, index, reply);
        },
        gate);
  p.add(offset + 2, Kind::I16, [codes](const Model& m) { return double(codes(m).second); }, {}, gate);
}

void output(Projection& p) {
  p.setting(0x3280, Kind::I16, "NUM:FORM", 0, "ASC", positions({"ASC", "FLO"}));
  p.setting(0x9b64, Kind::I16, "NUM:NORM:NUM", 0, "1000", integer());
  p.setting(0xa784, Kind::I16, "NUM:LIST:NUM", 0, "64", integer(), kHarmonics);
  p.setting(0xa788, Kind::I16, "NUM:LIST:ORD", 0, "100", integer(), kHarmonics);
  const QList<QByteArray> listFunctions = {"U",  "I",  "P",  "S",  "Q",  "LAMB", "PHI",  "PHIU", "PHII",
                                           "Z",  "RS", "XS", "RP", "XP", "UHDF", "IHDF", "PHDF"};
  for (int k = 0; k < 64; ++k) outputItem(p, 0xa78c + 4 * k, "NUM:LIST:ITEM#", k + 1, listFunctions, kHarmonics);
  const Gate hs = option("HS");
  p.setting(0xba00, Kind::I16, "NUM:HSP:NUM", 0, "30", integer(), hs);
  const QList<QByteArray> hsFunctions = {"U", "I", "P", "SPE", "TORQ", "PM", "AUX1", "AUX2"};
  for (int k = 0; k < 30; ++k) outputItem(p, 0xba08 + 4 * k, "NUM:HSP:ITEM#", k + 1, hsFunctions, hs);

  p.setting(0xa8a4, Kind::I16, "WAV:TRAC", 0, "U1", positions(blockTraces()));
  p.setting(0xa8a6, Kind::I16, "WAV:FORM", 0, "ASC", positions({"ASC", "FLO"}));
  p.setting(0xa8ac, Kind::I32, "WAV:STAR", 0, "0", integer());
  p.setting(0xa8b0, Kind::I32, "WAV:END", 0, "0", integer());

  const Gate da = option("DA");
  for (int k = 0; k < 20; ++k) {
    const int o = 0x8de8 + 32 * k;
    p.item(o, o + 2, o + 4, Kind::I16, "AOUT:NORM:CHAN#", k + 1, da);
    p.setting(o + 6, Kind::I16, "AOUT:NORM:MODE#", k + 1, "FIX", positions({"FIX", "MAN"}), da);
    p.setting(o + 8, Kind::F32, "AOUT:NORM:RATE#", k + 1, "0.000E+00,0.000E+00", part(0, scaled(1, "%.3E")), da);
    p.setting(o + 20, Kind::F32, "AOUT:NORM:RATE#", k + 1, "0.000E+00,0.000E+00", part(1, scaled(1, "%.3E")), da);
  }
  for (int i = 0; i < 3; ++i)
    p.setting(0x9074 + 4 * i, Kind::I32, "AOUT:NORM:IRT", 0, "0,0,0", part(i, integer()), da);
}

// ---- Cursors, harmonics, high-speed capture ----

void cursors(Projection& p) {
  p.setting(0x6960, Kind::I16, "CURS:WAVE:STAT", 0, "0", flag());
  p.setting(0x6962, Kind::I16, "CURS:WAVE:PATH", 0, "MAX", positions({"MAX", "MIN", "MID"}));
  p.setting(0x6978, Kind::I16, "CURS:WAVE:LINK", 0, "0", flag());
  p.setting(0x6988, Kind::I16, "CURS:BAR:STAT", 0, "0", flag(), kHarmonics);
  p.setting(0x6994, Kind::I16, "CURS:BAR:LINK", 0, "0", flag(), kHarmonics);
  p.setting(0x6998, Kind::I16, "CURS:TREN:STAT", 0, "0", flag());
  p.setting(0x69a8, Kind::I16, "CURS:TREN:LINK", 0, "0", flag());
  for (int k = 0; k < 2; ++k) {
    p.setting(0x6964 + 2 * k, Kind::I16, "CURS:WAVE:TRAC#", k + 1, "U1", positions(blockTraces()));
    p.setting(0x697c + 4 * k, Kind::I32, "CURS:WAVE:POS#", k + 1, "0.0000E+00", scaled(1, "%.4E"));
    p.setting(0x698c + 4 * k, Kind::I32, "CURS:BAR:POS#", k + 1, "0.0000E+00", scaled(1, "%.4E"), kHarmonics);
    p.setting(0x699c + 2 * k, Kind::I16, "CURS:TREN:TRAC#", k + 1, "1", shifted(-1));
    p.setting(0x69a0 + 4 * k, Kind::I32, "CURS:TREN:POS#", k + 1, "0.0000E+00", scaled(1, "%.4E"));
  }
}

void harmonics(Projection& p) {
  for (int g = 0; g < 2; ++g) {
    const int n = g + 1;
    p.setting(0x69e4 + 2 * g, Kind::I16, "HARM#:PLLS", n, "U1", sourceCodes(), kHarmonics);
    p.setting(0x69fc + 2 * g, Kind::I16, "HARM#:ORD", n, "1,100", part(0, integer()), kHarmonics);
    p.setting(0x6a00 + 4 * g, Kind::I32, "HARM#:ORD", n, "1,100", part(1, integer()), kHarmonics);
    p.setting(0x6a08 + 2 * g, Kind::I16, "HARM#:THD", n, "TOT", positions({"TOT", "FUND"}), kHarmonics);
  }
  for (int e = 1; e <= 6; ++e)
    p.setting(0x69f0 + 2 * (e - 1), Kind::I16, "HARM:CONF:ELEM#", e, "1", positions({"1", "2"}),
              both(option("G6"), element(e)));
  // FFT points of group 1: 3 for 1024 points, anything else 8192.
  p.add(
      0x6a2c, Kind::I16, [](const Model& m) { return m.value("HARM#:POIN", 1, "8192") == "1024" ? 3.0 : 0.0; },
      [](Model& m, double v, const QByteArray&) { m.setValue("HARM#:POIN", 1, truncated(v) == 3 ? "1024" : "8192"); },
      both(kHarmonics, kKindER));
}

void highSpeed(Projection& p) {
  const Gate hs = option("HS");
  p.setting(0x7736, Kind::I16, "HSP:REC:FILE:ANAM", 0, "OFF", positions({"OFF", "NUMB", "DATE"}), hs);
  p.text(0x773a, 258, "HSP:REC:FILE:NAME", 0, hs);
  p.add(
      0xb604, Kind::I32, [](const Model& m) { return number(m.value("HSP:COUN", 0, "INF")).value_or(0); },
      [](Model& m, double v, const QByteArray&) {
        const qint64 n = truncated(v);
        if (n >= 0 && n <= 99999999) m.setValue("HSP:COUN", 0, n == 0 ? QByteArray("INF") : QByteArray::number(n));
      },
      hs);
  p.add(0xb60c, Kind::I32, [](const Model& m) { return number(m.value("HSP:MAXC", 0, "0")); }, {}, hs);
  const QList<QByteArray> measures = {"RMS", "MEAN", "DC", "RMEAN"};
  for (int e = 1; e <= 6; ++e) {
    const Gate in = both(hs, element(e));
    p.setting(0xb614 + 4 * (e - 1), Kind::I16, "HSP:MEAS:U#", e, "RMS", positions(measures), in);
    p.setting(0xb616 + 4 * (e - 1), Kind::I16, "HSP:MEAS:I#", e, "RMS", positions(measures), in);
    p.setting(0xb970 + 4 * (e - 1), Kind::I32, "HSP:FILT:LINE:ELEM#", e, "OFF", offOrScaled(1, "%.4E"), in);
  }
  // The high-speed filter: on/off, and its frequency x 1000.
  p.add(0xb634, Kind::I16, [](const Model& m) { return m.value("HSP:FILT:HS", 0, "OFF") == "OFF" ? 0.0 : 1.0; }, {},
        hs);
  p.setting(0xb638, Kind::I32, "HSP:FILT:HS", 0, "OFF", offOrScaled(1000, "%.4E"), hs);
  p.combined.push_back([hs](Model& m, const QByteArray& b) {
    if (hs(m) && readInt(b, 0xb634, 2) == 0) m.setValue("HSP:FILT:HS", 0, "OFF");
  });
  p.setting(0xb640, Kind::I16, "HSP:EXTS", 0, "0", flag(), hs);
  p.setting(0xb642, Kind::I16, "HSP:REC:STAT", 0, "0", flag(), hs);
  const char* const quantities[] = {"U", "I", "P"};
  for (int q = 0; q < 3; ++q) {
    for (int i = 0; i < 9; ++i) {
      const int o = 0xb65c + 24 * q + 2 * i;
      const QByteArray base = QByteArray("HSP:REC:ITEM:") + quantities[q];
      if (i < 6)
        p.setting(o, Kind::I16, base + '#', i + 1, "0", flag(), both(hs, element(i + 1)));
      else
        p.setting(o, Kind::I16, base + char('A' + i - 6), 0, "0", flag(),
                  both(hs, [g = i - 6](const Model& m) { return m.sumGroups() > g; }));
    }
  }
  const char* const motor[] = {"SPE", "TORQ", "PM"};
  for (int k = 0; k < 3; ++k)
    p.setting(0xb6a4 + 24 * k, Kind::I16, QByteArray("HSP:REC:ITEM:") + motor[k], 0, "0", flag(),
              both(hs, option("MTR")));
  p.setting(0xb6ec, Kind::I16, "HSP:REC:ITEM:AUX#", 1, "0", flag(), both(hs, option("AUX")));
  p.setting(0xb704, Kind::I16, "HSP:REC:ITEM:AUX#", 2, "0", flag(), both(hs, option("AUX")));
  p.setting(0xb944, Kind::I16, "HSP:REC:FILE:CONV:AUTO", 0, "0", flag(), hs);
  p.setting(0xb948, Kind::I16, "HSP:DISP:PAGE", 0, "1", integer(), hs);
  p.setting(0xb94a, Kind::I16, "HSP:DISP:COL:NUM", 0, "4", positions({"4", "6"}), hs);
  p.add(0xb94e, Kind::I16, [](const Model& m) { return number(m.value("HSP:POV", 0, "0")); }, {}, hs);
  const Tokens columns = [](const Model& m) {
    QList<QByteArray> out = {"NONE"};
    for (int e = 1; e <= m.elements(); ++e) out.append(QByteArray::number(e));
    return out + SumGroupTokens(m.sumGroups());
  };
  for (int c = 0; c < 6; ++c)
    p.setting(0xb952 + 2 * c, Kind::I16, "HSP:DISP:COL:ITEM#", c + 1, "NONE", positions(columns, -1), hs);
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
  aux(p);
  motor(p);
  measure(p);
  integration(p);
  output(p);
  cursors(p);
  harmonics(p);
  highSpeed(p);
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
