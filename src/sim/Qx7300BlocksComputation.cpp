/*
 * Tells a Projection where the measurement, integration and harmonics settings lie in the system
 * block and how each turns into a number and back. The Add functions run once at installation; the
 * codecs and lambdas they hand over run later, at each block exchange, against the Model, which
 * holds the values. Where a gate is closed or a getter returns nothing, the image keeps the bytes
 * last written. Settings that depend on several words at once go into p.combined, which runs after
 * the single fields have been taken.
 */
#include "sim/Qx7300BlockFields.h"

#include "sim/SettingValues.h"

namespace sim::qx7300::blocks {
namespace {

// ---- Computation ----

// Efficiency items in the block's fixed order; a code the instrument lacks
// leaves the setting as it was.
Codec efficiencyCodes(bool udef) {
  // The order of this list is the block's numbering, so a token put in the middle would shift the
  // codes after it. The list for the UDEF settings opens with NONE and has no UDEF items, so one
  // UDEF cannot name another.
  QList<QByteArray> all = {udef ? "NONE" : "OFF", "P1", "P2", "P3", "P4", "P5", "P6", "PA", "PB", "PC", "PM"};
  if (!udef)
    all << "UDEF1"
        << "UDEF2";
  const Codec inner = positions(all);
  // Encoding passes straight through; only decoding asks what the model has, so the check applies
  // to codes coming in.
  return {inner.encode, [inner](const Model& m, double v, const QByteArray& reply) -> std::optional<QByteArray> {
            const auto token = inner.decode(m, v, reply);
            if (!token) return std::nullopt;
            const QByteArray t = *token;
            // PM must be tested before the letters, or its M would count as sum group 12. With 3
            // elements P4 fails (4 <= 3); with 1 sum group PA passes (0 < 1) and PB fails (1 < 1).
            const bool has = t == "NONE" || t == "OFF" || t.startsWith("UDEF") ||
                             (t == "PM"     ? m.option("MTR")
                              : t[1] >= 'A' ? t[1] - 'A' < m.sumGroups()
                                            : t[1] - '0' <= m.elements());
            if (!has) return std::nullopt;
            return t;
          }};
}

// An event condition "3,AND,5": events from 0 in the eight words at
// events, the operators (1 AND, 2 OR, 0 the end) in the words at logic.
void eventCondition(Projection& p, int logic, int events, int n) {
  // Both getters and the combined step work on this one setting. Held as "3,AND,5", it gives the
  // operator words 1, 0, 0 and so on, and the event words 2, 4, 0 and so on.
  const QByteArray name = "MEAS:EVEN#:EXPR:COND";
  for (int i = 0; i < 8; ++i) {
    p.add(logic + 2 * i, Kind::I16, [=](const Model& m) {
      // Operators stand at the odd places of the split text. Past its end value() gives an empty
      // item, which becomes the end mark 0.
      const QList<QByteArray> f = m.value(name, n, "1").split(',');
      const QByteArray op = f.value(2 * i + 1);
      return op == "AND" ? 1.0 : op == "OR" ? 2.0 : 0.0;
    });
    p.add(events + 2 * i, Kind::I16, [=](const Model& m) {
      const QList<QByteArray> f = m.value(name, n, "1").split(',');
      // An unused word is 0, just as for event 1, so the operator words alone tell where the
      // condition ends.
      return 2 * i < f.size() ? f[2 * i].toInt() - 1.0 : 0.0;
    });
  }
  // The words have no put of their own: one word cannot be judged alone, so the text is rebuilt
  // here from all of them and stored once.
  p.combined.push_back([=](Model& m, const QByteArray& b) {
    QList<QByteArray> f;
    // At most seven events are read. For the seventh the operator is forced to 0, so the text
    // cannot end in an operator.
    for (int i = 0; i < 7; ++i) {
      const qint64 event = readInt(b, events + 2 * i, 2);
      // Only events up to the end mark get here, so stray numbers in unused words do no harm. One
      // bad event drops the whole condition, not just its own part.
      if (event < 0 || event > 7) return leave(m);
      f.append(QByteArray::number(event + 1));
      const qint64 op = i < 6 ? readInt(b, logic + 2 * i, 2) : 0;
      if (op != 1 && op != 2) break;
      f.append(op == 1 ? "AND" : "OR");
    }
    return store(m, name, n, f.join(','));
  });
}

}  // namespace

void AddMeasure(Projection& p) {
  for (int k = 0; k < 4; ++k) {
    // Each ETA takes two adjoining words, the halves of one reply, and is stored once the second
    // has been decoded.
    p.setting(0x0060 + 4 * k, Kind::I16, "MEAS:EFF:ETA#", k + 1, "OFF,OFF", part(0, efficiencyCodes(false)));
    p.setting(0x0062 + 4 * k, Kind::I16, "MEAS:EFF:ETA#", k + 1, "OFF,OFF", part(1, efficiencyCodes(false)));
  }
  for (int u = 0; u < 2; ++u)
    for (int j = 0; j < 4; ++j)
      p.setting(0x0070 + 8 * u + 2 * j, Kind::I16, "MEAS:EFF:UDEF#", u + 1, "NONE,NONE,NONE,NONE",
                part(j, efficiencyCodes(true)));
  // With this gate closed the three words keep what was last written, and incoming ones change no
  // setting.
  const Gate frequencyItems = [](const Model& m) { return !m.kindER() && !m.option("FQ"); };
  for (int k = 0; k < 3; ++k)
    p.setting(0x00b0 + 2 * k, Kind::I16, "MEAS:FREQ:ITEM#", k + 1, "U1",
              positions(Tokens([](const Model& m) { return ElementSignals(m.elements()); })), frequencyItems);
  p.setting(0x0e44, Kind::I16, "MEAS:MHOL", 0, "0", flag());
  // Averaging: the count sits in the field of the present type, the other
  // type's count keeps its bytes.
  p.setting(0x0e80, Kind::I16, "MEAS:AVER:STAT", 0, "0", flag());
  // The type and its count are one change: a count the block's type does
  // not take (a linear count of 2) leaves both as they were.
  const auto linearHeld = [](const Model& m) { return m.value("MEAS:AVER:TYPE", 0, "EXP") == "LIN"; };
  p.add(0x0e82, Kind::I16, [linearHeld](const Model& m) -> std::optional<double> { return linearHeld(m) ? 1 : 0; });
  for (int linear = 0; linear < 2; ++linear)
    p.add(0x0e84 + 2 * linear, Kind::I16, [linear, linearHeld](const Model& m) -> std::optional<double> {
      // With LIN held, the count goes to 0x0e86 and 0x0e84 is left alone; with EXP it is the other
      // way round.
      if (linearHeld(m) != bool(linear)) return std::nullopt;
      return number(m.value("MEAS:AVER:COUN", 0, "2"));
    });
  p.combined.push_back([](Model& m, const QByteArray& b) {
    const qint64 type = readInt(b, 0x0e82, 2);
    if (type != 0 && type != 1) return leave(m);
    const bool linear = type == 1;
    const qint64 count = readInt(b, linear ? 0x0e86 : 0x0e84, 2);
    // Linear counts run from 8 to 64, exponential ones from 2 to 64. Both checks come before the
    // first setValue, so type and count change together or not at all.
    if (count < (linear ? 8 : 2) || count > 64) return leave(m);
    m.setValue("MEAS:AVER:TYPE", 0, linear ? "LIN" : "EXP");
    m.setValue("MEAS:AVER:COUN", 0, QByteArray::number(count));
    return true;
  });
  const QList<QByteArray> sums = SumGroupTokens(3);
  for (int g = 0; g < 3; ++g)
    p.setting(0x31c0 + 2 * g, Kind::I16, "MEAS:DM:" + sums[g], 0, "OFF",
              positions({"OFF", "DIFF", "P3W3_V3A3", "DT_ST", "ST_DT"}),
              [g](const Model& m) { return m.sumGroups() > g; });
  p.setting(0x31c6, Kind::I16, "MEAS:DM:MODE", 0, "RMS", positions({"RMS", "MEAN", "DC", "RMEAN", "AC"}), option("DT"));
  p.setting(0x31c8, Kind::I16, "MEAS:SFOR", 0, "RMS", positions({"RMS", "MEAN", "DC", "MRMS", "RMEAN"}));
  p.setting(0x31ca, Kind::I16, "MEAS:PHAS", 0, "180", positions({"180", "360"}));
  p.setting(0x31cc, Kind::I16, "MEAS:PC:IEC", 0, "1976", positions({"1976", "1993"}));
  // The block holds the number times 10000: 5.0000E-01 is 5000.
  p.setting(0x31d0, Kind::I32, "MEAS:PC:P#", 1, "5.0000E-01", scaled(10000, "%.4E"));
  p.setting(0x31d4, Kind::I32, "MEAS:PC:P#", 2, "5.0000E-01", scaled(10000, "%.4E"));
  p.setting(0x31d8, Kind::I16, "MEAS:SYNC", 0, "MAST", positions({"MAST", "SLAV"}));
  p.setting(0x31da, Kind::I16, "MEAS:SQF", 0, "TYPE1", positions(Tokens([](const Model& m) {
              QList<QByteArray> types = {"TYPE1", "TYPE2"};
              // TYPE3 goes last, so TYPE1 and TYPE2 keep their places whether or not the model has
              // harmonics.
              if (m.harmonics()) types.append("TYPE3");
              return types;
            })));
  // The sampling clock as set, also while an AUTO rate overrides it.
  p.setting(0x31dc, Kind::I16, "MEAS:SAMP", 0, "AUTO", positions({"AUTO", "CLKA", "CLKB", "CLKC"}));

  for (int j = 0; j < 20; ++j) {
    // Each function has a 128-byte record. A text field keeps its last byte for the closing zero,
    // so NAME and UNIT carry up to 9 characters and EXPR up to 63.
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
      // The comparisons of both limits come first (0x2c, 0x2e), then both values (0x30, 0x38),
      // though each limit is one setting made of a comparison and a value.
      p.setting(o + 0x2c + 2 * l, Kind::I16, limit, n, "OFF,0.0000E+00", part(0, positions(comparisons)));
      p.setting(o + 0x30 + 8 * l, Kind::F64, limit, n, "OFF,0.0000E+00", part(1, scaled(1, "%.4E")));
    }
    // Eight operator words fill 0x40 to 0x4f and eight event words 0x50 to 0x5f, right up to the
    // INV word at 0x60.
    eventCondition(p, o + 0x40, o + 0x50, n);
    p.setting(o + 0x60, Kind::I16, "MEAS:EVEN#:EXPR:INV", n, "0", flag());
  }
}

