/*
 * Builds the command set of one instrument on a shared Model: most settings are table rows of
 * pattern, default, parser and gate, while hand-written handlers serve commands that also touch
 * other state. Accepted settings are kept as reply text under their pattern, so couplings work by
 * reading and writing other patterns. Range choices live apart, as row positions in a Qx600Ranges
 * that the range handlers write and the data commands read. InstallQx600 fixes the order, which
 * matters where a later step registers over an earlier one: RATE after the integration machine,
 * replay after the data commands.
 */
#include "sim/Qx600.h"

#include <memory>

#include "sim/Instrument.h"
#include "sim/Numbers.h"
#include "sim/Integration.h"
#include "sim/Qx7300Model.h"
#include "sim/Qx7300Replay.h"

// The QX600 (one to three elements) answers on the QX7300 profile's table
// language, store, clock and integration machine; its commands, value lists
// and couplings are its own. One integrator serves every element, so its
// integration commands carry no element.
namespace sim {
namespace {

using qx7300::Count;
using qx7300::Gate;
using qx7300::Model;
using qx7300::Parse;
using qx7300::Setting;

QList<QByteArray> List(std::initializer_list<const char*> texts) {
  QList<QByteArray> out;
  for (const char* t : texts) out << t;
  return out;
}
Parse TokenChoice(std::initializer_list<const char*> texts) { return qx7300::TokenValue(List(texts)); }

const Gate kQx600G5 = qx7300::HasOption("G5");
// One of the three options is enough for all elements: the gate sees only the model, not the
// element a command addresses.
const Gate kQx600EX = [](const Model& m) { return m.option("EX1") || m.option("EX2") || m.option("EX3"); };
const Gate kSeveral = [](const Model& m) { return m.elements() > 1; };
const Gate kDelta = [](const Model& m) { return m.option("DT") && m.elements() > 1; };
const Count kQx600Elements = [](const Model& m) { return m.elements(); };

// "U1", "I1", ... of the element count, then the given tokens.
qx7300::Tokens SignalsAnd(QList<QByteArray> more) {
  // The extra tokens are captured by value because the argument is gone by the time the token list
  // is asked for. With one element and EXT the list reads U1, I1, EXT.
  return [more](const Model& m) { return qx7300::ElementSignals(m.elements()) + more; };
}

// ---- Ranges ----

// Each range group in range order; the crest factor 6 rows stand at the
// same positions as those of crest factor 3.
const QList<QByteArray> kQx600Voltage3 =
    List({"15.0E+00", "30.0E+00", "60.0E+00", "100.0E+00", "150.0E+00", "300.0E+00", "600.0E+00", "1.0E+03"});
// Each entry is half the one at the same position in the crest factor 3 row, so position 3 means
// 100 V there and 50 V here. A range added to one row needs its partner in the other, or the later
// positions stop matching.
const QList<QByteArray> kQx600Voltage6 =
    List({"7.5E+00", "15.0E+00", "30.0E+00", "50.0E+00", "75.0E+00", "150.0E+00", "300.0E+00", "500.0E+00"});
const QList<QByteArray> kQx600Direct3 =
    List({"500.0E-03", "1.0E+00", "2.0E+00", "5.0E+00", "10.0E+00", "20.0E+00", "40.0E+00"});
// The direct rows have seven entries against eight in the voltage and sensor rows, which is why
// the direct positions in Qx600Ranges start at 6 and the others at 7.
const QList<QByteArray> kQx600Direct6 =
    List({"250.0E-03", "500.0E-03", "1.0E+00", "2.5E+00", "5.0E+00", "10.0E+00", "20.0E+00"});
const QList<QByteArray> kQx600Sensor3 =
    List({"50.0E-03", "100.0E-03", "200.0E-03", "500.0E-03", "1.0E+00", "2.0E+00", "5.0E+00", "10.0E+00"});
const QList<QByteArray> kQx600Sensor6 =
    List({"25.0E-03", "50.0E-03", "100.0E-03", "250.0E-03", "500.0E-03", "1.0E+00", "2.5E+00", "5.0E+00"});

// The row is picked anew on each call, so a stored position needs no rewriting when the crest
// factor changes: position 7 reads 1.0E+03 with one factor and 500.0E+00 with the other.
const QList<QByteArray>& VoltageRows(const Model& m) { return m.crest6() ? kQx600Voltage6 : kQx600Voltage3; }
const QList<QByteArray>& CurrentRows(const Model& m, bool sensor) {
  if (sensor) return m.crest6() ? kQx600Sensor6 : kQx600Sensor3;
  return m.crest6() ? kQx600Direct6 : kQx600Direct3;
}

}  // namespace

// Compares with the stored reply text; an element whose terminal was not set yet counts as direct
// through the DIR fallback.
bool Qx600SensorTerminal(const Model& m, int e) { return m.value("INP:CURR:TERM:ELEM#", e, "DIR") == "SENS"; }
// The element is used as an array index without a check, so callers must pass one within the four
// slots; elements 1 to 3 leave slot 0 unused. A position outside the row gives an empty text, not
// a failure.
QByteArray Qx600VoltageRange(const Model& m, const Qx600Ranges& r, int e) { return VoltageRows(m).value(r.voltage[e]); }
// Direct and sensor positions are kept side by side, so switching the terminal to SENS and back
// brings the earlier direct range back. With the starting positions and crest factor 3 the answer
// is 40.0E+00 on DIR and 10.0E+00 on SENS.
QByteArray Qx600CurrentRange(const Model& m, const Qx600Ranges& r, int e) {
  const bool sensor = Qx600SensorTerminal(m, e);
  return CurrentRows(m, sensor).value(sensor ? r.sensor[e] : r.direct[e]);
}

namespace {

void InstallRanges(Model& m, const std::shared_ptr<Qx600Ranges>& r) {
  Model* model = &m;
  // The positions are not in the model's store, so they need a reset hook of their own. It assigns
  // into the shared object instead of replacing it, because the handlers and the data commands
  // hold pointers to that same object.
  m.instrument.addResetHook([r] { *r = Qx600Ranges{}; });
  // A range set switches the auto range off, over the wiring unit while
  // the elements are not independent.
  qx7300::RegisterHandlers(
      m.instrument, "INP:VOLT:RANG:ELEM#",
      [model, r](CommandContext& c) {
        int e = 0;
        if (!qx7300::IndexOf(*model, c, 3, kQx600Elements, &e)) return;
        if (c.cmd.args.size() != 1) return c.error(-109, "Missing parameter");
        // The text is looked up in the row of the crest factor in force, so a range belonging only
        // to the other row is refused. What gets stored is the position, not the text.
        const int row = qx7300::RangePosition(VoltageRows(*model), c.cmd.args[0].trimmed().toUpper());
        if (row < 0) return c.error(-224, "Illegal parameter value");
        for (int t : model->rangeTargets(e)) {
          r->voltage[t] = row;
          model->setValue("INP:VOLT:AUTO:ELEM#", t, "0");
        }
      },
      [model, r](CommandContext& c) {
        int e = 0;
        if (qx7300::IndexOf(*model, c, 3, kQx600Elements, &e)) c.reply(Qx600VoltageRange(*model, *r, e));
      });
  // The current range: a direct range, or "EXT," and a sensor range (EX).
  qx7300::RegisterHandlers(
      m.instrument, "INP:CURR:RANG:ELEM#",
      [model, r](CommandContext& c) {
        int e = 0;
        if (!qx7300::IndexOf(*model, c, 3, kQx600Elements, &e)) return;
        // Works on a copy because the leading EXT is stripped before the range is looked up.
        QList<QByteArray> args = c.cmd.args;
        // EXT counts as a prefix only when a second argument follows. EXT alone goes on to be
        // looked up as a direct range, and two arguments without EXT fail the count check below
        // with -109.
        const bool sensor = args.size() == 2 && args[0].trimmed().toUpper() == "EXT";
        if (sensor) args.removeFirst();
        if (args.size() != 1) return c.error(-109, "Missing parameter");
        // The option is tested only for the sensor form, so direct ranges work without it.
        if (sensor && !kQx600EX(*model)) return c.error(-224, "Illegal parameter value");
        const int row = qx7300::RangePosition(CurrentRows(*model, sensor), args[0].trimmed().toUpper());
        if (row < 0) return c.error(-224, "Illegal parameter value");
        for (int t : model->rangeTargets(e)) {
          (sensor ? r->sensor : r->direct)[t] = row;
          // Direct and sensor ranges share one auto setting per element, so fixing either kind
          // switches it off. The terminal setting is not touched here: the query follows
          // INP:CURR:TERM, not the kind of range that was set last.
          model->setValue("INP:CURR:AUTO:ELEM#", t, "0");
        }
      },
      [model, r](CommandContext& c) {
        int e = 0;
        if (!qx7300::IndexOf(*model, c, 3, kQx600Elements, &e)) return;
        const QByteArray range = Qx600CurrentRange(*model, *r, e);
        c.reply(Qx600SensorTerminal(*model, e) ? "EXT," + range : range);
      });
  Setting crest;
  crest.pattern = "INP:CFAC";
  crest.fallback = "3";
  crest.parse = qx7300::NumberToken(List({"3", "6"}));
  // Copies the accepted text into the model, where the signal scaling picks it up. The range
  // positions stay as they are, so an element on voltage position 3 moves from 100.0E+00 to
  // 50.0E+00 when the factor goes from 3 to 6.
  crest.after = [](Model& mm, int, const QByteArray&, const QByteArray& reply) { mm.crestFactor = reply; };
  qx7300::Register(m, crest);
}

// ---- Input ----

// The wiring texts of an element count, as the instrument's table lists them.
QList<QByteArray> WiringTable(int elements) {
  // An entry is a complete wiring of all elements, with a comma between units, and is compared as
  // a whole. Any count other than 2 or 3 gets the single-element list.
  switch (elements) {
    case 2: return List({"P1W2,P1W2", "P1W3", "P3W3"});
    case 3: return List({"P1W2,P1W2,P1W2", "P1W2,P1W3", "P1W2,P3W3", "P1W3,P1W2", "P3W3,P1W2", "P3W4", "V3A3"});
    default: return List({"P1W2"});
  }
}

void PerElement(Model& m, const char* pattern, const char* fallback, Parse parse, bool unitWide = false,
                Gate gate = {}) {
  Setting s;
  s.pattern = pattern;
  // Nodes are numbered from 0, so the number of colons is the index of the last node:
  // INP:CURR:TERM:ELEM# gives 3 and INP:SYNC:ELEM# gives 2. Patterns with a node after ELEM# can't
  // be registered through this helper.
  s.indexNode = QByteArray(pattern).count(':');  // the last node carries the element
  s.maxIndex = kQx600Elements;
  s.fallback = fallback;
  s.parse = std::move(parse);
  s.unitWide = unitWide;
  s.gate = std::move(gate);
  qx7300::Register(m, s);
}

void InstallInput(Model& m) {
  qx7300::AddPlain(m, "INP:IND", "0", qx7300::BoolValue(), kSeveral);
  qx7300::AddPlain(m, "INP:NULL", "0", qx7300::BoolValue());
  Setting wiring;
  wiring.pattern = "INP:WIR";
  wiring.fallback = "P1W2";
  wiring.gate = kSeveral;
  wiring.parse = [](const Model& mm, const ScpiCommand& cmd, QByteArray* reply) {
    // The command's arguments are already split at the commas that belong to the wiring text, so
    // they are trimmed, upper-cased and joined again before the lookup. "p1w2, p3w3" becomes
    // P1W2,P3W3, which three elements accept and two refuse.
    QList<QByteArray> parts;
    for (const QByteArray& a : cmd.args) parts << a.trimmed().toUpper();
    const QByteArray text = parts.join(',');
    if (!WiringTable(mm.elements()).contains(text)) return false;
    *reply = text;
    // The reply is written only after the lookup succeeded, so a refused wiring leaves it
    // unchanged.
    return true;
  };
  wiring.after = [](Model& mm, int, const QByteArray&, const QByteArray& reply) { mm.setWiring(reply); };
  // The query answers from the model's wiring instead of the stored reply. This is what makes the
  // wiring given by SetStartWiring visible, since that bypasses this setting.
  wiring.live = [](const Model& mm, const QByteArray&) { return mm.wiringText(); };
  qx7300::Register(m, wiring);

  // Shared by the scaling factors and the sensor ratio. Their defaults are written in the same
  // format, so an unset factor replies like a set one. Five significant digits round the upper
  // limit itself to 1.0000E+05.
  const Parse ratio = qx7300::RealValue("%.4E", 0.0001, 99999.9999);
  // The terminal, both auto ranges and the synchronisation source are registered as unit-wide; the
  // filters and scaling factors stay with the single element.
  PerElement(m, "INP:CURR:TERM:ELEM#", "DIR", TokenChoice({"DIR", "SENS"}), true);
  // The 500 Hz line filter switches the frequency filter on.
  {
    // Filled in by hand because PerElement has no parameter for an after hook.
    Setting line;
    line.pattern = "INP:FILT:LINE:ELEM#";
    line.indexNode = 3;
    line.maxIndex = kQx600Elements;
    line.fallback = "OFF";
    line.parse = qx7300::NumberToken(List({"OFF", "500.0E+00", "5.5E+03"}));
    line.after = [](Model& mm, int e, const QByteArray&, const QByteArray& reply) {
      // The coupling works one way: selecting OFF or 5.5 kHz later leaves the frequency filter as
      // it is, and INP:FILT:FREQ can still switch it off while the line filter stays at 500 Hz.
      if (reply == "500.0E+00") mm.setValue("INP:FILT:FREQ:ELEM#", e, "1");
    };
    qx7300::Register(m, line);
  }
  PerElement(m, "INP:FILT:FREQ:ELEM#", "0", qx7300::BoolValue());
  PerElement(m, "INP:FILT:ZCR:ELEM#", "OFF", nullptr);
  PerElement(m, "INP:VOLT:AUTO:ELEM#", "0", qx7300::BoolValue(), true);
  PerElement(m, "INP:CURR:AUTO:ELEM#", "0", qx7300::BoolValue(), true);
  PerElement(m, "INP:SCAL:STAT:ELEM#", "0", qx7300::BoolValue());
  PerElement(m, "INP:SCAL:PT:ELEM#", "1.0000E+00", ratio);
  PerElement(m, "INP:SCAL:CT:ELEM#", "1.0000E+00", ratio);
  PerElement(m, "INP:SCAL:SFAC:ELEM#", "1.0000E+00", ratio);
  PerElement(m, "INP:CURR:SRAT:ELEM#", "1.0000E+00", ratio, false, kQx600EX);
  PerElement(m, "INP:SYNC:ELEM#", "I1", qx7300::TokenValue(SignalsAnd(List({"EXT", "NONE"}))), true);
}

// ---- Update rate ----

const QList<QByteArray> kQx600Rates = List({"100.0E-03", "200.0E-03", "500.0E-03", "1.0E+00", "2.0E+00", "5.0E+00"});
// Runs parallel to kQx600Rates: the set handler turns a text's position into milliseconds, and the
// query goes the other way. Both need the same order and length.
constexpr int kQx600RateMs[] = {100, 200, 500, 1000, 2000, 5000};
// Two and a half periods of the generated 50 Hz signal to start with.
const QByteArray kQx600WaveTdivDefault = "5.0E-03";
// Must stay in ascending order, because ClampWaveTdiv takes the last entry that fits.
const QList<QByteArray> kQx600WaveTdivs =
    List({"1.0E-03", "2.0E-03", "5.0E-03", "10.0E-03", "20.0E-03", "50.0E-03", "100.0E-03", "200.0E-03", "500.0E-03"});

// A new update rate leaves the wave time base at most a tenth of it.
void ClampWaveTdiv(Model& m, const QByteArray& rate) {
  // The tiny factor above 1 absorbs floating-point rounding, so a time base of exactly a tenth
  // still fits. A rate of 100.0E-03 gives a limit of 10 ms.
  const double limit = rate.toDouble() / 10.0 * (1 + 1e-9);
  // A rate text that isn't a number converts to 0; the time base is then left alone.
  if (limit <= 0.0) return;
  // Only a time base that is too long gets changed. Going from 100 ms to 5 s doesn't lengthen it
  // again.
  if (m.value("DISP:WAVE:TDIV", 0, kQx600WaveTdivDefault).toDouble() <= limit) return;
  // The shortest time base is the answer if no entry fits. Otherwise the loop keeps overwriting it
  // with longer ones up to the limit: 50.0E-03 at a rate of 100.0E-03 ends as 10.0E-03.
  QByteArray clamped = kQx600WaveTdivs.front();
  for (const QByteArray& t : kQx600WaveTdivs)
    if (t.toDouble() <= limit) clamped = t;
  m.setValue("DISP:WAVE:TDIV", 0, clamped);
}

void InstallRate(Model& m) {
  Model* model = &m;
  const Parse parse = qx7300::NumberToken(kQx600Rates);
  // RATE has its own handlers because a new rate must also reach the instrument's update period
  // and the wave time base, and because the query has to answer before any rate was set.
  qx7300::RegisterHandlers(
      m.instrument, "RATE",
      [model, parse](CommandContext& c) {
        if (c.cmd.args.isEmpty()) return c.error(-109, "Missing parameter");
        QByteArray reply;
        if (!parse(*model, c.cmd, &reply)) return c.error(-224, "Illegal parameter value");
        model->setValue("RATE", 0, reply);
        // The parsed reply has to be one of the texts in kQx600Rates, since its position is used
        // unchecked: 500.0E-03 stands at position 2 and gives 500 ms.
        c.instrument.setUpdatePeriod(kQx600RateMs[kQx600Rates.indexOf(reply)]);
        // Runs after the rate is stored, so the store ends with a rate and a time base that fit
        // each other.
        ClampWaveTdiv(*model, reply);
      },
      [model](CommandContext& c) {
        // A stored rate wins. Without one, the loop looks for the text that matches the running
        // update period, and a period outside the table is reported as 500.0E-03.
        QByteArray reply = model->value("RATE", 0, {});
        for (qsizetype i = 0; reply.isEmpty() && i < kQx600Rates.size(); ++i)
          if (kQx600RateMs[i] == c.instrument.updatePeriod()) reply = kQx600Rates[i];
        c.reply(reply.isEmpty() ? kQx600Rates[2] : reply);
      });
}

// ---- Display ----

void InstallDisplay(Model& m) {
  // The token list comes from a function, so the option is read from the model and BAR and VECT
  // are offered only with G5.
  qx7300::AddPlain(m, "DISP:MODE", "NUM", qx7300::TokenValue(qx7300::Tokens([](const Model& mm) {
                     QList<QByteArray> t = List({"NUM", "WAVE", "TREN"});
                     if (mm.option("G5"))
                       t << "BAR"
                         << "VECT";
                     return t;
                   })));
  qx7300::AddPlain(m, "DISP:BAR:FORM", "SING", TokenChoice({"SING", "DUAL", "TRI"}), kQx600G5);
  // The bar shows from a first order of 0 to 40 up to a last order of 10
  // to 50, each chosen by itself.
  const Parse barOrders = [](const Model&, const ScpiCommand& cmd, QByteArray* reply) {
    // The two orders are checked separately and not against each other: "40,10" passes, while
    // "5,9" fails because the last order must be at least 10. The reply is rebuilt from the
    // numbers, not copied from the arguments.
    qint64 first = 0, last = 0;
    if (cmd.args.size() != 2 || !ParseInteger(cmd.args[0], 0, 40, &first) || !ParseInteger(cmd.args[1], 10, 50, &last))
      return false;
    *reply = QByteArray::number(first) + ',' + QByteArray::number(last);
    return true;
  };
  qx7300::AddPlain(m, "DISP:BAR:ORD", "0,10", barOrders, kQx600G5);
  qx7300::AddIndexed(m, "DISP:BAR:ITEM#", 2, qx7300::FixedCount(3), "U,1", qx7300::ItemValue(), kQx600G5);

  // Numeric display: the formats, their items and pages; the list items
  // with G5.
  qx7300::AddPlain(m, "DISP:NUM:NORM:FORM", "VAL4", qx7300::TokenValue(qx7300::Tokens([](const Model& mm) {
                     QList<QByteArray> t = List({"VAL4", "VAL8", "VAL16", "MATR", "ALL"});
                     if (mm.option("G5"))
                       t << "SING"
                         << "DUAL";
                     return t;
                   })));
  qx7300::AddIndexed(m, "DISP:NUM:NORM:MATR:ITEM#", 4, qx7300::FixedCount(81), "URMS,1", qx7300::ItemValue());
  qx7300::AddPlain(m, "DISP:NUM:NORM:MATR:PAGE", "1", qx7300::IntValue(1, 9));
  // VAL4, VAL8 and VAL16 (36, 72 and 144 items): the format is a header
  // suffix; each keeps its own items and page.
  Model* model = &m;
  // One body for the items and pages of the three formats, for both set and query. The node is the
  // place of the item suffix in the header, or -1 for the page, which has no index and is stored
  // under 0.
  const auto values = [model](CommandContext& c, int node, Parse parse, const char* leaf, const QByteArray& fallback,
                              bool set) {
    // The format number is the suffix of VAL. A header without it reads as 1, which is no format
    // and ends in -113.
    const int format = c.cmd.suffixOr1(3);
    // Each format has nine pages of items, 36 / 4, 72 / 8 and 144 / 16, which is why one page
    // parser from 1 to 9 serves them all.
    const int items = format == 4 ? 36 : format == 8 ? 72 : format == 16 ? 144 : 0;
    const int index = node < 0 ? 0 : c.cmd.suffixOr1(node);
    if (items == 0 || (node >= 0 && (index < 1 || index > items))) return c.error(-113, "Undefined header");
    // The format becomes part of the storage name, so item 5 of VAL8 is kept as
    // DISP:NUM:NORM:VAL8:ITEM# with index 5, apart from item 5 of VAL16.
    const QByteArray name = "DISP:NUM:NORM:VAL" + QByteArray::number(format) + leaf;
    // The query leaves here, after the header check but before the argument checks, which apply
    // only to a set.
    if (!set) return c.reply(model->value(name, index, fallback));
    QByteArray reply;
    if (c.cmd.args.isEmpty()) return c.error(-109, "Missing parameter");
    if (!parse(*model, c.cmd, &reply)) return c.error(-224, "Illegal parameter value");
    model->setValue(name, index, reply);
  };
  const Parse item = qx7300::ItemValue(), page = qx7300::IntValue(1, 9);
  qx7300::RegisterHandlers(
      m.instrument, "DISP:NUM:NORM:VAL#:ITEM#",
      [values, item](CommandContext& c) { values(c, 4, item, ":ITEM#", "URMS,1", true); },
      [values, item](CommandContext& c) { values(c, 4, item, ":ITEM#", "URMS,1", false); });
  qx7300::RegisterHandlers(
      m.instrument, "DISP:NUM:NORM:VAL#:PAGE",
      [values, page](CommandContext& c) { values(c, -1, page, ":PAGE", "1", true); },
      [values, page](CommandContext& c) { values(c, -1, page, ":PAGE", "1", false); });
  // ALL shows 7 pages with the harmonics, else 5.
  qx7300::AddPlain(m, "DISP:NUM:NORM:ALL:PAGE", "1", [](const Model& model, const ScpiCommand& cmd, QByteArray* reply) {
    // The parser is built per call because its upper limit depends on the option: page 6 is
    // accepted with G5 and refused without.
    return qx7300::IntValue(1, kQx600G5(model) ? 7 : 5)(model, cmd, reply);
  });
  qx7300::AddIndexed(m, "DISP:NUM:NORM:LIST:ITEM#", 4, qx7300::FixedCount(2), "U,1", qx7300::ItemValue(), kQx600G5);

  // Trend: eight traces, the time per division as hours, minutes, seconds.
  const Parse quad = TokenChoice({"SING", "DUAL", "TRI", "QUAD"});
  qx7300::AddPlain(m, "DISP:TREN:FORM", "SING", quad);
  // The allowed times are listed in seconds while the command carries three fields: 180 is 0,3,0
  // and 10800 is 3,0,0.
  qx7300::AddPlain(m, "DISP:TREN:TDIV", "0,0,3",
                   qx7300::TimeValue({3, 6, 10, 30, 60, 180, 360, 600, 1800, 3600, 10800, 21600, 43200, 86400}));
  qx7300::AddIndexed(m, "DISP:TREN:ITEM#:FUNC", 2, qx7300::FixedCount(8), "URMS,1", qx7300::ItemValue());
  qx7300::AddIndexed(m, "DISP:TREN:ITEM#:SCAL:MODE", 2, qx7300::FixedCount(8), "AUTO", TokenChoice({"AUTO", "MAN"}));
  qx7300::AddIndexed(m, "DISP:TREN:ITEM#:SCAL:VAL", 2, qx7300::FixedCount(8), "1.0000E+00,-1.0000E+00",
                     qx7300::RealList(2, "%.4E"));
  qx7300::AddIndexed(m, "DISP:TREN:T#", 2, qx7300::FixedCount(8), "1", qx7300::BoolValue());
  qx7300::RegisterHandlers(
      m.instrument, "DISP:TREN:CLE", [](CommandContext&) {}, nullptr);

  // Vector (G5).
  qx7300::AddPlain(m, "DISP:VECT:NUM", "1", qx7300::BoolValue(), kQx600G5);
  qx7300::AddPlain(m, "DISP:VECT:OBJ", "SIGMA", TokenChoice({"SIGMA"}), kQx600G5);
  qx7300::AddPlain(m, "DISP:VECT:UMAG", "1.000", qx7300::RealValue("%.3f", 0.1, 100.0), kQx600G5);
  qx7300::AddPlain(m, "DISP:VECT:IMAG", "1.000", qx7300::RealValue("%.3f", 0.1, 100.0), kQx600G5);

  // Waveform display and trigger.
  qx7300::AddPlain(m, "DISP:WAVE:FORM", "SING", quad);
  qx7300::AddPlain(m, "DISP:WAVE:GRAT", "GRID", TokenChoice({"GRID", "FRAM", "CROS"}));
  qx7300::AddPlain(m, "DISP:WAVE:INT", "LINE", TokenChoice({"OFF", "LINE"}));
  qx7300::AddPlain(m, "DISP:WAVE:SVAL", "1", qx7300::BoolValue());
  qx7300::AddPlain(m, "DISP:WAVE:TLAB", "0", qx7300::BoolValue());
  Setting tdiv;
  tdiv.pattern = "DISP:WAVE:TDIV";
  tdiv.fallback = kQx600WaveTdivDefault;
  tdiv.parse = [](const Model& mm, const ScpiCommand& cmd, QByteArray* reply) {
    // At most a tenth of the update rate.
    if (!qx7300::NumberToken(kQx600WaveTdivs)(mm, cmd, reply)) return false;
    // Too long a time base is refused here, whereas a new rate shortens it. At 500 ms, 50.0E-03
    // passes and 100.0E-03 doesn't. The limit has the same rounding allowance as in ClampWaveTdiv,
    // so a clamped value would also be accepted as a set. The reply is already filled when this
    // returns false, so only the result says whether to use it.
    return reply->toDouble() <= mm.value("RATE", 0, kQx600Rates[2]).toDouble() / 10.0 * (1 + 1e-9);
  };
  qx7300::Register(m, tdiv);
  qx7300::AddPlain(m, "DISP:WAVE:TRIG:LEV", "0.0", qx7300::RealValue("%.1f", -100.0, 100.0));
  qx7300::AddPlain(m, "DISP:WAVE:TRIG:MODE", "AUTO", TokenChoice({"AUTO", "NORM"}));
  qx7300::AddPlain(m, "DISP:WAVE:TRIG:SLOP", "RISE", TokenChoice({"RISE", "FALL", "BOTH"}));
  qx7300::AddPlain(m, "DISP:WAVE:TRIG:SOUR", "U1", qx7300::TokenValue(SignalsAnd(List({"EXT"}))));
  qx7300::AddPlain(m, "DISP:WAVE:MAPP:MODE", "AUTO", TokenChoice({"AUTO", "FIX", "USER"}));
  for (const char* trace : {"U", "I"}) {
    const QByteArray t(trace);
    qx7300::AddIndexed(m, "DISP:WAVE:MAPP:" + t + "#", 3, kQx600Elements, "0", qx7300::IntValue(0, 3));
    // Neither positions nor zooms have a range of their own.
    qx7300::AddIndexed(m, "DISP:WAVE:POS:" + t + "#", 3, kQx600Elements, "0.000", qx7300::RealValue("%.3f"));
    qx7300::AddIndexed(m, "DISP:WAVE:VZ:" + t + "#", 3, kQx600Elements, "1.00", qx7300::RealValue("%.2f"));
  }
}

// ---- Harmonics, computation, cursors, output ----

// The averaging counts of the two types.
const QList<QByteArray> kQx600ExpCounts = List({"2", "4", "8", "16", "32", "64"});
const QList<QByteArray> kQx600LinCounts = List({"8", "16", "32", "64"});
// Any type text other than LIN selects the exponential row.
const QList<QByteArray>& CountRow(const QByteArray& type) { return type == "LIN" ? kQx600LinCounts : kQx600ExpCounts; }

// The sum PA needs at least two elements: one element gives P1 alone, three give P1, P2, P3 and
// PA.
QList<QByteArray> Powers(const Model& m) {
  QList<QByteArray> t;
  for (int e = 1; e <= m.elements(); ++e) t << "P" + QByteArray::number(e);
  if (m.elements() >= 2) t << "PA";
  return t;
}

// "numerator,denominator" of the efficiency tokens of the element count.
Parse EtaValue() {
  return [](const Model& m, const ScpiCommand& cmd, QByteArray* reply) {
    // The list is built per call from the element count, so P3 is refused on two elements. OFF and
    // the two UDEF results are accepted on either side.
    const QList<QByteArray> tokens = QList<QByteArray>{"OFF"} + Powers(m) + List({"UDEF1", "UDEF2"});
    if (cmd.args.size() != 2) return false;
    const QByteArray a = cmd.args[0].trimmed().toUpper(), b = cmd.args[1].trimmed().toUpper();
    if (!tokens.contains(a) || !tokens.contains(b)) return false;
    *reply = a + "," + b;
    return true;
  };
}
Parse UdefValue() {
  return [](const Model& m, const ScpiCommand& cmd, QByteArray* reply) {
    const QList<QByteArray> tokens = QList<QByteArray>{"NONE"} + Powers(m);
    // All four places must be given, with NONE for an unused one. The same power may appear more
    // than once.
    if (cmd.args.size() != 4) return false;
    QList<QByteArray> items;
    for (const QByteArray& a : cmd.args) {
      items << a.trimmed().toUpper();
      if (!tokens.contains(items.back())) return false;
    }
    *reply = items.join(',');
    return true;
  };
}

void InstallGroups(Model& m) {
  qx7300::AddPlain(m, "HARM:ORD", "1,50", qx7300::OrderPair(0, 50), kQx600G5);
  qx7300::AddPlain(m, "HARM:PLLS", "U1", qx7300::TokenValue(SignalsAnd(List({"EXT"}))), kQx600G5);
  qx7300::AddPlain(m, "HARM:THD", "TOT", TokenChoice({"TOT", "FUND"}), kQx600G5);

  // Computation.
  qx7300::AddPlain(m, "MEAS:AVER:STAT", "0", qx7300::BoolValue());
  Setting type;
  type.pattern = "MEAS:AVER:TYPE";
  type.fallback = "EXP";
  type.parse = TokenChoice({"EXP", "LIN"});
  // A new type keeps the count's position where the new row has it, else
  // takes its last count.
  type.after = [](Model& mm, int, const QByteArray& before, const QByteArray& reply) {
    const QList<QByteArray>& old = CountRow(before);
    const QList<QByteArray>& now = CountRow(reply);
    // Looks up the count in the row of the old type, as the type has just changed. If it isn't
    // there, the position is -1, which the bound below turns into the first entry.
    const qsizetype at = old.indexOf(mm.value("MEAS:AVER:COUN", 0, old.front()));
    // Going from EXP to LIN, count 4 at position 1 becomes 16, and count 64 at position 5 is
    // bounded to 3, which is again 64. Without the bound the shorter LIN row would be read past
    // its end.
    mm.setValue("MEAS:AVER:COUN", 0, now[qBound(qsizetype(0), at, now.size() - 1)]);
  };
  qx7300::Register(m, type);
  // The accepted counts follow the type in force, so 2 and 4 are refused while it is LIN.
  qx7300::AddPlain(m, "MEAS:AVER:COUN", "2", qx7300::TokenValue(qx7300::Tokens([](const Model& mm) {
                     return CountRow(mm.value("MEAS:AVER:TYPE", 0, "EXP"));
                   })));
  qx7300::AddPlain(m, "MEAS:DM:MODE", "RMS", TokenChoice({"RMS", "MEAN", "DC", "RMEAN", "AC"}), kDelta);
  qx7300::AddPlain(m, "MEAS:DM:SIGMA", "OFF", TokenChoice({"OFF", "DIFF", "P3W3_V3A3", "ST_DT", "DT_ST"}), kDelta);
  qx7300::AddIndexed(m, "MEAS:EFF:ETA#", 2, qx7300::FixedCount(2), "OFF,OFF", EtaValue());
  qx7300::AddIndexed(m, "MEAS:EFF:UDEF#", 2, qx7300::FixedCount(2), "NONE,NONE,NONE,NONE", UdefValue());
  qx7300::AddIndexed(m, "MEAS:FREQ:ITEM#", 2, qx7300::FixedCount(2), "U1", qx7300::TokenValue(SignalsAnd({})));
  // The quote marks are part of the default text, so an unset expression replies with an empty
  // pair of quotes.
  qx7300::AddIndexed(m, "MEAS:FUNC#:EXPR", 1, qx7300::FixedCount(8), "\"\"", qx7300::TextValue(60));
  qx7300::AddIndexed(m, "MEAS:FUNC#:STAT", 1, qx7300::FixedCount(8), "0", qx7300::BoolValue());
  qx7300::AddIndexed(m, "MEAS:FUNC#:UNIT", 1, qx7300::FixedCount(8), "\"\"", qx7300::TextValue(8));
  qx7300::AddPlain(m, "MEAS:MHOL", "0", qx7300::BoolValue());
  qx7300::AddPlain(m, "MEAS:PHAS", "180", qx7300::NumberToken(List({"180", "360"})));
  qx7300::AddPlain(m, "MEAS:SFOR", "RMS", TokenChoice({"RMS", "MEAN", "DC", "MRMS", "RMEAN"}));
  qx7300::AddPlain(m, "MEAS:SQF", "TYPE1", qx7300::TokenValue(qx7300::Tokens([](const Model& mm) {
                     QList<QByteArray> t = List({"TYPE1", "TYPE2"});
                     if (mm.option("G5")) t << "TYPE3";
                     return t;
                   })));
  qx7300::AddPlain(m, "MEAS:SYNC", "MAST", TokenChoice({"MAST", "SLAV"}));

  // Cursors; the bar cursor with G5.
  const Parse position = qx7300::RealValue("%.4E");
  qx7300::AddPlain(m, "CURS:WAVE:STAT", "0", qx7300::BoolValue());
  qx7300::AddPlain(m, "CURS:WAVE:PATH", "MAX", TokenChoice({"MAX", "MIN", "MID"}));
  qx7300::AddIndexed(m, "CURS:WAVE:TRAC#", 2, qx7300::FixedCount(2), "U1", qx7300::TokenValue(SignalsAnd({})));
  qx7300::AddIndexed(m, "CURS:WAVE:POS#", 2, qx7300::FixedCount(2), "0.0000E+00", position);
  qx7300::AddPlain(m, "CURS:TREN:STAT", "0", qx7300::BoolValue());
  qx7300::AddIndexed(m, "CURS:TREN:TRAC#", 2, qx7300::FixedCount(2), "1", qx7300::IntValue(1, 8));
  qx7300::AddIndexed(m, "CURS:TREN:POS#", 2, qx7300::FixedCount(2), "0.0000E+00", position);
  qx7300::AddPlain(m, "CURS:BAR:STAT", "0", qx7300::BoolValue(), kQx600G5);
  qx7300::AddIndexed(m, "CURS:BAR:POS#", 2, qx7300::FixedCount(2), "1.0000E+00", position, kQx600G5);

  // Numeric output: 255 normal items; the harmonic list with G5.
  qx7300::AddPlain(m, "NUM:FORM", "ASC", TokenChoice({"ASC", "FLO"}));
  // The count limits what the value query and the prime block send. Items beyond it keep their
  // stored setting.
  qx7300::AddPlain(m, "NUM:NORM:NUM", "ALL", qx7300::AllOrCount(255));
  qx7300::AddIndexed(m, "NUM:NORM:ITEM#", 2, qx7300::FixedCount(255), "NONE", qx7300::ItemValue());
  qx7300::AddPlain(m, "NUM:LIST:NUM", "ALL", qx7300::AllOrCount(64), kQx600G5);
  qx7300::AddPlain(m, "NUM:LIST:ORD", "50", qx7300::IntValue(1, 50), kQx600G5);
  qx7300::AddIndexed(m, "NUM:LIST:ITEM#", 2, qx7300::FixedCount(64), "NONE", qx7300::ItemValue(), kQx600G5);

  // Waveform output: 1002 points of the traces of the element count.
  qx7300::AddPlain(m, "WAV:FORM", "ASC", TokenChoice({"ASC", "FLO"}));
  qx7300::AddPlain(m, "WAV:TRAC", "U1", qx7300::TokenValue(SignalsAnd({})));
  // Start and end are limited separately and may be set in either order; the wave query sorts
  // them. The end default of 1001 is the last of the 1002 points, so these limits, WAV:LENG and
  // the point count of the data commands must change together.
  qx7300::AddPlain(m, "WAV:STAR", "0", qx7300::IntValue(0, 1001));
  qx7300::AddPlain(m, "WAV:END", "1001", qx7300::IntValue(0, 1001));
  qx7300::AddPlain(m, "WAV:SRAT", "100.0E+03", nullptr);
  qx7300::AddPlain(m, "WAV:LENG", "1002", nullptr);
}

// ---- Integration ----

void InstallIntegrationMachine(Model& model) {
  InstallIntegration(qx7300::IntegrationHostOf(model));
  // The one integrator's WP type and Q mode carry no element.
  qx7300::AddPlain(model, "INTEG:WPTY", "CHAR", TokenChoice({"CHAR", "SOLD"}));
  qx7300::AddPlain(model, "INTEG:QMOD", "RMS", TokenChoice({"RMS", "MEAN", "DC", "RMEAN", "AC"}));
}

// The wiring QXSim starts with (not the instrument's reset, which "*RST"
// gives: every element on its own): the instrument's elements as one unit,
// three-phase four-wire on three, single-phase three-wire on two, so the
// vector pane has a unit to draw from the first connection on.
void SetStartWiring(Model& m) {
  // Sets the model directly and not through INP:WIR, so neither that setting's element gate nor
  // its store is involved. A single element has nothing to join and keeps the model's own wiring.
  if (m.elements() == 3) m.setWiring("P3W4");
  if (m.elements() == 2) m.setWiring("P1W3");
}

}  // namespace

void InstallQx600(Instrument& instrument) {
  auto model = std::make_shared<Model>(instrument);
  auto ranges = std::make_shared<Qx600Ranges>();
  // This hook's copy of the pointer is what keeps the model alive after the function returns,
  // since the range, rate and display handlers hold plain pointers.
  instrument.addResetHook([model] { model->reset(); });
  InstallRanges(*model, ranges);
  InstallInput(*model);
  SetStartWiring(*model);
  InstallIntegrationMachine(*model);
  InstallRate(*model);  // after the integration machine: the QX600's six rates
  InstallDisplay(*model);
  InstallGroups(*model);
  // The data commands receive the same range object as a pointer to const: they see each range
  // change at once but can't make one.
  InstallQx600Data(*model, ranges);
  // Replay of a recording: over the data commands above; the prime block
  // begins with the update counter.
  qx7300::InstallTraceListReplay(*model, {"U1", "I1", "U2", "I2", "U3", "I3"}, true);
}

}  // namespace sim
