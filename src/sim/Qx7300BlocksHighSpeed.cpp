/*
 * Ties the words of a capture block to the model's "HSP" settings. AddHighSpeed only registers
 * fields on the projection; the getters, setters and gates it passes work on the model and block
 * bytes given to them. Every field needs the option "HS", and those of an element, sum group,
 * motor or AUX item need that item as well. A field with an empty setter only supplies a value.
 */
#include "sim/Qx7300BlockFields.h"

namespace sim::qx7300::blocks {

// ---- High-speed capture ----

void AddHighSpeed(Projection& p) {
  const Gate hs = option("HS");
  p.setting(0x7736, Kind::I16, "HSP:REC:FILE:ANAM", 0, "OFF", positions({"OFF", "NUMB", "DATE"}), hs);
  p.text(0x773a, 258, "HSP:REC:FILE:NAME", 0, hs);
  // "INF" is not a number, so the endless count falls back to 0 here, which the setter turns into
  // "INF" again.
  p.add(
      0xb604, Kind::I32, [](const Model& m) { return number(m.value("HSP:COUN", 0, "INF")).value_or(0); },
      [](Model& m, double v, const QByteArray&) {
        // 0 is the endless count.
        const qint64 n = truncated(v);
        return store(m, "HSP:COUN", 0, n == 0 ? QByteArray("INF") : QByteArray::number(n));
      },
      hs);
  p.add(
      0xb60c, Kind::I32, [](const Model& m) { return number(m.value("HSP:MAXC", 0, "0")); }, {}, hs);
  const QList<QByteArray> measures = {"RMS", "MEAN", "DC", "RMEAN"};
  for (int e = 1; e <= 6; ++e) {
    const Gate in = both(hs, element(e));
    p.setting(0xb614 + 4 * (e - 1), Kind::I16, "HSP:MEAS:U#", e, "RMS", positions(measures), in);
    p.setting(0xb616 + 4 * (e - 1), Kind::I16, "HSP:MEAS:I#", e, "RMS", positions(measures), in);
    p.setting(0xb970 + 4 * (e - 1), Kind::I32, "HSP:FILT:LINE:ELEM#", e, "OFF", offOrScaled(1, "%.4E"), in);
  }
  // The high-speed filter: on/off, and its frequency x 1000.
  p.add(
      0xb634, Kind::I16, [](const Model& m) { return m.value("HSP:FILT:HS", 0, "OFF") == "OFF" ? 0.0 : 1.0; }, {}, hs);
  p.setting(0xb638, Kind::I32, "HSP:FILT:HS", 0, "OFF", offOrScaled(1000, "%.4E"), hs);
  // The switch word has no setter of its own, so it is applied here and must win over the
  // frequency word: switch 0 with frequency 500000 means "OFF", not 500. No gate is passed along,
  // hence the test of hs.
  p.combined.push_back([hs](Model& m, const QByteArray& b) {
    if (hs(m) && readInt(b, 0xb634, 2) == 0) return store(m, "HSP:FILT:HS", 0, "OFF");
    return true;
  });
  p.setting(0xb640, Kind::I16, "HSP:EXTS", 0, "0", flag(), hs);
  p.setting(0xb642, Kind::I16, "HSP:REC:STAT", 0, "0", flag(), hs);
  const char* const quantities[] = {"U", "I", "P"};
  for (int q = 0; q < 3; ++q) {
    for (int i = 0; i < 9; ++i) {
      // Each quantity takes 24 bytes: six element flags, then groups A to C at +12, +14 and +16.
      // The motor and AUX flags below keep the same step, from 0xb6a4 to 0xb704.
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
  p.add(
      0xb94e, Kind::I16, [](const Model& m) { return number(m.value("HSP:POV", 0, "0")); }, {}, hs);
  // Built per model, because the valid columns depend on its element count and sum groups.
  const Tokens columns = [](const Model& m) {
    QList<QByteArray> out = {"NONE"};
    for (int e = 1; e <= m.elements(); ++e) out.append(QByteArray::number(e));
    return out + SumGroupTokens(m.sumGroups());
  };
  for (int c = 0; c < 6; ++c)
    p.setting(0xb952 + 2 * c, Kind::I16, "HSP:DISP:COL:ITEM#", c + 1, "NONE", positions(columns, -1), hs);
}

}  // namespace sim::qx7300::blocks
