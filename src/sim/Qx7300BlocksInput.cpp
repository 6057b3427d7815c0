#include "sim/Instrument.h"
#include "sim/Qx7300BlockFields.h"

namespace sim::qx7300::blocks {
namespace {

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

// The crest factor and the wiring units.
void crestFactorAndWiring(Projection& p) {
  p.add(0x0000, Kind::I16, [](const Model& m) { return m.crest6() ? 1.0 : 0.0; });
  p.add(0x0002, Kind::I16, [](const Model& m) { return m.crestFactor == "A6" ? 1.0 : 0.0; });
  // The crest factor goes in before the ranges, which are positions in its
  // range lists; each word is a switch.
  p.first.push_back([](Model& m, const QByteArray& b) {
    const qint64 six = readInt(b, 0x0000, 2), expanded = readInt(b, 0x0002, 2);
    if (m.instrument.strict() && (six < 0 || six > 1 || expanded < 0 || expanded > 1)) return false;
    m.crestFactor = six == 0 ? "3" : expanded == 1 ? "A6" : "6";
    return true;
  });
  for (int e = 1; e <= 6; ++e) {
    const Gate in = element(e);
    p.add(
        0x0004 + 2 * (e - 1), Kind::I16, [e](const Model& m) { return double(unitCode(m, e) + 1); }, {}, in);
    p.add(
        0x0010 + 2 * (e - 1), Kind::I16, [e](const Model& m) { return double(1 << unitNumbers(m, e).first); }, {}, in);
    p.add(
        0x0028 + 2 * (e - 1), Kind::I16, [e](const Model& m) { return double(unitNumbers(m, e).second); }, {}, in);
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
  // wiring that does not fit the elements leaves the wiring as it was, as
  // does (in strict mode) a code of no wiring kind, as ":INP:WIR" would.
  p.combined.push_back([](Model& m, const QByteArray& b) {
    QList<int> units;
    int e = 1;
    while (e <= m.elements()) {
      const qint64 word = readInt(b, 0x0004 + 2 * (e - 1), 2);
      if ((word < 1 || word > 5) && m.instrument.strict()) return false;
      const int code = word < 1 || word > 5 ? 0 : int(word) - 1;
      const int n = kWiringKinds[code].elements;
      if (e + n - 1 > m.elements()) return leave(m);
      for (int k = e + 1; k < e + n; ++k)
        if (m.moduleCode(k) != m.moduleCode(e)) return leave(m);
      units.append(code);
      e += n;
    }
    m.units = units;
    return true;
  });
  p.add(0x001c, Kind::I16, [](const Model&) { return 1.0; });
  p.setting(0x001e, Kind::I16, "INP:IND", 0, "0", flag());
  p.setting(0x004a, Kind::I16, "INP:CURR:EXTS:DISP", 0, "DIR", positions({"DIR", "MEAS"}), option("EX"));
}

// Element e's voltage and current record: auto and range, line and
// frequency filter, its waveform traces, the sensor ratio.
void rangeRecord(Projection& p, int e) {
  const Gate in = element(e);
  const int r = 0x00d0 + 128 * (e - 1);  // voltage record, then current record
  auto rangeField = [&](int offset, RangeKind kind, int ElementRanges::*pos, Gate gate = {}) {
    p.add(
        offset, Kind::I16, [e, pos](const Model& m) { return double(m.ranges[e].*pos + 1); },
        [e, kind, pos](Model& m, double v, const QByteArray&) {
          // A position from 1 in the range list of the block's crest factor.
          const qint64 k = truncated(v) - 1;
          if (k < 0 || k >= m.rangeGroup(kind, e).size()) return leave(m);
          m.ranges[e].*pos = int(k);
          return true;
        },
        both(in, gate));
  };
  auto boolField = [&](int offset, bool ElementRanges::*on) {
    p.add(
        offset, Kind::I16, [e, on](const Model& m) { return m.ranges[e].*on ? 1.0 : 0.0; },
        [e, on](Model& m, double v, const QByteArray&) {
          if (m.instrument.strict() && v != 0 && v != 1) return false;
          m.ranges[e].*on = v != 0;
          return true;
        },
        in);
  };
  boolField(r + 0x18, &ElementRanges::voltageAuto);
  rangeField(r + 0x1a, RangeKind::Voltage, &ElementRanges::voltage);
  // Line filter: on/off and its cut-off (100 Hz written while off).
  const QByteArray line = "INP:FILT:LINE:ELEM#";
  p.add(
      r + 0x20, Kind::I16, [=](const Model& m) { return m.value(line, e, "OFF") == "OFF" ? 0.0 : 1.0; }, {}, in);
  p.add(
      r + 0x38, Kind::I32, [=](const Model& m) { return number(m.value(line, e, "OFF")).value_or(100); }, {}, in);
  // On, its cut-off goes by the limits of the filter command (100 Hz to
  // 1 MHz); off, the cut-off word is not read.
  p.combined.push_back([=](Model& m, const QByteArray& b) {
    if (e > m.elements()) return true;
    const qint64 on = readInt(b, r + 0x20, 2), hz = readInt(b, r + 0x38, 4);
    const bool cutOff = hz >= 100 && hz <= 1000000;
    if (m.instrument.strict() && (on < 0 || on > 1 || (on == 1 && !cutOff))) return false;
    m.setValue(line, e, on == 0 || !cutOff ? "OFF" : format("%.4E", hz));
    return true;
  });
  p.setting(r + 0x22, Kind::I16, "INP:FILT:FREQ:ELEM#", e, "OFF", positions({"OFF", "100.0E+00", "1.0E+03"}), in);
  // Waveform page: zoom code, trace on/off and position of U and I.
  const QList<QByteArray> zooms = WaveZooms();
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
}

// Element e's synchronisation and scaling record: sync source, scaling,
// range configuration, jump ranges, the AUTO-rate filter, sync levels.
void scalingRecord(Projection& p, int e) {
  const Gate in = element(e);
  const int s = 0x03d0 + 296 * (e - 1);
  p.setting(s, Kind::I16, "INP:SYNC:ELEM#", e, "U1", sourceCodes(), in);
  p.setting(s + 2, Kind::I16, "INP:SCAL:STAT:ELEM#", e, "0", flag(), in);
  p.setting(s + 4, Kind::I32, "INP:SCAL:PT:ELEM#", e, "1.0000", scaled(10000, "%.4f"), in);
  p.setting(s + 8, Kind::I32, "INP:SCAL:CT:ELEM#", e, "1.0000", scaled(10000, "%.4f"), in);
  p.setting(s + 12, Kind::I32, "INP:SCAL:SFAC:ELEM#", e, "1.0000", scaled(10000, "%.4f"), in);
  // Range configuration: a flag per range position; all set reads "ALL".
  auto enableFields = [&](int offset, RangeKind kind, QList<int> ElementRanges::*list, Gate gate = {}) {
    for (int k = 0; k < 31; ++k) {
      p.add(
          offset + 2 * k, Kind::I16,
          [=](const Model& m) -> std::optional<double> {
            if (k >= m.rangeGroup(kind, e).size()) return 0.0;
            const QList<int>& on = m.ranges[e].*list;
            return on.isEmpty() || on.contains(k) ? 1.0 : 0.0;
          },
          {}, both(in, gate));
    }
    // Each flag is a switch; a configuration of no range at all is none
    // the configuration command takes.
    p.combined.push_back([=](Model& m, const QByteArray& b) {
      if (e > m.elements() || (gate && !gate(m))) return true;
      QList<int> on;
      const int n = int(m.rangeGroup(kind, e).size());
      for (int k = 0; k < n; ++k) {
        const qint64 flag = readInt(b, offset + 2 * k, 2);
        if (m.instrument.strict() && flag != 0 && flag != 1) return false;
        if (flag != 0) on.append(k);
      }
      if (on.size() == n) on.clear();
      if (!on.isEmpty() || readInt(b, offset, 2) != 0 || n == 0) {
        m.ranges[e].*list = on;
        return true;
      }
      return leave(m);
    });
  };
  enableFields(s + 0x12, RangeKind::Voltage, &ElementRanges::voltageEnable);
  enableFields(s + 0x52, RangeKind::Direct, &ElementRanges::currentEnable);
  enableFields(s + 0x92, RangeKind::Sensor, &ElementRanges::sensorEnable, option("EX"));
  auto jumpField = [&](int offset, RangeKind kind, int ElementRanges::*jump, Gate gate = {}) {
    p.add(
        offset, Kind::I16, [e, jump](const Model& m) { return double(m.ranges[e].*jump + 1); },
        [e, kind, jump](Model& m, double v, const QByteArray&) {
          // 0 is off, else a position from 1 in the range list.
          const qint64 k = truncated(v) - 1;
          if (k < -1 || k >= m.rangeGroup(kind, e).size()) return leave(m);
          m.ranges[e].*jump = int(k);
          return true;
        },
        both(in, gate));
  };
  jumpField(s + 0xd0, RangeKind::Voltage, &ElementRanges::voltageJump);
  jumpField(s + 0xd2, RangeKind::Direct, &ElementRanges::currentJump);
  jumpField(s + 0xd4, RangeKind::Sensor, &ElementRanges::sensorJump, option("EX"));
  // The AUTO-rate filter: a word that says it is on, then its frequency.
  const QByteArray faut = "INP:FILT:FAUT:ELEM#";
  const Gate er = both(in, kKindER);
  p.add(
      s + 0xda, Kind::I16, [=](const Model& m) { return m.value(faut, e, "OFF") == "OFF" ? 0.0 : 1.0; }, {}, er);
  p.add(
      s + 0xdc, Kind::I32, [=](const Model& m) { return number(m.value(faut, e, "OFF")).value_or(0); }, {}, er);
  // On, the frequency is one of the filter command's, or 0 for off.
  p.combined.push_back([=](Model& m, const QByteArray& b) {
    if (!er(m)) return true;
    const qint64 hz = readInt(b, s + 0xdc, 4);
    static const QList<QByteArray> tokens = {"100.0E+00",  "200.0E+00",  "400.0E+00",   "800.0E+00",  "1.6000E+03",
                                             "3.2000E+03", "6.4000E+03", "12.8000E+03", "25.6000E+03"};
    QByteArray reply = "OFF";
    if (readInt(b, s + 0xda, 2) != 0) {
      for (const QByteArray& t : tokens)
        if (truncated(number(t).value_or(0)) == hz) reply = t;
      if (reply == "OFF" && hz != 0 && m.instrument.strict()) return false;
    }
    m.setValue(faut, e, reply);
    return true;
  });
  const char* quantities[] = {"VOLT", "CURR", "EXTS"};
  for (int q = 0; q < 3; ++q)
    p.setting(s + 0xe0 + 4 * q, Kind::I32, QByteArray("INP:SYNC:LEV:") + quantities[q] + ":ELEM#", e, "0.0",
              scaled(10, "%.1f"), q == 2 ? both(er, option("EX")) : er);
}

// NULL: on/off, the mode (12: every target) and the targets as 1 ON,
// 2 HOLD, 3 OFF (0 reads OFF as well).
void nullTargets(Projection& p) {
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

}  // namespace

void AddInput(Projection& p) {
  crestFactorAndWiring(p);
  for (int e = 1; e <= 6; ++e) {
    rangeRecord(p, e);
    scalingRecord(p, e);
  }
  nullTargets(p);
}

void AddRate(Projection& p) {
  p.add(0x0e40, Kind::I16, [](const Model& m) {
    QByteArray rate = m.value("RATE", 0, {});
    if (rate == "AUTO") return -1.0;
    qsizetype i = kRates.indexOf(rate);
    if (i < 0)
      for (qsizetype k = 0; k < kRates.size(); ++k)
        if (kRateMs[k] == m.instrument.updatePeriod()) i = k;
    return double(kRateCodes[qMax<qsizetype>(0, i)]);
  });
  p.setting(0x0e4e, Kind::I16, "RATE:AUTO:TIM", 0, "1", codes({"1", "5", "10", "20"}, {20, 100, 200, 400}), kKindER);
  // The AUTO word is only tested for zero; the instrument writes 1.
  p.add(0x0e54, Kind::I16, [](const Model& m) { return m.rateAuto() ? 1.0 : 0.0; });
  p.combined.push_back([](Model& m, const QByteArray& b) {
    if (readInt(b, 0x0e54, 2) != 0 && m.kindER()) {
      m.setValue("RATE", 0, "AUTO");
      m.instrument.setUpdatePeriod(1000);
      return true;
    }
    // A code of no update rate the rate command takes.
    const qsizetype i = kRateCodes.indexOf(int(readInt(b, 0x0e40, 2)));
    if (i < 0) return leave(m);
    m.setValue("RATE", 0, kRates[i]);
    m.instrument.setUpdatePeriod(kRateMs[i]);
    return true;
  });
}

}  // namespace sim::qx7300::blocks
