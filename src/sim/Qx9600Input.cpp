/*
 * Registers the input commands: wiring, crest factor, ranges, terminals, current sensors, filters,
 * nulling and synchronization. Simple settings are Setting records whose replies Register keeps as
 * text in the model's value store. Range, terminal and sensor commands go through elementCommand
 * and write the ElementInput fields of the model, while crest factor and wiring write the model
 * directly. A range is kept as a position in a group, so the text a query answers depends on the
 * crest factor, module, terminal and sensor in force at that moment. Sets spread over a wiring
 * unit through rangeTargets or a setting's own targets.
 */
#include <algorithm>

#include "sim/Instrument.h"
#include "sim/Numbers.h"
#include "sim/Qx9600Model.h"
#include "sim/Qx9600Settings.h"

namespace sim::qx9600 {
namespace {

using Tokens = QList<QByteArray>;

const char* const kInputReal = "%.4E";
const Count kInputElements = [](const Model& m) { return m.elements(); };
// This gate and the next are complements: an element admits either the commands of the
// current-sensor module or those of the other modules.
const Gate kSensorModule = [](const Model& m, int e) { return m.currentSensorModule(e); };
const Gate kOtherModule = [](const Model& m, int e) { return !m.currentSensorModule(e); };
const Gate kInputMotor = [](const Model& m, int motor) { return m.hasMotor(motor); };
const Gate kInputAux = [](const Model& m, int channel) { return m.hasAux(channel); };
const Tokens kTargets = {"ON", "HOLD", "OFF"};
const Tokens kSensorPresets = {"KS65", "KS250", "KS1250", "KS1250A", "KS2500A", "CUST"};
const Tokens kResistances = {"1.0E+00", "1.5E+00", "5.0E+00", "10.0E+00"};

// Used by settings that belong to the wiring unit as a whole. Unlike rangeTargets, it does not
// look at INP:RLIN, so these settings spread even with range linking off.
QList<int> unitTargets(const Model& m, int e) { return m.unitOf(e); }

// A setting of each element (suffix of node).
Setting elementSetting(const QByteArray& pattern, int node, const QByteArray& fallback, Parse parse, Gate gate = {},
                       bool wholeUnit = false) {
  // With node -1 the command carries no element suffix: IndexOk then leaves the index at 0 and
  // does not consult count, so one value is stored for the whole instrument.
  Setting s;
  s.pattern = pattern;
  s.node = node;
  s.count = kInputElements;
  s.fallback = Fixed(fallback);
  s.parse = std::move(parse);
  s.gate = std::move(gate);
  if (wholeUnit) s.targets = unitTargets;
  return s;
}

// An element command with state of its own: set returns false to refuse the
// value; it reaches rangeTargets(element).
void elementCommand(Model& m, const QByteArray& pattern, int node, Gate gate,
                    std::function<bool(Model&, const ScpiCommand&, int element, const QList<int>& targets)> set,
                    std::function<QByteArray(const Model&, int element)> query) {
  Model* model = &m;
  // Shared by set and query, so both refuse the same elements. When it returns false the error has
  // already been reported, and the caller must just return.
  auto admit = [model, node, gate](CommandContext& c, int* e) {
    *e = 0;
    // IndexOk appends to the index it is given (index * 1000 + suffix), so *e has to be 0
    // beforehand for the plain element number to come out.
    if (!IndexOk(*model, c, node, kInputElements, e)) return false;
    if (gate && !gate(*model, *e)) {
      Refuse(c);
      return false;
    }
    return true;
  };
  RegisterForms(
      m.instrument, pattern,
      [model, admit, set](CommandContext& c) {
        int e = 0;
        if (!admit(c, &e)) return;
        if (c.cmd.args.isEmpty()) return c.error(-109, "Missing parameter");
        // The setter checks the value against the addressed element, then writes every target. It
        // must finish checking before its first write, or a refused command would leave a unit
        // half changed.
        if (!set(*model, c.cmd, e, model->rangeTargets(e))) c.error(-224, "Illegal parameter value");
      },
      [model, admit, query](CommandContext& c) {
        int e = 0;
        if (admit(c, &e)) c.reply(query(*model, e));
      });
}

// ---- Ranges ----

// Which range of an element a command works on.
enum class Kind { Voltage, Current, External };

// Returns a reference into the model's fixed tables. Which table it is can change with a crest
// factor, preset or resistance set, so callers look it up again for each command instead of
// keeping it.
const Tokens& group(const Model& m, Kind k, int e) {
  return k == Kind::Voltage ? m.voltageGroup() : m.currentGroup(e, k == Kind::External);
}

// This and the next two accessors map a kind to its field, so one handler can serve voltage,
// direct current and external input. They return references that the setters write through.
int& position(ElementInput& in, Kind k) {
  return k == Kind::Voltage ? in.voltage : k == Kind::Current ? in.direct : in.external;
}
QList<int>& enabled(ElementInput& in, Kind k) {
  return k == Kind::Voltage ? in.voltageEnable : k == Kind::Current ? in.currentEnable : in.externalEnable;
}
int& jump(ElementInput& in, Kind k) {
  return k == Kind::Voltage ? in.voltageJump : k == Kind::Current ? in.currentJump : in.externalJump;
}

// A stored position read in a group that may have become shorter.
QByteArray at(const Tokens& g, int p) { return g.isEmpty() ? QByteArray() : g[qBound(0, p, int(g.size()) - 1)]; }

// The terminal decides which current range is answered, not the range set last. With external
// position 2 at crest factor 3 and the word "EXT", terminal 1 answers "EXT,200.0E-03"; terminal 0
// answers the direct range.
QByteArray rangeReply(const Model& m, Kind k, int e) {
  const ElementInput& in = m.input[e];
  if (k == Kind::Voltage) return at(m.voltageGroup(), in.voltage);
  if (in.terminal == 1) return m.externalWord(e) + ',' + at(m.currentGroup(e, true), in.external);
  return at(m.currentGroup(e, false), in.direct);
}

void ranges(Model& m) {
  // Range: a set turns auto range off. A current range with the module's
  // external word ("EXT" or "PROB") is the external input's range.
  elementCommand(
      m, "INP:VOLT:RANG:ELEM#", 3, {},
      [](Model& m, const ScpiCommand& cmd, int e, const QList<int>& targets) {
        // A count other than one becomes -1 as well, so a wrong number of parameters and an
        // unknown range take the same refusal.
        const int p = cmd.args.size() == 1 ? values::TokenPosition(m.voltageGroup(), cmd.args[0]) : -1;
        if (p < 0) return false;
        for (int t : targets) {
          m.input[t].voltage = p;
          m.input[t].voltageAuto = false;
        }
        Q_UNUSED(e);
        return true;
      },
      [](const Model& m, int e) { return rangeReply(m, Kind::Voltage, e); });
  elementCommand(
      m, "INP:CURR:RANG:ELEM#", 3, {},
      [](Model& m, const ScpiCommand& cmd, int e, const QList<int>& targets) {
        // The two forms differ in length: a lone range addresses the direct input, and word plus
        // range the external one. Two parameters with a different first word are refused by the
        // next check.
        const bool external = cmd.args.size() == 2 && cmd.args[0].trimmed().toUpper() == m.externalWord(e);
        if (!external && cmd.args.size() != 1) return false;
        // The range is the last parameter in both forms, and the check above has ensured that
        // there is one.
        const int p = values::TokenPosition(m.currentGroup(e, external), cmd.args.last());
        if (p < 0) return false;
        for (int t : targets) {
          // Stores the range without touching the terminal. An external range set while the
          // terminal is 0 is remembered, but the range query shows it only after the terminal is
          // switched.
          position(m.input[t], external ? Kind::External : Kind::Current) = p;
          m.input[t].currentAuto = false;
        }
        return true;
      },
      [](const Model& m, int e) { return rangeReply(m, Kind::Current, e); });
  for (const bool voltage : {true, false}) {
    elementCommand(
        m, voltage ? "INP:VOLT:AUTO:ELEM#" : "INP:CURR:AUTO:ELEM#", 3, {},
        [voltage](Model& m, const ScpiCommand& cmd, int, const QList<int>& targets) {
          bool on = false;
          if (cmd.args.size() != 1 || !ParseBoolean(cmd.args[0], &on)) return false;
          // The conditional yields the field itself, not a copy, so the assignment reaches the
          // element. The stored range position stays as it is.
          for (int t : targets) (voltage ? m.input[t].voltageAuto : m.input[t].currentAuto) = on;
          return true;
        },
        [voltage](const Model& m, int e) {
          return QByteArray((voltage ? m.input[e].voltageAuto : m.input[e].currentAuto) ? "1" : "0");
        });
  }
  struct Prefix {
    const char* prefix;
    int node;
    Kind kind;
  };
  // The number is the position of the ELEM node counted from 0. EXTS adds a node, so
  // INP:CURR:EXTS:CONF:ELEM# has its suffix at 4 and the other two prefixes at 3.
  for (const Prefix& p : {Prefix{"INP:VOLT:", 3, Kind::Voltage}, Prefix{"INP:CURR:", 3, Kind::Current},
                          Prefix{"INP:CURR:EXTS:", 4, Kind::External}}) {
    const Kind k = p.kind;
    elementCommand(
        m, QByteArray(p.prefix) + "CONF:ELEM#", p.node, {},
        [k](Model& m, const ScpiCommand& cmd, int e, const QList<int>& targets) {
          const Tokens& g = group(m, k, e);
          // An empty list stands for "all ranges enabled". ALL leaves it empty, and the query
          // turns it back into ALL; code that reads the enable lists must not take empty for
          // "none".
          QList<int> list;
          if (!(cmd.args.size() == 1 && cmd.args[0].trimmed().toUpper() == "ALL")) {
            for (const QByteArray& v : cmd.args) {
              const int pos = values::TokenPosition(g, v);
              if (pos < 0) return false;
              // Repeated ranges are dropped, so the size comparison below counts distinct ranges.
              if (!list.contains(pos)) list.append(pos);
            }
            // Sorting makes the query answer in group order. At crest factor 3 the voltages
            // "300.0E+00,15.0E+00,300.0E+00" give positions 9 and 4, stored as 4, 9 and answered
            // as "15.0E+00,300.0E+00".
            std::sort(list.begin(), list.end());
            // Naming all ranges one by one is stored like ALL, so both answer "ALL".
            if (list.size() == g.size()) list.clear();
          }
          for (int t : targets) enabled(m.input[t], k) = list;
          return true;
        },
        [k](const Model& m, int e) {
          // The accessors need a modifiable element while a query gets a const model, so this
          // works on a copy.
          ElementInput in = m.input[e];
          if (enabled(in, k).isEmpty()) return QByteArray("ALL");
          QList<QByteArray> values;
          for (int pos : enabled(in, k)) values.append(at(group(m, k, e), pos));
          return values.join(',');
        });
    elementCommand(
        m, QByteArray(p.prefix) + "POJ:ELEM#", p.node, {},
        [k](Model& m, const ScpiCommand& cmd, int e, const QList<int>& targets) {
          if (cmd.args.size() != 1) return false;
          // -1 means no jump range. It is also what "OFF" stores, so a failed lookup has to be
          // refused before it reaches the field.
          int pos = -1;
          if (cmd.args[0].trimmed().toUpper() != "OFF") {
            pos = values::TokenPosition(group(m, k, e), cmd.args[0]);
            if (pos < 0) return false;
          }
          for (int t : targets) jump(m.input[t], k) = pos;
          return true;
        },
        [k](const Model& m, int e) {
          ElementInput in = m.input[e];
          // The sign is tested before at() is called, because at() would clamp -1 to position 0
          // and answer the lowest range.
          return jump(in, k) < 0 ? QByteArray("OFF") : at(group(m, k, e), jump(in, k));
        });
  }
  // Terminal: "DIR"/"SENS", on the current-sensor module "SENS"/"PROB".
  elementCommand(
      m, "INP:CURR:TERM:ELEM#", 3, {},
      [](Model& m, const ScpiCommand& cmd, int e, const QList<int>& targets) {
        // The position in the terminal list is what gets stored: 0 for the first word, 1 for the
        // second, which is the external input on both kinds of module.
        const int t = cmd.args.size() == 1 ? int(m.terminals(e).indexOf(cmd.args[0].trimmed().toUpper())) : -1;
        // An element with only a sensor input has no direct range group, so terminal 0 is refused;
        // Model::reset starts such elements at 1 to match.
        if (t < 0 || (t == 0 && m.sensorInputOnly(e))) return false;
        for (int x : targets) m.input[x].terminal = t;
        return true;
      },
      [](const Model& m, int e) { return m.terminals(e)[m.input[e].terminal]; });
  // The current-sensor module's sensor preset and resistance pick its
  // sensor range group.
  elementCommand(
      m, "INP:CURR:CT:PRES:ELEM#", 4, kSensorModule,
      [](Model& m, const ScpiCommand& cmd, int, const QList<int>& targets) {
        const int p = cmd.args.size() == 1 ? int(kSensorPresets.indexOf(cmd.args[0].trimmed().toUpper())) : -1;
        if (p < 0) return false;
        // The range position is kept although the sensor group may change length. At crest factor
        // 3, position 6 reads "1.0E+00" with KS1250A; after KS65, whose group has five ranges,
        // at() clamps it to "100.0E-03". Going back to KS1250A shows "1.0E+00" again.
        for (int t : targets) m.input[t].sensorPreset = p;
        return true;
      },
      [](const Model& m, int e) { return kSensorPresets[m.input[e].sensorPreset]; });
  elementCommand(
      m, "INP:CURR:CT:RES:ELEM#", 4, kSensorModule,
      [](Model& m, const ScpiCommand& cmd, int, const QList<int>& targets) {
        const int p = cmd.args.size() == 1 ? values::TokenPosition(kResistances, cmd.args[0]) : -1;
        if (p < 0) return false;
        // Stored under any preset, but it selects a range group only while the preset is CUST, the
        // last entry of kSensorPresets.
        for (int t : targets) m.input[t].sensorResistance = p;
        return true;
      },
      [](const Model& m, int e) { return kResistances[m.input[e].sensorResistance]; });
}

// ---- Input group ----

// A wiring text the element count can take: units over the elements in
// order, at most three of several elements, each over one kind of module.
bool parseWiring(const Model& m, const ScpiCommand& cmd, QList<int>* units) {
  // The first element not yet covered by a unit. Units of 3, 1 and 2 elements move it from 1 to 4,
  // 5 and 7, which the final check accepts for a six-element instrument.
  int element = 1;
  int sums = 0;
  for (qsizetype i = 0; i < cmd.args.size(); ++i) {
    const QByteArray token = cmd.args[i].trimmed().toUpper();
    int code = -1;
    // A quoted parameter matches no kind, so wiring words are accepted only unquoted.
    for (int k = 0; k < 5; ++k)
      if (!cmd.argIsString[i] && token == kWiringKinds[k].token) code = k;
    if (code < 0) return false;
    const int n = kWiringKinds[code].elements;
    // The bound is tested first, which keeps the module comparison below within the fitted
    // elements. sums grows just for units of several elements, and the fourth of them is refused.
    if (element + n - 1 > m.elements() || (n > 1 && ++sums > 3)) return false;
    for (int e = element + 1; e < element + n; ++e)
      if (m.moduleCode(e) != m.moduleCode(element)) return false;
    units->append(code);
    element += n;
  }
  // Refuses a text that leaves elements over; too many units were already stopped inside the loop.
  return element == m.elements() + 1;
}

void inputGroup(Model& m) {
  Model* model = &m;
  RegisterForms(
      m.instrument, "INP:CFAC",
      [model](CommandContext& c) {
        if (c.cmd.args.isEmpty()) return c.error(-109, "Missing parameter");
        QByteArray v;
        if (!values::NumberTokens({"3", "6", "A6"})(c.cmd, &v)) return c.error(-224, "Illegal parameter value");
        // Ranges are kept as positions in their groups, so every range now
        // reads as the range at the same position for the new crest factor.
        model->crestFactor = v;
      },
      [model](CommandContext& c) { c.reply(model->crestFactor); });
  RegisterForms(
      m.instrument, "INP:WIR",
      [model](CommandContext& c) {
        // Parsed into a local list, since parseWiring may have appended some units before it
        // fails. The model's wiring is replaced only by a complete text.
        QList<int> units;
        if (c.cmd.args.isEmpty()) return c.error(-109, "Missing parameter");
        if (!parseWiring(*model, c.cmd, &units)) return c.error(-224, "Illegal parameter value");
        model->units = units;
      },
      [model](CommandContext& c) { c.reply(model->wiringText()); });

  // Instrument-wide settings: node -1 stores them under index 0, where other code such as
  // rangeTargets has to look for them.
  auto plain = [&m](const QByteArray& pattern, const QByteArray& fallback, Parse parse) {
    Register(m, elementSetting(pattern, -1, fallback, std::move(parse)));
  };
  auto indexed = [&m](const QByteArray& pattern, int node, Count count, const QByteArray& fallback, Parse parse,
                      Gate gate, bool query = true) {
    Setting s = elementSetting(pattern, node, fallback, std::move(parse), std::move(gate));
    s.count = std::move(count);
    s.queryable = query;
    Register(m, s);
  };
  // Model::rangeTargets reads this value with its own fallback "1". Nothing is stored before the
  // first set, so the two defaults have to agree.
  plain("INP:RLIN", "1", Plain(values::Boolean()));
  plain("INP:NULL:STAT", "0", Plain(values::Boolean()));
  plain("INP:NULL:TARG:MODE", "ALL", Plain(values::Tokens({"ALL", "SEL"})));
  // Without a parser Register builds no set handler, so this setting is answered but cannot be
  // set. The COND settings below work the same way.
  plain("INP:POV", "0", nullptr);
  const Parse target = Plain(values::Tokens(kTargets));
  for (const char* motor : {"SPE", "TORQ"}) {
    indexed(QByteArray("INP:NULL:TARG:") + motor + '#', 3, FixedCount(4), "ON", target, kInputMotor);
    indexed(QByteArray("INP:NULL:COND:") + motor + '#', 3, FixedCount(4), "0", nullptr, kInputMotor);
  }
  indexed("INP:NULL:TARG:AUX#", 3, FixedCount(8), "ON", target, kInputAux);
  indexed("INP:NULL:COND:AUX#", 3, FixedCount(8), "0", nullptr, kInputAux);
  for (const char* quantity : {"U", "I"}) {
    const QByteArray name = QByteArray("INP:NULL:TARG:") + quantity + '#';
    indexed(name, 3, kInputElements, "ON", target, {});
    indexed(QByteArray("INP:NULL:COND:") + quantity + '#', 3, kInputElements, "0", nullptr, {});
    // UALL and IALL set the target of every element.
    Setting all = elementSetting(QByteArray("INP:NULL:TARG:") + quantity + "ALL", -1, "ON", target);
    // There is no single answer for all elements, as they can be set apart afterwards; the
    // per-element queries give the state.
    all.queryable = false;
    // Copies the parsed reply under the per-element pattern, "#" included, because that text is
    // the key Register uses. Another spelling would store values that no query reads.
    all.after = [name](Model& m, int, const QByteArray& reply) {
      for (int e = 1; e <= m.elements(); ++e) m.setValue(name, e, reply);
    };
    Register(m, all);
  }
  // Motor input pairs: "AUX" turns the pair into AUX channels.
  indexed("INP:MTR#:CONF", 1, FixedCount(2), "SING,PULS", Joined([](const Model&) {
            // A choice may span two parameters, so Joined compares them as one text: "sing, anal"
            // matches "SING,ANAL". The gate below ties pair 1 to motor 1 and pair 2 to motor 3.
            return Tokens{"SING,PULS", "SING,ANAL", "DOUB", "AUX"};
          }),
          [](const Model& m, int pair) { return m.hasMotor(pair == 1 ? 1 : 3); });
  plain("INP:FILT:LINE:ADV", "0", Plain(values::Boolean()));
  plain("INP:FILT:LINE:TYPE", "BUTT", Plain(values::Tokens({"BUTT", "BESS"})));
  plain("INP:FILT:FREQ:ADV", "0", Plain(values::Boolean()));
}

// ---- Element settings without range state ----

void elementSettings(Model& m) {
  const Parse ratio = Plain(values::Reals(1, "%.4f", 0.0001, 99999.9999));
  const Parse offOrReal = Plain(values::OffOrReal(kInputReal, 0, 1e7));
  // wholeUnit makes a set reach all elements of the wiring unit; without it the setting stays with
  // the addressed element.
  auto add = [&m](const QByteArray& pattern, int node, const QByteArray& fallback, Parse parse, Gate gate = {},
                  bool wholeUnit = false) {
    Register(m, elementSetting(pattern, node, fallback, std::move(parse), std::move(gate), wholeUnit));
  };
  // Current sensors: the ratio and shunt of an external sensor on every
  // module but the current-sensor module, which has its probe instead.
  add("INP:CURR:SRAT:ELEM#", 3, "1.0000", ratio, kOtherModule);
  add("INP:CURR:SPRE:ELEM#", 3, "OTHERS", Plain(values::Tokens({"OTHERS", "SHUNT20", "SHUNT10", "SHUNT5"})),
      kOtherModule);
  add("INP:CURR:PROB:RATE:ELEM#", 4, "1.0000", ratio, kSensorModule);
  add("INP:CURR:PROB:PRES:ELEM#", 4, "CUST", Plain(values::Tokens({"CUST"})), kSensorModule);
  Register(m, elementSetting("INP:CURR:EXTS:DISP", -1, "DIR", Plain(values::Tokens({"DIR", "MEAS"}))));
  add("INP:SCAL:CTPR:ELEM#", 3, "KS65",
      Plain(values::Tokens({"KS65", "KS250", "KS1250", "KS1250A", "KS2500A", "OTHERS"})));
  add("INP:SCAL:STAT:ELEM#", 3, "0", Plain(values::Boolean()));
  for (const char* r : {"PT", "CT", "SFAC"}) add(QByteArray("INP:SCAL:") + r + ":ELEM#", 3, "1.0000", ratio);

  // Filters reach the whole wiring unit.
  add("INP:FILT:LINE:ELEM#", 3, "OFF", offOrReal, {}, true);
  add("INP:FILT:FREQ:ELEM#", 3, "OFF", offOrReal, {}, true);
  // The low-pass form of the frequency filter is the same filter.
  Setting lowPass = elementSetting("INP:FILT:FREQ:LPF:ELEM#", 4, "OFF", offOrReal, {}, true);
  // The shared name makes both commands use one stored value, so a set through either is answered
  // by both. Their fallback must stay equal, since each supplies its own until something is
  // stored.
  lowPass.name = "INP:FILT:FREQ:ELEM#";
  Register(m, lowPass);
  add("INP:FILT:FREQ:HPF:ELEM#", 4, "OFF", offOrReal, {}, true);
  add("INP:FILT:LINE:DLF:NORM:ELEM#", 5, "OFF", offOrReal, {}, true);
  add("INP:FILT:LINE:DLF:HARM:ELEM#", 5, "OFF", offOrReal, {}, true);
  add("INP:FILT:LINE:AAF:ELEM#", 4, "0", Plain(values::Boolean()), {}, true);
  add("INP:FILT:FAUT:ELEM#", 3, "OFF",
      Plain(values::NumberTokens({"OFF", "100.0E+00", "200.0E+00", "400.0E+00", "800.0E+00", "1.6000E+03", "3.2000E+03",
                                  "6.4000E+03", "12.8000E+03", "25.6000E+03"})),
      {}, true);
  const Parse level = Plain(values::Reals(1, "%.1f", -100, 100));
  // The second frequency measurement: "FREQ2" is the node FREQ with its
  // suffix 2, so the index is element * 1000 + 2; FREQ1 (or none) is no
  // command. A set reaches the element's wiring unit.
  auto freq2 = [&m](const QByteArray& pattern, int elementNode, const QByteArray& fallback, Parse parse) {
    Setting s = elementSetting(pattern, elementNode, fallback, std::move(parse));
    // IndexOk takes the element first and this node second, so element 3 with FREQ2 becomes 3 *
    // 1000 + 2 = 3002.
    s.node2 = 1;
    s.count2 = FixedCount(2);
    // FREQ1 passes the suffix range of 1 to 2 and is turned away here; a suffix of 3 already fails
    // in IndexOk.
    s.gate = [](const Model&, int index) { return index % 1000 == 2; };
    // Targets must be in the same combined form as the index, or the query would look under
    // another key. With elements 2 and 3 in one unit, 2002 gives 2002 and 3002.
    s.targets = [](const Model& model, int index) {
      QList<int> out;
      for (int e : model.unitOf(index / 1000)) out.append(e * 1000 + 2);
      return out;
    };
    Register(m, s);
  };
  freq2("INP:FREQ#:HPF:ELEM#", 3, "OFF", offOrReal);
  freq2("INP:FREQ#:LEV:VOLT:ELEM#", 4, "0.0", level);
  freq2("INP:FREQ#:LEV:CURR:ELEM#", 4, "0.0", level);

  // Synchronization source: shared by a wiring unit.
  add("INP:SYNC:ELEM#", 2, "U1", TokensOf([](const Model& model) { return model.syncSources(); }), {}, true);
  // Rectifier and level stay with the single element, although the synchronization source above is
  // shared by its unit.
  for (const char* quantity : {"VOLT", "CURR", "EXTS"}) {
    add(QByteArray("INP:SYNC:RECT:") + quantity + ":ELEM#", 4, "0", Plain(values::Boolean()));
    add(QByteArray("INP:SYNC:LEV:") + quantity + ":ELEM#", 4, "0.0", level);
  }
}

}  // namespace

// The handlers registered here keep the model's address, so the model must outlive the
// instrument's use of these commands.
void InstallInputGroups(Model& model) {
  inputGroup(model);
  ranges(model);
  elementSettings(model);
}

}  // namespace sim::qx9600
