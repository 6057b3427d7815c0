/*
 * Installs the setting commands of a simulated QX9600 by filling in Setting records and handing
 * them to Register. InstallSettingGroups makes one short-lived Table over the Model and passes it
 * through a function for each command group. A record's parser turns a value into the reply that
 * the query gives back, so replies sit in the Model as text, found by pattern and index. Parsers,
 * gates and live replies read the Model when they run, so accepted tokens and some answers follow
 * the options, elements and other settings of that moment. Settings that read each other do so by
 * pattern text, which must match exactly.
 */
#include "sim/Qx9600Settings.h"

#include <cmath>

#include "sim/Instrument.h"
#include "sim/Numbers.h"
#include "sim/Qx9600Model.h"

namespace sim::qx9600 {
namespace {

// The default replies in the tables are written out in this same form ("1.0000E+00"), because a
// default is sent as reply text and does not pass through a parser; changing the format means
// changing those strings too.
const char* const kReal = "%.4E";  // replies of plain real settings
using Tokens = QList<QByteArray>;

const Count kElements = [](const Model& m) { return m.elements(); };
// The gate keeps only the pointer to the name, so the name must outlive the registered command.
// The string literals passed here do.
Gate option(const char* name) {
  return [name](const Model& m, int) { return m.option(name); };
}
// The index a gate receives is the setting's own index, so this one fits only settings whose index
// is a motor number.
const Gate kMotor = [](const Model& m, int motor) { return m.hasMotor(motor); };
// Channels come in fours: channel 4 asks for motor 1 and channel 5 for motor 3, so channels 5 to 8
// need the second motor option.
const Gate kAux = [](const Model& m, int channel) { return m.hasAux(channel); };
// The electrical angle exists on the first motor of each pair.
const Gate kAngle = [](const Model& m, int motor) { return (motor == 1 || motor == 3) && m.hasMotor(motor); };

Parse tokens(Tokens list) { return Plain(values::NumberTokens(list)); }
Parse boolean() { return Plain(values::Boolean()); }
Parse real(const char* fmt = kReal) { return Plain(values::Reals(1, fmt)); }
// A real the instrument takes from min to max.
Parse realIn(double min, double max) { return Plain(values::Reals(1, kReal, min, max)); }
// Reals each within its own limits.
Parse realsIn(QList<values::Limit> limits) { return Plain(values::Reals(kReal, std::move(limits))); }

// The limits of the motor inputs' numbers.
constexpr double kScaleLow = 0.0001, kScaleHigh = 99999.9999;  // motor scalings
constexpr double kLinearALow = 0.001, kLinearHigh = 1.0e6;      // linear scale A; B within +-high
constexpr double kTorqueNumber = 10000.0;                        // torque pulse range and rating points
constexpr values::Limit kRatingFrequency{1.0, 1.0e8};
constexpr double kCalcPoint = 1.0e12;     // the linear scales' calculation points, either way
constexpr double kAuxLinear = 1.0e6;      // an auxiliary input's linear scale A and B, either way
constexpr double kAuxPulseRange = 1.0e7;  // an auxiliary input's pulse range, either way
constexpr double kDaRate = 9.999e12;      // a D/A channel's rated values, either way
constexpr double kEventLimit = 9.9999e12; // an event's limits, either way
constexpr double kTriggerLevel = 100.0;   // the trigger level in percent, either way
Parse text(int length = 64) { return Plain(values::Text(length)); }
Parse integer(qint64 min, qint64 max) { return Plain(values::Integers(1, min, max)); }

// A pair "token,number": an operand and its limit, a finite number within
// bound either way.
Parse tokenAndReal(Tokens list, double bound) {
  // The operand is matched without regard to case or surrounding blanks and comes back in
  // capitals, so "gr, 5" is kept as "GR,5.0000E+00". The number is required even with "OFF", since
  // exactly two parameters are taken.
  return [list, bound](const Model&, const ScpiCommand& cmd, QByteArray* reply) {
    double v = 0;
    bool ok = false;
    if (cmd.args.size() != 2 || !list.contains(cmd.args[0].trimmed().toUpper())) return false;
    v = cmd.args[1].trimmed().toDouble(&ok);
    // The conversion also accepts words such as "inf" and "nan". A NaN would pass both bound
    // comparisons, as each is false for it, so the finite test has to stay.
    if (!ok || !std::isfinite(v) || v < -bound || v > bound) return false;
    *reply = cmd.args[0].trimmed().toUpper() + ',' + values::FormatReal(kReal, v);
    return true;
  };
}

// The first and last order "a,b" with a <= b.
Parse orderRange() {
  // "0,10" and "490,500" pass; "5,9" fails on the last order, "495,500" on the first, and
  // "200,100" because the pair runs backwards.
  return [](const Model&, const ScpiCommand& cmd, QByteArray* reply) {
    // The integer parser does the counting and the outer range, and leaves the pair in reply as
    // "a,b". The tests below read it back from there, so reply may already be filled when the
    // result is false; callers must go by the result.
    if (!values::Integers(2, 0, 500)(cmd, reply)) return false;
    // A first order of 0 to 490 up to a last of 10 to 500.
    const QList<QByteArray> parts = reply->split(',');
    const int first = parts[0].toInt(), last = parts[1].toInt();
    return first <= 490 && last >= 10 && first <= last;
  };
}

// The bar graph's first and last order "a,b": a first of 0 to 490 and a
// last of 10 to 500, each by itself.
Parse barOrders() {
  // Unlike orderRange, the two orders are not compared with each other: "400,20" is taken here and
  // refused there.
  return [](const Model&, const ScpiCommand& cmd, QByteArray* reply) {
    if (!values::Integers(2, 0, 500)(cmd, reply)) return false;
    const QList<QByteArray> parts = reply->split(',');
    return parts[0].toInt() <= 490 && parts[1].toInt() >= 10;
  };
}

// Registration shorthands over one model.
struct Table {
  // The table lives only while the settings are being installed. Handlers that run later must hold
  // the Model itself and not this object.
  Model& m;