// ---- Integration ----

void AddIntegration(Projection& p) {
  p.setting(0x6a60, Kind::I16, "INTEG:MODE", 0, "NORM", positions({"NORM", "CONT", "RNOR", "RCON"}));
  p.setting(0x6a62, Kind::I16, "INTEG:IND", 0, "0", flag());
  for (int k = 0; k < 6; ++k) {
    const int o = 0x6a64 + 80 * k, e = k + 1;
    // The element gate is shared by all the settings of this pass, so absent elements keep their
    // raw bytes.
    const Gate in = element(e);
    for (int i = 0; i < 3; ++i) p.setting(o + 4 * i, Kind::I32, "INTEG:TIM#", e, "0,0,0", part(i, integer()), in);
    // START and END are filled in turn, part by part. Each is still collected under its own name
    // and index, and is judged only when its sixth part is in.
    for (int i = 0; i < 6; ++i) {
      p.setting(o + 16 + 4 * i, Kind::I32, "INTEG:RTIM#:STAR", e, values::kFirstDate, part(i, integer()), in);
      p.setting(o + 48 + 4 * i, Kind::I32, "INTEG:RTIM#:END", e, values::kFirstDate, part(i, integer()), in);
    }
    p.setting(0x6c50 + 2 * k, Kind::I16, "INTEG:QMOD:ELEM#", e, "RMS", positions({"RMS", "MEAN", "DC", "RMEAN", "AC"}),
              in);
    p.setting(0x6c64 + 2 * k, Kind::I16, "INTEG:WPTY:ELEM#", e, "CHAR", positions({"CHAR", "SOLD"}), in);
  }
  // This single word lies between the QMOD words, which end at 0x6c5b, and the WPTY words from
  // 0x6c64.
  p.setting(0x6c5c, Kind::I16, "INTEG:ACAL", 0, "0", flag());
}

// ---- Harmonics ----

void AddHarmonics(Projection& p) {
  for (int g = 0; g < 2; ++g) {
    const int n = g + 1;
    p.setting(0x69e4 + 2 * g, Kind::I16, "HARM#:PLLS", n, "U1", sourceCodes(), kHarmonics);
    // The two halves of ORD differ in width: the first is a 16-bit word, the second a 32-bit one
    // in a separate stretch.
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
      [](Model& m, double v, const QByteArray&) {
        // A word of 2 is stored as 8192, and the next image then shows 0 there, not the 2 that was
        // sent.
        return store(m, "HARM#:POIN", 1, truncated(v) == 3 ? "1024" : "8192");
      },
      both(kHarmonics, kKindER));
}

}  // namespace sim::qx7300::blocks
