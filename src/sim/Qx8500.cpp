/*
 * Builds the simulated instrument's command set by registering settings, range handlers and an
 * integration host on one shared model. Most commands are table rows: a parser turns the arguments
 * into the reply text, a gate ties the row to options or element count, and that text is what the
 * model stores. Element ranges live outside the store as positions, shared by their handlers, the
 * reset hook and the texts given to the value blocks. InstallQx8500 runs the steps in order:
 * ranges, input, start wiring, display, other groups, measure, integration, then blocks, and
 * replay over those blocks.
 */
#include "sim/Qx8500.h"

#include <limits>
#include <memory>

#include "sim/Instrument.h"
#include "sim/Integration.h"
#include "sim/Numbers.h"
#include "sim/Qx7300Model.h"
#include "sim/Qx7300Replay.h"
#include "sim/Qx8500Blocks.h"
#include "sim/SettingValues.h"

// The QX8500 answers on the same table language, store, clock and
// integration machine as the QX7300; its commands, ranges and couplings are
// its own.
namespace sim {
namespace {

using qx7300::Model;
using qx7300::Parse;
using qx7300::Setting;

// ---- Options ----

qx7300::Gate option(const char* name) {
  // The lambda keeps the pointer and not a copy of the text, so the name has to outlive the gate.
  // The callers here pass string literals, which do.
  return [name](const Model& m) { return m.option(name); };
}
// A QX8500E carries cycle-by-cycle and delta computation as standard.
bool hasCC(const Model& m) { return m.option("CC") || m.kind() == 15; }
// Motor evaluation: the option, or a model whose identification ends "-MV".
bool hasMotor(const Model& m) { return m.option("MTR") || m.instrument.modelSuffix() == "-MV"; }
// Either harmonics option opens the shared harmonic commands. Rows that need the larger one alone
// use kG6 instead.
const qx7300::Gate kQx8500Harmonics = [](const Model& m) { return m.option("G5") || m.option("G6"); };
const qx7300::Gate kG6 = option("G6");
// The element count is asked from the model at each use, so index limits follow the model instead
// of a number fixed at registration.
const qx7300::Count kQx8500Elements = [](const Model& m) { return m.elements(); };

// ---- Ranges ----

const QList<QByteArray> kQx8500Voltage3 = {"15.0E+00",  "30.0E+00",  "60.0E+00",  "100.0E+00",
                                           "150.0E+00", "300.0E+00", "600.0E+00", "1.0E+03"};
// Each entry is half the one at the same position of the crest factor 3 row: position 3 is 100 V
// there and 50 V here. Both rows must keep the same length and order, because only the position is
// stored.
const QList<QByteArray> kQx8500Voltage6 = {"7.5E+00",  "15.0E+00",  "30.0E+00",  "50.0E+00",
                                           "75.0E+00", "150.0E+00", "300.0E+00", "500.0E+00"};
// Direct current input of modules other than code 2: seven positions, again with the crest factor
// 6 row at half of each value.
const QList<QByteArray> kQx8500Direct3 = {"500.0E-03", "1.0E+00",  "2.0E+00", "5.0E+00",
                                          "10.0E+00",  "20.0E+00", "30.0E+00"};
const QList<QByteArray> kQx8500Direct6 = {"250.0E-03", "500.0E-03", "1.0E+00", "2.5E+00",
                                          "5.0E+00",   "10.0E+00",  "15.0E+00"};
// Module code 2 has nine direct positions against seven for the others, so a position taken from
// this row can lie past the end of the other one.
const QList<QByteArray> kLow3 = {"5.0E-03",   "10.0E-03",  "20.0E-03", "50.0E-03", "100.0E-03",
                                 "200.0E-03", "500.0E-03", "1.0E+00",  "2.0E+00"};
const QList<QByteArray> kLow6 = {"2.5E-03",   "5.0E-03",   "10.0E-03",  "25.0E-03", "50.0E-03",
                                 "100.0E-03", "250.0E-03", "500.0E-03", "1.0E+00"};
// The external sensor rows have eight positions and do not depend on the module code.
const QList<QByteArray> kQx8500Sensor3 = {"50.0E-03", "100.0E-03", "200.0E-03", "500.0E-03",
                                          "1.0E+00",  "2.0E+00",   "5.0E+00",   "10.0E+00"};
const QList<QByteArray> kQx8500Sensor6 = {"25.0E-03",  "50.0E-03", "100.0E-03", "250.0E-03",
                                          "500.0E-03", "1.0E+00",  "2.5E+00",   "5.0E+00"};

// The list is chosen by the present crest factor at each call, so a stored position needs no
// rewriting when the factor changes.
const QList<QByteArray>& voltageRanges(const Model& m) { return m.crest6() ? kQx8500Voltage6 : kQx8500Voltage3; }
// The "DIR" given here repeats the fallback that installInput registers for the terminal; the two
// have to agree for an element whose terminal was not set yet.
bool sensorTerminal(const Model& m, int e) { return m.value("INP:CURR:TERM:ELEM#", e, "DIR") == "SENS"; }
// The sensor case is decided first, so the module code matters for the direct input only. The
// caller passes the sensor choice because a set may name the other input than the one the terminal
// selects.
const QList<QByteArray>& currentRanges(const Model& m, int e, bool sensor) {
  if (sensor) return m.crest6() ? kQx8500Sensor6 : kQx8500Sensor3;
  if (m.moduleCode(e) == 2) return m.crest6() ? kLow6 : kLow3;
  return m.crest6() ? kQx8500Direct6 : kQx8500Direct3;
}

// Element ranges are kept as positions, so a crest-factor or terminal
// change moves each to the same position of its new rows.
struct Qx8500Ranges {
  // The arrays are indexed by element number, which starts at 1, so five entries cover elements 1
  // to 4. Zero is the first row entry: after a reset every voltage range reads 15 V at crest
  // factor 3 or 7.5 V at 6. Direct and sensor positions are separate, so switching the terminal
  // back finds the earlier range again.
  int voltage[5] = {};
  int direct[5] = {};
  int sensor[5] = {};
};

// The position is limited to the last entry because the rows differ in length: position 8 read
// against the seven direct entries gives position 6, "30.0E+00" at crest factor 3. A sensor range
// is answered with the "EXT," prefix that the set command takes too.
QByteArray currentReply(const Model& m, const Qx8500Ranges& r, int e) {
  const bool sensor = sensorTerminal(m, e);
  const QList<QByteArray>& list = currentRanges(m, e, sensor);
  const QByteArray value = list.value(qMin(sensor ? r.sensor[e] : r.direct[e], int(list.size()) - 1));
  return sensor ? "EXT," + value : value;
}

// The handlers share ownership of the positions but hold the model by plain pointer. Both commands
// work alike: the value is looked up in the addressed element's present row, and only a value
// found there changes anything.
void installRanges(Model& m, const std::shared_ptr<Qx8500Ranges>& r) {
  Model* model = &m;
  Instrument& inst = m.instrument;
  // A fresh struct is assigned into the shared object and the pointer itself stays, so the
  // handlers and the block texts see the reset positions.
  inst.addResetHook([r] { *r = Qx8500Ranges{}; });
  // Voltage: a set switches the element's auto range off, over the unit
  // while the elements are not set independently.
  qx7300::RegisterHandlers(
      inst, "INP:VOLT:RANG:ELEM#",
      [model, r](CommandContext& c) {
        int e = 0;
        if (!qx7300::IndexOf(*model, c, 3, kQx8500Elements, &e)) return;
        if (c.cmd.args.size() != 1) return c.error(-109, "Missing parameter");
        // The row of the present crest factor decides what is accepted: "15.0E+00" is position 0
        // at crest factor 3 but position 1 at 6.
        const int row = qx7300::RangePosition(voltageRanges(*model), c.cmd.args[0].trimmed().toUpper());
        if (row < 0) return c.error(-224, "Illegal parameter value");
        // The lookup is done before this loop, so a refused value leaves every position and auto
        // flag as it was.
        for (int t : model->rangeTargets(e)) {
          r->voltage[t] = row;
          model->setValue("INP:VOLT:AUTO:ELEM#", t, "0");
        }
      },
      [model, r](CommandContext& c) {
        int e = 0;
        if (!qx7300::IndexOf(*model, c, 3, kQx8500Elements, &e)) return;
        // The answer is read from the present row, so after "100.0E+00" was set at crest factor 3
        // (position 3) a change to 6 makes the query answer "50.0E+00".
        c.reply(voltageRanges(*model).value(r->voltage[e]));
      });
  qx7300::RegisterHandlers(
      inst, "INP:CURR:RANG:ELEM#",
      [model, r](CommandContext& c) {
        int e = 0;
        if (!qx7300::IndexOf(*model, c, 3, kQx8500Elements, &e)) return;
        QList<QByteArray> args = c.cmd.args;
        // The "EXT" prefix picks the sensor row and not the terminal setting, so a sensor range
        // can be set while the terminal is "DIR" and shows once it becomes "SENS". The prefix
        // counts only with two arguments; a lone "EXT" is looked up as a range value.
        const bool sensor = args.size() == 2 && args[0].trimmed().toUpper() == "EXT";
        if (sensor) args.removeFirst();
        if (args.size() != 1) return c.error(-109, "Missing parameter");
        // The position comes from the addressed element's row but is written to every target
        // below. That fits because wiringTaken admits only units whose elements share one module
        // code.
        const int row = qx7300::RangePosition(currentRanges(*model, e, sensor), args[0].trimmed().toUpper());
        if (row < 0) return c.error(-224, "Illegal parameter value");
        for (int t : model->rangeTargets(e)) {
          (sensor ? r->sensor : r->direct)[t] = row;
          // The name must match the auto range row of installInput, which answers the query from
          // the same stored value.
          model->setValue("INP:CURR:AUTO:ELEM#", t, "0");
        }
      },
      [model, r](CommandContext& c) {
        int e = 0;
        if (!qx7300::IndexOf(*model, c, 3, kQx8500Elements, &e)) return;
        // Unlike the set, the query follows the terminal: the reply is the sensor or the direct
        // range, whichever the element uses now.
        c.reply(currentReply(*model, *r, e));
      });
  // The crest factor: every range keeps its position in the other rows.
  Setting crest;
  crest.pattern = "INP:CFAC";
  crest.fallback = "3";
  crest.parse = qx7300::TokenValue(QList<QByteArray>{"3", "6"});
  // The accepted text is copied into the model's own member as well. No range position is touched
  // here.
  crest.after = [](Model& mm, int, const QByteArray&, const QByteArray& reply) { mm.crestFactor = reply; };
  qx7300::Register(m, crest);
}

// ---- Wiring ----

// Every unit sequence of the element count, as the instrument's table has it.
void wiringTexts(int left, const QByteArray& text, QList<QByteArray>* out) {
  // Recursion step: left counts the elements still without a unit, and text holds the units chosen
  // so far. At 0 the sequence covers every element and is complete. For two elements the results
  // include "P1W3" and "P1W2,P1W2".
  if (left == 0) {
    out->append(text);
    return;
  }
  for (const qx7300::WiringKind& k : qx7300::kWiringKinds) {
    // Leaving the loop, not just skipping the kind, relies on kWiringKinds being sorted by rising
    // element count.
    if (k.elements > left) break;
    // The comma goes in only after a first unit, so the texts have the same form as the joined
    // arguments they are compared with.
    wiringTexts(left - k.elements, text.isEmpty() ? QByteArray(k.token) : text + ',' + k.token, out);
  }
}

// Whether a wiring text is one the instrument takes: in the element count's
// table, each unit over elements of one module.
bool wiringTaken(const Model& m, const QByteArray& text) {
  // The table check comes first because it proves that every token is known and that the units add
  // up to the element count. The module check below can then step through the elements without
  // passing the last one.
  QList<QByteArray> table;
  wiringTexts(m.elements(), {}, &table);
  if (!table.contains(text)) return false;
  // The first element of the unit under test, counted from 1. For "P1W3,P1W2" on three elements
  // the loop compares element 2 with element 1, moves on to 3 and finds nothing more to compare
  // there.
  int element = 1;
  for (const QByteArray& p : text.split(',')) {
    int count = 1;
    for (const qx7300::WiringKind& k : qx7300::kWiringKinds)
      if (p == k.token) count = k.elements;
    // Every further element is compared with the unit's first one, which is enough to make the
    // whole unit equal.
    for (int k = 1; k < count; ++k)
      if (m.moduleCode(element + k) != m.moduleCode(element)) return false;
    element += count;
  }
  return true;
}

// The commas of a wiring text split it into separate arguments, so they are trimmed, put in upper
// case and joined again: "p1w3, p1w2" becomes "P1W3,P1W2". The reply is written only once the text
// is accepted.
Parse wiringValue() {
  return [](const Model& m, const ScpiCommand& cmd, QByteArray* reply) {
    QList<QByteArray> parts;
    for (const QByteArray& a : cmd.args) parts.append(a.trimmed().toUpper());
    const QByteArray text = parts.join(',');
    if (!wiringTaken(m, text)) return false;
    *reply = text;
    return true;
  };
}

// The wiring QXSim starts with (not the instrument's reset, which "*RST"
// gives: every element on its own): a three-phase unit from element 1 where
// the elements and their modules allow it, else the first two-element units
// they allow, so the vector pane has a unit to draw from the first
// connection on.
void setStartWiring(Model& m) {
  // Indexed by element count, with the preferred wiring first in each row. The rows for 0 and 1
  // elements are empty, as there is nothing to combine.
  static const QList<QByteArray> kStarts[] = {
      {},
      {},
      {"P1W3"},
      {"P3W4", "P1W3,P1W2", "P1W2,P1W3"},
      {"P3W4,P1W2", "P1W2,P3W4", "P1W3,P1W3", "P1W3,P1W2,P1W2", "P1W2,P1W3,P1W2", "P1W2,P1W2,P1W3"},
  };
  // The count is used as an array index below, so anything outside the five rows leaves the wiring
  // unchanged.
  const int n = m.elements();
  if (n < 0 || n > 4) return;
  // The first text the modules allow wins, and if none fits the wiring stays as it is. With module
  // codes 1, 2, 2, 1 the first four candidates fail on unequal modules and "P1W2,P1W3,P1W2" is
  // taken.
  for (const QByteArray& text : kStarts[n])
    if (wiringTaken(m, text)) return m.setWiring(text);
}

void installInput(Model& m) {
  // Adds one row with an index per element. A null parser is passed for a row that answers its
  // query but takes no set.
  const auto perElement = [&m](const char* pattern, const char* fallback, Parse parse, bool unitWide = false) {
    Setting s;
    s.pattern = pattern;
    s.indexNode = 3;
    // The index node is the position of "ELEM#" counted from 0, which equals the number of colons
    // before it: 3 for "INP:CURR:TERM:ELEM#" but 2 for "INP:SYNC:ELEM#".
    if (QByteArray(pattern).count(':') == 2) s.indexNode = 2;
    s.maxIndex = kQx8500Elements;
    s.fallback = fallback;
    s.parse = std::move(parse);
    s.unitWide = unitWide;
    qx7300::Register(m, s);
  };
  qx7300::AddPlain(m, "INP:IND", "0", qx7300::BoolValue(), [](const Model& mm) { return mm.elements() > 1; });
  // The integration start writes this value back to "0" under the same name, see
  // installQx8500Integration.
  qx7300::AddPlain(m, "INP:NULL", "0", qx7300::BoolValue());
  // The wiring is held by the model and not by the store alone: an accepted set passes it on with
  // setWiring, and the row exists only where there is more than one element to combine.
  Setting wiring;
  wiring.pattern = "INP:WIR";
  wiring.fallback = "P1W2";
  wiring.parse = wiringValue();
  wiring.gate = [](const Model& mm) { return mm.elements() > 1; };
  wiring.after = [](Model& mm, int, const QByteArray&, const QByteArray& reply) { mm.setWiring(reply); };
  // The reply is taken from the model, because setStartWiring changes the wiring without going
  // through this setting and the stored text would not show it.
  wiring.live = [](const Model& mm, const QByteArray&) { return mm.wiringText(); };
  qx7300::Register(m, wiring);

  const Parse modes = qx7300::TokenValue(QList<QByteArray>{"RMS", "MEAN", "DC", "RMEAN"});
  perElement("INP:CURR:TERM:ELEM#", "DIR", qx7300::TokenValue(QList<QByteArray>{"DIR", "SENS"}), true);
  perElement("INP:FILT:LINE:ELEM#", "OFF", qx7300::NumberToken({"OFF", "500.0E+00", "5.5E+03", "50.0E+03"}));
  perElement("INP:FILT:FREQ:ELEM#", "0", qx7300::BoolValue());
  perElement("INP:FILT:ZCR:ELEM#", "OFF", nullptr);
  // The range handlers switch these two flags off by writing "0" under exactly these names.
  perElement("INP:VOLT:AUTO:ELEM#", "0", qx7300::BoolValue(), true);
  perElement("INP:CURR:AUTO:ELEM#", "0", qx7300::BoolValue(), true);
  perElement("INP:VOLT:MODE:ELEM#", "RMS", modes, true);
  perElement("INP:CURR:MODE:ELEM#", "RMS", modes, true);
  perElement("INP:SCAL:STAT:ELEM#", "0", qx7300::BoolValue());
  // The fallback is spelled as "%.4E" prints it, so the query has the same form before and after a
  // set.
  perElement("INP:SCAL:PT:ELEM#", "1.0000E+00", qx7300::RealValue("%.4E", 0.0001, 99999.9999));
  perElement("INP:SCAL:CT:ELEM#", "1.0000E+00", qx7300::RealValue("%.4E", 0.0001, 99999.9999));
  perElement("INP:SCAL:SFAC:ELEM#", "1.0000E+00", qx7300::RealValue("%.4E", 0.0001, 99999.9999));
  perElement("INP:CURR:SRAT:ELEM#", "1.0000E+00", qx7300::RealValue("%.4E", 0.0001, 99999.9999));
  // The token list is a function of the model, not a fixed list, so the sources offered are the
  // signals of the elements present, with "EXT" and "NONE" added.
  perElement("INP:SYNC:ELEM#", "I1", qx7300::TokenValue(qx7300::Tokens([](const Model& mm) {
               QList<QByteArray> t = qx7300::ElementSignals(mm.elements());
               t << "EXT"
                 << "NONE";
               return t;
             })),
             true);
}

// ---- Display ----

// Two and a half periods of the generated 50 Hz signal to start with.
const QByteArray kQx8500WaveTdivDefault = "5.0E-03";
// The order must stay rising, since clampWaveTdiv takes the last entry that fits.
const QList<QByteArray> kQx8500WaveTdivs = {"500.0E-06", "1.0E-03",   "2.0E-03",    "5.0E-03",
                                            "10.0E-03",  "20.0E-03",  "50.0E-03",   "100.0E-03",
                                            "200.0E-03", "500.0E-03", "1.0000E+00", "2.0000E+00"};

// A new update rate leaves the wave time base at most a tenth of it.
void clampWaveTdiv(Model& m, const QByteArray& rate) {
  // A rate of "250.0E-03" gives a limit of 25 ms, so a time base of 100 ms becomes "20.0E-03". The
  // time base is only ever lowered here; a slower rate leaves it alone.
  const double limit = rate.toDouble() / 10.0;
  if (limit <= 0.0) return;
  const QByteArray now = m.value("DISP:WAVE:TDIV", 0, kQx8500WaveTdivDefault);
  // The small factor absorbs rounding in the division, so a time base of exactly a tenth, such as
  // 5 ms at a rate of 50 ms, still counts as fitting.
  if (now.toDouble() <= limit * (1 + 1e-9)) return;
  // Starts from the shortest entry, so a valid time base results even if no entry were within the
  // limit.
  QByteArray clamped = kQx8500WaveTdivs.front();
  for (const QByteArray& t : kQx8500WaveTdivs)
    if (t.toDouble() <= limit * (1 + 1e-9)) clamped = t;
  m.setValue("DISP:WAVE:TDIV", 0, clamped);
}

// The numeric display items of the formats VAL4, VAL8 and VAL16 (36, 72
// and 144 items) and the pages of those formats.
void installNumericDisplay(Model& m) {
  // These commands carry two numbers, the format and the item, so they get handlers of their own
  // instead of an indexed row. The format number becomes part of the stored name, and each format
  // thereby keeps its own items and page.
  Model* model = &m;
  const auto format = [](CommandContext& c, int* items) {
    // The item count is nine pages of the format's size: 9 x 4 = 36, 9 x 8 = 72 and 9 x 16 = 144.
    // Any other number, such as VAL1, gives 0.
    const int v = c.cmd.suffixOr1(3);
    *items = v == 4 ? 36 : v == 8 ? 72 : v == 16 ? 144 : 0;
    // The error is reported here, so the handlers just return when this check fails.
    if (*items == 0) c.error(-113, "Undefined header");
    return *items != 0;
  };
  const Parse item = qx7300::ItemValue();
  qx7300::RegisterHandlers(
      m.instrument, "DISP:NUM:NORM:VAL#:ITEM#",
      [model, format, item](CommandContext& c) {
        int items = 0;
        if (!format(c, &items)) return;
        const int n = c.cmd.suffixOr1(4);
        // An item number outside the format is an error of the header (-113), as it is part of the
        // command name; a bad item text is one of the parameter (-224). VAL4 with item 37 ends
        // here, while VAL8 takes it.
        if (n < 1 || n > items) return c.error(-113, "Undefined header");
        QByteArray reply;
        if (!item(*model, c.cmd, &reply)) return c.error(-224, "Illegal parameter value");
        // Item 5 of VAL8 is stored as "DISP:NUM:NORM:VAL8:ITEM#" with index 5. The query has to
        // build the same name.
        model->setValue("DISP:NUM:NORM:VAL" + QByteArray::number(c.cmd.suffixOr1(3)) + ":ITEM#", n, reply);
      },
      [model, format](CommandContext& c) {
        int items = 0;
        if (!format(c, &items)) return;
        const int n = c.cmd.suffixOr1(4);
        if (n < 1 || n > items) return c.error(-113, "Undefined header");
        // The fallback is given at the read because these items have no table row that would
        // supply one.
        c.reply(model->value("DISP:NUM:NORM:VAL" + QByteArray::number(c.cmd.suffixOr1(3)) + ":ITEM#", n, "NONE"));
      });
  // VAL4, VAL8 and VAL16 show 9 pages; ALL 9 with the harmonics, else 5.
  const Parse page = qx7300::IntValue(1, 9);
  qx7300::RegisterHandlers(
      m.instrument, "DISP:NUM:NORM:VAL#:PAGE",
      [model, format, page](CommandContext& c) {
        int items = 0;
        if (!format(c, &items)) return;
        QByteArray reply;
        if (!page(*model, c.cmd, &reply)) return c.error(-224, "Illegal parameter value");
        // The page has no index of its own, so it is stored under index 0, as the other settings
        // without an index are.
        model->setValue("DISP:NUM:NORM:VAL" + QByteArray::number(c.cmd.suffixOr1(3)) + ":PAGE", 0, reply);
      },
      [model, format](CommandContext& c) {
        int items = 0;
        if (!format(c, &items)) return;
        c.reply(model->value("DISP:NUM:NORM:VAL" + QByteArray::number(c.cmd.suffixOr1(3)) + ":PAGE", 0, "1"));
      });
  qx7300::AddPlain(m, "DISP:NUM:NORM:ALL:PAGE", "1", [](const qx7300::Model& model, const ScpiCommand& cmd, QByteArray* reply) {
    // The limit depends on the options, so the integer parser is made afresh for each command and
    // called at once.
    return qx7300::IntValue(1, kQx8500Harmonics(model) ? 9 : 5)(model, cmd, reply);
  });
}

// Adds the screen settings. Most of this is data: a pattern, a fallback, a parser and the gate of
// the option that brings the screen. The local helpers below only shorten the fixed counts and
// token lists.
void installDisplay(Model& m) {
  const qx7300::Gate cc = hasCC;
  const qx7300::Count two = [](const Model&) { return 2; };
  const auto count = [](int n) { return qx7300::Count([n](const Model&) { return n; }); };
  const auto tokens = [](std::initializer_list<const char*> list) {
    QList<QByteArray> t;
    for (const char* s : list) t << s;
    return qx7300::TokenValue(t);
  };
  const Parse real = qx7300::RealValue("%.4E");
  const Parse split = tokens({"SING", "DUAL", "TRI", "QUAD"});

  // Display mode: the rows the options offer.
  qx7300::AddPlain(m, "DISP:MODE", "NUM", qx7300::TokenValue(qx7300::Tokens([](const Model& mm) {
                     QList<QByteArray> t = {"NUM", "WAVE", "TREN", "NWAV", "NTR", "WTR"};
                     if (kQx8500Harmonics(mm))
                       t << "BAR"
                         << "VECT"
                         << "NBAR"
                         << "WBAR"
                         << "BTR";
                     // G6 satisfies the harmonics test above too, so a model with G6 offers both
                     // groups of modes, while G5 alone adds only the first.
                     if (mm.option("G6"))
                       t << "MATH"
                         << "NMAT"
                         << "FFT"
                         << "NFFT"
                         << "WFFT"
                         << "IECH";
                     if (hasCC(mm)) t << "CBC";
                     if (mm.option("FL")) t << "FLIC";
                     return t;
                   })));

  // Bar graph (G5 or G6).
  qx7300::AddPlain(m, "DISP:BAR:FORM", "SING", tokens({"SING", "DUAL", "TRI"}), kQx8500Harmonics);
  // A first order of 0 to 90 and a last of 10 to 100, each by itself.
  const qx7300::Parse pair = qx7300::IntList(2, 0, 100);
  // The list parser does the syntax and the outer range of 0 to 100, and the two limits are then
  // checked on its cleaned text. "91,100" fails on the first number and "1,9" on the second, while
  // "90,10" is accepted, as the two are not compared with each other.
  const qx7300::Parse barOrders = [pair](const qx7300::Model& model, const ScpiCommand& cmd, QByteArray* reply) {
    if (!pair(model, cmd, reply)) return false;
    const QList<QByteArray> parts = reply->split(',');
    return parts[0].toInt() <= 90 && parts[1].toInt() >= 10;
  };
  qx7300::AddPlain(m, "DISP:BAR:ORD", "1,100", barOrders, kQx8500Harmonics);
  // The 2 is the position of the numbered node counted from 0, here "ITEM#". It has to be changed
  // along with the pattern when a node is added before it.
  qx7300::AddIndexed(m, "DISP:BAR:ITEM#", 2, count(3), "U,1", qx7300::ItemValue(), kQx8500Harmonics);

  // Cycle-by-cycle screen (CC).
  qx7300::AddPlain(m, "DISP:CBC:CURS", "0", qx7300::IntValue(0, 3000), cc);
  qx7300::AddPlain(m, "DISP:CBC:PAGE", "1", qx7300::IntValue(1, 300), cc);
  qx7300::AddIndexed(m, "DISP:CBC:ITEM#", 2, count(5), "U,1", qx7300::ItemValue(), cc);

  // FFT (G6).
  qx7300::AddIndexed(m, "DISP:FFT:FFT#:LAB", 2, two, "\"\"", qx7300::TextValue(8), kG6);
  qx7300::AddIndexed(m, "DISP:FFT:FFT#:OBJ", 2, two, "U1",
                     tokens({"U1", "I1", "P1", "Q1", "U2", "I2", "P2", "Q2", "U3", "I3",  "P3",
                             "Q3", "U4", "I4", "P4", "Q4", "PA", "QA", "PB", "QB", "SPE", "TORQ"}),
                     kG6);
  qx7300::AddIndexed(m, "DISP:FFT:FFT#:STAT", 2, two, "0", qx7300::BoolValue(), kG6);
  qx7300::AddPlain(m, "DISP:FFT:FORM", "SING", tokens({"SING", "DUAL"}), kG6);
  qx7300::AddPlain(m, "DISP:FFT:POIN", "200000", tokens({"200000", "20000"}), kG6);
  qx7300::AddPlain(m, "DISP:FFT:SCOP", "0,0", qx7300::IntList(2, 0, 100000), kG6);
  qx7300::AddPlain(m, "DISP:FFT:SPEC", "LINE", tokens({"LINE", "BAR"}), kG6);
  qx7300::AddPlain(m, "DISP:FFT:VSC", "LIN", tokens({"LIN", "LOG"}), kG6);
  qx7300::AddPlain(m, "DISP:FFT:WIND", "RECT", tokens({"RECT", "HANN", "FLAT"}), kG6);

  // Math (G6).
  qx7300::AddIndexed(m, "DISP:MATH:CONS#", 2, count(8), "0.0000E+00", real, kG6);
  // The fallback of a text setting includes its quotation marks, so an empty text is answered as
  // two quotes and not as an empty reply.
  qx7300::AddIndexed(m, "DISP:MATH:MATH#:EXPR", 2, two, "\"\"", qx7300::TextValue(50), kG6);
  qx7300::AddIndexed(m, "DISP:MATH:MATH#:LAB", 2, two, "\"\"", qx7300::TextValue(8), kG6);
  qx7300::AddIndexed(m, "DISP:MATH:MATH#:SCAL:CENT", 2, two, "0.0000E+00", real, kG6);
  qx7300::AddIndexed(m, "DISP:MATH:MATH#:SCAL:MODE", 2, two, "AUTO", tokens({"AUTO", "MAN"}), kG6);
  qx7300::AddIndexed(m, "DISP:MATH:MATH#:SCAL:SDIV", 2, two, "0.0000E+00", real, kG6);
  qx7300::AddIndexed(m, "DISP:MATH:MATH#:UNIT", 2, two, "\"\"", qx7300::TextValue(8), kG6);

  // Numeric display; the single and dual formats with G5 or G6.
  qx7300::AddPlain(m, "DISP:NUM:NORM:FORM", "VAL4", qx7300::TokenValue(qx7300::Tokens([](const Model& mm) {
                     QList<QByteArray> t = {"VAL4", "VAL8", "VAL16", "ALL"};
                     if (kQx8500Harmonics(mm))
                       t << "SING"
                         << "DUAL";
                     return t;
                   })));
  installNumericDisplay(m);
  qx7300::AddIndexed(m, "DISP:NUM:NORM:LIST:ITEM#", 4, two, "NONE", qx7300::ItemValue(), kQx8500Harmonics);

  // Trend.
  qx7300::AddPlain(m, "DISP:TREN:FORM", "SING", split);
  // The value is hours, minutes and seconds, while the list of allowed times is in seconds:
  // "0,0,3" is the first entry and 86400 is a full day.
  qx7300::AddPlain(m, "DISP:TREN:TDIV", "0,0,3",
                   qx7300::TimeValue({3, 6, 10, 30, 60, 180, 360, 600, 1800, 3600, 10800, 21600, 43200, 86400}));
  qx7300::AddIndexed(m, "DISP:TREN:ITEM#:FUNC", 2, count(16), "NONE", qx7300::ItemValue());
  qx7300::AddIndexed(m, "DISP:TREN:ITEM#:SCAL:MODE", 2, count(16), "AUTO", tokens({"AUTO", "MAN"}));
  qx7300::AddIndexed(m, "DISP:TREN:ITEM#:SCAL:VAL", 2, count(16), "0.0000E+00,0.0000E+00", qx7300::RealList(2, "%.4E"));
  qx7300::AddIndexed(m, "DISP:TREN:T#", 2, count(16), "0", qx7300::BoolValue());

  // Vector (G5 or G6).
  qx7300::AddPlain(m, "DISP:VECT:NUM", "0", qx7300::BoolValue(), kQx8500Harmonics);
  qx7300::AddPlain(m, "DISP:VECT:OBJ", "SIGMA", tokens({"SIGMA", "SIGMB"}), kQx8500Harmonics);
  qx7300::AddPlain(m, "DISP:VECT:UMAG", "1.000", qx7300::RealValue("%.3f", 0.1, 100), kQx8500Harmonics);
  qx7300::AddPlain(m, "DISP:VECT:IMAG", "1.000", qx7300::RealValue("%.3f", 0.1, 100), kQx8500Harmonics);

  // Waveform and trigger.
  qx7300::AddPlain(m, "DISP:WAVE:FORM", "SING", split);
  qx7300::AddPlain(m, "DISP:WAVE:GRAT", "GRID", tokens({"GRID", "FRAM", "CROS"}));
  qx7300::AddPlain(m, "DISP:WAVE:INT", "OFF", tokens({"OFF", "LINE"}));
  qx7300::AddPlain(m, "DISP:WAVE:MAPP:MODE", "AUTO", tokens({"AUTO", "FIX", "USER"}));
  // One parser serves the elements, motor inputs and math traces: twelve positions, 0 to 11.
  // Nothing here stops two traces from sharing a position.
  const Parse slot = qx7300::IntValue(0, 11);
  qx7300::AddIndexed(m, "DISP:WAVE:MAPP:U#", 3, kQx8500Elements, "0", slot);
  qx7300::AddIndexed(m, "DISP:WAVE:MAPP:I#", 3, kQx8500Elements, "0", slot);
  qx7300::AddPlain(m, "DISP:WAVE:MAPP:SPE", "0", slot, hasMotor);
  qx7300::AddPlain(m, "DISP:WAVE:MAPP:TORQ", "0", slot, hasMotor);
  qx7300::AddIndexed(m, "DISP:WAVE:MAPP:MATH#", 3, two, "0", slot, kG6);
  qx7300::AddIndexed(m, "DISP:WAVE:POS:U#", 3, kQx8500Elements, "0.000", qx7300::RealValue("%.3f"));
  qx7300::AddIndexed(m, "DISP:WAVE:POS:I#", 3, kQx8500Elements, "0.000", qx7300::RealValue("%.3f"));
  qx7300::AddPlain(m, "DISP:WAVE:SVAL", "0", qx7300::BoolValue());
  // Name and default are the ones clampWaveTdiv reads, and the list is the one it picks from, so a
  // clamped value is also one this row accepts.
  qx7300::AddPlain(m, "DISP:WAVE:TDIV", kQx8500WaveTdivDefault, qx7300::NumberToken(kQx8500WaveTdivs));
  qx7300::AddPlain(m, "DISP:WAVE:TLAB", "0", qx7300::BoolValue());
  qx7300::AddPlain(m, "DISP:WAVE:TRIG:LEV", "0.0E+00", qx7300::RealValue("%.1E", -100, 100));
  // "OFF" on a QX8500E, or a QX8500 in Advance Mode.
  qx7300::AddPlain(m, "DISP:WAVE:TRIG:MODE", "AUTO", qx7300::TokenValue(qx7300::Tokens([](const Model& mm) {
                     QList<QByteArray> t = {"AUTO", "NORM"};
                     if (mm.kind() == 15 || mm.instrument.firmware().contains("AD")) t << "OFF";
                     return t;
                   })));
  qx7300::AddPlain(m, "DISP:WAVE:TRIG:SLOP", "RISE", tokens({"RISE", "FALL", "BOTH"}));
  qx7300::AddPlain(m, "DISP:WAVE:TRIG:SOUR", "U1", qx7300::TokenValue(qx7300::Tokens([](const Model& mm) {
                     return qx7300::ElementSignals(mm.elements()) + QList<QByteArray>{"EXT", "NONE"};
                   })));
  // Neither positions nor zooms have a range of their own.
  qx7300::AddIndexed(m, "DISP:WAVE:VZ:U#", 3, kQx8500Elements, "1.00", qx7300::RealValue("%.2f"));
  qx7300::AddIndexed(m, "DISP:WAVE:VZ:I#", 3, kQx8500Elements, "1.00", qx7300::RealValue("%.2f"));
}

// ---- Other groups ----

void installGroups(Model& m) {
  // The resets of the flicker and cycle-by-cycle screens.
  qx7300::AddPlain(m, "FLICK:STAT", "RES", nullptr, option("FL"));
  // Without a parser the state cannot be set directly; here it is the reset command below that
  // writes it.
  qx7300::AddPlain(m, "CBC:STAT", "RES", nullptr, hasCC);
  Model* model = &m;
  // Named copies, not a structured binding: a lambda may capture those
  // only from C++20 on, and not every compiler takes that yet.
  for (const auto& reset : {std::pair<const char*, qx7300::Gate>{"FLICK:RES", option("FL")},
                            std::pair<const char*, qx7300::Gate>{"CBC:RES", hasCC}}) {
    const char* pattern = reset.first;
    const qx7300::Gate gate = reset.second;
    // The state's name is derived from the command's: "CBC:RES" gives "CBC:STAT". This works
    // because "RES" occurs once in each pattern and the results match the two rows registered
    // above.
    const QByteArray state = QByteArray(pattern).replace("RES", "STAT");
    qx7300::RegisterHandlers(
        m.instrument, pattern,
        [model, gate, state](CommandContext& c) {
          // These handlers bypass the table, so the option gate has to be applied by hand before
          // the state is written.
          if (!qx7300::Admit(*model, c, gate)) return;
          model->setValue(state, 0, "RES");
        },
        nullptr);
  }

  // Screen colours.
  qx7300::AddPlain(m, "SYST:LCD:COL:GRAP:MODE", "DEF", qx7300::TokenValue(QList<QByteArray>{"DEF", "USER"}));
  // One row for each screen colour, three numbers of 0 to 255 each.
  for (const char* name : {"BACK", "GRAT", "CURS", "U1", "I1", "U2", "I2", "U3", "I3", "U4", "I4"})
    qx7300::AddPlain(m, QByteArray("SYST:LCD:COL:GRAP:") + name, "0,0,0", qx7300::IntList(3, 0, 255));

  // Acquisition (G6).
  qx7300::AddPlain(m, "ACQ:BYT", "LSBF", nullptr, kG6);
  qx7300::AddPlain(m, "ACQ:STAR", "0", nullptr, kG6);
  qx7300::AddPlain(m, "ACQ:END", "0", nullptr, kG6);
  qx7300::AddPlain(m, "ACQ:FORM", "ASC", nullptr, kG6);
  qx7300::AddPlain(m, "ACQ:HOLD", "0", nullptr, kG6);
  qx7300::AddPlain(m, "ACQ:SRAT", "NAN", nullptr, kG6);
  qx7300::AddPlain(m, "ACQ:TRAC", "U1", nullptr, kG6);
  qx7300::AddPlain(m, "ACQ:DAV", "0", nullptr, kG6);

  // D/A output (DA).
  const qx7300::Gate da = option("DA");
  // The channel count is fixed at 20 and shared by the item, mode and rated value rows, which
  // therefore accept the same channel numbers.
  const qx7300::Count twenty = [](const Model&) { return 20; };
  qx7300::AddPlain(m, "AOUT:NORM:IRT", "1,0,0", qx7300::TimeValue(), da);
  qx7300::AddIndexed(m, "AOUT:NORM:CHAN#", 2, twenty, "NONE", qx7300::ItemValue(), da);
  qx7300::AddIndexed(m, "AOUT:NORM:MODE#", 2, twenty, "FIX", qx7300::TokenValue(QList<QByteArray>{"FIX", "MAN"}), da);
  // Rated values within 9.999E+30 either way.
  qx7300::AddIndexed(m, "AOUT:NORM:RATE#", 2, twenty, "1.000E+00,-1.000E+00",
                     qx7300::LimitedReals("%.3E", {{-9.999e30, 9.999e30}, {-9.999e30, 9.999e30}}), da);

  // Harmonics (G5 or G6; band and IEC only with G6).
  qx7300::AddPlain(m, "HARM:FBAN", "NORM", qx7300::TokenValue(QList<QByteArray>{"NORM", "WIDE"}), kG6);
  qx7300::AddPlain(m, "HARM:IEC:OBJ", "ELEM1", nullptr, kG6);
  qx7300::AddPlain(m, "HARM:IEC:UGR", "OFF", nullptr, kG6);
  qx7300::AddPlain(m, "HARM:IEC:IGR", "OFF", nullptr, kG6);
  qx7300::AddPlain(m, "HARM:ORD", "1,100", qx7300::OrderPair(0, 100), kQx8500Harmonics);
  qx7300::AddPlain(m, "HARM:PLLS", "U1", qx7300::TokenValue(qx7300::Tokens([](const Model& mm) {
                     QList<QByteArray> t = qx7300::ElementSignals(mm.elements());
                     t << "EXT"
                       << "SAMP";
                     return t;
                   })),
                   kQx8500Harmonics);
  qx7300::AddPlain(m, "HARM:THD", "TOT", qx7300::TokenValue(QList<QByteArray>{"TOT", "FUND"}), kQx8500Harmonics);

  // Communication status.
  qx7300::AddPlain(m, "COMM:STAT", "0", nullptr);

  // Cursors: the bar's with G5 or G6, the FFT's with G6.
  const qx7300::Count two = [](const Model&) { return 2; };
  // The order matters: the waveform output below takes the first twelve names and so leaves out
  // the two FFT traces at the end.
  const QList<QByteArray> traces = {"U1", "I1",  "U2",   "I2",    "U3",    "I3",   "U4",
                                    "I4", "SPE", "TORQ", "MATH1", "MATH2", "FFT1", "FFT2"};
  const Parse position = qx7300::RealValue("%.4E");
  qx7300::AddPlain(m, "CURS:WAVE:STAT", "0", qx7300::BoolValue());
  qx7300::AddPlain(m, "CURS:WAVE:PATH", "MAX", qx7300::TokenValue(QList<QByteArray>{"MAX", "MIN", "MID"}));
  qx7300::AddIndexed(m, "CURS:WAVE:TRAC#", 2, two, "U1", qx7300::TokenValue(traces));
  qx7300::AddIndexed(m, "CURS:WAVE:POS#", 2, two, "0.0000E+00", position);
  qx7300::AddPlain(m, "CURS:TREN:STAT", "0", qx7300::BoolValue());
  // A trend cursor names its trace by number, 1 to 16, which matches the sixteen trend items of
  // the display.
  qx7300::AddIndexed(m, "CURS:TREN:TRAC#", 2, two, "1", qx7300::IntValue(1, 16));
  qx7300::AddIndexed(m, "CURS:TREN:POS#", 2, two, "0.0000E+00", position);
  qx7300::AddPlain(m, "CURS:BAR:STAT", "0", qx7300::BoolValue(), kQx8500Harmonics);
  qx7300::AddIndexed(m, "CURS:BAR:POS#", 2, two, "1.0000E+00", position, kQx8500Harmonics);
  qx7300::AddPlain(m, "CURS:FFT:STAT", "0", qx7300::BoolValue(), kG6);
  qx7300::AddIndexed(m, "CURS:FFT:TRAC#", 2, two, "U1", qx7300::TokenValue(traces), kG6);
  qx7300::AddIndexed(m, "CURS:FFT:POS#", 2, two, "0.0000E+00", position, kG6);

  // Motor (MTR).
  const qx7300::Gate motor = hasMotor;
  const QList<QByteArray> motorRanges = {"1.0E+00", "2.0E+00", "5.0E+00", "10.0E+00", "20.0E+00"};
  const Parse ratio = qx7300::RealValue("%.4E", 0.0001, 99999.9999);
  qx7300::AddPlain(m, "MOT:FILT:LINE", "OFF", qx7300::NumberToken({"OFF", "100.0E+00", "50.0E+03"}), motor);
  qx7300::AddPlain(m, "MOT:PM:SCAL", "1.0000E+00", ratio, motor);
  qx7300::AddPlain(m, "MOT:PM:UNIT", "\"W\"", qx7300::TextValue(8), motor);
  qx7300::AddPlain(m, "MOT:POLE", "2", qx7300::IntValue(1, 99), motor);
  qx7300::AddPlain(m, "MOT:SPE:AUTO", "0", qx7300::BoolValue(), motor);
  // The numbers of the motor input: a speed pulse range of 0 to 99999.9999,
  // a torque pulse range and rating torque within +-10000, a rating
  // frequency of 1 to 100000000.
  const auto reals = [](QList<values::Limit> limits) {
    // This parser works on the command alone, so the lambda drops the model argument to fit the
    // table's parser type. There is one limit for each number, and so two limits for a pair.
    const values::Parse parse = values::Reals("%.4E", std::move(limits));
    return [parse](const Model&, const ScpiCommand& cmd, QByteArray* reply) { return parse(cmd, reply); };
  };
  const values::Limit speedPulse{0.0, 99999.9999}, torque{-10000.0, 10000.0}, frequency{1.0, 1.0e8};
  qx7300::AddPlain(m, "MOT:SPE:PRAN", "1.0000E+00,0.0000E+00", reals({speedPulse, speedPulse}), motor);
  qx7300::AddPlain(m, "MOT:SPE:PULS", "60", qx7300::IntValue(1, 9999), motor);
  qx7300::AddPlain(m, "MOT:SPE:RANG", "1.0E+00", qx7300::NumberToken(motorRanges), motor);
  qx7300::AddPlain(m, "MOT:SPE:SCAL", "1.0000E+00", ratio, motor);
  qx7300::AddPlain(m, "MOT:SPE:TYPE", "ANAL", qx7300::TokenValue(QList<QByteArray>{"ANAL", "PULS"}), motor);
  qx7300::AddPlain(m, "MOT:SPE:UNIT", "\"rpm\"", qx7300::TextValue(8), motor);
  qx7300::AddPlain(
      m, "MOT:SSP", "I1",
      qx7300::TokenValue(qx7300::Tokens([](const Model& mm) { return qx7300::ElementSignals(mm.elements()); })), motor);
  qx7300::AddPlain(m, "MOT:SYNC", "NONE", qx7300::TokenValue(qx7300::Tokens([](const Model& mm) {
                     return qx7300::ElementSignals(mm.elements()) + QList<QByteArray>{"EXT", "NONE"};
                   })),
                   motor);
  qx7300::AddPlain(m, "MOT:TORQ:AUTO", "0", qx7300::BoolValue(), motor);
  qx7300::AddPlain(m, "MOT:TORQ:PRAN", "1.0000E+00,0.0000E+00", reals({torque, torque}), motor);
  qx7300::AddPlain(m, "MOT:TORQ:RANG", "1.0E+00", qx7300::NumberToken(motorRanges), motor);
  // Each of these pairs is a torque and its frequency, in that order, so the two limits must not
  // be swapped: the default is 50 at 15000 Hz for the upper point and -50 at 5000 Hz for the
  // lower.
  qx7300::AddPlain(m, "MOT:TORQ:RATE:UPP", "5.0000E+01,1.5000E+04", reals({torque, frequency}), motor);
  qx7300::AddPlain(m, "MOT:TORQ:RATE:LOW", "-5.0000E+01,5.0000E+03", reals({torque, frequency}), motor);
  qx7300::AddPlain(m, "MOT:TORQ:SCAL", "1.0000E+00", ratio, motor);
  qx7300::AddPlain(m, "MOT:TORQ:TYPE", "ANAL", qx7300::TokenValue(QList<QByteArray>{"ANAL", "PULS"}), motor);
  qx7300::AddPlain(m, "MOT:TORQ:UNIT", "\"Nm\"", qx7300::TextValue(8), motor);

  // Cycle-by-cycle (CC; a QX8500E has it).
  const qx7300::Gate cc = hasCC;
  const auto signalsAnd = [](std::initializer_list<const char*> more) {
    // The names are copied into a list of their own because the array behind an initializer list
    // ends with the call, while the returned function runs at later commands.
    QList<QByteArray> extra;
    for (const char* t : more) extra << t;
    return qx7300::Tokens([extra](const Model& mm) { return qx7300::ElementSignals(mm.elements()) + extra; });
  };
  const QList<QByteArray> slopes = {"RISE", "FALL"};
  const QList<QByteArray> lineFilters = {"OFF", "500.0E+00", "5.5E+03", "50.0E+03"};
  // The count, cursor, page, timeout and trigger level have no range of
  // their own: any number the command carries.
  const qx7300::Parse anyInteger = qx7300::IntValue(std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
  qx7300::AddPlain(m, "CBC:COUN", "100", anyInteger, cc);
  // This is a setting apart from "DISP:CBC:CURS", with other rules: that one takes 0 to 3000 and
  // starts at "0", this one takes any 32-bit integer and starts at "1".
  qx7300::AddPlain(m, "CBC:DISP:CURS", "1", anyInteger, cc);
  qx7300::AddIndexed(
      m, "CBC:DISP:ITEM#", 2, [](const Model&) { return 5; }, "U,1", qx7300::ItemValue(), cc);
  qx7300::AddPlain(m, "CBC:DISP:PAGE", "1", anyInteger, cc);
  qx7300::AddPlain(m, "CBC:SYNC:SLOP", "RISE", qx7300::TokenValue(slopes), cc);
  qx7300::AddPlain(m, "CBC:SYNC:SOUR", "U1", qx7300::TokenValue(signalsAnd({"EXT"})), cc);
  qx7300::AddPlain(m, "CBC:TIME", "0", anyInteger, cc);
  qx7300::AddPlain(m, "CBC:TRIG:LEV", "0.0E+00", qx7300::RealValue("%.1E"), cc);
  qx7300::AddPlain(m, "CBC:TRIG:MODE", "AUTO", qx7300::TokenValue(QList<QByteArray>{"AUTO", "NORM"}), cc);
  qx7300::AddPlain(m, "CBC:TRIG:SLOP", "RISE", qx7300::TokenValue(slopes), cc);
  qx7300::AddPlain(m, "CBC:TRIG:SOUR", "U1", qx7300::TokenValue(signalsAnd({"EXT", "NONE"})), cc);
  qx7300::AddIndexed(m, "CBC:FILT:LINE:ELEM#", 3, kQx8500Elements, "OFF", qx7300::NumberToken(lineFilters), cc);
  // The motor filter of this mode needs both features, so the gate combines the two tests; the
  // element filters above need only the first.
  qx7300::AddPlain(m, "CBC:FILT:LINE:MOT", "OFF", qx7300::NumberToken({"OFF", "100.0E+00", "50.0E+03"}),
                   [](const Model& mm) { return hasCC(mm) && hasMotor(mm); });

  // Numeric data output: 255 normal items; the harmonic list with G5 or G6.
  qx7300::AddPlain(m, "NUM:FORM", "ASC", qx7300::TokenValue(QList<QByteArray>{"ASC", "FLO"}));
  // The count limit and the number of item rows below belong together, 255 here and 64 for the
  // harmonic list; change them in pairs.
  qx7300::AddPlain(m, "NUM:NORM:NUM", "ALL", qx7300::AllOrCount(255));
  qx7300::AddIndexed(
      m, "NUM:NORM:ITEM#", 2, [](const Model&) { return 255; }, "NONE", qx7300::ItemValue());
  qx7300::AddPlain(m, "NUM:LIST:NUM", "ALL", qx7300::AllOrCount(64), kQx8500Harmonics);
  qx7300::AddPlain(m, "NUM:LIST:ORD", "100", qx7300::IntValue(1, 100), kQx8500Harmonics);
  qx7300::AddIndexed(
      m, "NUM:LIST:ITEM#", 2, [](const Model&) { return 64; }, "NONE", qx7300::ItemValue(), kQx8500Harmonics);

  // Waveform data output: the sampling rate and length are read only.
  qx7300::AddPlain(m, "WAV:FORM", "ASC", qx7300::TokenValue(QList<QByteArray>{"ASC", "FLO"}));
  // The first twelve traces run from "U1" to "MATH2".
  qx7300::AddPlain(m, "WAV:TRAC", "U1", qx7300::TokenValue(traces.mid(0, 12)));
  // Positions run from 0 to 1001, which makes the 1002 points that "WAV:LENG" answers. That length
  // is a fixed text and does not follow the start and end set here.
  qx7300::AddPlain(m, "WAV:STAR", "0", qx7300::IntValue(0, 1001));
  qx7300::AddPlain(m, "WAV:END", "1001", qx7300::IntValue(0, 1001));
  qx7300::AddPlain(m, "WAV:SRAT", "100.0E+03", nullptr);
  qx7300::AddPlain(m, "WAV:LENG", "1002", nullptr);
}

// ---- Measure calculation ----

// The averaging count rows of the two types.
const QList<QByteArray> kQx8500ExpCounts = {"2", "4", "8", "16", "32", "64"};
// Both rows have six entries and a position means four times the count here: 2 becomes 8 and 64
// becomes 256. The type change below indexes one row with a position of the other, so the lengths
// must stay equal.
const QList<QByteArray> kQx8500LinCounts = {"8", "16", "32", "64", "128", "256"};
// Any type other than "LIN" selects the exponential row.
const QList<QByteArray>& countRow(const QByteArray& type) {
  return type == "LIN" ? kQx8500LinCounts : kQx8500ExpCounts;
}

// The powers the efficiency settings name: elements, sum groups A (from two
// elements) and B (four).
QList<QByteArray> powers(const Model& m) {
  // Three elements give P1, P2, P3 and PA; four add P4 and PB. These tokens are built anew for
  // each command from the present element count.
  QList<QByteArray> t;
  for (int e = 1; e <= m.elements(); ++e) t << "P" + QByteArray::number(e);
  if (m.elements() >= 2) t << "PA";
  if (m.elements() == 4) t << "PB";
  return t;
}
// "OFF" is part of the list because it is valid as a numerator, and etaValue has to exclude it for
// the denominator itself.
QList<QByteArray> etaTokens(const Model& m) {
  QList<QByteArray> t = QList<QByteArray>{"OFF"} + powers(m);
  if (hasMotor(m)) t << "PM";
  return t << "UDEF1"
           << "UDEF2";
}
// Three elements offer Pm here without the motor option.
QList<QByteArray> udefTokens(const Model& m) {
  QList<QByteArray> t = QList<QByteArray>{"NONE"} + powers(m);
  if (hasMotor(m) || m.elements() == 3) t << "PM";
  return t;
}

// "numerator[,denominator]"; a denominator of "1" (none) is not answered.
Parse etaValue() {
  return [](const Model& m, const ScpiCommand& cmd, QByteArray* reply) {
    // One or two arguments are taken, and quoted strings are refused even if their text would be a
    // valid token.
    if (cmd.args.isEmpty() || cmd.args.size() > 2 || cmd.argIsString.contains(true)) return false;
    const QList<QByteArray> tokens = etaTokens(m);
    const QByteArray numerator = cmd.args[0].trimmed().toUpper();
    if (!tokens.contains(numerator)) return false;
    *reply = numerator;
    if (cmd.args.size() == 2) {
      const QByteArray denominator = cmd.args[1].trimmed().toUpper();
      // "1" is not among the tokens, so it is let through before the lookup; "OFF" is among them
      // and has to be refused by name. With two elements "P1,PA" is answered in full, "P1,1" as
      // "P1", and "P1,OFF" fails.
      if (denominator != "1" && (denominator == "OFF" || !tokens.contains(denominator))) return false;
      if (denominator != "1") *reply += "," + denominator;
    }
    return true;
  };
}

// Exactly four unquoted terms are needed, and unused places must be given as "NONE".
// "p1,none,none,none" is answered as "P1,NONE,NONE,NONE", the same form as the fallback of the
// row.
Parse udefValue() {
  return [](const Model& m, const ScpiCommand& cmd, QByteArray* reply) {
    if (cmd.args.size() != 4 || cmd.argIsString.contains(true)) return false;
    const QList<QByteArray> tokens = udefTokens(m);
    QList<QByteArray> items;
    for (const QByteArray& a : cmd.args) {
      items << a.trimmed().toUpper();
      if (!tokens.contains(items.back())) return false;
    }
    *reply = items.join(',');
    return true;
  };
}

void installMeasure(Model& m) {
  // A model of kind 15 has the delta computation without the option, in the same way as hasCC
  // treats the cycle-by-cycle mode.
  const qx7300::Gate delta = [](const Model& mm) { return mm.option("DT") || mm.kind() == 15; };
  qx7300::AddPlain(m, "MEAS:AVER:STAT", "0", qx7300::BoolValue());
  // A new type keeps the count's position in the new type's row.
  Setting type;
  type.pattern = "MEAS:AVER:TYPE";
  type.fallback = "EXP";
  type.parse = qx7300::TokenValue(QList<QByteArray>{"EXP", "LIN"});
  // The hook receives the type before and after the change. It needs the old one, because the
  // stored count can be located only in the row it was chosen from.
  type.after = [](Model& mm, int, const QByteArray& before, const QByteArray& reply) {
    const QList<QByteArray>& old = countRow(before);
    const qsizetype at = old.indexOf(mm.value("MEAS:AVER:COUN", 0, old.front()));
    // A count of 16 under "EXP" is position 3 and becomes 64 under "LIN". A count missing from the
    // old row gives -1, and position 0 is used instead. The value is written straight to the
    // store, so it must come from the new row, the only one the count command accepts from now on.
    mm.setValue("MEAS:AVER:COUN", 0, countRow(reply)[at < 0 ? 0 : at]);
  };
  qx7300::Register(m, type);
  // The accepted counts follow the stored type at the time of the command: "2" is valid only with
  // "EXP" and "256" only with "LIN", while "8" fits both.
  qx7300::AddPlain(m, "MEAS:AVER:COUN", "2", qx7300::TokenValue(qx7300::Tokens([](const Model& mm) {
                     return countRow(mm.value("MEAS:AVER:TYPE", 0, "EXP"));
                   })));
  qx7300::AddPlain(m, "MEAS:COMP:EFF", "0", qx7300::BoolValue());
  qx7300::AddIndexed(m, "MEAS:COMP:WIR:ELEM#", 3, kQx8500Elements, "OFF",
                     qx7300::TokenValue(QList<QByteArray>{"OFF", "U_I", "I_U"}));
  const QList<QByteArray> deltaModes = {"OFF", "DIFF", "P3W3_V3A3", "ST_DT", "DT_ST"};
  // Both tests have to pass: the delta computation and enough elements for the group, two for this
  // row and four for the next. The element limits are the ones powers uses for PA and PB.
  qx7300::AddPlain(m, "MEAS:DM:SIGMA", "OFF", qx7300::TokenValue(deltaModes),
                   [delta](const Model& mm) { return delta(mm) && mm.elements() >= 2; });
  qx7300::AddPlain(m, "MEAS:DM:SIGMB", "OFF", qx7300::TokenValue(deltaModes),
                   [delta](const Model& mm) { return delta(mm) && mm.elements() == 4; });
  qx7300::AddIndexed(
      m, "MEAS:EFF:ETA#", 2, [](const Model&) { return 4; }, "OFF", etaValue());
  qx7300::AddIndexed(
      m, "MEAS:EFF:UDEF#", 2, [](const Model&) { return 2; }, "NONE,NONE,NONE,NONE", udefValue());
  qx7300::AddIndexed(
      m, "MEAS:FREQ:ITEM#", 2, [](const Model&) { return 2; }, "U1",
      qx7300::TokenValue(qx7300::Tokens([](const Model& mm) { return qx7300::ElementSignals(mm.elements()); })));
  // The twenty functions carry their number in the second node, hence the index position 1 in the
  // three rows below.
  const qx7300::Count functions = [](const Model&) { return 20; };
  qx7300::AddIndexed(m, "MEAS:FUNC#:EXPR", 1, functions, "\"\"", qx7300::TextValue(64));
  qx7300::AddIndexed(m, "MEAS:FUNC#:STAT", 1, functions, "0", qx7300::BoolValue());
  qx7300::AddIndexed(m, "MEAS:FUNC#:UNIT", 1, functions, "\"\"", qx7300::TextValue(8));
  qx7300::AddPlain(m, "MEAS:MHOL", "0", qx7300::BoolValue());
  qx7300::AddPlain(m, "MEAS:PC:IEC", "1976", qx7300::NumberToken({"1976", "1993"}));
  qx7300::AddIndexed(
      m, "MEAS:PC:P#", 2, [](const Model&) { return 2; }, "5.0000E-01", qx7300::RealValue("%.4E", 0.0001, 9.9999));
  qx7300::AddPlain(m, "MEAS:PHAS", "180", qx7300::NumberToken({"180", "360"}));
  qx7300::AddPlain(m, "MEAS:SAMP", "AUTO", qx7300::TokenValue(QList<QByteArray>{"AUTO", "CLKA", "CLKB", "CLKC"}));
  qx7300::AddPlain(m, "MEAS:SQF", "TYPE1", qx7300::TokenValue(qx7300::Tokens([](const Model& mm) {
                     QList<QByteArray> t = {"TYPE1", "TYPE2"};
                     if (kQx8500Harmonics(mm)) t << "TYPE3";
                     return t;
                   })));
  qx7300::AddPlain(m, "MEAS:SYNC", "MAST", qx7300::TokenValue(QList<QByteArray>{"MAST", "SLAV"}));
}

// Takes the family's integration host and replaces parts of it before the machine is installed:
// storing a rate also limits the wave time base, a start also clears NULL, and the state reading
// is kept here as well. Each wrapper holds the callback it replaces and passes the call on.
void installQx8500Integration(Model& model) {
  Model* m = &model;
  IntegrationHost h = qx7300::IntegrationHostOf(model);
  // The old callback is copied into the lambda before the member is overwritten, so store calls
  // the family's version and not this one again.
  h.setValue = [m, store = h.setValue](const QByteArray& name, int index, const QByteArray& reply) {
    store(name, index, reply);
    // This runs for the rate alone and after it was stored. The clamp writes through the model and
    // not through this callback, so it does not call itself.
    if (name == "RATE") clampWaveTdiv(*m, reply);  // display block
  };
  // The integration's reading: a start that took switches NULL off. The
  // instrument keeps the reading (the integration holds these handlers, so
  // they hold it by address only).
  auto owned = std::make_shared<std::function<IntegrationState(int)>>();
  // The hook does nothing when it runs; it is there to own the reading. As long as the instrument
  // keeps its hooks, the plain pointer used by the handlers stays valid.
  m->instrument.addResetHook([owned] {});
  std::function<IntegrationState(int)>* reading = owned.get();
  h.registerHandlers = [m, reading, add = h.registerHandlers](const QByteArray& pattern, Handler set, Handler query) {
    // Only the set side of the start command is wrapped; every other handler goes through to the
    // original registration unchanged.
    if (pattern == "INTEG:STAR" && set) {
      set = [m, reading, start = std::move(set)](CommandContext& c) {
        // Element 1 stands for the whole integration here. The reading is empty until publish has
        // run, and calling an empty std::function would throw, so that case counts as state 0, not
        // running.
        const auto running = [reading] {
          const int state = *reading ? (*reading)(1).state : 0;
          return state == 1 || state == 2;  // READ, STAR
        };
        const bool before = running();
        start(c);
        // The state is compared before and after, because the start handler may refuse. NULL goes
        // off only on the change from stopped to running: a refused start leaves it on, and so
        // does a start command sent while the integration already runs.
        if (!before && running()) m->setValue("INP:NULL", 0, "0");
      };
    }
    add(pattern, std::move(set), std::move(query));
  };
  // The QX8500's rates: 250 ms in third place.
  h.rateTokens = {"50.0E-03", "100.0E-03", "250.0E-03", "500.0E-03", "1.00E+00",
                  "2.00E+00", "5.00E+00",  "10.00E+00", "20.00E+00"};
  // Entry by entry the period in milliseconds of the rate tokens above, nine in each list:
  // "250.0E-03" and 250 both stand third. A rate added to one list needs its partner at the same
  // place in the other.
  h.ratePeriodsMs = {50, 100, 250, 500, 1000, 2000, 5000, 10000, 20000};
  // The reading serves the NULL switch as well as the value blocks, which
  // report each element's integration.
  h.publish = [reading, publish = h.publish](std::function<IntegrationState(int)> f) {
    *reading = f;
    // The copy for the NULL switch is made first, because this line moves the function away.
    publish(std::move(f));
  };
  // The host has to be complete at this point, so changes to its callbacks or rates belong above
  // this call.
  InstallIntegration(h);
}

}  // namespace

void InstallQx8500(Instrument& instrument) {
  auto model = std::make_shared<Model>(instrument);
  auto ranges = std::make_shared<Qx8500Ranges>();
  // The copy of the shared pointer in this hook keeps the model alive after the function returns.
  // The install steps below get only a reference, and the handlers seen here keep a plain pointer.
  instrument.addResetHook([model] { model->reset(); });
  installRanges(*model, ranges);
  installInput(*model);
  // This runs once at installation and not in a reset hook, so a later reset does not bring the
  // start wiring back.
  setStartWiring(*model);
  installDisplay(*model);
  installGroups(*model);
  installMeasure(*model);  // measure calculation
  installQx8500Integration(*model);
  // Measured data: the blocks read the present ranges. The model keeps
  // these texts (its input scale reads them), so they name it by a plain
  // pointer: a shared one would keep the model alive past the instrument.
  Model* m = model.get();
  // The blocks get functions and not texts, so each call reads the range, crest factor and
  // terminal as they are then. The current text is the one the range query answers, including
  // "EXT," for a sensor input.
  InstallQx8500Blocks(*model, {[m, ranges](int e) { return voltageRanges(*m).value(ranges->voltage[e]); },
                               [m, ranges](int e) { return currentReply(*m, *ranges, e); }});
  // Replay of a recording: over the blocks above; the prime block has no
  // counter word.
  qx7300::InstallTraceListReplay(
      *model, {"U1", "I1", "U2", "I2", "U3", "I3", "U4", "I4", "SPE", "TORQ", "MATH1", "MATH2"}, false);
}

}  // namespace sim