  // With node -1 the setting has no suffix to index by; code elsewhere reads such a value at index
  // 0, as the averaging count does with "MEAS:AVER:TYPE".
  void plain(const QByteArray& pattern, const QByteArray& fallback, Parse parse, Gate gate = {}) {
    indexed(pattern, -1, {}, fallback, std::move(parse), std::move(gate));
  }
  // The node is the zero-based position of the indexed word in the header: in "AOUT:NORM:CHAN#" it
  // is 2, in "MOT#:POLE" it is 0. It must be changed along with the pattern whenever words are
  // added or removed before the suffix.
  void indexed(const QByteArray& pattern, int node, Count count, const QByteArray& fallback, Parse parse,
               Gate gate = {}) {
    Setting s;
    s.pattern = pattern;
    s.node = node;
    s.count = std::move(count);
    s.fallback = Fixed(fallback);
    s.parse = std::move(parse);
    s.gate = std::move(gate);
    Register(m, s);
  }
  // Two indexes: a page (window, event, motor) and an item of it.
  void paged(const QByteArray& pattern, int node, int pages, int node2, Count items, const QByteArray& fallback,
             Parse parse, Gate gate = {}) {
    // Both indexes are packed into one number, first * 1000 + second, so page 2, item 5 is stored
    // at 2005. Gates and direct reads of the Model must use the packed form, and the second count
    // must stay below 1000 to keep the numbers apart.
    Setting s;
    s.pattern = pattern;
    s.node = node;
    s.count = FixedCount(pages);
    s.node2 = node2;
    s.count2 = std::move(items);
    s.fallback = Fixed(fallback);
    s.parse = std::move(parse);
    s.gate = std::move(gate);
    Register(m, s);
  }
  void queryOnly(const QByteArray& pattern, const QByteArray& fallback, Gate gate = {}, int node = -1,
                 Count count = {}) {
    // The null parser is what makes the command query only; the fallback then serves as its
    // answer.
    indexed(pattern, node, std::move(count), fallback, nullptr, std::move(gate));
  }
  void add(const Setting& s) { Register(m, s); }
  // An action stores no value and has no query. The handler only decides whether the command is
  // accepted; an effect has to be added by wrapping the handler afterwards, as the motor angle
  // actions are.
  void action(const QByteArray& pattern, int node = -1, Count count = {}, Gate gate = {}) {
    // The handler outlives this Table, so it captures the Model's address instead of this.
    Model* model = &m;
    RegisterForms(
        m.instrument, pattern,
        [model, node, count, gate](CommandContext& c) {
          int index = 0;
          // The suffix is checked before the gate, so a suffix beyond the count is reported as
          // such and the gate is asked only about an index within it.
          if (!IndexOk(*model, c, node, count, &index)) return;
          if (gate && !gate(*model, index)) Refuse(c);
        },
        nullptr);
  }
};

// ---- D/A output ----

void dAOutput(Table& t) {
  // This one gate is given to each D/A setting below, so without the option the whole group is
  // refused together.
  const Gate da = option("DA20");
  const Count twenty = FixedCount(20);
  t.plain("AOUT:NORM:IRT", "0,0,0", Plain(values::Time()), da);
  t.indexed("AOUT:NORM:CHAN#", 2, twenty, "NONE", Item(), da);
  t.indexed("AOUT:NORM:MODE#", 2, twenty, "FIX", tokens({"FIX", "MAN"}), da);
  t.indexed("AOUT:NORM:RATE#", 2, twenty, "0.000E+00,0.000E+00", Plain(values::Reals(2, "%.3E", -kDaRate, kDaRate)),
            da);
}

// ---- Numeric data output ----

void numeric(Table& t) {
  t.plain("NUM:FORM", "ASC", tokens({"ASC", "FLO"}));
  t.indexed("NUM:NORM:ITEM#", 2, FixedCount(1000), "NONE", Item());
  t.indexed("NUM:LIST:ITEM#", 2, FixedCount(64), "NONE", Item());
  t.indexed("NUM:HSP:ITEM#", 2, FixedCount(30), "NONE", Item());
  // Item counts: "ALL" or a number.
  auto count = [](int max) {
    return Parse([max](const Model&, const ScpiCommand& cmd, QByteArray* reply) {
      // The word is tried first, since the integer parser below takes numbers only. With a maximum
      // of 64, "all" is kept as "ALL", "64" is accepted and "65" is refused.
      if (cmd.args.size() == 1 && cmd.args[0].trimmed().toUpper() == "ALL") {
        *reply = "ALL";
        return true;
      }
      return values::Integers(1, 1, max)(cmd, reply);
    });
  };
  t.plain("NUM:NORM:NUM", "ALL", count(1000));
  t.plain("NUM:LIST:NUM", "ALL", count(64));
  t.plain("NUM:LIST:ORD", "100", integer(1, 500));
  t.plain("NUM:HSP:NUM", "30", integer(1, 30));
}

// ---- Update mode and trigger, waveform output, identification ----

void update(Table& t) {
  t.plain("UPD:MODE", "CONST", tokens({"CONST", "TRIG"}));
  t.plain("UPD:METH", "SSP", tokens({"SSP", "DF"}));
  t.plain("UPD:RESP", "FAST", tokens({"FAST", "MID", "SLOW", "VSL"}));
  t.plain("UPD:TRIG:LEV", "0.0000E+00", realIn(-kTriggerLevel, kTriggerLevel));
  t.plain("UPD:TRIG:MODE", "AUTO", tokens({"AUTO", "NORM"}));
  t.plain("UPD:TRIG:SLOP", "RISE", tokens({"RISE", "FALL", "BOTH"}));
  // signalTokens returns its list by value, so "EXT" is appended to a temporary copy and the Model
  // stays unchanged.
  t.plain("UPD:TRIG:SOUR", "U1", TokensOf([](const Model& m) { return m.signalTokens() << "EXT"; }));
}

// The waveform trace of row r (0..21): U1..I7, then per motor pair the speed
// and torque signals, or its AUX channels while the pair serves as AUX
// inputs.
QByteArray traceToken(const Model& m, int row) {
  // Rows 14 to 21 map onto this list by row - 14 and onto AUX1 to AUX8 by row - 13: row 14 is SPE1
  // or AUX1, row 21 is TORQ4 or AUX8. The order here therefore fixes which motor signal shares a
  // row with which AUX channel.
  static const Tokens motor = {"SPE1", "TORQ1", "SPE2", "TORQ2", "SPE3", "TORQ3", "SPE4", "TORQ4"};
  // Even rows are voltages and odd rows currents: row 0 gives U1, row 1 I1 and row 13 I7. The
  // element count is not looked at, so U7 is produced even for an instrument with fewer elements.
  if (row < 14) return (row % 2 ? "I" : "U") + QByteArray::number(row / 2 + 1);
  const int pair = row < 18 ? 1 : 2;
  return m.pairIsAux(pair) ? "AUX" + QByteArray::number(row - 13) : motor[row - 14];
}

Tokens traceTokens(const Model& m) {
  // These are the traces the instrument really has: signals of its own elements, then rows of a
  // motor pair only if that pair's first motor (1 or 3) is present.
  Tokens out = m.signalTokens();
  for (int row = 14; row < 22; ++row)
    if (m.hasMotor(row < 18 ? 1 : 3)) out.append(traceToken(m, row));
  return out;
}

void wave(Table& t) {
  t.plain("WAV:FORM", "ASC", tokens({"ASC", "FLO"}));
  t.queryOnly("WAV:SRAT", "2.0E+06");
  // The trace is kept as its row, so that a pair turned into AUX inputs
  // answers the AUX token of the same row.
  Setting trace;
  // With row 14 stored, the query answers SPE1; once pair 1 is configured as AUX inputs the same
  // stored row answers AUX1, without the trace being set again.
  trace.pattern = "WAV:TRAC";
  trace.fallback = Fixed("0");
  trace.parse = [](const Model& m, const ScpiCommand& cmd, QByteArray* reply) {
    // A wrong number of parameters becomes an empty word, which no trace matches, so the loop ends
    // without a hit and the command fails.
    const QByteArray w = cmd.args.size() == 1 ? cmd.args[0].trimmed().toUpper() : QByteArray();
    // Both tests in the loop are needed: the list rules out traces that are not fitted, such as U7
    // on a smaller instrument, while comparing with traceToken finds the row number to store.
    const Tokens all = traceTokens(m);
    for (int row = 0; row < 22; ++row)
      if (all.contains(w) && traceToken(m, row) == w) {
        *reply = QByteArray::number(row);
        return true;
      }
    return false;
  };
  trace.live = [](const Model& m, int, const QByteArray& stored) { return traceToken(m, stored.toInt()); };
  t.add(trace);
  // A trace's 2002 points: 0 to 2001.
  t.plain("WAV:STAR", "0", integer(0, 2001));
  t.plain("WAV:END", "2001", integer(0, 2001));
  t.queryOnly("WAV:LENG", "2002");
  t.queryOnly("HSP:STAT", "INIT");
  // Accepted and answered with nothing: no state changes, so "HSP:STAT" keeps giving its fixed
  // reply.
  t.action("HSP:STOP");
  t.plain("ACQ:STR:STAT", "0", boolean(), option("DS"));
}

// ---- Auxiliary inputs ----

void aux(Table& t) {
  // The count stays at eight whatever is fitted; the gate decides which of those channels exist.
  // Without the second motor option, channel 5 is within the count but refused by the gate.
  const Count eight = FixedCount(8);
  // Text defaults carry their own quotation marks because the fallback is the finished reply, sent
  // without going through the text parser.
  t.indexed("AUX#:NAME", 0, eight, "\"\"", text(), kAux);
  t.indexed("AUX#:UNIT", 0, eight, "\"\"", text(), kAux);
  t.indexed("AUX#:SCAL", 0, eight, "1.0000", Plain(values::Reals(1, "%.4f", 0.0001, 99999.9999)), kAux);
  t.indexed("AUX#:AUTO", 0, eight, "0", boolean(), kAux);
  t.indexed("AUX#:RANG", 0, eight, "1.0E+00", tokens({"1.0E+00", "2.0E+00", "5.0E+00", "10.0E+00", "20.0E+00"}), kAux);
  t.indexed("AUX#:LSC:AVAL", 0, eight, "1.0000E+00", realIn(-kAuxLinear, kAuxLinear), kAux);
  t.indexed("AUX#:LSC:BVAL", 0, eight, "0.0000E+00", realIn(-kAuxLinear, kAuxLinear), kAux);
  for (const char* point : {"P1X", "P1Y", "P2X", "P2Y"})
    t.indexed(QByteArray("AUX#:LSC:CALC:") + point, 0, eight, "0.0000E+00", realIn(-kCalcPoint, kCalcPoint), kAux);
  t.indexed("AUX#:FILT:LINE", 0, eight, "OFF", tokens({"OFF", "100.0E+00", "500.0E+00", "1.0E+03"}), kAux);
  t.indexed("AUX#:TYPE", 0, eight, "ANAL", tokens({"ANAL", "PULS"}), kAux);
  t.indexed("AUX#:FILT:NOIS", 0, eight, "OFF", tokens({"OFF", "10.0E+03", "100.0E+03", "1.00E+06"}), kAux);
  t.indexed("AUX#:PRAN", 0, eight, "0.0000E+00,0.0000E+00",
            Plain(values::Reals(2, kReal, -kAuxPulseRange, kAuxPulseRange)), kAux);
}

// ---- Cursors ----

void cursors(Table& t) {
  const Count two = FixedCount(2);
  t.plain("CURS:WAVE:STAT", "0", boolean());
  t.plain("CURS:WAVE:PATH", "MAX", tokens({"MAX", "MIN", "MID"}));
  // The list is built anew for each command, so a cursor can be put only on signals that the
  // present configuration offers.
  t.indexed("CURS:WAVE:TRAC#", 2, two, "U1", TokensOf([](const Model& m) {
              Tokens out = m.signalTokens();
              if (m.hasMotor(1))
                out << "SPE"
                    << "TORQ"
                    << "AUX1"
                    << "AUX2";
              return out;
            }));
  t.indexed("CURS:WAVE:POS#", 2, two, "0.0000E+00", real());
  t.plain("CURS:WAVE:LINK", "0", boolean());
  t.plain("CURS:TREN:STAT", "0", boolean());
  t.indexed("CURS:TREN:TRAC#", 2, two, "1", integer(1, 16));
  t.indexed("CURS:TREN:POS#", 2, two, "0.0000E+00", real());
  t.plain("CURS:TREN:LINK", "0", boolean());
  t.plain("CURS:BAR:STAT", "0", boolean());
  t.indexed("CURS:BAR:POS#", 2, two, "0.0000E+00", real());
  t.plain("CURS:BAR:LINK", "0", boolean());
}

// ---- Display ----

// A display configuration part: "NUM", "HSP", or WAVE, TREN, BAR, VECT with
// a page 1 to 4 (1 when none is given); short or long words.
bool configPart(QByteArray part, QByteArray* out) {
  // Both the short and the long word lead to the short one, so the query answers "VECT1" whether
  // "VECT" or "VECTOR" was sent.
  static const QHash<QByteArray, QByteArray> kinds = {
      {"NUM", "NUM"},   {"NUMERIC", "NUM"}, {"HSP", "HSP"}, {"HSPEED", "HSP"}, {"WAVE", "WAVE"},
      {"TREN", "TREN"}, {"TREND", "TREN"},  {"BAR", "BAR"}, {"VECT", "VECT"},  {"VECTOR", "VECT"}};
  part = part.trimmed().toUpper();
  // Trailing digits are split off as the page: "TREND3" becomes the word "TREND" and page "3".
  // "WAVE12" gives page "12", which the range check below refuses.
  qsizetype digits = part.size();
  while (digits > 0 && part[digits - 1] >= '0' && part[digits - 1] <= '9') --digits;
  const QByteArray kind = kinds.value(part.left(digits));
  const QByteArray page = part.mid(digits);
  qint64 n = 1;
  // An unlisted word looks up as empty and is refused here. The page is parsed only when digits
  // were given; otherwise n keeps its 1 and "BAR" becomes "BAR1".
  if (kind.isEmpty() || (!page.isEmpty() && !ParseInteger(page, 1, 4, &n))) return false;
  if (kind == "NUM" || kind == "HSP") {
    *out = kind;
    // The numeric and high-speed displays have no pages, so "NUM2" is refused although out has
    // been written by then. The caller may use out only on true.
    return page.isEmpty();
  }
  *out = kind + QByteArray::number(n);
  return true;
}

// The wave traces a display page shows, as their header words.
Tokens waveTraceWords(const Model& m) {
  // Motor 1 is listed as plain "SPE" and "TORQ", without a suffix, and traceState builds its words
  // to match. Speed, torque and AUX words are all listed whether or not the pair is configured as
  // AUX inputs.
  Tokens out = m.signalTokens();
  if (m.hasMotor(1))
    out << "SPE"
        << "TORQ"
        << "SPE2"
        << "TORQ2"
        << "AUX1"
        << "AUX2"
        << "AUX3"
        << "AUX4";
  if (m.hasMotor(3))
    out << "SPE3"
        << "TORQ3"
        << "SPE4"
        << "TORQ4"
        << "AUX5"
        << "AUX6"
        << "AUX7"
        << "AUX8";
  return out;
}

void display(Table& t) {
  // One or two parts are taken and each is put in its short form, so "numeric,trend2" is kept as
  // "NUM,TREN2". A single bad part refuses the whole command.
  t.plain("DISP:CONF", "NUM", [](const Model&, const ScpiCommand& cmd, QByteArray* reply) {
    if (cmd.args.isEmpty() || cmd.args.size() > 2) return false;
    QList<QByteArray> parts;
    for (const QByteArray& a : cmd.args) {
      QByteArray p;
      if (!configPart(a, &p)) return false;
      parts.append(p);
    }
    *reply = parts.join(',');
    return true;
  });
  t.plain("DISP:MODE", "NUM", tokens({"NUM", "WAVE", "TREN", "BAR",  "VECT", "NWAV", "NTR",  "NBAR", "NVEC", "WNUM",
                                      "WTR", "WBAR", "WVEC", "TNUM", "TWAV", "TBAR", "TVEC", "HSP",  "IECH", "FLIC"}));
  // Numeric pages of the two windows.
  const Tokens formats = {"VAL4", "VAL8", "VAL16", "MATR", "ALL", "SING", "DUAL"};
  Setting format;
  format.pattern = "DISP:NUM#:NORM:FORM";
  format.node = 1;
  format.count = FixedCount(2);
  format.fallback = Fixed("VAL4");
  format.parse = tokens(formats);
  t.add(format);
  // VAL4, VAL8, VAL16 and ALL show 12 pages, MATR 9.
  t.paged("DISP:NUM#:NORM:VAL#:PAGE", 1, 2, 3, FixedCount(16), "1", integer(1, 12), [](const Model&, int index) {
    const int v = index % 1000;
    return v == 4 || v == 8 || v == 16;
  });
  t.indexed("DISP:NUM#:NORM:MATR:PAGE", 1, FixedCount(2), "1", integer(1, 9));
  t.indexed("DISP:NUM#:NORM:ALL:PAGE", 1, FixedCount(2), "1", integer(1, 12));
  t.indexed("DISP:NUM:NORM:LIST:ITEM#", 4, FixedCount(2), "NONE", Item());

  // Trend pages.
  t.indexed("DISP:TREN#:FORM", 1, FixedCount(4), "SING", tokens({"SING", "DUAL", "TRI", "QUAD"}));
  t.indexed("DISP:TREN:VAL#", 2, FixedCount(2), "0", boolean());
  const QList<int> tdivs = {3, 6, 10, 30, 60, 180, 360, 600, 1800, 3600, 10800, 21600, 43200, 86400};
  // The time is compared in seconds: "1,0,0" gives (1 * 60 + 0) * 60 + 0 = 3600 and is listed,
  // while "0,0,5" is a valid time but not a listed step and is refused.
  t.plain("DISP:TREN:TDIV", "0,0,3", [tdivs](const Model&, const ScpiCommand& cmd, QByteArray* reply) {
    if (!values::Time()(cmd, reply)) return false;
    const QList<QByteArray> f = reply->split(',');
    return tdivs.contains((f[0].toInt() * 60 + f[1].toInt()) * 60 + f[2].toInt());
  });
  const Count sixteen = FixedCount(16);
  t.paged("DISP:TREN#:ITEM#:FUNC", 1, 4, 2, sixteen, "NONE", Item());
  t.paged("DISP:TREN#:ITEM#:SCAL:MODE", 1, 4, 2, sixteen, "AUTO", tokens({"AUTO", "MAN"}));
  t.paged("DISP:TREN#:ITEM#:SCAL:VAL", 1, 4, 2, sixteen, "0.0000E+00,0.0000E+00", Plain(values::Reals(2, kReal)));
  t.paged("DISP:TREN#:T#", 1, 4, 2, sixteen, "0", boolean());

  // Bar pages.
  const Count three = FixedCount(3);
  t.indexed("DISP:BAR#:FORM", 1, FixedCount(4), "SING", tokens({"SING", "DUAL", "TRI"}));
  t.indexed("DISP:BAR#:ORD", 1, FixedCount(4), "1,100", barOrders());
  t.paged("DISP:BAR#:ITEM#", 1, 4, 2, three, "NONE", Item());
  t.paged("DISP:BAR#:ITEM#:SCAL:MODE", 1, 4, 2, three, "FIX", tokens({"FIX", "MAN"}));
  t.paged("DISP:BAR#:ITEM#:SCAL:VERT", 1, 4, 2, three, "LIN", tokens({"LIN", "LOG"}));
  t.paged("DISP:BAR#:ITEM#:SCAL:XAX", 1, 4, 2, three, "BOTT", tokens({"BOTT", "CENT"}));
  t.paged("DISP:BAR#:ITEM#:SCAL:VAL", 1, 4, 2, three, "0.0000E+00", real());

  // Vector pages: objects are elements 1 to 6 and the sum groups.
  t.indexed("DISP:VECT#:FORM", 1, FixedCount(4), "SING", tokens({"SING", "DUAL"}));
  t.indexed("DISP:VECT#:NUM", 1, FixedCount(4), "0", boolean());
  // The sum groups follow the element count: four elements allow two groups, giving 1, 2, 3, 4,
  // SIGMA and SIGMB; a single element allows none.
  t.paged("DISP:VECT#:ITEM#:OBJ", 1, 4, 2, FixedCount(2), "1", TokensOf([](const Model& m) {
            Tokens out;
            for (int e = 1; e <= qMin(6, m.elements()); ++e) out.append(QByteArray::number(e));
            return out + Tokens{"SIGMA", "SIGMB", "SIGMC"}.mid(0, m.sumGroups());
          }));
  t.paged("DISP:VECT#:ITEM#:UMAG", 1, 4, 2, FixedCount(2), "1.0000E+00", Plain(values::Reals(1, kReal, 0, 1000)));
  t.paged("DISP:VECT#:ITEM#:IMAG", 1, 4, 2, FixedCount(2), "1.0000E+00", Plain(values::Reals(1, kReal, 0, 1000)));

  // Wave pages: one on/off per trace the instrument has.
  t.indexed("DISP:WAVE#:FORM", 1, FixedCount(4), "SING", tokens({"SING", "DUAL", "TRI", "QUAD", "HEX"}));
  // The handlers below run long after the Table is gone, so they capture this pointer and must not
  // capture t.
  Model* m = &t.m;
  // Turns a command into the storage key of its trace, or an empty key when the instrument lacks
  // the trace. "DISP:WAVE2:U3" gives "DISP:WAVE|2|U3", and TORQ and TORQ1 share one key, so either
  // form reads what the other set.
  auto traceState = [m](const ScpiCommand& cmd) {
    // DISP:WAVEp:<trace>: the trace word with its suffix as the command wrote it.
    const HeaderNode& n = cmd.nodes.value(2);
    // SPE and TORQ stand for motor 1; a missing suffix is 1.
    QByteArray word = n.shortForm;
    const int suffix = n.suffix < 0 ? 1 : n.suffix;
    if (!(suffix == 1 && (word == "SPE" || word == "TORQ"))) word += QByteArray::number(suffix);
    return waveTraceWords(*m).contains(word) ? "DISP:WAVE|" + QByteArray::number(cmd.suffixOr1(1)) + '|' + word
                                             : QByteArray();
  };
  // These are registered by hand because the key depends on both the page and the trace word, and
  // the words that exist vary with the elements and motors fitted.
  for (const char* w : {"U#", "I#", "SPE#", "TORQ#", "AUX#"}) {
    RegisterForms(
        m->instrument, QByteArray("DISP:WAVE#:") + w,
        [m, traceState](CommandContext& c) {
          const QByteArray key = traceState(c.cmd);
          QByteArray reply;
          // The header is judged before the value, so an absent trace or a page above 4 is refused
          // as a command and only a good header can report a bad parameter.
          if (key.isEmpty() || c.cmd.suffixOr1(1) > 4) return Refuse(c);
          if (!values::Boolean()(c.cmd, &reply)) return c.error(-224, "Illegal parameter value");
          // The page and the trace are already part of the key, so the index is fixed at 0 here
          // and in the query.
          m->setValue(key, 0, reply);
        },
        [m, traceState](CommandContext& c) {
          const QByteArray key = traceState(c.cmd);
          if (key.isEmpty() || c.cmd.suffixOr1(1) > 4) return Refuse(c);
          c.reply(m->value(key, 0, "0"));
        });
  }
  // Two and a half periods of the generated 50 Hz signal to start with.
  t.plain("DISP:WAVE:TDIV", "5.00E-03",
          tokens({"10.0E-06", "20.0E-06", "50.0E-06", "100.0E-06", "200.0E-06", "500.0E-06", "1.00E-03", "2.00E-03",
                  "5.00E-03", "10.00E-03", "20.00E-03", "50.00E-03", "100.00E-03", "200.00E-03", "500.00E-03",
                  "1.00000E+00", "2.00000E+00"}));
  t.plain("DISP:WAVE:GRAT", "GRID", tokens({"GRID", "FRAM", "CROS"}));
  t.plain("DISP:WAVE:INT", "OFF", tokens({"OFF", "LINE"}));
  t.plain("DISP:WAVE:SVAL", "0", boolean());
  t.plain("DISP:WAVE:TLAB", "0", boolean());
}

// ---- Harmonics ----

void harmonics(Table& t) {
  // A set on one element is stored for its whole wiring unit: when elements 1 and 2 form a unit,
  // choosing group 2 for element 2 moves element 1 as well. Without the targets, members of one
  // unit could end up in different groups.
  Setting config;
  config.pattern = "HARM:CONF:ELEM#";
  config.node = 2;
  config.count = kElements;
  config.fallback = Fixed("1");
  config.parse = tokens({"1", "2"});
  // A wiring unit is analysed in one harmonic group.
  config.targets = [](const Model& m, int element) { return m.unitOf(element); };
  t.add(config);
  const Count two = FixedCount(2);
  t.indexed("HARM#:ORD", 0, two, "1,100", orderRange());
  t.indexed("HARM#:PLLS", 0, two, "U1", TokensOf([](const Model& m) { return m.signalTokens() << "EXT"; }));
  t.indexed("HARM#:THD", 0, two, "TOT", tokens({"TOT", "FUND"}));
  t.indexed("HARM#:POIN", 0, two, "8192", tokens({"8192", "1024"}));
}

// ---- Measure calculation ----

// Efficiency formula rows: OFF (NONE for the user-defined ones), P1..Pn, the
// sum-group powers, the motor powers, and the user-defined efficiencies.
Tokens efficiencyRows(const Model& m, bool udef) {
  // User-defined rows leave out UDEF1 and UDEF2, so a user-defined efficiency cannot be built on
  // itself or on the other one; the ordinary efficiency formulas may use both.
  Tokens out = {udef ? "NONE" : "OFF"};
  for (int e = 1; e <= m.elements(); ++e) out.append("P" + QByteArray::number(e));
  out += Tokens{"PA", "PB", "PC"}.mid(0, m.sumGroups());
  if (m.hasMotor(1))
    out << "PM"
        << "PM2";
  if (m.hasMotor(3))
    out << "PM3"
        << "PM4";
  if (!udef)
    out << "UDEF1"
        << "UDEF2";
  return out;
}

Parse tokenList(int count, bool udef) {
  return [count, udef](const Model& m, const ScpiCommand& cmd, QByteArray* reply) {
    // Exactly count operands are required, so unused places must be filled with the list's own
    // empty word: "P1,OFF" is complete for an efficiency, "P1" alone is not.
    if (cmd.args.size() != count) return false;
    const Tokens rows = efficiencyRows(m, udef);
    QList<QByteArray> parts;
    for (const QByteArray& a : cmd.args) {
      const QByteArray w = a.trimmed().toUpper();
      if (!rows.contains(w)) return false;
      parts.append(w);
    }
    *reply = parts.join(',');
    return true;
  };
}

// Each word but "OFF" needs an entry in eventString's symbol table; a word added only here would
// be accepted but shown without its comparison sign.
const Tokens kOperands = {"OFF", "EQ", "NEQ", "GR", "GEQ", "LESS", "LEQ"};

// An event condition "e[,AND|OR,e]...": up to seven events 1 to 8.
Parse eventCondition() {
  return [](const Model&, const ScpiCommand& cmd, QByteArray* reply) {
    // Events and operators alternate and an event comes both first and last, so the number of
    // parameters is odd: seven events with six operators make 13. An empty list counts as even and
    // is refused as well.
    if (cmd.args.size() % 2 == 0 || cmd.args.size() > 13) return false;
    QList<QByteArray> parts;
    for (qsizetype i = 0; i < cmd.args.size(); ++i) {
      const QByteArray w = cmd.args[i].trimmed().toUpper();
      qint64 e = 0;
      // Odd positions must hold an operator and even ones an event number, so "1,and,2" is kept as
      // "1,AND,2" while "1,2,AND" is refused at its second parameter.
      if (i % 2 == 1 && w != "AND" && w != "OR") return false;
      if (i % 2 == 0 && !ParseInteger(w, 1, 8, &e)) return false;
      parts.append(i % 2 ? w : QByteArray::number(e));
    }
    *reply = parts.join(',');
    return true;
  };
}

// ":MEAS:EVENn:EXPR:STR?": the event's expression as the instrument shows it
// (the rule docs/simulator.md gives).
QByteArray eventString(const Model& m, int event) {
  static const QHash<QByteArray, QByteArray> symbols = {{"EQ", "="},   {"NEQ", "!="}, {"GR", ">"},
                                                        {"GEQ", ">="}, {"LESS", "<"}, {"LEQ", "<="}};
  QByteArray text;
  // The defaults passed to value here must equal those registered in measure; otherwise an event
  // that was never set would be shown differently from what its own queries answer.
  if (m.value("MEAS:EVEN#:EXPR:TYPE", event, "RANG") == "COND") {
    const QList<QByteArray> parts = m.value("MEAS:EVEN#:EXPR:COND", event, "1").split(',');
    QList<QByteArray> words;
    // The stored condition keeps events at even positions, so only those get the "E": "1,AND,2" is
    // shown as "E1 AND E2".
    for (qsizetype i = 0; i < parts.size(); ++i) words.append(i % 2 ? parts[i] : "E" + parts[i]);
    text = words.join(' ');
  } else {
    QList<QByteArray> limits;
    for (int l = 1; l <= 2; ++l) {
      // Limits are stored under the packed index, so limit 2 of event 3 is read at 3002. One that
      // is OFF is skipped: "GR,1.0000E+00" with the second limit off adds "> 1.0000E+00" after the
      // item, and with both off the item stands alone.
      const QList<QByteArray> f = m.value("MEAS:EVEN#:EXPR:LIM#", event * 1000 + l, "OFF,0.0000E+00").split(',');
      if (f[0] != "OFF") limits.append(symbols.value(f[0]) + ' ' + f.value(1));
    }
    text = m.value("MEAS:EVEN#:EXPR:ITEM", event, "NONE");
    if (!limits.isEmpty()) text += ' ' + limits.join(" AND ");
  }
  // The inversion goes round the finished text, so it covers the whole condition and not just its
  // first term; the quotation marks come last and enclose the NOT as well.
  if (m.value("MEAS:EVEN#:EXPR:INV", event, "0") == "1") text = "NOT(" + text + ')';
  return values::Quoted(text);
}

void measure(Table& t) {
  t.plain("MEAS:AVER:TYPE", "EXP", tokens({"EXP", "LIN"}));
  // Exponential averaging counts 2 to 64, linear averaging 8 to 64.
  t.plain("MEAS:AVER:COUN", "2", [](const Model& m, const ScpiCommand& cmd, QByteArray* reply) {
    // The lower limit depends on the averaging type stored when the count is sent: 4 is taken
    // under EXP and refused under LIN. The type is read by the pattern registered just above, so
    // the two must be renamed together.
    const qint64 low = m.value("MEAS:AVER:TYPE", 0, "EXP") == "LIN" ? 8 : 2;
    return integer(low, 64)(m, cmd, reply);
  });
  t.plain("MEAS:AVER:STAT", "0", boolean());
  t.plain("MEAS:DM:MODE", "RMS", tokens({"RMS", "MEAN", "DC", "RMEAN", "AC"}));
  const Tokens groups = {"SIGMA", "SIGMB", "SIGMC"};
  // Group g needs more than g sum groups, which means two elements for SIGMA, four for SIGMB and
  // six for SIGMC.
  for (int g = 0; g < 3; ++g)
    t.plain("MEAS:DM:" + groups[g], "OFF", tokens({"OFF", "DIFF", "P3W3_V3A3", "ST_DT", "DT_ST"}),
            [g](const Model& m, int) { return m.sumGroups() > g; });
  t.indexed("MEAS:EFF:ETA#", 2, FixedCount(4), "OFF,OFF", tokenList(2, false));
  t.indexed("MEAS:EFF:UDEF#", 2, FixedCount(2), "NONE,NONE,NONE,NONE", tokenList(4, true));
  t.indexed("MEAS:FREQ:ITEM#", 2, FixedCount(3), "U1", TokensOf([](const Model& m) { return m.signalTokens(); }));
  t.plain("MEAS:PC:FORM", "TYPE1", tokens({"TYPE1", "TYPE2"}));
  // P1 and P2 of the corrected power: 0.0001 to 9.9999.
  t.indexed("MEAS:PC:P#", 2, FixedCount(2), "5.0000E-01", realIn(0.0001, 9.9999));
  t.plain("MEAS:PHAS", "180", tokens({"180", "360"}));
  t.plain("MEAS:SFOR", "RMS", tokens({"RMS", "MEAN", "DC", "MRMS", "RMEAN"}));
  t.plain("MEAS:SQF", "TYPE1", tokens({"TYPE1", "TYPE2", "TYPE3"}));
  t.plain("MEAS:SYNC", "MAST", tokens({"MAST", "SLAV"}));
  t.plain("MEAS:MHOL", "0", boolean());
  const Count twenty = FixedCount(20);
  t.indexed("MEAS:FUNC#:EXPR", 1, twenty, "\"\"", text(256));
  t.indexed("MEAS:FUNC#:NAME", 1, twenty, "\"\"", text(8));
  t.indexed("MEAS:FUNC#:UNIT", 1, twenty, "\"\"", text(8));
  t.indexed("MEAS:FUNC#:STAT", 1, twenty, "0", boolean());
  const Count eight = FixedCount(8);
  t.indexed("MEAS:EVEN#:EXPR:TYPE", 1, eight, "RANG", tokens({"RANG", "COND"}));
  t.indexed("MEAS:EVEN#:EXPR:COND", 1, eight, "1", eventCondition());
  t.indexed("MEAS:EVEN#:EXPR:ITEM", 1, eight, "NONE", Item());
  t.paged("MEAS:EVEN#:EXPR:LIM#", 1, 8, 3, FixedCount(2), "OFF,0.0000E+00", tokenAndReal(kOperands, kEventLimit));
  t.indexed("MEAS:EVEN#:EXPR:INV", 1, eight, "0", boolean());
  // No parser is set, so this is query only, and the live function ignores the stored text. The
  // expression is put together at each query and follows later changes to the event's type, item,
  // limits and inversion.
  Setting str;
  str.pattern = "MEAS:EVEN#:EXPR:STR";
  str.node = 1;
  str.count = eight;
  str.fallback = Fixed({});
  str.live = [](const Model& m, int event, const QByteArray&) { return eventString(m, event); };
  t.add(str);
  t.indexed("MEAS:EVEN#:FLAB", 1, eight, "\"\"", text());
  t.indexed("MEAS:EVEN#:NAME", 1, eight, "\"\"", text());
  t.indexed("MEAS:EVEN#:TLAB", 1, eight, "\"\"", text());
  t.indexed("MEAS:EVEN#:STAT", 1, eight, "0", boolean());
}

// ---- Motors ----

void motors(Table& t) {
  const Count four = FixedCount(4);
  // Capturing t by reference is fine here because the helper is called only within this function;
  // what must last is moved into the setting itself.
  auto motor = [&t, four](const QByteArray& word, const QByteArray& fallback, Parse parse) {
    t.indexed("MOT#:" + word, 0, four, fallback, std::move(parse), kMotor);
  };
  const Tokens ranges = {"1.0E+00", "2.0E+00", "5.0E+00", "10.0E+00", "20.0E+00"};
  const Tokens types = {"ANAL", "PULS"};
  const Tokens noise = {"OFF", "10.0E+03", "100.0E+03", "1.00E+06"};
  motor("FILT:LINE", "OFF", tokens({"OFF", "100.0E+00", "500.0E+00", "1.0E+03"}));
  motor("FILT:NOIS:SPE", "OFF", tokens(noise));
  motor("FILT:NOIS:TORQ", "OFF", tokens(noise));
  motor("PM:SCAL", "1.0000E+00", realIn(kScaleLow, kScaleHigh));
  motor("PM:UNIT", "\"W\"", text(8));
  motor("POLE", "2", integer(1, 99));
  for (const char* signal : {"SPE", "TORQ"}) {
    const QByteArray s = signal;
    const bool speed = s == "SPE";
    motor(s + ":AUTO", "0", boolean());
    motor(s + ":RANG", "20.0E+00", tokens(ranges));
    motor(s + ":TYPE", "ANAL", tokens(types));
    motor(s + ":SCAL", "1.0000E+00", realIn(kScaleLow, kScaleHigh));
    motor(s + ":UNIT", speed ? "\"rpm\"" : "\"Nm\"", text(8));
    // The pulse range bound differs by signal: speed takes up to 99999.9999 either way, torque up
    // to 10000.
    const double pulseBound = speed ? kScaleHigh : kTorqueNumber;
    motor(s + ":PRAN", speed ? "1.0000E+04,0.0000E+00" : "5.0000E+01,-5.0000E+01",
          Plain(values::Reals(2, kReal, -pulseBound, pulseBound)));
    motor(s + ":LSC:AVAL", "1.0000E+00", realIn(kLinearALow, kLinearHigh));
    motor(s + ":LSC:BVAL", "0.0000E+00", realIn(-kLinearHigh, kLinearHigh));
    for (const char* point : {"P1X", "P1Y", "P2X", "P2Y"})
      motor(s + ":LSC:CALC:" + point, "1.0000E+00", realIn(-kCalcPoint, kCalcPoint));
  }
  motor("SPE:PULS", "60", integer(1, 9999));
  // A rating point: its torque, then its frequency.
  motor("TORQ:RATE:UPP", "5.0000E+01,1.5000E+04", realsIn({{-kTorqueNumber, kTorqueNumber}, kRatingFrequency}));
  motor("TORQ:RATE:LOW", "-5.0000E+01,5.0000E+03", realsIn({{-kTorqueNumber, kTorqueNumber}, kRatingFrequency}));
  // Synchronous speed source U1..In; default I1 (U1 on no element).
  Setting speed;
  speed.pattern = "MOT#:SSP";
  speed.node = 0;
  speed.count = four;
  speed.gate = kMotor;
  speed.fallback = Fixed("I1");
  speed.parse = TokensOf([](const Model& m) { return m.signalTokens(); });
  t.add(speed);
  // Synchronization source: by default row 13 of the source list, the last
  // row on a shorter list.
  Setting sync;
  sync.pattern = "MOT#:SYNC";
  sync.node = 0;
  sync.count = four;
  sync.gate = kMotor;
  // The default is worked out from the Model because the list's length varies. With seven elements
  // row 13 is I7; with two elements and the first motor option the list has seven rows, so the
  // last one, NONE, is used.
  sync.fallback = [](const Model& m, int) {
    const Tokens rows = m.syncSources();
    return rows.value(qMin(13, int(rows.size()) - 1));
  };
  sync.parse = TokensOf([](const Model& m) { return m.syncSources(); });
  t.add(sync);

  // Electrical angle, motors 1 and 3.
  t.indexed("MOT#:EANG:STAT", 0, four, "0", boolean(), kAngle);
  // The automatic correction entry reads this setting by its pattern with "U1" as its own default,
  // so the pattern and default have to agree in both places.
  t.indexed("MOT#:EANG:CORR:AENT:TARG", 0, four, "U1", TokensOf([](const Model& m) { return m.signalTokens(); }),
            kAngle);
  // The correction actions write this value directly, bypassing the parser, so their text must
  // keep the same two decimals and range: clearing stores "0.00", and an automatic entry with
  // target U2 stores 12.5 + 5.0 * 2 as "22.50".
  t.indexed("MOT#:EANG:CORR:VAL", 0, four, "0.00", Plain(values::Reals(1, "%.2f", -180, 180)), kAngle);
  // Here the two actions only check the motor. InstallMotorAuxBehaviour later wraps their handlers
  // to change the correction value, and it does nothing if it finds no handler, so these have to
  // be registered first. It tests the motor again by the same rule as kAngle; keep the two in
  // step.
  t.action("MOT#:EANG:CORR:AENT:EXEC", 0, four, kAngle);
  t.action("MOT#:EANG:CORR:CLE", 0, four, kAngle);
  // The harmonics trigger is kept as its row; the motors' angle states pick
  // the token set it is read in.
  static const Tokens sets[3] = {{"Z1,Z1", "Z1,NONE", "NONE,Z1"}, {"Z3,Z3", "Z3,NONE", "NONE,Z3"}, {"Z1,Z3", "Z3,Z1"}};
  // With row 1 stored, the query answers "Z1,NONE" in set 0, "Z3,NONE" in set 1 and "Z3,Z1" in set
  // 2, so switching an electrical angle on or off changes the answer without a new set.
  Setting trigger;
  trigger.pattern = "MOT#:EANG:TRIG";
  trigger.node = 0;
  trigger.count = four;
  trigger.gate = kAngle;
  trigger.fallback = Fixed("0");
  trigger.parse = [](const Model& m, const ScpiCommand& cmd, QByteArray* reply) {
    QByteArray token;
    // Only tokens of the set now in force are accepted, so "Z1,Z3" is refused until both motors'
    // angles are on. The row is then looked up in that same set.
    if (!Joined([](const Model& model) { return sets[model.triggerSet()]; })(m, cmd, &token)) return false;
    *reply = QByteArray::number(sets[m.triggerSet()].indexOf(token));
    return true;
  };
  trigger.live = [](const Model& m, int, const QByteArray& stored) {
    const Tokens& set = sets[m.triggerSet()];
    // The last set has two rows and the others three, so a stored row 2 is brought down to 1 and
    // answers "Z3,Z1" instead of running past the end. The stored row itself is kept and counts as
    // 2 again when a longer set returns.
    return set.value(qBound(0, stored.toInt(), int(set.size()) - 1));
  };
  t.add(trigger);
}

// Trend clear: the trend display's action, accepted and logged.
void trendClear(Table& t) { t.action("DISP:TREN:CLE"); }

}  // namespace

// Must run before InstallMotorAuxBehaviour, which extends handlers registered here. Some of those
// handlers keep the Model's address, so the Model has to outlive their use and stay where it is.
void InstallSettingGroups(Model& model) {
  Table t{model};
  t.queryOnly("COMM:STAT", "0");
  dAOutput(t);
  numeric(t);
  update(t);
  wave(t);
  aux(t);
  cursors(t);
  display(t);
  harmonics(t);
  measure(t);
  motors(t);
  trendClear(t);
}

}  // namespace sim::qx9600
