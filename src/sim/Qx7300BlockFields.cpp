/*
 * Turns setting replies into the big-endian numbers of a setup block and back. Byte-level helpers
 * read and write integer and floating-point fields, and codecs sit on top of them, each pairing an
 * encode from reply text with a decode that may refuse a number. Measurement items go through one
 * table of function codes, which encoding, decoding and the option check share. Decoded item
 * replies reach the model through store, where strict mode can turn them down. Gates are small
 * predicates on the model that tell whether a field applies.
 */
#include "sim/Qx7300BlockFields.h"

#include <QHash>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace sim::qx7300::blocks {
namespace {

// The instrument's setup function codes (0 to 150) with the command token
// of each; codes without a token name no function of the numeric items.
const QList<QByteArray>& functionTokens() {
  static const QList<QByteArray> tokens = [] {
    // One slot per code, so a token's index is its code. Slots not filled below stay empty, and an
    // empty slot means the code names no function. The offsets of the runs below must therefore
    // not shift: takesElement, takesOrder and functionOffered test the same numbers.
    QList<QByteArray> t(151);
    const char* const plain[] = {"",    "",     "URMS", "UMN", "UDC", "URMN", "UAC",  "",    "IRMS", "IMN",
                                 "IDC", "IRMN", "IAC",  "P",   "S",   "Q",    "LAMB", "PHI", "FU",   "FI"};
    for (int i = 0; i < 20; ++i) t[i] = plain[i];
    const char* const peaks[] = {"UPP",  "UMP", "IPP", "IMP", "CFU", "CFI", "PC",  "PPP", "PMP",
                                 "TIME", "WH",  "WHP", "WHM", "AH",  "AHP", "AHM", "WS",  "WQ"};
    for (int i = 0; i < 18; ++i) t[25 + i] = peaks[i];
    for (int i = 0; i < 4; ++i) t[43 + i] = "ETA" + QByteArray::number(i + 1);
    for (int i = 0; i < 20; ++i) t[47 + i] = "F" + QByteArray::number(i + 1);
    for (int i = 0; i < 8; ++i) t[67 + i] = "EV" + QByteArray::number(i + 1);
    const char* const harmonic[] = {"UK",   "IK",   "PK",   "SK",   "QK",   "LAMBDAK", "PHIK", "PHIU", "PHII",
                                    "Z",    "RS",   "XS",   "RP",   "XP",   "UHDF",    "IHDF", "PHDF", "UTHD",
                                    "ITHD", "PTHD", "UTHF", "ITHF", "UTIF", "ITIF",    "HVF",  "HCF",  "KFAC"};
    for (int i = 0; i < 27; ++i) t[75 + i] = harmonic[i];
    // 105 and 106 stay empty between these entries, so an item with either code decodes as NONE.
    t[102] = "PHI_U1U2";
    t[103] = "PHI_U1U3";
    t[104] = "PHI_U1I1";
    t[107] = "PHI_U2I2";
    t[108] = "PHI_U3I3";
    const char* const rest[] = {"DU1", "DU2",  "DU3",  "DUS",  "DI", "DP1", "DP2", "DP3",  "DPS",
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
bool takesElement(int code) { return !((code >= 43 && code <= 74) || (code >= 118 && code <= 122) || code >= 125); }
// The range runs from UK (75) to PHDF (91); UTHD at 92 and the codes after it carry no order.
bool takesOrder(int code) { return code >= 75 && code <= 91; }

}  // namespace

// ---- Big-endian access ----

qint64 readInt(const QByteArray& b, int offset, int bytes) {
  quint64 v = 0;
  // The cast to quint8 keeps a byte of 0x80 or more from being sign-extended and overwriting the
  // higher bits already gathered.
  for (int i = 0; i < bytes; ++i) v = (v << 8) | quint8(b[offset + i]);
  // Moves the field's top bit into bit 63 so that the shift back copies the sign down. For two
  // bytes the shift is 48, and FF FE reads as -2. The width must be 1 to 8 bytes, as a shift by 64
  // is undefined.
  const int shift = 64 - 8 * bytes;
  return qint64(v << shift) >> shift;  // sign-extended
}

// Fills from the last byte backwards, taking the low eight bits each time. Bits above the field's
// width are dropped without notice: 70000 in two bytes is kept as 4464. The block must already
// reach offset + bytes.
void writeInt(QByteArray& b, int offset, int bytes, qint64 value) {
  for (int i = bytes - 1; i >= 0; --i) {
    b[offset + i] = char(value & 0xff);
    value >>= 8;
  }
}

double readField(const QByteArray& b, int offset, Kind k) {
  switch (k) {
    case Kind::I16: return double(readInt(b, offset, 2));
    case Kind::I32: return double(readInt(b, offset, 4));
    case Kind::F32: {
      // The narrowing drops the sign extension readInt added, leaving the four raw bytes as the
      // float's bit pattern.
      const quint32 bits = quint32(readInt(b, offset, 4));
      float f;
      std::memcpy(&f, &bits, 4);
      return f;
    }
    case Kind::F64: break;
  }
  const quint64 bits = quint64(readInt(b, offset, 8));
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}

qint64 truncated(double v) {
  // Infinity and NaN have no integer value and converting them is undefined, so they count as 0.
  if (!std::isfinite(v)) return 0;
  // The nudge points away from zero for either sign, so -43499.9999999 gives -43500 just as the
  // positive value gives 43500.
  return qint64(std::trunc(v + (v >= 0 ? 1e-6 : -1e-6)));
}

void writeField(QByteArray& b, int offset, Kind k, double v) {
  switch (k) {
    case Kind::I16: return writeInt(b, offset, 2, truncated(v));
    case Kind::I32: return writeInt(b, offset, 4, truncated(v));
    case Kind::F32: {
      const float f = float(v);
      quint32 bits;
      std::memcpy(&bits, &f, 4);
      return writeInt(b, offset, 4, bits);
    }
    case Kind::F64: break;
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

// ---- Codecs ----

Codec positions(Tokens tokens, int base) {
  // The token list is fetched from the model on each call, since it may depend on other settings.
  // With base 1 the third token encodes as 3, and 3 decodes to index 2 again. A reply or number
  // outside the list yields nothing.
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
Codec positions(QList<QByteArray> tokens, int base) {
  return positions(Tokens([tokens](const Model&) { return tokens; }), base);
}

// The two lists pair up by position, so values needs an entry for each token. Where a value occurs
// twice, decoding picks the first token that has it.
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

// Decoding tests the number without truncating it, so 0.5 already reads as on. Encoding takes a
// reply other than "1" as off.
Codec flag() {
  return {[](const Model&, const QByteArray& reply) -> std::optional<double> { return reply == "1" ? 1 : 0; },
          [](const Model&, double v, const QByteArray&) -> std::optional<QByteArray> {
            return QByteArray(v != 0 ? "1" : "0");
          }};
}

// The factor must not be zero, because decoding divides by it. With 10000, "4.35" encodes as 43500
// and decodes back to 4.35 in the reply's format.
Codec scaled(double factor, const char* fmt) {
  return {[factor](const Model&, const QByteArray& reply) -> std::optional<double> {
            const auto v = number(reply);
            if (!v) return std::nullopt;
            return *v * factor;
          },
          [factor, fmt](const Model&, double v, const QByteArray&) -> std::optional<QByteArray> {
            return format(fmt, v / factor);
          },
          [factor](const Model&, double v, const QByteArray&) -> std::optional<QByteArray> {
            // Seventeen significant digits identify a double uniquely, so the range check sees the
            // number itself and not a rounded form.
            return format("%.17g", v / factor);
          }};
}
// Half a unit of the last digit of a number's text ("1.0000E+05": 5).
double halfLastDigit(const QByteArray& text) {
  const QByteArray t = text.trimmed();
  const qsizetype e = t.indexOf('E') >= 0 ? t.indexOf('E') : t.indexOf('e');
  const QByteArray mantissa = e >= 0 ? t.left(e) : t;
  const int exponent = e >= 0 ? t.mid(e + 1).toInt() : 0;
  const qsizetype point = mantissa.indexOf('.');
  const int decimals = point >= 0 ? int(mantissa.size() - point - 1) : 0;
  // For "1.0000E+05" the exponent is 5 with 4 decimals, giving 0.5 x 10^1 = 5; for "12.30" it is
  // 0.5 x 10^-2 = 0.005.
  return 0.5 * std::pow(10.0, exponent - decimals);
}

Codec scaledWithin(double factor, const char* fmt, double low, double high) {
  Codec c = scaled(factor, fmt);
  // Only encode is replaced; decode and exact stay those of scaled.
  c.encode = [factor, low, high](const Model&, const QByteArray& reply) -> std::optional<double> {
    auto v = number(reply);
    if (!v) return std::nullopt;
    // The tiny surplus absorbs floating-point error when a reply lies exactly half a unit out.
    // With high 99999.9999, "1.0000E+05" is 0.0001 beyond the end, within 5, and becomes
    // 99999.9999. A reply further out passes unchanged.
    const double half = halfLastDigit(reply) * (1 + 1e-9);
    if (*v > high && *v - high <= half) *v = high;
    if (*v < low && low - *v <= half) *v = low;
    return *v * factor;
  };
  return c;
}

// Decoding rounds to the nearest integer, so 2.7 gives "3", where shifted would truncate it.
Codec integer() { return scaled(1, "%.0f"); }

// With delta -1, "3" is kept as 2, and 2 decodes as 2 - (-1) = 3.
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

// Decoding replaces part k and keeps the others from the given reply: 50 for part 1 of "1,100"
// gives "1,50".
Codec part(int k, Codec inner) {
  return {[k, inner](const Model& m, const QByteArray& reply) -> std::optional<double> {
            return inner.encode(m, reply.split(',').value(k));
          },
          [k, inner](const Model& m, double v, const QByteArray& reply) -> std::optional<QByteArray> {
            QList<QByteArray> parts = reply.split(',');
            const auto text = inner.decode(m, v, parts.value(k));
            // A list too short to hold part k is refused here, before the part is assigned.
            if (!text || k >= parts.size()) return std::nullopt;
            parts[k] = *text;
            return parts.join(',');
          },
          [k, inner](const Model& m, double v, const QByteArray& reply) -> std::optional<QByteArray> {
            QList<QByteArray> parts = reply.split(',');
            // An inner codec without an exact form falls back to its decode, so the joined list
            // still comes out whole.
            const auto text = inner.exact ? inner.exact(m, v, parts.value(k)) : inner.decode(m, v, parts.value(k));
            if (!text || k >= parts.size()) return std::nullopt;
            parts[k] = *text;
            return parts.join(',');
          }};
}

Codec offOrScaled(double factor, const char* fmt) {
  const Codec inner = scaled(factor, fmt);
  return {[inner](const Model& m, const QByteArray& reply) -> std::optional<double> {
            if (reply == "OFF") return 0;
            return inner.encode(m, reply);
          },
          [inner](const Model& m, double v, const QByteArray& reply) -> std::optional<QByteArray> {
            // The test is on the truncated number, so a fraction such as 0.4 also reads OFF.
            if (truncated(v) == 0) return QByteArray("OFF");
            return inner.decode(m, v, reply);
          }};
}

// ---- Measurement items ----

ItemCodes encodeItem(const QByteArray& reply) {
  // Every block holds a thousand items and more: each token is found by
  // its first code at once, not by a walk over the list.
  static const QHash<QByteArray, int> codes = [] {
    QHash<QByteArray, int> out;
    const QList<QByteArray>& tokens = functionTokens();
    // Empty slots are skipped, and a token listed twice keeps its lowest code.
    for (qsizetype i = 0; i < tokens.size(); ++i)
      if (!tokens[i].isEmpty() && !out.contains(tokens[i])) out.insert(tokens[i], int(i));
    return out;
  }();
  static const QList<QByteArray> sums = {"SIGMA", "SIGMB", "SIGMC"};
  const QList<QByteArray> f = reply.split(',');
  ItemCodes item;
  const int code = f[0].isEmpty() ? -1 : codes.value(f[0], -1);
  // Leaves the default codes (0, 0, -1) for NONE, an empty reply or an unknown function.
  if (code <= 0) return item;
  item.function = code;
  if (f.size() >= 2) {
    const qsizetype sum = sums.indexOf(f[1]);
    // SIGMA, SIGMB and SIGMC become 6, 7 and 8, while element "1" becomes 0. Text that is no
    // number gives -1, which decodeItem refuses for functions that take an element.
    item.element = sum >= 0 ? int(6 + sum) : f[1].toInt() - 1;
  }
  if (f.size() >= 3) item.order = f[2] == "TOT" ? -1 : f[2] == "DC" ? 0 : f[2].toInt();
  return item;
}

// Codes 75, 0, 0 read "UK,1,DC" and codes 2, 0 read "URMS,1". Element and order words are ignored
// for functions that take none, so leftover values there do no harm.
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
    text += ',' + (item.order == -1  ? QByteArray("TOT")
                   : item.order == 0 ? QByteArray("DC")
                                     : QByteArray::number(item.order));
  }
  return text;
}

const QList<QByteArray>& listFunctionTokens() {
  static const QList<QByteArray> tokens = {"U",  "I",  "P",  "S",  "Q",  "LAMB", "PHI",  "PHIU", "PHII",
                                           "Z",  "RS", "XS", "RP", "XP", "UHDF", "IHDF", "PHDF"};
  return tokens;
}

const QList<QByteArray>& highSpeedFunctionTokens() {
  static const QList<QByteArray> tokens = {"U", "I", "P", "SPE", "TORQ", "PM", "AUX1", "AUX2"};
  return tokens;
}

FunctionKnown functionOffered(const Model& m, const QByteArray& token) {
  const int code = int(functionTokens().indexOf(token));
  // The empty token must be refused explicitly, because it matches the unused slots of the table.
  if (token.isEmpty() || code <= 0) return FunctionKnown::Unknown;
  const bool harmonics = m.harmonics();
  // Codes that none of the branches below name, such as URMS or ETA1, need no option.
  bool offered = true;
  if ((code >= 75 && code <= 108) || code == 143) offered = harmonics;
  else if (code == 144) offered = m.option("G6");
  else if (code >= 109 && code <= 117) offered = m.option("DT");
  else if (code >= 118 && code <= 122) offered = m.option("MTR");
  else if (code == 123 || code == 124) offered = m.option("MTR") && harmonics;
  else if (code == 125 || code == 126) offered = m.option("AUX");
  return offered ? FunctionKnown::Offered : FunctionKnown::OptionMissing;
}

bool store(Model& m, const QByteArray& name, int index, const QByteArray& reply) {
  if (m.instrument.strict() && !m.takes(name, reply)) return false;
  m.setValue(name, index, reply);
  return true;
}

bool takeItem(Model& m, const QByteArray& name, int index, ItemCodes item) {
  const QByteArray reply = decodeItem(m, item);
  // Function 0 asks for NONE on purpose; the same reply from another function means the codes
  // named nothing, and only strict mode tells the two apart.
  const bool named = item.function == 0 || reply != "NONE";
  if (m.instrument.strict() && !named) return false;
  return store(m, name, index, reply);
}

// ---- Gates and shared codes ----

Gate option(const char* name) {
  // The gate keeps the pointer, not a copy of the text, so name must outlive it, as a string
  // literal does.
  return [name](const Model& m) { return m.option(name); };
}
// Elements count from 1 here, unlike the element word of an item, which counts from 0.
Gate element(int e) {
  return [e](const Model& m) { return e <= m.elements(); };
}
Gate both(Gate a, Gate b) {
  // An empty gate stands for no condition and cannot be called, so the other one is returned
  // alone; two empty gates give an empty one.
  if (!a) return b;
  if (!b) return a;
  return [a, b](const Model& m) { return a(m) && b(m); };
}

QList<QByteArray> blockTraces() { return ElementSignals(6) + QList<QByteArray>{"SPE", "TORQ", "AUX1", "AUX2"}; }

Codec sourceCodes() {
  QList<QByteArray> tokens = ElementSignals(6);
  QList<int> values;
  // One code for each of the twelve element signals, so that EXT and NONE line up with 12 and 13.
  for (int i = 0; i < 12; ++i) values.append(i);
  return codes(tokens + QList<QByteArray>{"EXT", "NONE"}, values + QList<int>{12, 13});
}

}  // namespace sim::qx7300::blocks
