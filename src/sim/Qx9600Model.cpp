/*
 * Holds the simulated instrument's state and the machinery that turns Setting records into
 * commands. A command passes its suffix check and gate, then a set is parsed to its reply text and
 * stored per target, while a query answers the stored text or the fallback. Range state is kept
 * apart, as positions in ElementInput that are read through the group tables here. The wiring
 * units decide which elements a set reaches, and reset returns both kinds of state to their
 * defaults.
 */
#include "sim/Qx9600Model.h"

#include "sim/Instrument.h"
#include "sim/Numbers.h"

namespace sim::qx9600 {
namespace {

using Group = QList<QByteArray>;

// Range groups as the instrument writes the ranges, per crest factor 3 and 6.
const Group kVoltage[2] = {{"1.5E+00", "3.0E+00", "6.0E+00", "10.0E+00", "15.0E+00", "30.0E+00", "60.0E+00",
                            "100.0E+00", "150.0E+00", "300.0E+00", "600.0E+00", "1.0000E+03"},
                           {"750.0E-03", "1.50E+00", "3.00E+00", "5.00E+00", "7.50E+00", "15.00E+00", "30.00E+00",
                            "50.00E+00", "75.00E+00", "150.00E+00", "300.00E+00", "500.00E+00"}};
// The two crest factor rows of a table need equal lengths and matching order, because a stored
// position is read in whichever row is in force.
const Group k30A[2] = {{"500.0E-03", "1.0E+00", "2.0E+00", "5.0E+00", "10.0E+00", "20.0E+00", "30.0E+00"},
                       {"250.0E-03", "500.0E-03", "1.00E+00", "2.50E+00", "5.00E+00", "10.00E+00", "15.00E+00"}};
const Group k5A[2] = {{"5.0E-03", "10.0E-03", "20.0E-03", "50.0E-03", "100.0E-03", "200.0E-03", "500.0E-03",
                       "1.000E+00", "2.000E+00", "5.000E+00"},
                      {"2.5E-03", "5.0E-03", "10.0E-03", "25.0E-03", "50.0E-03", "100.0E-03", "250.0E-03", "500.0E-03",
                       "1.0000E+00", "2.5000E+00"}};
const Group kExternal[2] = {
    {"50.0E-03", "100.0E-03", "200.0E-03", "500.0E-03", "1.00E+00", "2.00E+00", "5.00E+00", "10.00E+00"},
    {"25.0E-03", "50.0E-03", "100.0E-03", "250.0E-03", "500.0E-03", "1.000E+00", "2.500E+00", "5.000E+00"}};
// The four sensor groups of the current-sensor module.
const Group kSensor[4][2] = {{{"10.0E-03", "25.0E-03", "50.0E-03", "100.0E-03", "250.0E-03", "500.0E-03", "1.0E+00"},
                              {"5.0E-03", "12.5E-03", "25.0E-03", "50.0E-03", "125.0E-03", "250.0E-03", "500.0E-03"}},
                             {{"6.67E-03", "16.7E-03", "33.3E-03", "66.7E-03", "167.0E-03", "333.0E-03", "667.0E-03"},
                              {"3.33E-03", "8.33E-03", "16.7E-03", "33.3E-03", "83.3E-03", "167.0E-03", "333.0E-03"}},
                             {{"5.0E-03", "10.0E-03", "20.0E-03", "50.0E-03", "100.0E-03", "200.0E-03"},
                              {"2.5E-03", "5.0E-03", "10.0E-03", "25.0E-03", "50.0E-03", "100.0E-03"}},
                             {{"5.0E-03", "10.0E-03", "25.0E-03", "50.0E-03", "100.0E-03"},
                              {"2.5E-03", "5.0E-03", "12.5E-03", "25.0E-03", "50.0E-03"}}};

// The sensor group of a sensor type (preset row, custom resistances after
// the five named sensors).
int sensorGroup(int sensorType) {
  // Types 0 to 4 are the named presets, and 5 to 8 the custom sensor with resistance positions 0
  // to 3. The default covers type 0 and type 8.
  switch (sensorType) {
    case 3:
    case 4:
    case 5: return 0;
    case 2:
    case 6: return 1;
    case 1:
    case 7: return 2;
    default: return 3;
  }
}

// The pattern with every subset of its "#" suffixes left out.
void forms(const QByteArray& done, const QByteArray& rest, QList<QByteArray>* out) {
  const qsizetype hash = rest.indexOf('#');
  if (hash < 0) return out->append(done + rest);
  // Each "#" branches into a form with and one without it, so INP:FREQ#:HPF:ELEM# gives four
  // forms.
  forms(done + rest.left(hash + 1), rest.mid(hash + 1), out);
  forms(done + rest.left(hash), rest.mid(hash + 1), out);
}

}  // namespace

Model::Model(Instrument& inst) : instrument(inst) {
  for (const QByteArray& o : inst.options().split(','))
    if (!o.trimmed().isEmpty()) options_.insert(o.trimmed().toUpper());
  // reset asks the instrument for its elements and module codes, so the instrument must be able to
  // answer before a Model is made.
  reset();
}

int Model::elements() const { return instrument.elements(); }
int Model::moduleCode(int element) const { return instrument.moduleCode(element); }

bool Model::hasMotor(int motor) const {
  // Motors 3 and 4 need both options; MTR2 without MTR1 gives no motor.
  if (motor < 1 || motor > 4) return false;
  return option("MTR1") && (motor <= 2 || option("MTR2"));
}

QByteArray Model::value(const QByteArray& name, int index, const QByteArray& fallback) const {
  // Keys look like "INP:SYNC:ELEM#|2". Defaults are not stored, so every reader of a name has to
  // pass the same fallback.
  return values_.value(name + '|' + QByteArray::number(index), fallback);
}

void Model::setValue(const QByteArray& name, int index, const QByteArray& reply) {
  values_.insert(name + '|' + QByteArray::number(index), reply);
}

const QList<QByteArray>& Model::voltageGroup() const { return kVoltage[crest6()]; }

bool Model::sensorInputOnly(int element) const {
  const int code = moduleCode(element);
  for (int module : kSensorOnlyModules)
    if (code == module) return true;
  return false;
}

const QList<QByteArray>& Model::currentGroup(int element, bool external) const {
  // The function returns a reference, so the empty group needs static storage.
  static const Group kNone;
  const int c = crest6();
  // Comes before the module checks because elements with only a sensor input still have external
  // ranges.
  if (external) return kExternal[c];
  if (sensorInputOnly(element)) return kNone;
  const int code = moduleCode(element);
  if (code == 531902) return k5A[c];
  if (code == kCurrentSensorModule) {
    // Keeps an element number outside the array from reading past its ends.
    const ElementInput& in = input[qBound(0, element, kMaxElements)];
    // CUST is preset 5, so resistance position 2 gives type 7, which sensorGroup maps to the group
    // with six ranges.
    const int type = in.sensorPreset < 5 ? in.sensorPreset : 5 + in.sensorResistance;
    return kSensor[sensorGroup(type)][c];
  }
  // The 30 A module, and a module code the range table does not know.
  return k30A[c];
}

QList<QByteArray> Model::terminals(int element) const {
  if (currentSensorModule(element)) return {"SENS", "PROB"};
  return {"DIR", "SENS"};
}

QByteArray Model::wiringText() const {
  QList<QByteArray> tokens;
  for (int code : units) tokens.append(kWiringKinds[code].token);
  return tokens.join(',');
}

QList<int> Model::unitOf(int element) const {
  // Walks the units in element order. With units of 3, 1 and 2 elements, element 5 is found when
  // first is 5 and gives 5 and 6.
  int first = 1;
  for (int code : units) {
    const int n = kWiringKinds[code].elements;
    if (element >= first && element < first + n) {
      QList<int> members;
      for (int e = first; e < first + n; ++e) members.append(e);
      return members;
    }
    first += n;
  }
  // An element beyond the wired units counts as a unit of its own.
  return {element};
}

QList<int> Model::rangeTargets(int element) const {
  // With range linking on, a range set reaches the whole wiring unit; otherwise just the addressed
  // element.
  return value("INP:RLIN", 0, "1") == "1" ? unitOf(element) : QList<int>{element};
}

int Model::triggerSet() const {
  const bool one = value("MOT#:EANG:STAT", 1, "0") == "1";
  const bool three = value("MOT#:EANG:STAT", 3, "0") == "1";
  // 2 when both motor 1 and motor 3 have the state on, 1 for motor 3 alone, and 0 for motor 1
  // alone or neither.
  if (one && three) return 2;
  return three ? 1 : 0;
}

QList<QByteArray> Model::signalTokens() const {
  QList<QByteArray> out;
  for (int e = 1; e <= elements(); ++e) out << "U" + QByteArray::number(e) << "I" + QByteArray::number(e);
  return out;
}

QList<QByteArray> Model::syncSources() const {
  QList<QByteArray> out = signalTokens() << "EXT";
  if (hasMotor(1)) out << "Z1";
  if (hasMotor(3)) out << "Z3";
  return out << "NONE";
}

void Model::reset() {
  // Emptying the store is enough to reset the registered settings, since their queries then answer
  // the fallbacks. The fields outside the store are set one by one below.
  values_.clear();
  crestFactor = "3";
  for (int e = 0; e <= kMaxElements; ++e) {
    input[e] = ElementInput{};
    // The element default does not suit a module without a direct input, and the terminal command
    // refuses 0 for it.
    if (sensorInputOnly(e)) input[e].terminal = 1;
  }
  units = QList<int>(elements(), 0);  // every element on its own ("P1W2")
}

// ---- Registration ----

void RegisterForms(Instrument& instrument, const QByteArray& pattern, Handler set, Handler query) {
  QList<QByteArray> all;
  forms({}, pattern, &all);
  for (const QByteArray& form : all) instrument.modelCommands().add(form, set, query);
}

void Refuse(CommandContext& c) { c.instrument.refuse(c); }

bool IndexOk(Model& model, CommandContext& c, int node, const Count& count, int* index) {
  // A setting without a suffix at this node keeps its index, and its count may be empty because it
  // is not called.
  if (node < 0) return true;
  const int i = c.cmd.suffixOr1(node);
  if (i < 1 || i > count(model)) {
    if (model.instrument.strict())
      Refuse(c);
    else
      c.error(-114, "Header suffix out of range");
    return false;
  }
  *index = *index * 1000 + i;
  return true;
}

void Register(Model& model, const Setting& s) {
  Model* m = &model;
  // The index of the command, and whether the instrument has it there.
  auto admit = [m, s](CommandContext& c, int* index) {
    *index = 0;
    // The first suffix becomes the thousands and the second the rest. The check stops at the first
    // failure, so one command reports one error.
    if (!IndexOk(*m, c, s.node, s.count, index) || !IndexOk(*m, c, s.node2, s.count2, index)) return false;
    if (s.gate && !s.gate(*m, *index)) {
      Refuse(c);
      return false;
    }
    return true;
  };
  Handler query;
  if (s.queryable) {
    query = [m, s, admit](CommandContext& c) {
      int index = 0;
      if (!admit(c, &index)) return;
      // The fallback is worked out per query, so a default that depends on the model follows its
      // current state.
      const QByteArray stored = m->value(s.name.isEmpty() ? s.pattern : s.name, index, s.fallback(*m, index));
      c.reply(s.live ? s.live(*m, index, stored) : stored);
    };
  }
  Handler set;
  if (s.parse) {
    set = [m, s, admit](CommandContext& c) {
      int index = 0;
      // Admission comes first, so a wrong suffix is reported even when the parameter is missing
      // too.
      if (!admit(c, &index)) return;
      if (c.cmd.args.isEmpty()) return c.error(-109, "Missing parameter");
      QByteArray reply;
      if (!s.parse(*m, c.cmd, &reply)) return c.error(-224, "Illegal parameter value");
      const QByteArray& key = s.name.isEmpty() ? s.pattern : s.name;
      // The reply was parsed once for the addressed index and is stored unchanged for all targets.
      for (int t : s.targets ? s.targets(*m, index) : QList<int>{index}) m->setValue(key, t, reply);
      // Runs once per command with the addressed index, not once per target, and after all targets
      // are stored.
      if (s.after) s.after(*m, index, reply);
    };
  }
  RegisterForms(model.instrument, s.pattern, set, query);
}

// ---- Values ----

Default Fixed(const QByteArray& reply) {
  return [reply](const Model&, int) { return reply; };
}

Count FixedCount(int n) {
  return [n](const Model&) { return n; };
}

Parse Plain(values::Parse parse) {
  return [parse](const Model&, const ScpiCommand& cmd, QByteArray* reply) { return parse(cmd, reply); };
}

Parse TokensOf(std::function<QList<QByteArray>(const Model&)> tokens) {
  return [tokens](const Model& m, const ScpiCommand& cmd, QByteArray* reply) {
    // The token list is built anew for each set, so it follows the model's present elements and
    // options.
    return values::NumberTokens(tokens(m))(cmd, reply);
  };
}

Parse Joined(std::function<QList<QByteArray>(const Model&)> tokens) {
  return [tokens](const Model& m, const ScpiCommand& cmd, QByteArray* reply) {
    QList<QByteArray> words;
    for (qsizetype i = 0; i < cmd.args.size(); ++i) {
      if (cmd.argIsString[i]) return false;
      words.append(cmd.args[i].trimmed().toUpper());
    }
    const QByteArray text = words.join(',');
    // The whole joined text must equal one choice, so a partial or reordered list is refused.
    if (text.isEmpty() || !tokens(m).contains(text)) return false;
    *reply = text;
    return true;
  };
}

Parse Item() {
  return [](const Model& m, const ScpiCommand& cmd, QByteArray* reply) {
    // An item is a function, then optionally an element and an order. "urms,sigm,tot" is kept as
    // "URMS,SIGMA,TOT" if the wiring has a sum group.
    if (cmd.args.isEmpty() || cmd.args.size() > 3) return false;
    QList<QByteArray> f;
    for (qsizetype i = 0; i < cmd.args.size(); ++i) {
      if (cmd.argIsString[i]) return false;
      f.append(cmd.args[i].trimmed().toUpper());
    }
    // No item: whatever element or order follows, the instrument keeps "NONE".
    if (f[0] == "NONE") {
      *reply = "NONE";
      return true;
    }
    // A function token: letters, digits and "_", starting with a letter.
    if (f[0].isEmpty() || f[0][0] < 'A' || f[0][0] > 'Z') return false;
    for (char ch : f[0])
      if (!((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_')) return false;
    if (f.size() >= 2) {
      if (f[1] == "SIGM") f[1] = "SIGMA";
      // Only as many sums are offered as the model has sum groups: with one, SIGMB is not in the
      // list and then fails as an element number.
      const QList<QByteArray> sums = QList<QByteArray>{"SIGMA", "SIGMB", "SIGMC"}.mid(0, m.sumGroups());
      qint64 e = 0;
      if (!sums.contains(f[1])) {
        if (!ParseInteger(f[1], 1, m.elements(), &e)) return false;
        f[1] = QByteArray::number(e);
      }
    }
    // TOT and DC stand as they are; anything else must be an integer from 1 to 500 and is
    // rewritten in plain digits.
    if (f.size() == 3 && f[2] != "TOT" && f[2] != "DC") {
      qint64 order = 0;
      if (!ParseInteger(f[2], 1, 500, &order)) return false;
      f[2] = QByteArray::number(order);
    }
    *reply = f.join(',');
    return true;
  };
}

}  // namespace sim::qx9600
