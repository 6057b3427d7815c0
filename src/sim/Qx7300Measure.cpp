#include "sim/Qx7300Measure.h"

#include <algorithm>
#include <cmath>

#include "sim/Instrument.h"
#include "sim/Numbers.h"
#include "sim/Qx7300Model.h"

namespace sim::qx7300 {
namespace {

const char* const kMeasureReal = "%.4E";
constexpr int kEvents = 8;
constexpr int kFunctions = 20;
constexpr int kTextLength = 256;
constexpr int kUnitLength = 8;
constexpr int kNameLength = 8;

const Gate kMeasureHarmonics = [](const Model& m) { return m.harmonics(); };

// Items an efficiency formula (or, with udef, a user-defined efficiency
// item) may name on this instrument: every element's power, the sum groups
// the element count allows and, with the motor option, the motor output.
QList<QByteArray> efficiencyItems(const Model& m, bool udef) {
  QList<QByteArray> out = {udef ? "NONE" : "OFF"};
  for (int e = 1; e <= m.elements(); ++e) out.append("P" + QByteArray::number(e));
  const QList<QByteArray> sums = {"PA", "PB", "PC"};
  out += sums.mid(0, m.sumGroups());
  if (m.option("MTR")) out.append("PM");
  if (!udef)
    out << "UDEF1"
        << "UDEF2";
  return out;
}

// count to max tokens of a list, joined by commas; missing ones are padded
// with pad.
Parse TokenList(Tokens tokens, int min, int max, QByteArray pad = {}) {
  return [=](const Model& m, const ScpiCommand& cmd, QByteArray* reply) {
    if (cmd.args.size() < min || cmd.args.size() > max) return false;
    const QList<QByteArray> list = tokens(m);
    QList<QByteArray> out;
    for (qsizetype i = 0; i < cmd.args.size(); ++i) {
      const QByteArray word = cmd.args[i].trimmed().toUpper();
      if (cmd.argIsString[i] || !list.contains(word)) return false;
      out.append(word);
    }
    while (out.size() < max && !pad.isEmpty()) out.append(pad);
    *reply = out.join(',');
    return true;
  };
}

// An event condition: event numbers joined by AND or OR ("3,AND,5"), at
// most seven events.
Parse ConditionValue() {
  return [](const Model&, const ScpiCommand& cmd, QByteArray* reply) {
    const qsizetype n = cmd.args.size();
    if (n % 2 == 0 || n > 13) return false;
    QList<QByteArray> out;
    for (qsizetype i = 0; i < n; ++i) {
      if (cmd.argIsString[i]) return false;
      if (i % 2 == 0) {
        qint64 event = 0;
        if (!ParseInteger(cmd.args[i], 1, kEvents, &event)) return false;
        out.append(QByteArray::number(event));
      } else {
        const QByteArray word = cmd.args[i].trimmed().toUpper();
        if (word != "AND" && word != "OR") return false;
        out.append(word);
      }
    }
    *reply = out.join(',');
    return true;
  };
}

const QList<QByteArray> kComparisons = {"OFF", "EQ", "NEQ", "GR", "GEQ", "LESS", "LEQ"};

// A limit: comparison and value ("GR,1.0000E+00").
Parse LimitValue() {
  return [](const Model&, const ScpiCommand& cmd, QByteArray* reply) {
    if (cmd.args.size() != 2 || cmd.argIsString[0]) return false;
    const QByteArray op = cmd.args[0].trimmed().toUpper();
    bool ok = false;
    const double v = cmd.args[1].trimmed().toDouble(&ok);
    // The limit within 9999.0E+09 either way.
    if (!kComparisons.contains(op) || !ok || !std::isfinite(v) || std::fabs(v) > 9.999e12) return false;
    *reply = op + ',' + QByteArray::number(v, 'E', 4);
    return true;
  };
}

// The expression text the instrument shows for an event.
QByteArray expressionText(const Model& m, int event) {
  const QByteArray name = "MEAS:EVEN#:EXPR:";
  if (m.value(name + "TYPE", event, "RANG") == "COND") {
    QByteArray text = m.value(name + "COND", event, "1");
    QList<QByteArray> out;
    for (const QByteArray& f : text.split(',')) out.append(f == "AND" || f == "OR" ? f : "E" + f);
    return out.join(' ');
  }
  const QByteArray item = m.value(name + "ITEM", event, "NONE");
  if (item == "NONE") return {};
  static const QHash<QByteArray, QByteArray> symbols = {{"EQ", "="},   {"NEQ", "!="}, {"GR", ">"},
                                                        {"GEQ", ">="}, {"LESS", "<"}, {"LEQ", "<="}};
  QList<QByteArray> parts;
  for (int limit = 1; limit <= 2; ++limit) {
    const QList<QByteArray> f = m.value(name + "LIM" + QByteArray::number(limit), event, "OFF,0.0000E+00").split(',');
    if (f.value(0) != "OFF") parts.append(item + ' ' + symbols.value(f.value(0)) + ' ' + f.value(1));
  }
  return parts.join(" AND ");
}

void averaging(Model& m) {
  AddPlain(m, "MEAS:AVER:STAT", "0", BoolValue());
  AddPlain(m, "MEAS:AVER:TYPE", "EXP", TokenValue({"EXP", "LIN"}));
  // Exponential averaging counts 2 to 64, linear averaging 8 to 64.
  AddPlain(m, "MEAS:AVER:COUN", "2", [](const Model& m, const ScpiCommand& cmd, QByteArray* reply) {
    const qint64 low = m.value("MEAS:AVER:TYPE", 0, "EXP") == "LIN" ? 8 : 2;
    return IntValue(low, 64)(m, cmd, reply);
  });
}

void events(Model& m) {
  const Count events = FixedCount(kEvents);
  AddIndexed(m, "MEAS:EVEN#:STAT", 1, events, "0", BoolValue());
  for (const char* text : {"NAME", "TLAB", "FLAB"})
    AddIndexed(m, "MEAS:EVEN#:" + QByteArray(text), 1, events, "\"\"", TextValue(kTextLength));
  AddIndexed(m, "MEAS:EVEN#:EXPR:TYPE", 1, events, "RANG", TokenValue({"RANG", "COND"}));
  AddIndexed(m, "MEAS:EVEN#:EXPR:COND", 1, events, "1", ConditionValue());
  AddIndexed(m, "MEAS:EVEN#:EXPR:INV", 1, events, "0", BoolValue());
  AddIndexed(m, "MEAS:EVEN#:EXPR:ITEM", 1, events, "NONE", ItemValue());
  // Limits 1 and 2 of each event (":MEAS:EVEN<n>:EXPR:LIM<k>"; a missing
  // suffix is 1).
  Model* model = &m;
  auto slot = [model, events](CommandContext& c, QByteArray* name, int* event) {
    const int limit = c.cmd.suffixOr1(3);
    if (limit < 1 || limit > 2) {
      c.error(-114, "Header suffix out of range");
      return false;
    }
    *name = "MEAS:EVEN#:EXPR:LIM" + QByteArray::number(limit);
    return IndexOf(*model, c, 1, events, event);
  };
  const Parse limit = LimitValue();
  // A setup block's limits are held to what the command takes.
  m.addParser("MEAS:EVEN#:EXPR:LIM1", limit);
  m.addParser("MEAS:EVEN#:EXPR:LIM2", limit);
  RegisterHandlers(
      m.instrument, "MEAS:EVEN#:EXPR:LIM#",
      [model, slot, limit](CommandContext& c) {
        QByteArray name, reply;
        int event = 0;
        if (!slot(c, &name, &event)) return;
        if (c.cmd.args.isEmpty()) return c.error(-109, "Missing parameter");
        if (!limit(*model, c.cmd, &reply)) return c.error(-224, "Illegal parameter value");
        model->setValue(name, event, reply);
      },
      [model, slot](CommandContext& c) {
        QByteArray name;
        int event = 0;
        if (slot(c, &name, &event)) c.reply(model->value(name, event, "OFF,0.0000E+00"));
      });
  RegisterHandlers(m.instrument, "MEAS:EVEN#:EXPR:STR", nullptr, [model, events](CommandContext& c) {
    int event = 0;
    if (IndexOf(*model, c, 1, events, &event)) c.reply(Quoted(expressionText(*model, event)));
  });
}

void functions(Model& m) {
  const Count functions = FixedCount(kFunctions);
  AddIndexed(m, "MEAS:FUNC#:EXPR", 1, functions, "\"\"", TextValue(kTextLength));
  AddIndexed(m, "MEAS:FUNC#:NAME", 1, functions, "\"\"", TextValue(kNameLength));
  AddIndexed(m, "MEAS:FUNC#:STAT", 1, functions, "0", BoolValue());
  // A function's unit takes 8 characters; its block field has room for more.
  AddIndexed(m, "MEAS:FUNC#:UNIT", 1, functions, "\"\"", TextValue(kUnitLength));
}

void measure(Model& m) {
  averaging(m);
  AddPlain(m, "MEAS:DM:MODE", "RMS", TokenValue({"RMS", "MEAN", "DC", "RMEAN", "AC"}), HasOption("DT"));
  AddIndexed(m, "MEAS:EFF:ETA#", 2, FixedCount(4), "OFF,OFF",
             TokenList([](const Model& m) { return efficiencyItems(m, false); }, 2, 2));
  AddIndexed(m, "MEAS:EFF:UDEF#", 2, FixedCount(2), "NONE,NONE,NONE,NONE",
             TokenList([](const Model& m) { return efficiencyItems(m, true); }, 1, 4, "NONE"));
  events(m);
  functions(m);
  // Frequency items exist only where not every frequency is measured
  // anyway: the plain kind without the added-frequency option.
  AddIndexed(m, "MEAS:FREQ:ITEM#", 2, FixedCount(3), "U1",
             TokenValue(Tokens([](const Model& m) { return ElementSignals(m.elements()); })),
             [](const Model& m) { return !m.kindER() && !m.option("FQ"); });
  AddPlain(m, "MEAS:MHOL", "0", BoolValue());
  AddPlain(m, "MEAS:PC:IEC", "1976", TokenValue({"1976", "1993"}));
  // The corrected-power parameters: 0.0001 to 9.9999.
  AddIndexed(m, "MEAS:PC:P#", 2, FixedCount(2), "5.0000E-01", LimitedReal(kMeasureReal, 0.0001, 9.9999));
  AddPlain(m, "MEAS:PHAS", "180", TokenValue({"180", "360"}));
  AddPlain(m, "MEAS:SFOR", "RMS", TokenValue({"RMS", "MEAN", "DC", "MRMS", "RMEAN"}));
  AddPlain(m, "MEAS:SQF", "TYPE1", TokenValue(Tokens([](const Model& m) {
             QList<QByteArray> types = {"TYPE1", "TYPE2"};
             if (m.harmonics()) types.append("TYPE3");
             return types;
           })));
  AddPlain(m, "MEAS:SYNC", "MAST", TokenValue({"MAST", "SLAV"}));
  // The sampling clock: under an AUTO update rate a stored "AUTO" runs on
  // clock C.
  Setting sampling;
  sampling.pattern = "MEAS:SAMP";
  sampling.fallback = "AUTO";
  sampling.parse = TokenValue({"AUTO", "CLKA", "CLKB", "CLKC"});
  sampling.live = [](const Model& m, const QByteArray& stored) {
    return m.rateAuto() && stored == "AUTO" ? QByteArray("CLKC") : stored;
  };
  Register(m, sampling);
}

void motor(Model& m) {
  const Gate mtr = HasOption("MTR");
  const Tokens elementSignals = [](const Model& m) { return ElementSignals(m.elements()); };
  const QList<QByteArray> ranges = {"1.0E+00", "2.0E+00", "5.0E+00", "10.0E+00", "20.0E+00"};
  AddPlain(m, "MOT:FILT:LINE", "OFF", NumberToken({"OFF", "100.0E+00", "1.0E+03"}), mtr);
  AddPlain(m, "MOT:PM:SCAL", "1.0000", RealValue("%.4f", 0.0001, 99999.9999), mtr);
  AddPlain(m, "MOT:PM:UNIT", "\"\"", TextValue(kTextLength), mtr);
  AddPlain(m, "MOT:POLE", "1", IntValue(1, 99), mtr);
  AddPlain(m, "MOT:SSP", "U1", TokenValue(elementSignals), mtr);
  AddPlain(m, "MOT:SYNC", "U1", TokenValue(Tokens([](const Model& m) {
             return ElementSignals(m.elements()) + QList<QByteArray>{"EXT", "NONE"};
           })),
           mtr);
  for (const char* input : {"SPE", "TORQ"}) {
    const QByteArray p = "MOT:" + QByteArray(input) + ':';
    const bool speed = QByteArray(input) == "SPE";
    AddPlain(m, p + "AUTO", "0", BoolValue(), mtr);
    // Pulse ranges: speed 0 to 99999.9999, torque -10000 to 10000.
    const std::pair<double, double> pulseRange = speed ? std::pair{0.0, 99999.9999} : std::pair{-10000.0, 10000.0};
    AddPlain(m, p + "PRAN", "0.0000E+00,0.0000E+00", LimitedReals(kMeasureReal, {pulseRange, pulseRange}), mtr);
    AddPlain(m, p + "RANG", ranges[0], NumberToken(ranges), mtr);
    AddPlain(m, p + "SCAL", "1.0000", RealValue("%.4f", 0.0001, 99999.9999), mtr);
    AddPlain(m, p + "TYPE", "ANAL", TokenValue({"ANAL", "PULS"}), mtr);
    AddPlain(m, p + "UNIT", "\"\"", TextValue(kTextLength), mtr);
    // Linear scaling: A from 0.001 to 1000000, B within 1000000 either
    // way, the calculation points within 1.0E+12.
    AddPlain(m, p + "LSC:AVAL", "1.0000E+00", LimitedReal(kMeasureReal, 0.001, 1.0e6), mtr);
    AddPlain(m, p + "LSC:BVAL", "0.0000E+00", LimitedReal(kMeasureReal, -1.0e6, 1.0e6), mtr);
    for (const char* point : {"P1X", "P1Y", "P2X", "P2Y"})
      AddPlain(m, p + "LSC:CALC:" + point, "0.0000E+00", LimitedReal(kMeasureReal, -1.0e12, 1.0e12), mtr);
  }
  // Pulses per revolution: 1 to 9999.
  AddPlain(m, "MOT:SPE:PULS", "60", IntValue(1, 9999), mtr);
  // Rated torque points: the torque within 10000 either way, the frequency
  // 1 Hz to 100 MHz.
  const QList<std::pair<double, double>> rate = {{-10000.0, 10000.0}, {1.0, 1.0e8}};
  AddPlain(m, "MOT:TORQ:RATE:UPP", "0.0000E+00,1.0000E+00", LimitedReals(kMeasureReal, rate), mtr);
  AddPlain(m, "MOT:TORQ:RATE:LOW", "0.0000E+00,1.0000E+00", LimitedReals(kMeasureReal, rate), mtr);
  // The electrical angle is measured from the harmonics.
  const Gate angle = BothGates(mtr, kMeasureHarmonics);
  AddPlain(m, "MOT:EANG:CORR:AENT:TARG", "U1", TokenValue(elementSignals), angle);
  AddPlain(m, "MOT:EANG:CORR:VAL", "0.00", RealValue("%.2f", -180, 180), angle);
  AddPlain(m, "MOT:EANG:STAT", "0", BoolValue(), angle);
  // The correction actions: clearing sets the correction to 0; the
  // automatic entry measures the target's phase, which this instrument's
  // signals put at 12.50 degrees for U1 and 5 degrees more for each
  // following input (I1, U2, I2, ...).
  Model* model = &m;
  RegisterHandlers(
      m.instrument, "MOT:EANG:CORR:CLE",
      [model, angle](CommandContext& c) {
        if (Admit(*model, c, angle)) model->setValue("MOT:EANG:CORR:VAL", 0, "0.00");
      },
      nullptr);
  RegisterHandlers(
      m.instrument, "MOT:EANG:CORR:AENT:EXEC",
      [model, angle](CommandContext& c) {
        if (!Admit(*model, c, angle)) return;
        const QByteArray target = model->value("MOT:EANG:CORR:AENT:TARG", 0, "U1");
        const int position = std::max(0, static_cast<int>(ElementSignals(model->elements()).indexOf(target)));
        model->setValue("MOT:EANG:CORR:VAL", 0, QByteArray::number(12.5 + 5.0 * position, 'f', 2));
      },
      nullptr);
}

}  // namespace

void InstallMeasureGroups(Model& model) {
  measure(model);
  motor(model);
}

}  // namespace sim::qx7300
