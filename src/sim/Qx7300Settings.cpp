/*
 * Fills the instrument's command registry with the setting groups of the simulated QX7300. Most
 * commands are rows of a table: a header pattern, a default reply, a parser and a gate go through
 * Table to Register, and the replies live in the model's generic store under the pattern or a
 * shared name. Crest factor, wiring and element ranges live in typed members of Model instead, so
 * their handlers are written out here, check the whole request and then write the members.
 * InstallSettingGroups runs the groups one after another over one Table. The handlers keep a plain
 * pointer to the model, so the model has to live as long as they can be called.
 */
#include "sim/Qx7300Settings.h"

#include <algorithm>

#include "sim/Instrument.h"
#include "sim/Numbers.h"
#include "sim/Qx7300Model.h"
#include "sim/Qx7300NullHooks.h"

namespace sim::qx7300 {
namespace {

const char* const kReal = "%.4E";  // replies of plain real settings

// The gate keeps the pointer and not a copy of the text, so name must outlive the gate; the string
// literals passed here do.
Gate option(const char* name) {
  return [name](const Model& m) { return m.option(name); };
}
// Either harmonics option, G5 or G6, opens this gate, while the group assignment in harmonics()
// asks for G6 alone.
const Gate kHarmonics = [](const Model& m) { return m.harmonics(); };
const Gate kKindER = [](const Model& m) { return m.kindER(); };
const Gate kHs = option("HS");
const Gate kEx = option("EX");

// A function and not a number, so that the element count is asked of the model it is called with
// and the tables can be written without knowing it.
const Count kElements = [](const Model& m) { return m.elements(); };

// Registration shorthands over one model.
struct Table {
  // Table is a short-lived helper on the stack of InstallSettingGroups. Handlers that outlast the
  // installation therefore capture a pointer to this model, not the Table.
  Model& m;

