/*
 * Registers the setting commands, value lists and integration callbacks of one instrument family
 * on a qx7300::Model. Parsers turn a command's arguments into the text that is stored and
 * answered; many pick their list through functions that look at the model's kind, options and
 * present crest factor. The range lists of the two crest factors are kept parallel, which lets
 * moveRangesToCrest translate stored ranges by row. InstallQx410 sets the order: the store with
 * its reset hook, the settings, the memory panels, the data commands, integration and, last, the
 * replay.
 */
#include "sim/Qx410.h"

#include <limits>
#include <memory>

#include "sim/Instrument.h"
#include "sim/Integration.h"
#include "sim/Numbers.h"
#include "sim/Qx410Data.h"
#include "sim/Qx410Memory.h"
#include "sim/Qx7300Model.h"
#include "sim/Qx7300Replay.h"

// The QX410 family (QX410, QX410HC, QX422, QX423 and their E editions)
// answers on the QX7300 profile's table language, store, clock and
// integration machine; its commands and value lists are its own. Every
// header is stored under its canonical form; two-state settings answer "0"
// or "1".
namespace sim {
namespace {

using qx7300::Model;
using qx7300::Parse;

// Kinds 9 to 12. Besides opening the kE gate, this adds three choices to RATE and tells
// integration that an automatic rate exists.
bool eEdition(const Model& m) { return m.kind() >= 9 && m.kind() <= 12; }

// The waveform's observation time, in milliseconds: steps of 10 ms from
// 10 ms up to the longest update period (the program keeps it within the
// period in force).
constexpr const char* kObservationFallback = "250";
constexpr qint64 kObservationLongestMs = 20000;
// ParseInteger rounds a real number before the step is checked, so "250.4" is stored as 250, while
// 255 is refused because it is no multiple of 10.
bool observationValue(const Model&, const ScpiCommand& cmd, QByteArray* reply) {
  qint64 ms = 0;
  if (cmd.args.size() != 1 || !ParseInteger(cmd.args[0], 10, kObservationLongestMs, &ms) || ms % 10 != 0) return false;
  *reply = QByteArray::number(ms);
  return true;
}

// One bit per current-range variant, tested against CurrentRow::models. Two kinds share a bit
// where they have the same ranges (3 and 10, 4 and 11, 5 and 12); the remaining kinds get bit 1.
int modelBit(const Model& m) {
  switch (m.kind()) {
    case 3:
    case 10: return 2;
    case 4:
    case 11: return 4;
    case 5:
    case 12: return 8;
    default: return 1;
  }
}
// "A6" counts as crest factor 6 here: both use the lower ranges.
bool qx410Crest6(const Model& m) { return m.value("INP:CFAC", 0, "3") != "3"; }
bool hasEX(const Model& m) { return m.option("EX1") || m.option("EX2"); }
int qx410DaChannels(const Model& m) { return m.option("DA12") ? 12 : m.option("DA4") ? 4 : 0; }
const qx7300::Gate kQx410G5 = [](const Model& m) { return m.option("G5"); };
const qx7300::Gate kQx410DA = [](const Model& m) { return qx410DaChannels(m) != 0; };
const qx7300::Gate kE = eEdition;
const qx7300::Gate kQx410EX = hasEX;

// The ranges of the variant: voltage by crest factor; direct current by
// model and crest factor; sensor by option and crest factor.
struct CurrentRow {
  const char* token;
  // Sum of the modelBit values that have the range: 15 is all four, 13 is 1 + 4 + 8 and so leaves
  // out bit 2, and 2 alone marks the range that just this variant has.
  int models;
};
const QList<QByteArray> kQx410Voltage3 = {"15.0E+00", "30.0E+00", "60.0E+00", "150.0E+00", "300.0E+00", "600.0E+00"};
const QList<QByteArray> kQx410Voltage6 = {"7.5E+00", "15.0E+00", "30.0E+00", "75.0E+00", "150.0E+00", "300.0E+00"};
const CurrentRow kQx410Direct3[] = {{"0.005E+00", 1},  {"0.010E+00", 1},  {"0.020E+00", 1},   {"0.050E+00", 1},
                                    {"0.100E+00", 1},  {"0.200E+00", 1},  {"0.500E+00", 13},  {"1.000E+00", 15},
                                    {"2.000E+00", 15}, {"5.000E+00", 15}, {"10.000E+00", 15}, {"20.000E+00", 15},
                                    {"40.000E+00", 2}};
// Has the same number of rows with the same masks as kQx410Direct3, at half the value. After
// filtering by model the two lists are therefore still parallel, which moveRangesToCrest depends
// on.
const CurrentRow kQx410Direct6[] = {{"2.5E-03", 1},   {"0.005E+00", 1}, {"0.010E+00", 1},  {"0.025E+00", 1},
                                    {"0.050E+00", 1}, {"0.100E+00", 1}, {"0.250E+00", 13}, {"0.5E+00", 15},
                                    {"1.0E+00", 15},  {"2.5E+00", 15},  {"5.0E+00", 15},   {"10.0E+00", 15},
                                    {"20.0E+00", 2}};
const QList<QByteArray> kSensorEX2_3 = {"50.0E-03", "100.0E-03", "200.0E-03", "500.0E-03", "1.0E+00", "2.0E+00"};
const QList<QByteArray> kSensorEX2_6 = {"25.0E-03", "50.0E-03", "100.0E-03", "250.0E-03", "500.0E-03", "1.0E+00"};
const QList<QByteArray> kSensorEX1_3 = {"2.5E+00", "5.0E+00", "10.0E+00"};
const QList<QByteArray> kSensorEX1_6 = {"1.25E+00", "2.5E+00", "5.0E+00"};

// The rows of crest factor 6 (six) or 3.
QList<QByteArray> voltageRowsOf(const Model&, bool six) { return six ? kQx410Voltage6 : kQx410Voltage3; }
// Keeps the order of the table. At crest factor 3, bit 1 gets twelve rows from 0.005 A to 20 A,
// and bit 2 gets six from 1 A to 40 A.
QList<QByteArray> directRowsOf(const Model& m, bool six) {
  QList<QByteArray> out;
  for (const CurrentRow& r : six ? kQx410Direct6 : kQx410Direct3)
    if (r.models & modelBit(m)) out << r.token;
  return out;
}
// EX1 decides when both options are present. Without either option the EX2 lists are still
// returned, so a command that takes sensor ranges needs the hasEX check or the kQx410EX gate.
QList<QByteArray> sensorRowsOf(const Model& m, bool six) {
  if (m.option("EX1")) return six ? kSensorEX1_6 : kSensorEX1_3;
  return six ? kSensorEX2_6 : kSensorEX2_3;
}
// These three use the crest factor in force and have the signature the range parsers expect.
// moveRangesToCrest takes the forms with `six` instead, because it needs the old and the new list
// at once.
QList<QByteArray> voltageRows(const Model& m) { return voltageRowsOf(m, qx410Crest6(m)); }
QList<QByteArray> directRows(const Model& m) { return directRowsOf(m, qx410Crest6(m)); }
QList<QByteArray> qx410SensorRows(const Model& m) { return sensorRowsOf(m, qx410Crest6(m)); }

// A new crest factor brings its own ranges: every range setting moves to
// the range at the same place in the new crest factor's list (600 V to
// 300 V, 20 A to 10 A), the valid-range lists and range skips with it.
void moveRangesToCrest(Model& m, bool six) {
  using RowsOf = QList<QByteArray> (*)(const Model&, bool);
  const auto moved = [&](const QByteArray& word, RowsOf rows) {
    // The old list is asked for by flag, so the result does not depend on whether the store
    // already holds the new crest factor. A word missing from the old list is kept unchanged.
    const int row = qx7300::RowOf(rows(m, !six), word.trimmed().toUpper());
    return row < 0 ? word : rows(m, six).value(row, word);
  };
  const auto list = [&](const QByteArray& name, RowsOf rows) {
    const QByteArray stored = m.value(name, 0, "ALL");
    if (stored == "ALL") return;
    QList<QByteArray> out;
    // Translated item by item in the stored order: from 3 to 6, "150.0E+00,600.0E+00" becomes
    // "75.0E+00,300.0E+00".
    for (const QByteArray& w : stored.split(',')) out << moved(w, rows);
    m.setValue(name, 0, out.join(','));
  };
  const auto single = [&](const QByteArray& name, const QByteArray& fallback, RowsOf rows) {
    const QByteArray stored = m.value(name, 0, fallback);
    if (stored != "OFF") m.setValue(name, 0, moved(stored, rows));
  };
  single("INP:VOLT:RANG", "600.0E+00", voltageRowsOf);
  const QByteArray current = m.value("INP:CURR:RANG", 0, "20.000E+00");
  // The prefix tells which lists apply. Direct rows depend on the model as well: for bit 2,
  // 40.000E+00 is row 5 of its six rows and becomes 20.0E+00, row 5 of the other list.
  if (current.startsWith("EXT,"))
    m.setValue("INP:CURR:RANG", 0, "EXT," + moved(current.mid(4), sensorRowsOf));
  else
    m.setValue("INP:CURR:RANG", 0, moved(current, directRowsOf));
  list("INP:VOLT:CONF", voltageRowsOf);
  list("INP:CURR:CONF", directRowsOf);
  list("INP:CURR:EXTS:CONF", sensorRowsOf);
  single("INP:VOLT:POJ", "OFF", voltageRowsOf);
  single("INP:CURR:POJ", "OFF", directRowsOf);
  single("INP:CURR:EXTS:POJ", "OFF", sensorRowsOf);
}

// A range value of the rows the model has now; "AUTO" switches auto on.
Parse rangeValue(QList<QByteArray> (*rows)(const Model&)) {
  // `rows` is called when a command arrives, not when the parser is made, so one parser follows
  // later changes of the crest factor.
  return [rows](const Model& m, const ScpiCommand& cmd, QByteArray* reply) {
    if (cmd.args.size() != 1) return false;
    const int row = qx7300::RowOf(rows(m), cmd.args[0].trimmed().toUpper());
    if (row < 0) return false;
    *reply = rows(m)[row];
    return true;
  };
}

// The current range: a direct range, or "EXT," and a sensor range.
Parse currentValue() {
  return [](const Model& m, const ScpiCommand& cmd, QByteArray* reply) {
    QList<QByteArray> args = cmd.args;
    const bool ext = args.size() == 2 && args[0].trimmed().toUpper() == "EXT";
    if (ext) args.removeFirst();
    // The option has to be checked here because qx410SensorRows returns ranges even without EX1 or
    // EX2, and INP:CURR:RANG itself has no gate. Two arguments whose first is not EXT fail the
    // size check.
    if (args.size() != 1 || (ext && !hasEX(m))) return false;
    const QList<QByteArray> rows = ext ? qx410SensorRows(m) : directRows(m);
    const int row = qx7300::RowOf(rows, args[0].trimmed().toUpper());
    if (row < 0) return false;
    *reply = ext ? "EXT," + rows[row] : rows[row];
    return true;
  };
}

// A valid-range list: "ALL" or range tokens of the rows, joined by commas.
Parse rangeList(QList<QByteArray> (*rows)(const Model&)) {
  return [rows](const Model& m, const ScpiCommand& cmd, QByteArray* reply) {
    if (cmd.args.size() == 1 && cmd.args[0].trimmed().toUpper() == "ALL") {
      *reply = "ALL";
      return true;
    }
    if (cmd.args.isEmpty()) return false;
    // Collected apart and written to the reply at the end, so one unknown range refuses the whole
    // list. Order and repeats stay as sent.
    QList<QByteArray> out;
    for (const QByteArray& a : cmd.args) {
      const int row = qx7300::RowOf(rows(m), a.trimmed().toUpper());
      if (row < 0) return false;
      out << rows(m)[row];
    }
    *reply = out.join(',');
    return true;
  };
}

Parse offOrRange(QList<QByteArray> (*rows)(const Model&)) {
  const Parse range = rangeValue(rows);
  return [range](const Model& m, const ScpiCommand& cmd, QByteArray* reply) {
    if (cmd.args.size() == 1 && cmd.args[0].trimmed().toUpper() == "OFF") {
      *reply = "OFF";
      return true;
    }
    return range(m, cmd, reply);
  };
}

// The highest harmonic order of the family.
constexpr int kHighestOrder = 50;

// An item text ("URMS,3"): the element is one of the instrument's element
// numbers, which on the two-element QX422 are 1 and 3; an order is "TOT" or
// 1 to the highest order (the family knows no "DC" order).
Parse itemValue() {
  const Parse plain = qx7300::ItemValue();
  return [plain](const Model& m, const ScpiCommand& cmd, QByteArray* reply) {
    // The order is checked before the general parser sees the item: "U,1,50" and "U,1,TOT" get
    // past this step, "U,1,51" and "U,1,DC" do not. An item starting with NONE is exempt.
    if (cmd.args.size() == 3 && cmd.args[0].trimmed().toUpper() != "NONE") {
      const QByteArray order = cmd.args[2].trimmed().toUpper();
      qint64 number = 0;
      if (order != "TOT" && !ParseInteger(order, 1, kHighestOrder, &number)) return false;
    }
    if (m.elements() != 2 || cmd.args.size() < 2) return plain(m, cmd, reply);
    ScpiCommand asSignal = cmd;
    // With two elements, the client's element number is translated before the general parser gets
    // it; a translation of "0" refuses the command.
    const QByteArray element = Qx410SignalElement(m, cmd.args[1].trimmed());
    if (element == "0") return false;
    asSignal.args[1] = element;
    if (!plain(m, asSignal, reply)) return false;
    QList<QByteArray> f = reply->split(',');
    // Puts the reply back into the instrument's own numbering, so the store holds element 3 where
    // the general parser answered 2.
    if (f.size() >= 2 && f[1] == "2") f[1] = "3";
    *reply = f.join(',');
    return true;
  };
}

// A D/A channel's upper and lower rate: two reals of -9.999E+12 to
// 9.999E+12, answered in "%.3E".
Parse daRates() {
  const Parse one = qx7300::RealValue("%.3E", -9.999e12, 9.999e12);
  return [one](const Model& m, const ScpiCommand& cmd, QByteArray* reply) {
    if (cmd.args.size() != 2) return false;
    QList<QByteArray> parts;
    for (qsizetype i = 0; i < cmd.args.size(); ++i) {
      // The one-value parser expects a command with a single argument, so each value gets its own
      // copy of the command together with its string flag. "1,-1" is answered as
      // "1.000E+00,-1.000E+00".
      ScpiCommand single = cmd;
      single.args = {cmd.args[i]};
      single.argIsString = {cmd.argIsString.value(i)};
      QByteArray part;
      if (!one(m, single, &part)) return false;
      parts << part;
    }
    *reply = parts.join(',');
    return true;
  };
}

// With two elements the numbers are 1 and 3, so the second pair is U3 and I3.
QList<QByteArray> sources(const Model& m) {
  switch (m.elements()) {
    case 2: return {"U1", "I1", "U3", "I3"};
    case 3: return {"U1", "I1", "U2", "I2", "U3", "I3"};
    default: return {"U1", "I1"};
  }
}

// The first entry is also the wiring a reset puts in force, so the order matters.
QList<QByteArray> qx410Wirings(const Model& m) {
  switch (m.elements()) {
    case 2: return {"P1W3", "P3W3"};
    case 3: return {"P1W3", "P3W3", "P3W4", "V3A3"};
    default: return {"P1W2"};
  }
}

void installQx410Settings(Model& m, const StoredList& stored) {
  using qx7300::TokenValue;
  // Local forms of the qx7300 helpers that also append the setting to `stored`, the list handed to
  // InstallMemoryPanels. A direct call of qx7300::Register leaves that list untouched.
  const auto AddPlain = [stored](Model& mm, const QByteArray& pattern, const QByteArray& fallback, Parse parse,
                                 qx7300::Gate gate = {}) {
    qx7300::AddPlain(mm, pattern, fallback, std::move(parse), std::move(gate));
    stored->append({pattern, {}, fallback});
  };
  const auto AddIndexed = [stored](Model& mm, const QByteArray& pattern, int node, qx7300::Count max,
                                   const QByteArray& fallback, Parse parse, qx7300::Gate gate = {}) {
    qx7300::AddIndexed(mm, pattern, node, max, fallback, std::move(parse), std::move(gate));
    stored->append({pattern, max, fallback});
  };
  // With two elements the index still has to reach 3, because they are numbered 1 and 3.
  const qx7300::Count elementSlots = [](const Model& mm) { return mm.elements() == 2 ? 3 : mm.elements(); };

  // Setup, averaging, filters.
  AddPlain(m, "INP:MODE", "RMS", TokenValue(QList<QByteArray>{"RMS", "VME", "DC"}));
  AddPlain(m, "INP:WIR", "P1W2", TokenValue(qx7300::Tokens(qx410Wirings)));
  // A reset instrument holds the first wiring it offers (the two- and
  // three-element models have no "P1W2").
  m.setValue("INP:WIR", 0, qx410Wirings(m).value(0));
  // InstallQx410 adds the hook that resets the store before this one. The wiring has to be written
  // after that reset, or the "P1W2" fallback could come back on models that do not offer it.
  m.instrument.addResetHook([model = &m] { model->setValue("INP:WIR", 0, qx410Wirings(*model).value(0)); });
  qx7300::Setting rate;
  rate.pattern = "RATE";
  rate.fallback = "250.0E-03";
  rate.parse = [](const Model& mm, const ScpiCommand& cmd, QByteArray* reply) {
    // E editions have nine choices, the others six. The word AUTO is stored like a rate, and the
    // integration callback rateAuto looks for exactly that text.
    QList<QByteArray> rows = {"100.0E-03", "250.0E-03", "500.0E-03", "1.00E+00", "2.00E+00", "5.00E+00"};
    if (eEdition(mm))
      rows << "10.00E+00"
           << "20.00E+00"
           << "AUTO";
    if (cmd.args.size() != 1) return false;
    const int row = qx7300::RowOf(rows, cmd.args[0].trimmed().toUpper());
    if (row < 0) return false;
    *reply = rows[row];
    return true;
  };
  qx7300::Register(m, rate);
  stored->append({"RATE", {}, rate.fallback});
  AddPlain(m, "RATE:AUTO:TIM", "1", qx7300::NumberToken({"1", "5", "10", "20"}), kE);
  AddPlain(m, "RATE:AUTO:SYNC", "U1", TokenValue(qx7300::Tokens(sources)), kE);
  AddPlain(m, "INP:SYNC", "VOLT", TokenValue(QList<QByteArray>{"VOLT", "CURR", "OFF"}));
  AddPlain(m, "MATH", "EFF",
           TokenValue(QList<QByteArray>{"EFF", "CFU1", "CFI1", "CFU2", "CFI2", "CFU3", "CFI3", "ADD", "SUB", "MUL",
                                        "DIV", "DIVA", "DIVB", "AVW1", "AVW2", "AVW3", "AVW4"}));
  AddPlain(m, "MEAS:MHOL", "0", qx7300::BoolValue());
  AddPlain(m, "MEAS:AVER:STAT", "0", qx7300::BoolValue());
  AddPlain(m, "MEAS:AVER:TYPE", "EXP", TokenValue(QList<QByteArray>{"EXP", "LIN"}));
  AddPlain(m, "MEAS:AVER:COUN", "8", qx7300::NumberToken({"8", "16", "32", "64"}));
  AddPlain(m, "INP:FILT:LINE", "0", qx7300::BoolValue());
  AddPlain(m, "INP:FILT:FREQ", "0", qx7300::BoolValue());

  // Scaling.
  const Parse ratio = qx7300::RealValue("%.4E", 0.001, 9999.0);
  AddPlain(m, "INP:SCAL:STAT", "0", qx7300::BoolValue());
  // Builds INP:SCAL:VT:ELEM#, INP:SCAL:CT:ELEM# and INP:SCAL:SFAC:ELEM#; the 3 is the position of
  // ELEM# in the header, counted from 0.
  for (const char* kind : {"VT", "CT", "SFAC"})
    AddIndexed(m, QByteArray("INP:SCAL:") + kind + ":ELEM#", 3, elementSlots, "1.0000E+00", ratio);
  AddIndexed(m, "INP:CURR:SRAT:ELEM#", 3, elementSlots, "1.0000E+00", ratio, kQx410EX);

  // Display.
  const qx7300::Count four = [](const Model&) { return 4; };
  AddPlain(m, "HARM:DISP:STAT", "0", qx7300::BoolValue(), kQx410G5);
  AddIndexed(m, "DISP:NORM:ITEM#", 2, four, "U,1", itemValue());
  AddIndexed(m, "DISP:HARM:ITEM#", 2, four, "U,1", itemValue(), kQx410G5);
  AddPlain(m, "HARM:DISP:ORD", "1", qx7300::IntValue(1, 50), kQx410G5);
  AddPlain(m, "SYST:RES", "5", qx7300::NumberToken({"5", "4"}));

  // Harmonics, D/A output, crest factor.
  AddPlain(m, "HARM:ORD", "1,50", qx7300::OrderPair(1, 50), kQx410G5);
  AddPlain(m, "HARM:PLLS", "U1", TokenValue(qx7300::Tokens(sources)), kQx410G5);
  AddPlain(m, "HARM:THD", "TOT", TokenValue(QList<QByteArray>{"TOT", "FUND"}), kQx410G5);
  const qx7300::Count channels = qx410DaChannels;
  AddPlain(m, "AOUT:IRT", "1,0,0", qx7300::TimeValue(), kQx410DA);
  AddIndexed(m, "AOUT:NORM:CHAN#", 2, channels, "NONE", itemValue(), kQx410DA);
  AddIndexed(m, "AOUT:NORM:MODE#", 2, channels, "FIX", TokenValue(QList<QByteArray>{"FIX", "MAN", "COMP"}), kQx410DA);
  AddIndexed(m, "AOUT:NORM:RATE#", 2, channels, "1.000E+00,-1.000E+00", daRates(), kQx410DA);
  // The handler keeps a plain pointer; the shared pointer held by InstallQx410's reset hook is
  // what keeps the model alive for it.
  Model* model = &m;
  // A preset is an action without a value of its own, so it has a set handler and no query. It
  // rewrites the channel items and leaves AOUT:NORM:MODE# and AOUT:NORM:RATE# as they are.
  qx7300::RegisterHandlers(
      m.instrument, "AOUT:PRES",
      [model](CommandContext& c) {
        if (!qx7300::Admit(*model, c, kQx410DA)) return;
        if (c.cmd.args.size() != 1) return c.error(-109, "Missing parameter");
        const QByteArray preset = c.cmd.args[0].trimmed().toUpper();
        if (preset != "NORM" && preset != "INTEG") return c.error(-224, "Illegal parameter value");
        // A preset puts every channel's item back.
        for (int ch = 1; ch <= qx410DaChannels(*model); ++ch)
          model->setValue("AOUT:NORM:CHAN#", ch, preset == "NORM" ? QByteArray("U,1") : QByteArray("WH,1"));
      },
      nullptr);
  qx7300::Setting crest;
  crest.pattern = "INP:CFAC";
  crest.fallback = "3";
  crest.parse = TokenValue(QList<QByteArray>{"3", "6", "A6"});
  crest.after = [](Model& model, int, const QByteArray& before, const QByteArray& reply) {
    // The ranges move on a change between "3" and one of the other two. From "6" to "A6" both
    // sides of the test are true and nothing happens; another move would turn 300 V into 150 V.
    if ((before != "3") != (reply != "3")) moveRangesToCrest(model, reply != "3");
  };
  qx7300::Register(m, crest);

  // Ranges.
  // A fixed range ends auto ranging of its input.
  const auto fixedRange = [stored](Model& mm, const QByteArray& pattern, const QByteArray& fallback, Parse parse,
                                   const QByteArray& autoName) {
    // Registered directly because AddPlain has no place for the after hook; the entry in `stored`
    // is therefore added by hand.
    qx7300::Setting range;
    range.pattern = pattern;
    range.fallback = fallback;
    range.parse = std::move(parse);
    range.after = [autoName](Model& model, int, const QByteArray&, const QByteArray&) {
      model.setValue(autoName, 0, "0");
    };
    qx7300::Register(mm, range);
    stored->append({pattern, {}, fallback});
  };
  fixedRange(m, "INP:VOLT:RANG", "600.0E+00", rangeValue(voltageRows), "INP:VOLT:AUTO");
  fixedRange(m, "INP:CURR:RANG", "20.000E+00", currentValue(), "INP:CURR:AUTO");
  // The fallback 20.000E+00 is not the top range of every variant: for bit 2 the direct rows end
  // at 40.000E+00. Storing the last row starts the instrument at its highest direct range.
  m.setValue("INP:CURR:RANG", 0, directRows(m).value(directRows(m).size() - 1));
  AddPlain(m, "INP:VOLT:AUTO", "0", qx7300::BoolValue());
  AddPlain(m, "INP:CURR:AUTO", "0", qx7300::BoolValue());
  AddPlain(m, "INP:CURR:TERM", "DIR", TokenValue(QList<QByteArray>{"DIR", "SENS"}));
  // The range in force under auto ranging: the range the input holds, of
  // the crest factor in force.
  for (const char* input : {"VOLT", "CURR"}) {
    qx7300::Setting inForce;
    inForce.pattern = QByteArray("INP:") + input + ":MRANG";
    inForce.fallback = input == QByteArrayView("VOLT") ? "600.0E+00" : "20.000E+00";
    const QByteArray range = QByteArray("INP:") + input + ":RANG";
    const QByteArray fallback = inForce.fallback;
    // Worked out at query time from the stored range, so it follows a range that is set or moved
    // by the crest factor. The name and fallback are captured by value, since the loop's variables
    // are gone by then.
    inForce.live = [range, fallback](const Model& model, const QByteArray&) { return model.value(range, 0, fallback); };
    qx7300::Register(m, inForce);
  }

  // Valid ranges and range skips.
  AddPlain(m, "INP:RCON", "0", qx7300::BoolValue());
  AddPlain(m, "INP:VOLT:CONF", "ALL", rangeList(voltageRows));
  AddPlain(m, "INP:CURR:CONF", "ALL", rangeList(directRows));
  AddPlain(m, "INP:CURR:EXTS:CONF", "ALL", rangeList(qx410SensorRows), kQx410EX);
  AddPlain(m, "INP:VOLT:POJ", "OFF", offOrRange(voltageRows));
  AddPlain(m, "INP:CURR:POJ", "OFF", offOrRange(directRows));
  AddPlain(m, "INP:CURR:EXTS:POJ", "OFF", offOrRange(qx410SensorRows), kQx410EX);

  // Numeric and waveform output.
  const auto countOrAll = [](qint64 max) {
    // "ALL" is kept as a word and not turned into a number; other input has to be an integer from
    // 0 to max.
    const Parse number = qx7300::IntValue(0, max);
    return Parse([number](const Model& mm, const ScpiCommand& cmd, QByteArray* reply) {
      if (cmd.args.size() == 1 && cmd.args[0].trimmed().toUpper() == "ALL") {
        *reply = "ALL";
        return true;
      }
      return number(mm, cmd, reply);
    });
  };
  AddPlain(m, "NUM:FORM", "ASC", TokenValue(QList<QByteArray>{"ASC", "FLO"}));
  AddPlain(m, "NUM:NORM:NUM", "ALL", countOrAll(255));
  // The 255 item slots match the highest count NUM:NORM:NUM accepts, as the 64 slots of
  // NUM:LIST:ITEM# match NUM:LIST:NUM. Change such a pair of limits together.
  AddIndexed(
      m, "NUM:NORM:ITEM#", 2, [](const Model&) { return 255; }, "NONE", itemValue());
  AddPlain(m, "NUM:LIST:NUM", "64", countOrAll(64), kQx410G5);
  AddIndexed(
      m, "NUM:LIST:ITEM#", 2, [](const Model&) { return 64; }, "NONE", itemValue(), kQx410G5);
  AddPlain(m, "HOLD", "0", qx7300::BoolValue());
  AddPlain(m, "WAV:OBS", kObservationFallback, observationValue, kQx410G5);
  AddPlain(m, "WAV:HOLD", "0", qx7300::BoolValue(), kQx410G5);
  AddPlain(m, "WAV:FORM", "ASC", TokenValue(QList<QByteArray>{"ASC", "FLO"}), kQx410G5);
  AddPlain(m, "WAV:BYT", "MSBF", TokenValue(QList<QByteArray>{"MSBF", "LSBF"}), kQx410G5);
  AddPlain(m, "WAV:STAR", "0", qx7300::IntValue(0, 1001), kQx410G5);
  AddPlain(m, "WAV:END", "1001", qx7300::IntValue(0, 1001), kQx410G5);
  AddPlain(m, "WAV:TRAC", "U1", TokenValue(qx7300::Tokens([](const Model&) { return qx7300::ElementSignals(4); })),
           kQx410G5);

  // Memory store settings.
  AddPlain(m, "STOR:STAT", "0", qx7300::BoolValue());
  AddPlain(m, "STOR:INT", "0,0,0", qx7300::TimeValue());

  // Interfaces: Ethernet (C7), GP-IB (C1), RS-232 (C2).
  const qx7300::Gate c7 = qx7300::HasOption("C7"), c1 = qx7300::HasOption("C1"), c2 = qx7300::HasOption("C2");
  AddPlain(m, "SYST:COMM:ETH:DHCP", "0", qx7300::BoolValue(), c7);
  for (const char* address : {"SYST:COMM:ETH:IPAD", "SYST:COMM:ETH:NETM", "SYST:COMM:ETH:GAT"})
    AddPlain(m, address, "0,0,0,0", qx7300::IntList(4, 0, 255), c7);
  AddPlain(m, "SYST:COMM:ETH:TCP:IPAD", "127,0,0,1", nullptr, c7);
  AddPlain(m, "SYST:COMM:ETH:BIND:EXEC", "", nullptr, c7);
  // The network drive: server and login as quoted texts, the password set
  // only (the traffic log masks it), the time-out, connect and disconnect.
  AddPlain(m, "SYST:COMM:ETH:NETD:FTPS", "\"\"", qx7300::TextValue(127), c7);
  AddPlain(m, "SYST:COMM:ETH:NETD:LOG", "\"\"", qx7300::TextValue(127), c7);
  // The network drive's time-out has no range of its own.
  AddPlain(m, "SYST:COMM:ETH:NETD:TIME", "15",
           qx7300::IntValue(std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()), c7);
  {
    // Built by hand because the value can be set but not queried. It is registered directly and
    // not appended to `stored`, so InstallMemoryPanels is not told of it.
    qx7300::Setting password;
    password.pattern = "SYST:COMM:ETH:NETD:PASS";
    password.parse = qx7300::TextValue(127);
    password.queryable = false;
    password.gate = c7;
    qx7300::Register(m, password);
  }
  for (const char* action : {"SYST:COMM:ETH:NETD:CONN", "SYST:COMM:ETH:NETD:DISC"})
    qx7300::RegisterHandlers(
        m.instrument, action,
        [model = &m, c7](CommandContext& c) {
          // These actions change nothing in the store: an admitted command without arguments is
          // simply accepted, one with an argument gives -108.
          if (!qx7300::Admit(*model, c, c7)) return;
          if (!c.cmd.args.isEmpty()) c.error(-108, "Parameter not allowed");
        },
        nullptr);
  // The GP-IB addresses are 1 to 30 (0 is none: the program sets 1 for it).
  AddPlain(m, "SYST:COMM:GPIB:ADDR", "1", qx7300::IntValue(1, 30), c1);
  AddPlain(m, "SYST:COMM:RS232:BAUD", "9600", qx7300::NumberToken({"4800", "9600", "19200", "38400", "57600"}), c2);
  AddPlain(m, "SYST:COMM:RS232:FORM", "NO_8_1", TokenValue(QList<QByteArray>{"NO_8_1"}), c2);
  AddPlain(m, "SYST:COMM:RS232:HAND", "CTS_RTS", TokenValue(QList<QByteArray>{"CTS_RTS"}), c2);
  AddPlain(m, "SYST:COMM:RS232:TERM", "LF", TokenValue(QList<QByteArray>{"LF"}), c2);
}

void installQx410Integration(Model& model) {
  // The callbacks capture this plain pointer, so they need the model to outlive this function; the
  // shared pointer in InstallQx410's reset hook sees to that.
  Model* m = &model;
  IntegrationHost h;
  h.instrument = &m->instrument;
  h.value = [m](const QByteArray& name, int index, const QByteArray& fallback) {
    return m->value(name, index, fallback);
  };
  h.setValue = [m](const QByteArray& name, int index, const QByteArray& reply) { m->setValue(name, index, reply); };
  h.registerHandlers = [m](const QByteArray& pattern, Handler set, Handler query) {
    qx7300::RegisterHandlers(m->instrument, pattern, std::move(set), std::move(query));
  };
  h.clockSeconds = [m] { return m->clockSeconds(); };
  h.setClock = [m](qint64 s) { m->setClock(s); };
  h.advanceClock = [m](qint64 s) { m->advanceClock(s); };
  h.hasAutoRate = [m] { return eEdition(*m); };
  h.rateAuto = [m] { return m->value("RATE", 0, "") == "AUTO"; };
  h.startRefusals = {886};
  // The host is handed a function that tells the integration state; this family takes it and does
  // nothing with it.
  h.publish = [](std::function<IntegrationState(int)>) {};
  InstallIntegration(h);
}

}  // namespace

void InstallQx410(Instrument& instrument) {
  auto model = std::make_shared<Model>(instrument);
  // The captured shared pointer keeps the model alive for the handlers, which hold plain pointers
  // to it. The hook is added before the settings so that the wiring hook in installQx410Settings
  // comes after it.
  instrument.addResetHook([model] { model->reset(); });
  auto stored = std::make_shared<QList<StoredSetting>>();
  installQx410Settings(*model, stored);
  InstallMemoryPanels(*model, stored);
  InstallQx410Data(*model);
  installQx410Integration(*model);
  // Replay of a recording: over the data commands above.
  qx7300::InstallQx410Replay(*model);
}

}  // namespace sim