  // indexNode keeps its default of -1, which means no index, and name stays empty, so the pattern
  // itself is the storage key.
  void plain(const QByteArray& pattern, const QByteArray& fallback, Parse parse, Gate gate = {}) {
    Setting s;
    s.pattern = pattern;
    s.fallback = fallback;
    s.parse = std::move(parse);
    s.gate = std::move(gate);
    Register(m, s);
  }
  // node counts the header words from 0 and must point at the word whose suffix is the index: 0
  // for "AUX#:NAME", 2 for "HARM:CONF:ELEM#", 3 for "INP:VOLT:RANG:ELEM#". A header with one more
  // word in front needs a node one higher.
  void indexed(const QByteArray& pattern, int node, Count max, const QByteArray& fallback, Parse parse,
               Gate gate = {}) {
    Setting s;
    s.pattern = pattern;
    s.indexNode = node;
    s.maxIndex = std::move(max);
    s.fallback = fallback;
    s.parse = std::move(parse);
    s.gate = std::move(gate);
    Register(m, s);
  }
  // The null parser is what makes the setting query only. It answers the fallback until some code
  // stores a value under the pattern, as the NULL condition hooks do. Here the gate comes before
  // the node, so an indexed entry without a gate has to pass an empty one.
  void queryOnly(const QByteArray& pattern, const QByteArray& fallback, Gate gate = {}, int node = -1, Count max = {}) {
    indexed(pattern, node, std::move(max), fallback, nullptr, std::move(gate));
  }
  void add(const Setting& s) { Register(m, s); }
};

// Lowest and highest order "a,b" with a <= b; strict, the lowest is 0 or
// 1.
Parse orderRange() {
  return [](const Model& m, const ScpiCommand& cmd, QByteArray* reply) {
    // IntList has filled *reply by the time the later checks run, so the text counts only when the
    // result is true. In strict mode "2,100" is refused for its lowest order of 2, otherwise it is
    // taken; "5,3" is refused in both modes.
    if (!IntList(2, 0, 500)(m, cmd, reply)) return false;
    const QList<QByteArray> parts = reply->split(',');
    const int low = parts[0].toInt(), high = parts[1].toInt();
    if (m.instrument.strict() && low > 1) return false;
    return low <= high;
  };
}

// The bar graph's first and last order "a,b"; strict, the first is 0 to 490
// and the last 10 to 500, each by itself.
Parse barOrders() {
  return [](const Model& m, const ScpiCommand& cmd, QByteArray* reply) {
    // Unlike orderRange, the two orders are not compared with each other. In strict mode "400,20"
    // passes, since 400 is at most 490 and 20 at least 10, while "1,5" is refused for its last
    // order. Outside strict mode the limits of 0 to 500 are the only ones.
    if (!IntList(2, 0, 500)(m, cmd, reply)) return false;
    const QList<QByteArray> parts = reply->split(',');
    const int first = parts[0].toInt(), last = parts[1].toInt();
    // The bar runs from a first order of 0 to 490 up to a last of 10 to 500.
    return !m.instrument.strict() || (first <= 490 && last >= 10);
  };
}

// Element tokens "1".."n" followed by the sum groups the count allows.
Tokens elementObjects(QList<QByteArray> leading = {}) {
  // The list is built per model. With four elements and "NONE" leading it is NONE, 1, 2, 3, 4,
  // SIGMA, SIGMB, because four elements allow 4 / 2 = 2 sum groups; a single element allows none.
  return [leading](const Model& m) {
    QList<QByteArray> out = leading;
    for (int e = 1; e <= m.elements(); ++e) out.append(QByteArray::number(e));
    return out + SumGroupTokens(m.sumGroups());
  };
}

// Synchronization, PLL and trigger sources: U1, I1, ... Un, In, EXT.
Tokens sources(QList<QByteArray> trailing) {
  // With two elements and "EXT" trailing this gives U1, I1, U2, I2, EXT, so a source on an element
  // the model lacks is not among the tokens.
  return [trailing](const Model& m) { return ElementSignals(m.elements()) + trailing; };
}

// Waveform traces the instrument has: every element's U and I, the motor
// signals with the MTR option and the AUX inputs with the AUX option.
QList<QByteArray> waveTraces(const Model& m) {
  QList<QByteArray> out = ElementSignals(m.elements());
  if (m.option("MTR"))
    out << "SPE"
        << "TORQ";
  if (m.option("AUX"))
    out << "AUX1"
        << "AUX2";
  return out;
}

void dAOutput(Table& t) {
  const Gate da = option("DA");
  t.plain("AOUT:NORM:IRT", "0,0,0", TimeValue(), da);
  t.indexed("AOUT:NORM:CHAN#", 2, FixedCount(20), "NONE", ItemValue(), da);
  t.indexed("AOUT:NORM:MODE#", 2, FixedCount(20), "FIX", TokenValue({"FIX", "MAN"}), da);
  // Rate max and min: within 9999.0E+09 either way.
  t.indexed("AOUT:NORM:RATE#", 2, FixedCount(20), "0.000E+00,0.000E+00",
            LimitedReals("%.3E", {{-9.999e12, 9.999e12}, {-9.999e12, 9.999e12}}), da);
}

void aux(Table& t) {
  const Gate a = option("AUX");
  const Count two = FixedCount(2);
  // Defaults are given in the form of a reply, because a query sends them as they stand; a text
  // default therefore brings its own quotes.
  t.indexed("AUX#:NAME", 0, two, "\"\"", TextValue(), a);
  t.indexed("AUX#:UNIT", 0, two, "\"\"", TextValue(), a);
  t.indexed("AUX#:SCAL", 0, two, "1.0000", RealValue("%.4f", 0.0001, 99999.9999), a);
  t.indexed("AUX#:AUTO", 0, two, "0", BoolValue(), a);
  // The tokens are matched by number first, so 0.05 finds "50.0E-03" whatever way it is written.
  // The default must be spelled like its row, or a query before the first set would answer in
  // another form than one after it.
  t.indexed("AUX#:RANG", 0, two, "50.0E-03",
            NumberToken({"50.0E-03", "100.0E-03", "200.0E-03", "500.0E-03", "1.00E+00", "2.00E+00", "5.00E+00",
                         "10.00E+00", "20.00E+00"}),
            a);
  t.indexed("AUX#:LSC:AVAL", 0, two, "1.0000E+00", LimitedReal(kReal, 0.001, 1.0e6), a);
  t.indexed("AUX#:LSC:BVAL", 0, two, "0.0000E+00", LimitedReal(kReal, -1.0e6, 1.0e6), a);
  // One operand has to be a QByteArray, since two C strings cannot be joined with +; the four
  // calculation points then become four settings with the same limits.
  for (const char* point : {"P1X", "P1Y", "P2X", "P2Y"})
    t.indexed(QByteArray("AUX#:LSC:CALC:") + point, 0, two, "0.0000E+00", LimitedReal(kReal, -1.0e12, 1.0e12), a);
  t.indexed("AUX#:FILT:LINE", 0, two, "OFF", NumberToken({"OFF", "100.0E+00", "1.0E+03"}), a);
}

void cursors(Table& t) {
  const Count two = FixedCount(2);
  t.plain("CURS:WAVE:STAT", "0", BoolValue());
  t.plain("CURS:WAVE:PATH", "MAX", TokenValue({"MAX", "MIN", "MID"}));
  t.indexed("CURS:WAVE:TRAC#", 2, two, "U1", TokenValue(Tokens(waveTraces)));
  t.indexed("CURS:WAVE:POS#", 2, two, "0.0000E+00", RealValue(kReal));
  t.plain("CURS:WAVE:LINK", "0", BoolValue());
  t.plain("CURS:TREN:STAT", "0", BoolValue());
  // The cursor names a trend by its number, so the limit of 16 goes with the sixteen trend items
  // registered in display().
  t.indexed("CURS:TREN:TRAC#", 2, two, "1", IntValue(1, 16));
  t.indexed("CURS:TREN:POS#", 2, two, "0.0000E+00", RealValue(kReal));
  t.plain("CURS:TREN:LINK", "0", BoolValue());
  // The bar graph (and its cursor) shows harmonics.
  t.plain("CURS:BAR:STAT", "0", BoolValue(), kHarmonics);
  t.indexed("CURS:BAR:POS#", 2, two, "0.0000E+00", RealValue(kReal), kHarmonics);
  t.plain("CURS:BAR:LINK", "0", BoolValue(), kHarmonics);
}

const QList<QByteArray> kNumericFormats = {"VAL4", "VAL8", "VAL16", "MATR", "ALL", "SING", "DUAL", "CUST"};

// The page setting of a numeric format; empty for the list views.
QByteArray numericPageName(const QByteArray& format) {
  // The result serves both as the header of the page command and as the key under which a format
  // change resets the page, which is why both places build it here: "MATR" gives
  // "DISP:NUM:NORM:MATR:PAGE".
  if (format == "CUST") return "DISP:NUM:CUST:PAGE";
  if (format == "SING" || format == "DUAL") return {};
  return "DISP:NUM:NORM:" + format + ":PAGE";
}

void numericItems(Model& m) {
  // ":DISP:NUM:NORM:VAL<4|8|16>:ITEM<n>": the format's suffix selects
  // the item set; VAL4 has 48 items, VAL8 96 and VAL16 192.
  Model* model = &m;
  // Turns the two suffixes into a storage name and an index. A false result means that the error
  // is already queued, so the callers just return. A left-out format suffix counts as 1, which is
  // no format and is refused with -114.
  auto slot = [model](CommandContext& c, QByteArray* name, int* index) {
    const int format = c.cmd.suffixOr1(3);
    if (format != 4 && format != 8 && format != 16) {
      c.error(-114, "Header suffix out of range");
      return false;
    }
    *name = "DISP:NUM:NORM:VAL" + QByteArray::number(format) + ":ITEM";
    // Twelve pages of 4, 8 or 16 items: 12 * 8 = 96 for VAL8. This goes with the page limit of 12
    // that display() sets for these formats.
    return IndexOf(*model, c, 4, FixedCount(12 * format), index);
  };
  const Parse item = ItemValue();
  // The three item sets are three settings to the setup block, each held
  // to what this command takes.
  for (const char* set : {"4", "8", "16"}) m.addParser(QByteArray("DISP:NUM:NORM:VAL") + set + ":ITEM", item);
  // Written by hand because a Setting has one index and this header has two suffixes: the first
  // chooses the storage name, such as "DISP:NUM:NORM:VAL8:ITEM", and the second is the index
  // within it. The names must stay the same as those given to addParser above.
  RegisterHandlers(
      m.instrument, "DISP:NUM:NORM:VAL#:ITEM#",
      [model, slot, item](CommandContext& c) {
        QByteArray name, reply;
        int index = 0;
        if (!slot(c, &name, &index)) return;
        // Tested before the parser runs, so that a missing value is reported as -109 and not as
        // the parser's -224.
        if (c.cmd.args.isEmpty()) return c.error(-109, "Missing parameter");
        if (!item(*model, c.cmd, &reply)) return c.error(-224, "Illegal parameter value");
        model->setValue(name, index, reply);
      },
      [model, slot](CommandContext& c) {
        QByteArray name;
        int index = 0;
        if (slot(c, &name, &index)) c.reply(model->value(name, index, "NONE"));
      });
}

void display(Table& t) {
  Model& m = t.m;
  // The modes are collected for the model at hand. The header itself has no gate, so without the
  // harmonics "BAR" is refused as an illegal value while the command stays available.
  t.plain("DISP:MODE", "NUM", TokenValue(Tokens([](const Model& model) {
            QList<QByteArray> modes = {"NUM", "WAVE", "TREN", "NWAV", "NTR", "WNUM", "WTR", "TNUM", "TWAV"};
            if (model.harmonics())
              modes << "BAR"
                    << "VECT"
                    << "NBAR"
                    << "NVEC"
                    << "WBAR"
                    << "WVEC"
                    << "TBAR"
                    << "TVEC";
            if (model.option("HS")) modes << "HSP";
            return modes;
          })));

  // Numeric page.
  Setting format;
  format.pattern = "DISP:NUM:NORM:FORM";
  format.fallback = "VAL4";
  format.parse = TokenValue(kNumericFormats);
  format.after = [](Model& m, int, const QByteArray& before, const QByteArray& now) {
    // Another format starts on its first page.
    const QByteArray page = numericPageName(now);
    // Sending the current format again keeps its page, and the single and dual lists have no page
    // to reset. The value goes straight to the store without the page's parser, so it must be one
    // that each format's limits allow; "1" lies within all of them.
    if (before != now && !page.isEmpty()) m.setValue(page, 0, "1");
  };
  t.add(format);
  // The pages of each format: 12 of the value formats, 9 of the matrix;
  // the ALL format's from 0 up to 12 with the harmonics, 8 with the delta
  // computation, 7 otherwise.
  for (const char* f : {"VAL4", "VAL8", "VAL16"}) t.plain(numericPageName(f), "1", IntValue(1, 12));
  t.plain(numericPageName("MATR"), "1", IntValue(1, 9));
  // The upper limit depends on the options, so the integer parser is made anew for each set. The
  // harmonics are asked first: a model with both them and DT gets 12.
  t.plain(numericPageName("ALL"), "1", [](const Model& m, const ScpiCommand& cmd, QByteArray* reply) {
    return IntValue(0, m.harmonics() ? 12 : m.option("DT") ? 8 : 7)(m, cmd, reply);
  });
  t.plain(numericPageName("CUST"), "1", IntValue(1, 999));
  numericItems(m);
  t.indexed("DISP:NUM:NORM:LIST:ITEM#", 4, FixedCount(2), "NONE", ItemValue(), kHarmonics);
  t.plain("DISP:NUM:CUST:PERP", "192", IntValue(1, 192));
  t.plain("DISP:NUM:CUST:TOT", "192", IntValue(1, 192));

  // Bar page (harmonics).
  t.plain("DISP:BAR:FORM", "SING", TokenValue({"SING", "DUAL", "TRI"}), kHarmonics);
  t.plain("DISP:BAR:ORD", "1,100", barOrders(), kHarmonics);
  const Count three = FixedCount(3);
  t.indexed("DISP:BAR:ITEM#", 2, three, "NONE", ItemValue(), kHarmonics);
  t.indexed("DISP:BAR:ITEM#:SCAL:MODE", 2, three, "FIX", TokenValue({"FIX", "MAN"}), kHarmonics);
  t.indexed("DISP:BAR:ITEM#:SCAL:VERT", 2, three, "LIN", TokenValue({"LIN", "LOG"}), kHarmonics);
  t.indexed("DISP:BAR:ITEM#:SCAL:XAX", 2, three, "BOTT", TokenValue({"BOTT", "CENT"}), kHarmonics);
  t.indexed("DISP:BAR:ITEM#:SCAL:VAL", 2, three, "1.0000E+00", RealValue(kReal), kHarmonics);

  // Trend page.
  const Count sixteen = FixedCount(16);
  t.plain("DISP:TREN:FORM", "SING", TokenValue({"SING", "DUAL", "TRI", "QUAD"}));
  // The allowed values are total seconds while the command is written as hours, minutes and
  // seconds: "0,1,0" is 60 and is taken, "0,0,5" is not in the list and is refused. The default
  // "0,0,3" is the shortest entry.
  t.plain("DISP:TREN:TDIV", "0,0,3",
          TimeValue({3, 6, 10, 30, 60, 180, 360, 600, 1800, 3600, 10800, 21600, 43200, 86400}));
  t.indexed("DISP:TREN:ITEM#:FUNC", 2, sixteen, "NONE", ItemValue());
  t.indexed("DISP:TREN:ITEM#:SCAL:MODE", 2, sixteen, "AUTO", TokenValue({"AUTO", "MAN"}));
  t.indexed("DISP:TREN:ITEM#:SCAL:VAL", 2, sixteen, "1.0000E+00,-1.0000E+00", RealList(2, kReal));
  t.indexed("DISP:TREN:T#", 2, sixteen, "0", BoolValue());
  // Clearing the trend is an action without a query.
  RegisterHandlers(
      m.instrument, "DISP:TREN:CLE", [](CommandContext&) {}, nullptr);

  // Vector page (harmonics).
  t.plain("DISP:VECT:FORM", "SING", TokenValue({"SING", "DUAL"}), kHarmonics);
  t.plain("DISP:VECT:NUM", "0", BoolValue(), kHarmonics);
  t.indexed("DISP:VECT:ITEM#:OBJ", 2, FixedCount(2), "1", TokenValue(elementObjects()), kHarmonics);
  t.indexed("DISP:VECT:ITEM#:UMAG", 2, FixedCount(2), "1.0000E+00", RealValue(kReal, 0.001, 1000), kHarmonics);
  t.indexed("DISP:VECT:ITEM#:IMAG", 2, FixedCount(2), "1.0000E+00", RealValue(kReal, 0.001, 1000), kHarmonics);

  // Waveform page.
  t.plain("DISP:WAVE:FORM", "SING", TokenValue({"SING", "DUAL", "TRI", "QUAD", "HEX"}));
  t.plain("DISP:WAVE:GRAT", "GRID", TokenValue({"GRID", "FRAM", "CROS"}));
  t.plain("DISP:WAVE:INT", "OFF", TokenValue({"OFF", "LINE"}));
  t.plain("DISP:WAVE:MAPP:MODE", "AUTO", TokenValue({"AUTO", "FIX", "USER"}));
  t.plain("DISP:WAVE:SVAL", "0", BoolValue());
  t.plain("DISP:WAVE:TLAB", "0", BoolValue());
  // The time base starts where the generated 50 Hz signal shows two and a
  // half periods, so the first picture of a wave view is a sine.
  t.plain(
      "DISP:WAVE:TDIV", "5.00E-03",
      NumberToken({"50.0E-06", "100.0E-06", "200.0E-06", "500.0E-06", "1.00E-03", "2.00E-03", "5.00E-03", "10.00E-03",
                   "20.00E-03", "50.00E-03", "100.00E-03", "200.00E-03", "500.00E-03", "1.00000E+00", "2.00000E+00"}));
  const Gate mtr = option("MTR");
  const Gate auxOption = option("AUX");
  // Traces: on/off and window per trace, position and zoom per element.
  for (const char* trace : {"U#", "I#"}) {
    // The trace is word 2 of this header but word 3 of the MAPP, POS and VZ headers below, which
    // have one more word in front of it; the node changes with it.
    t.indexed(QByteArray("DISP:WAVE:") + trace, 2, kElements, "0", BoolValue());
    t.indexed(QByteArray("DISP:WAVE:MAPP:") + trace, 3, kElements, "0", IntValue(0, 5));
    // A position has no range of its own; the setup block holds it in a
    // 32-bit word of thousandths. A zoom is one of the instrument's factors.
    t.indexed(QByteArray("DISP:WAVE:POS:") + trace, 3, kElements, "0.0000E+00",
              RealValue(kReal, -2147483.647, 2147483.647));
    t.indexed(QByteArray("DISP:WAVE:VZ:") + trace, 3, kElements, "1.0000E+00", NumberToken(WaveZooms()));
  }
  for (const char* motor : {"SPE", "TORQ"}) {
    t.plain(QByteArray("DISP:WAVE:") + motor, "0", BoolValue(), mtr);
    t.plain(QByteArray("DISP:WAVE:MAPP:") + motor, "0", IntValue(0, 5), mtr);
  }
  t.indexed("DISP:WAVE:AUX#", 2, FixedCount(2), "0", BoolValue(), auxOption);
  t.indexed("DISP:WAVE:MAPP:AUX#", 3, FixedCount(2), "0", IntValue(0, 5), auxOption);
}

// The trigger is one setting of the instrument that the waveform page and
// the high-speed capture both show.
void trigger(Table& t, const QByteArray& prefix, Gate gate) {
  // Both prefixes store under the same "TRIG:" names, so a level sent as "DISP:WAVE:TRIG:LEV" is
  // also the answer to "HSP:TRIG:LEV?". The defaults come from these same calls and so agree for
  // both headers. The gate is copied and not moved, because each of the four settings needs it.
  auto shared = [&](const char* word, const QByteArray& fallback, Parse parse) {
    Setting s;
    s.pattern = prefix + word;
    s.name = QByteArray("TRIG:") + word;
    s.fallback = fallback;
    s.parse = std::move(parse);
    s.gate = gate;
    t.add(s);
  };
  shared("LEV", "0.0000E+00", RealValue(kReal, -100, 100));
  shared("MODE", "AUTO", TokenValue({"AUTO", "NORM", "OFF"}));
  shared("SLOP", "RISE", TokenValue({"RISE", "FALL", "BOTH"}));
  shared("SOUR", "U1", TokenValue(sources({"EXT"})));
}

void harmonics(Table& t) {
  const Gate dual = option("G6");
  // unitWide is not used here because it follows rangeTargets, which stops at the single element
  // when independent setting is on. The harmonic group has to cover the wiring unit in that case
  // too, so the after step spreads it through unitOf.
  Setting config;
  config.pattern = "HARM:CONF:ELEM#";
  config.indexNode = 2;
  config.maxIndex = kElements;
  config.fallback = "1";
  config.parse = TokenValue({"1", "2"});
  config.gate = dual;
  // With the wiring "P3W4,P1W2", assigning element 2 to group 2 writes "2" for elements 1, 2 and 3
  // and leaves element 4 as it was.
  config.after = [](Model& m, int element, const QByteArray&, const QByteArray& group) {
    // A wiring unit is analysed in one harmonic group.
    for (int e : m.unitOf(element)) m.setValue("HARM:CONF:ELEM#", e, group);
  };
  t.add(config);
  const Count two = FixedCount(2);
  t.indexed("HARM#:ORD", 0, two, "1,100", orderRange(), kHarmonics);
  t.indexed("HARM#:PLLS", 0, two, "U1", TokenValue(sources({"EXT"})), kHarmonics);
  t.indexed("HARM#:THD", 0, two, "TOT", TokenValue({"TOT", "FUND"}), kHarmonics);
  // Both gates must be open: a harmonics option and an E or R kind.
  t.indexed("HARM#:POIN", 0, two, "8192", NumberToken({"8192", "1024"}), BothGates(kHarmonics, kKindER));
}

void highSpeed(Table& t) {
  const Gate hs = kHs;
  t.queryOnly("HSP:CAPT", "0", hs);
  t.plain(
      "HSP:COUN", "INF",
      [](const Model&, const ScpiCommand& cmd, QByteArray* reply) {
        qint64 n = 0;
        // Refusing any other number of values first also makes sure that args[0] exists for the
        // lines below.
        if (cmd.args.size() != 1) return false;
        if (cmd.args[0].trimmed().toUpper() == "INF") {
          *reply = "INF";
          return true;
        }
        // "INF" was handled above, so what is left must be a whole number from 1 to 99999999. The
        // reply is written from the parsed number and not copied from the text that was sent.
        if (!ParseInteger(cmd.args[0], 1, 99999999, &n)) return false;
        *reply = QByteArray::number(n);
        return true;
      },
      hs);
  t.plain("HSP:DISP:COL:NUM", "4", TokenValue({"4", "6"}), hs);
  // "NONE" is the default and also a token, so a column that was set to an element can be put back
  // to it.
  t.indexed("HSP:DISP:COL:ITEM#", 3, FixedCount(6), "NONE", TokenValue(elementObjects({"NONE"})), hs);
  // The page is any whole number the setup block's 16-bit word holds.
  t.plain("HSP:DISP:PAGE", "1", IntValue(-32768, 32767), hs);
  t.plain("HSP:EXTS", "0", BoolValue(), hs);
  t.plain("HSP:FILT:HS", "OFF", OffOrNumber(kReal, 0, 1e6), hs);
  t.indexed("HSP:FILT:LINE:ELEM#", 3, kElements, "OFF", OffOrNumber(kReal, 0, 1e6), hs);
  t.queryOnly("HSP:MAXC", "0", hs);
  const QList<QByteArray> measures = {"RMS", "MEAN", "DC", "RMEAN"};
  t.indexed("HSP:MEAS:U#", 2, kElements, "RMS", TokenValue(measures), hs);
  t.indexed("HSP:MEAS:I#", 2, kElements, "RMS", TokenValue(measures), hs);
  t.queryOnly("HSP:POV", "0", hs);
  t.plain("HSP:REC:FILE:ANAM", "OFF", TokenValue({"OFF", "NUMB", "DATE"}), hs);
  t.plain("HSP:REC:FILE:CONV:AUTO", "0", BoolValue(), hs);
  t.queryOnly("HSP:REC:FILE:FREE", "0", hs);
  t.plain("HSP:REC:FILE:NAME", "\"\"", TextValue(256), hs);
  t.queryOnly("HSP:REC:FILE:PATH", "\"\"", hs);
  t.queryOnly("HSP:REC:FILE:STAT", "READ", hs);
  // Recorded items: per element, per sum group (A, B, C), motor, AUX.
  for (const char* quantity : {"U", "I", "P"}) {
    t.indexed(QByteArray("HSP:REC:ITEM:") + quantity + '#', 3, kElements, "0", BoolValue(), hs);
    for (int g = 0; g < 3; ++g) {
      // g is captured by value, as the gate runs long after the loop has ended. Group A (g = 0)
      // needs at least two elements, B four and C six, since the model has one sum group for every
      // two elements, up to three.
      const Gate sum = BothGates(hs, [g](const Model& m) { return m.sumGroups() > g; });
      t.plain(QByteArray("HSP:REC:ITEM:") + quantity + char('A' + g), "0", BoolValue(), sum);
    }
  }
  for (const char* motor : {"SPE", "TORQ", "PM"})
    t.plain(QByteArray("HSP:REC:ITEM:") + motor, "0", BoolValue(), BothGates(hs, option("MTR")));
  t.indexed("HSP:REC:ITEM:AUX#", 3, FixedCount(2), "0", BoolValue(), BothGates(hs, option("AUX")));
  t.plain("HSP:REC:STAT", "0", BoolValue(), hs);
  t.queryOnly("HSP:STAT", "INIT", hs);
  trigger(t, "HSP:TRIG:", hs);
}

// ---- Input: crest factor, wiring, NULL ----

void inputGroup(Table& t) {
  // The handlers capture this pointer by value; t itself is gone when a command arrives.
  Model* m = &t.m;
  RegisterHandlers(
      m->instrument, "INP:CFAC",
      [m](CommandContext& c) {
        if (c.cmd.args.isEmpty()) return c.error(-109, "Missing parameter");
        const QByteArray v = c.cmd.args[0].trimmed().toUpper();
        // The parser's limits of 3 and 6 would let 4 and 5 through, so the number is compared once
        // more. "6" and "A6" are kept as different words because the query answers the one that
        // was set, though crest6() is true for both.
        qint64 n = 0;
        if (v == "A6")
          m->crestFactor = "A6";
        else if (c.cmd.args.size() == 1 && ParseInteger(v, 3, 6, &n) && (n == 3 || n == 6))
          m->crestFactor = QByteArray::number(n);
        else
          return c.error(-224, "Illegal parameter value");
        // Ranges are kept as positions in their group, so every range now
        // reads as the range at the same position for the new crest factor.
      },
      [m](CommandContext& c) { c.reply(m->crestFactor); });

  RegisterHandlers(
      m->instrument, "INP:WIR",
      [m](CommandContext& c) {
        if (c.cmd.args.isEmpty()) return c.error(-109, "Missing parameter");
        // The new wiring is collected here and handed to the model after the last check, so a
        // refused command leaves the old one in force.
        QList<int> units;
        // The first element of the unit being placed. On a model with four elements, "P3W4,P1W2"
        // moves it from 1 to 4 and then to 5, one past the last element, which is what the final
        // check asks for.
        int element = 1;
        for (qsizetype i = 0; i < c.cmd.args.size(); ++i) {
          const QByteArray token = c.cmd.args[i].trimmed().toUpper();
          int code = -1;
          // The bound is the number of rows in kWiringKinds and has to follow that table. A quoted
          // token matches no row even if its text is right.
          for (int k = 0; k < 5; ++k)
            if (!c.cmd.argIsString[i] && token == kWiringKinds[k].token) code = k;
          // An unknown token has code -1, which must not be used as a position in the table; the
          // zero is a filler, as the next line refuses the token.
          const int n = code < 0 ? 0 : kWiringKinds[code].elements;
          // element + n - 1 is the unit's last element. With four elements, a P3W3 after a P3W4
          // would end at 4 + 2 - 1 = 5 and is refused.
          if (code < 0 || element + n - 1 > m->elements()) return c.error(-224, "Illegal parameter value");
          // A unit measures over inputs of one module type.
          for (int e = element + 1; e < element + n; ++e)
            if (m->moduleCode(e) != m->moduleCode(element)) return c.error(-224, "Illegal parameter value");
          units.append(code);
          element += n;
        }
        // Each element must belong to a unit: "P3W4" alone on four elements stops at 4 instead of
        // 5 and is refused.
        if (element != m->elements() + 1) return c.error(-224, "Illegal parameter value");
        // Just the units change here. Ranges, terminals and other element settings keep their
        // values, so elements joined into a new unit may differ until the next set that reaches
        // the whole unit.
        m->units = units;
      },
      [m](CommandContext& c) { c.reply(m->wiringText()); });

  t.plain("INP:IND", "0", BoolValue());
  t.plain("INP:NULL:STAT", "0", BoolValue());
  t.queryOnly("INP:POV", "0");
  const QList<QByteArray> targets = {"ON", "HOLD", "OFF"};
  const Gate mtr = option("MTR");
  const Gate auxOption = option("AUX");
  t.plain("INP:NULL:TARG:MODE", "ALL", TokenValue({"ALL", "SEL"}));
  t.plain("INP:NULL:TARG:SPE", "ON", TokenValue(targets), mtr);
  t.plain("INP:NULL:TARG:TORQ", "ON", TokenValue(targets), mtr);
  t.indexed("INP:NULL:TARG:AUX#", 3, FixedCount(2), "ON", TokenValue(targets), auxOption);
  t.indexed("INP:NULL:TARG:U#", 3, kElements, "ON", TokenValue(targets));
  t.indexed("INP:NULL:TARG:I#", 3, kElements, "ON", TokenValue(targets));
  // UALL and IALL set the target of every element.
  for (const char* quantity : {"U", "I"}) {
    // This is the pattern of the per-element setting registered above and so its storage key. What
    // UALL stores is therefore the answer of "INP:NULL:TARG:U2?" as well.
    const QByteArray name = QByteArray("INP:NULL:TARG:") + quantity + '#';
    const Parse parse = TokenValue(targets);
    RegisterHandlers(
        m->instrument, QByteArray("INP:NULL:TARG:") + quantity + "ALL",
        [m, name, parse](CommandContext& c) {
          QByteArray reply;
          if (c.cmd.args.isEmpty()) return c.error(-109, "Missing parameter");
          // The value is parsed once before the loop, so a refused one changes no element.
          if (!parse(*m, c.cmd, &reply)) return c.error(-224, "Illegal parameter value");
          for (int e = 1; e <= m->elements(); ++e) m->setValue(name, e, reply);
        },
        nullptr);
  }
  // These conditions answer "0" until a "SIM:NULL:COND" hook stores a value under the same
  // pattern. The patterns here and in InstallNullConditionHooks have to be spelled alike, or a
  // hook would write where no query reads.
  t.queryOnly("INP:NULL:COND:SPE", "0", mtr);
  t.queryOnly("INP:NULL:COND:TORQ", "0", mtr);
  t.queryOnly("INP:NULL:COND:AUX#", "0", auxOption, 3, FixedCount(2));
  t.queryOnly("INP:NULL:COND:U#", "0", Gate{}, 3, kElements);
  t.queryOnly("INP:NULL:COND:I#", "0", Gate{}, 3, kElements);
  InstallNullConditionHooks(*m);
}

// ---- Input elements: ranges, range configuration, terminal ----

struct RangeAccess {
  // Member pointers let one set of handlers serve voltage, direct current and sensor ranges: kind
  // selects the rows to search, and the pointers select the fields of ElementRanges to read and
  // write.
  RangeKind kind;
  int ElementRanges::*range;
  bool ElementRanges::*autoRange;
  QList<int> ElementRanges::*enable;
  int ElementRanges::*jump;
};

const RangeAccess kVoltageRanges{RangeKind::Voltage, &ElementRanges::voltage, &ElementRanges::voltageAuto,
                                 &ElementRanges::voltageEnable, &ElementRanges::voltageJump};
const RangeAccess kDirectRanges{RangeKind::Direct, &ElementRanges::direct, &ElementRanges::currentAuto,
                                &ElementRanges::currentEnable, &ElementRanges::currentJump};
// The auto flag is the same currentAuto as for the direct ranges, because an element has one auto
// setting for its current input. rangeCommands is told not to register an AUTO command for the
// sensor kind.
const RangeAccess kSensorRanges{RangeKind::Sensor, &ElementRanges::sensor, &ElementRanges::currentAuto,
                                &ElementRanges::sensorEnable, &ElementRanges::sensorJump};

// Registers an element command (":INP:...:ELEM<n>") whose set reaches
// rangeTargets(element). set returns false to refuse the value.
void elementCommand(Model& m, const QByteArray& pattern, int node, Gate gate,
                    std::function<bool(Model&, const ScpiCommand&, int element, const QList<int>& targets)> set,
                    std::function<QByteArray(const Model&, int element)> query) {
  Model* model = &m;
  RegisterHandlers(
      m.instrument, pattern,
      [model, node, gate, set](CommandContext& c) {
        int e = 0;
        // Admit and IndexOf queue their own errors, hence the bare return. The gate comes first,
        // so a command the model lacks is refused as such before its suffix is looked at.
        if (!Admit(*model, c, gate) || !IndexOf(*model, c, node, kElements, &e)) return;
        if (c.cmd.args.isEmpty()) return c.error(-109, "Missing parameter");
        // set gets both the addressed element and all targets: values are looked up in the
        // addressed element's rows and the resulting position is written to each target. Nothing
        // is undone when set returns false, so it must finish its checks before its first write.
        if (!set(*model, c.cmd, e, model->rangeTargets(e))) c.error(-224, "Illegal parameter value");
      },
      [model, node, gate, query](CommandContext& c) {
        int e = 0;
        if (Admit(*model, c, gate) && IndexOf(*model, c, node, kElements, &e)) c.reply(query(*model, e));
      });
}

QByteArray enableText(const RangeGroup& group, const QList<int>& enabled) {
  // An empty list stands for all ranges, as described at ElementRanges.
  if (enabled.isEmpty()) return "ALL";
  QList<QByteArray> values;
  for (int p : enabled) values.append(group[p]);
  return values.join(',');
}

// Range, auto range, range configuration and jump of one kind of range.
void rangeCommands(Model& m, const QByteArray& prefix, int node, const RangeAccess& a, Gate gate,
                   bool withRangeAndAuto) {
  // The flag decides about the AUTO command alone; the range commands themselves are written out
  // in inputElements.
  if (withRangeAndAuto) {
    elementCommand(
        m, prefix + "AUTO:ELEM#", node, gate,
        [a](Model& m, const ScpiCommand& cmd, int, const QList<int>& targets) {
          bool on = false;
          if (cmd.args.size() != 1 || !ParseBoolean(cmd.args[0], &on)) return false;
          for (int t : targets) m.ranges[t].*a.autoRange = on;
          return true;
        },
        [a](const Model& m, int e) { return QByteArray(m.ranges[e].*a.autoRange ? "1" : "0"); });
  }
  elementCommand(
      m, prefix + "CONF:ELEM#", node, gate,
      [a](Model& m, const ScpiCommand& cmd, int e, const QList<int>& targets) {
        const RangeGroup& group = m.rangeGroup(a.kind, e);
        QList<int> enabled;
        // "ALL" leaves the list empty, which is the stored form of all ranges. A command without
        // values cannot end up the same way, as elementCommand refuses it with -109 before this
        // runs.
        if (cmd.args.size() == 1 && cmd.args[0].trimmed().toUpper() == "ALL") {
          // every range
        } else {
          for (const QByteArray& v : cmd.args) {
            const int p = RangePosition(group, v);
            if (p < 0) return false;
            // The same range written twice, even in two number forms, has one position and is kept
            // once. Otherwise repeats could bring the list up to the size of the group and make it
            // look complete.
            if (!enabled.contains(p)) enabled.append(p);
          }
          // Sorting makes the reply list the ranges in group order however they were sent. With a
          // group of three, values at positions 2, 0, 1 become 0, 1, 2, a complete list, which the
          // next line turns into the empty one so that it answers "ALL".
          std::sort(enabled.begin(), enabled.end());
          if (enabled.size() == group.size()) enabled.clear();
        }
        for (int t : targets) m.ranges[t].*a.enable = enabled;
        return true;
      },
      [a](const Model& m, int e) { return enableText(m.rangeGroup(a.kind, e), m.ranges[e].*a.enable); });
  elementCommand(
      m, prefix + "POJ:ELEM#", node, gate,
      [a](Model& m, const ScpiCommand& cmd, int e, const QList<int>& targets) {
        if (cmd.args.size() != 1) return false;
        int p = -1;
        if (cmd.args[0].trimmed().toUpper() != "OFF") {
          p = RangePosition(m.rangeGroup(a.kind, e), cmd.args[0]);
          // An unmatched value has to be refused here, because storing its -1 would read as "OFF".
          if (p < 0) return false;
        }
        for (int t : targets) m.ranges[t].*a.jump = p;
        return true;
      },
      [a](const Model& m, int e) {
        const int p = m.ranges[e].*a.jump;
        // The stored position is looked up in the group in force now, so after a crest factor
        // change the query names the range at the same place in the other group.
        return p < 0 ? QByteArray("OFF") : m.rangeGroup(a.kind, e)[p];
      });
}

void inputElements(Table& t) {
  Model& m = t.m;
  // Voltage range: a set turns auto range off.
  elementCommand(
      m, "INP:VOLT:RANG:ELEM#", 3, {},
      [](Model& m, const ScpiCommand& cmd, int e, const QList<int>& targets) {
        // A wrong number of values gets the same -1 as an unknown range, so one test refuses both.
        const int p = cmd.args.size() == 1 ? RangePosition(m.rangeGroup(RangeKind::Voltage, e), cmd.args[0]) : -1;
        if (p < 0) return false;
        for (int t : targets) {
          m.ranges[t].voltage = p;
          m.ranges[t].voltageAuto = false;
        }
        return true;
      },
      [](const Model& m, int e) { return m.rangeGroup(RangeKind::Voltage, e)[m.ranges[e].voltage]; });
  // Current range: a direct range, or "EXT,<range>" for the sensor input.
  elementCommand(
      m, "INP:CURR:RANG:ELEM#", 3, {},
      [](Model& m, const ScpiCommand& cmd, int e, const QList<int>& targets) {
        const bool sensor = cmd.args.size() == 2 && cmd.args[0].trimmed().toUpper() == "EXT";
        if (!sensor && cmd.args.size() != 1) return false;
        const RangeKind kind = sensor ? RangeKind::Sensor : RangeKind::Direct;
        // The range is the last value in both forms: the second after "EXT", or the single one of
        // a direct range.
        const int p = RangePosition(m.rangeGroup(kind, e), cmd.args.last());
        if (p < 0) return false;
        for (int t : targets) {
          (sensor ? m.ranges[t].sensor : m.ranges[t].direct) = p;
          // The flag is shared by both kinds of current range, so setting either one ends auto
          // range for the current input.
          m.ranges[t].currentAuto = false;
        }
        return true;
      },
      [](const Model& m, int e) {
        const ElementRanges& r = m.ranges[e];
        // The terminal and not the last range set decides which range is answered. A set of
        // "EXT,<range>" while the terminal is DIR is stored, but it shows once the terminal is
        // SENS.
        if (r.sensorTerminal) return "EXT," + m.rangeGroup(RangeKind::Sensor, e)[r.sensor];
        return m.rangeGroup(RangeKind::Direct, e)[r.direct];
      });
  elementCommand(
      m, "INP:CURR:TERM:ELEM#", 3, {},
      [](Model& m, const ScpiCommand& cmd, int, const QList<int>& targets) {
        const QByteArray v = cmd.args.size() == 1 ? cmd.args[0].trimmed().toUpper() : QByteArray();
        if (v != "DIR" && v != "SENS") return false;
        // Both current ranges stay stored when the terminal changes, so switching back brings the
        // earlier range into force again.
        for (int t : targets) m.ranges[t].sensorTerminal = v == "SENS";
        return true;
      },
      [](const Model& m, int e) { return QByteArray(m.ranges[e].sensorTerminal ? "SENS" : "DIR"); });
  rangeCommands(m, "INP:VOLT:", 3, kVoltageRanges, {}, true);
  rangeCommands(m, "INP:CURR:", 3, kDirectRanges, {}, true);
  // The extra word EXTS moves the element suffix to node 4. These commands need the EX option.
  rangeCommands(m, "INP:CURR:EXTS:", 4, kSensorRanges, kEx, false);

  t.indexed("INP:CURR:SRAT:ELEM#", 3, kElements, "1.0000", RealValue("%.4f", 0.0001, 99999.9999), kEx);
  t.plain("INP:CURR:EXTS:DISP", "DIR", TokenValue({"DIR", "MEAS"}), kEx);

  // Filters and scaling.
  t.indexed("INP:FILT:LINE:ELEM#", 3, kElements, "OFF", OffOrNumber(kReal, 100, 1e6));
  t.indexed("INP:FILT:FREQ:ELEM#", 3, kElements, "OFF", NumberToken({"OFF", "100.0E+00", "1.0E+03"}));
  t.indexed("INP:FILT:FAUT:ELEM#", 3, kElements, "OFF",
            NumberToken({"OFF", "100.0E+00", "200.0E+00", "400.0E+00", "800.0E+00", "1.6000E+03", "3.2000E+03",
                         "6.4000E+03", "12.8000E+03", "25.6000E+03"}),
            kKindER);
  t.indexed("INP:SCAL:STAT:ELEM#", 3, kElements, "0", BoolValue());
  for (const char* ratio : {"PT", "CT", "SFAC"})
    t.indexed(QByteArray("INP:SCAL:") + ratio + ":ELEM#", 3, kElements, "1.0000",
              RealValue("%.4f", 0.0001, 99999.9999));

  // Synchronization source: shared by a wiring unit unless independent.
  Setting sync;
  sync.pattern = "INP:SYNC:ELEM#";
  sync.indexNode = 2;
  sync.maxIndex = kElements;
  sync.fallback = "U1";
  sync.parse = TokenValue(sources({"EXT", "NONE"}));
  sync.unitWide = true;
  t.add(sync);
  for (const char* quantity : {"VOLT", "CURR", "EXTS"}) {
    // The quantity is wrapped in a QByteArray because == on two C strings would compare their
    // addresses. The external sensor's settings need the EX option on top of the E or R kind.
    const Gate gate = QByteArray(quantity) == "EXTS" ? BothGates(kKindER, kEx) : kKindER;
    t.indexed(QByteArray("INP:SYNC:RECT:") + quantity + ":ELEM#", 4, kElements, "0", BoolValue(), gate);
    t.indexed(QByteArray("INP:SYNC:LEV:") + quantity + ":ELEM#", 4, kElements, "0.0", RealValue("%.1f", -100, 100),
              gate);
  }
}

void measureReads(Table& t) {
  t.plain("MEAS:SAMP", "AUTO", TokenValue({"AUTO", "CLKA", "CLKB", "CLKC"}));
  const QList<QByteArray> modes = {"OFF", "DIFF", "P3W3_V3A3", "ST_DT", "DT_ST"};
  // The headers of all three groups are registered on each model, and the gate below decides which
  // of them it has: SIGMB needs at least four elements.
  const QList<QByteArray> groups = SumGroupTokens(3);
  for (int g = 0; g < 3; ++g)
    t.plain("MEAS:DM:" + groups[g], "OFF", TokenValue(modes), [g](const Model& m) { return m.sumGroups() > g; });
}

}  // namespace

void InstallSettingGroups(Model& model) {
  Table t{model};
  dAOutput(t);
  aux(t);
  t.queryOnly("COMM:STAT", "0");
  cursors(t);
  display(t);
  // The empty gate makes the trigger available from the waveform page without the HS option, while
  // the same stored settings are gated by HS under "HSP:TRIG:".
  trigger(t, "DISP:WAVE:TRIG:", {});
  harmonics(t);
  highSpeed(t);
  inputGroup(t);
  inputElements(t);
  measureReads(t);
}

}  // namespace sim::qx7300
