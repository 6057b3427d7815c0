/*
 * Stores settings as the text a query returns, in one map keyed by name and index, and turns each
 * Setting into the handlers that read and write it. A set command passes the gate, the suffix
 * check and the parser, which both validates and normalises; a query passes the same gate and
 * suffix check and returns the stored text or the fallback. The parsers are also kept by name, so
 * takes() and takesText() can test a value that arrives without a command. Wiring, element ranges,
 * crest factor and clock live beside the map. The handlers hold a plain pointer to the model,
 * which must outlive them.
 */
#include "sim/Qx7300Model.h"

#include <QDateTime>
#include <QTimeZone>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "sim/Instrument.h"
#include "sim/Integration.h"
#include "sim/Numbers.h"

namespace sim::qx7300 {
namespace {

// Range groups as the instrument writes the ranges, per crest factor.
const RangeGroup kVoltage3 = {"1.5E+00",  "3.0E+00",   "6.0E+00",   "10.0E+00",  "15.0E+00",  "30.0E+00",
                              "60.0E+00", "100.0E+00", "150.0E+00", "300.0E+00", "600.0E+00", "1.0000E+03"};
// Each crest factor 6 list halves the crest factor 3 list row by row (1.5 gives 750.0E-03, 1000
// gives 500), so a position means the same step in both. Keep the lists equally long. The number
// of digits is part of the text stored and compared.
const RangeGroup kVoltage6 = {"750.0E-03", "1.50E+00",  "3.00E+00",  "5.00E+00",   "7.50E+00",   "15.00E+00",
                              "30.00E+00", "50.00E+00", "75.00E+00", "150.00E+00", "300.00E+00", "500.00E+00"};
const RangeGroup kDirect50A3 = {"1.0E+00", "2.0E+00", "5.0E+00", "10.0E+00", "20.0E+00", "50.0E+00"};
const RangeGroup kDirect50A6 = {"500.0E-03", "1.0E+00", "2.5E+00", "5.0E+00", "10.0E+00", "25.0E+00"};
const RangeGroup kDirect5A3 = {"10.0E-03",  "20.0E-03", "50.0E-03", "100.0E-03", "200.0E-03",
                               "500.0E-03", "1.00E+00", "2.00E+00", "5.00E+00"};
const RangeGroup kDirect5A6 = {"5.0E-03",   "10.0E-03",  "25.0E-03",  "50.0E-03", "100.0E-03",
                               "250.0E-03", "500.0E-03", "1.000E+00", "2.500E+00"};
const RangeGroup kSensor3 = {"50.0E-03", "100.0E-03", "200.0E-03", "500.0E-03",
                             "1.00E+00", "2.00E+00",  "5.00E+00",  "10.00E+00"};
const RangeGroup kSensor6 = {"25.0E-03",  "50.0E-03",  "100.0E-03", "250.0E-03",
                             "500.0E-03", "1.000E+00", "2.500E+00", "5.000E+00"};

void refuseValue(CommandContext& c) { c.error(-224, "Illegal parameter value"); }

// Qt reads "inf" and "nan" as valid numbers, hence the finite check. The target is written even on
// failure, so use it only after a true result.
bool toReal(const QByteArray& text, double* v) {
  bool ok = false;
  *v = text.trimmed().toDouble(&ok);
  return ok && std::isfinite(*v);
}

// The format must take exactly one double. Text beyond 63 characters is cut, which matters for
// fixed-point formats given huge values.
QByteArray formatReal(const char* fmt, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, v);
  return buf;
}

// The pattern with every subset of its "#" suffixes left out: the
// instrument takes a missing suffix as 1.
QList<QByteArray> patternForms(const QByteArray& pattern) {
  const int hashes = int(pattern.count('#'));
  QList<QByteArray> forms;
  // Each bit of drop stands for one "#". "LIM#" under "EVEN#" gives four forms: drop 0 keeps both,
  // 1 leaves out the first, 2 the second, 3 both.
  for (int drop = 0; drop < (1 << hashes); ++drop) {
    QByteArray form;
    int k = 0;
    for (char ch : pattern) {
      // The counter advances only at a "#", because the left side of the test fails for every
      // other character.
      if (ch == '#' && (drop >> k++) & 1) continue;
      form.append(ch);
    }
    forms.append(form);
  }
  return forms;
}

}  // namespace

Model::Model(Instrument& inst) : instrument(inst) {
  for (const QByteArray& o : inst.options().split(','))
    if (!o.trimmed().isEmpty()) options_.insert(o.trimmed().toUpper());
  // The E and R kinds carry the delta computation, the added frequency
  // items and high-speed capture as standard, whatever "*OPT?" lists.
  if (kindER()) options_ += QSet<QByteArray>{"DT", "FQ", "HS"};
  reset();
  const QDateTime now = QDateTime::currentDateTime();
  // The local wall time is relabelled as UTC, not converted: 14:30 local is kept as 14:30 UTC.
  // Reading the seconds back as UTC then shows local time, with no zone or daylight saving shift.
  setClock(QDateTime(now.date(), now.time(), QTimeZone::utc()).toSecsSinceEpoch());
}

// The division drops the fraction, so 1999 ms after setting the clock counts as one second.
qint64 Model::clockSeconds() const { return clockBase_ + clockRun_.elapsed() / 1000; }

// Only the base moves, so the time already run since setClock() still counts. The instrument's
// updates are moved by the same span, in milliseconds, which setClock() does not do.
void Model::advanceClock(qint64 seconds) {
  clockBase_ += seconds;
  instrument.advanceUpdates(seconds * 1000);
}

void Model::setClock(qint64 seconds) {
  // The run time must restart with the new base, or the time elapsed before the call would be
  // added to it.
  clockBase_ = seconds;
  clockRun_.start();
}

int Model::elements() const { return instrument.elements(); }
int Model::kind() const { return instrument.profile().kind; }
int Model::moduleCode(int element) const { return instrument.moduleCode(element); }

// An empty parser is ignored, which leaves the setting refused by takes(). A second parser under
// the same name replaces the first.
void Model::addParser(const QByteArray& name,
                      std::function<bool(const Model&, const ScpiCommand&, QByteArray*)> parse) {
  if (parse) parsers_.insert(name, std::move(parse));
}

// Rebuilds the command that would have produced this reply and runs the setting's parser on it,
// discarding the normalised text. The split is at each comma, quoted or not, so text that may hold
// a comma needs takesText().
bool Model::takes(const QByteArray& name, const QByteArray& reply) const {
  // A value for a setting no command sets is taken by none.
  const auto it = parsers_.constFind(name);
  if (it == parsers_.constEnd()) return false;
  ScpiCommand cmd;
  for (const QByteArray& part : reply.split(',')) {
    const QByteArray t = part.trimmed();
    // The size test keeps a lone quote character from counting as both the opening and the closing
    // one.
    const bool quoted = t.size() >= 2 && t.startsWith('"') && t.endsWith('"');
    // Undoes Quoted(): the outer quotes go and each doubled quote becomes one.
    cmd.args.append(quoted ? t.mid(1, t.size() - 2).replace("\"\"", "\"") : t);
    cmd.argIsString.append(quoted);
  }
  QByteArray out;
  return (*it)(*this, cmd, &out);
}

// Takes the bare text, without quotes or doubling, and hands it to the parser as a single string
// argument.
bool Model::takesText(const QByteArray& name, const QByteArray& text) const {
  const auto it = parsers_.constFind(name);
  if (it == parsers_.constEnd()) return false;
  ScpiCommand cmd;
  cmd.args.append(text);
  cmd.argIsString.append(true);
  QByteArray out;
  return (*it)(*this, cmd, &out);
}

QByteArray Model::value(const QByteArray& name, int index, const QByteArray& fallback) const {
  // A block reads thousands of settings: the key is spelt on the stack, not
  // allocated for each look.
  char key[96];
  // The 13 spare bytes cover the separator and the longest int, 11 characters with its sign. A
  // longer name takes the allocating path with the same key.
  if (name.size() + 13 > qsizetype(sizeof key)) return values_.value(name + '|' + QByteArray::number(index), fallback);
  std::memcpy(key, name.constData(), size_t(name.size()));
  key[name.size()] = '|';
  const auto end = std::to_chars(key + name.size() + 1, key + sizeof key, index).ptr;
  // The key borrows the stack buffer without copying it, which is sound only because the lookup
  // does not keep it.
  return values_.value(QByteArray::fromRawData(key, end - key), fallback);
}

// The key must be spelt exactly as value() spells it, such as "INP:IND|0". The generation rises on
// each write, even when the text is unchanged.
void Model::setValue(const QByteArray& name, int index, const QByteArray& reply) {
  values_.insert(name + '|' + QByteArray::number(index), reply);
  ++generation_;
}

// The reference is to a constant list, so it stays valid, but a later change of crest factor
// selects another list. The element matters for direct input only.
const RangeGroup& Model::rangeGroup(RangeKind kind, int element) const {
  const bool six = crest6();
  switch (kind) {
    case RangeKind::Voltage: return six ? kVoltage6 : kVoltage3;
    case RangeKind::Sensor: return six ? kSensor6 : kSensor3;
    case RangeKind::Direct: break;
  }
  // The 5 A module has ranges of its own; every other module those of 50 A.
  if (moduleCode(element) == 5) return six ? kDirect5A6 : kDirect5A3;
  return six ? kDirect50A6 : kDirect50A3;
}

QByteArray Model::wiringText() const {
  QList<QByteArray> tokens;
  for (int code : units) tokens.append(kWiringKinds[code].token);
  return tokens.join(',');
}

// Tokens must match exactly; an unknown one adds no unit. Whether the units add up to the element
// count is not checked here.
void Model::setWiring(const QByteArray& text) {
  units.clear();
  for (const QByteArray& p : text.split(','))
    for (int k = 0; k < 5; ++k)
      if (p == kWiringKinds[k].token) units.append(k);
}

// Walks the units in order, each taking the next elements. With a two-element unit followed by a
// single one, element 2 gives {1, 2} and element 3 gives {3}. An element beyond the listed units
// stands alone.
QList<int> Model::unitOf(int element) const {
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
  return {element};
}

bool Model::independent() const { return value("INP:IND", 0, "0") == "1"; }

// The elements a range change reaches: just the one named when elements are independent, otherwise
// its whole wiring unit, itself included.
QList<int> Model::rangeTargets(int element) const { return independent() ? QList<int>{element} : unitOf(element); }

// Emptying the map is what restores the defaults, since each lookup then returns its fallback.
// Options, parsers and clock are left as they are.
void Model::reset() {
  values_.clear();
  ++generation_;
  crestFactor = "3";
  for (ElementRanges& r : ranges) r = ElementRanges{};
  units = QList<int>(elements(), 0);  // every element on its own ("P1W2")
}

// ---- Registration ----

void RegisterHandlers(Instrument& instrument, const QByteArray& pattern, Handler set, Handler query) {
  // The forms share one pair of handlers, which tell them apart by reading the suffix, taken as 1
  // when left out.
  for (const QByteArray& form : patternForms(pattern)) instrument.modelCommands().add(form, set, query);
}

// On refusal the answer has already been given, so the caller just returns. An empty gate admits.
bool Admit(Model& model, CommandContext& c, const Gate& gate) {
  if (gate && !gate(model)) {
    model.instrument.refuse(c);
    return false;
  }
  return true;
}

bool IndexOf(const Model& model, CommandContext& c, int node, const Count& max, int* index) {
  *index = 0;
  // A setting without an index is stored under 0, which no suffix can reach because those start at
  // 1.
  if (node < 0 || !max) return true;
  *index = c.cmd.suffixOr1(node);
  // The limit is asked for at each command, so it may depend on the model's state.
  if (*index < 1 || *index > max(model)) {
    c.error(-114, "Header suffix out of range");
    return false;
  }
  return true;
}

// The storage name defaults to the pattern, but may differ from it. A setting without a parser
// gets no set handler, and one not queryable gets no query handler.
void Register(Model& model, const Setting& s) {
  const QByteArray name = s.name.isEmpty() ? s.pattern : s.name;
  Model* m = &model;
  model.addParser(name, s.parse);
  Handler query;
  if (s.queryable) {
    query = [m, s, name](CommandContext& c) {
      int index = 0;
      if (!Admit(*m, c, s.gate) || !IndexOf(*m, c, s.indexNode, s.maxIndex, &index)) return;
      const QByteArray stored = m->value(name, index, s.fallback);
      // The live hook changes only what is shown; the stored text stays. MEAS:SAMP can thus answer
      // "CLKC" while "AUTO" is kept.
      c.reply(s.live ? s.live(*m, stored) : stored);
    };
  }
  Handler set;
  if (s.parse) {
    set = [m, s, name](CommandContext& c) {
      int index = 0;
      // The order of checks decides which error is reported: gate, then suffix, then missing
      // parameter, then value. Nothing is stored until all have passed.
      if (!Admit(*m, c, s.gate) || !IndexOf(*m, c, s.indexNode, s.maxIndex, &index)) return;
      if (c.cmd.args.isEmpty()) return c.error(-109, "Missing parameter");
      QByteArray reply;
      if (!s.parse(*m, c.cmd, &reply)) return refuseValue(c);
      // Must be read before the loop below overwrites it, since the after hook receives both
      // texts.
      const QByteArray before = m->value(name, index, s.fallback);
      const QList<int> targets = s.unitWide ? m->rangeTargets(index) : QList<int>{index};
      for (int t : targets) m->setValue(name, t, reply);
      // Runs once per command with the index that was addressed, even when the value went to a
      // whole unit.
      if (s.after) s.after(*m, index, before, reply);
    };
  }
  RegisterHandlers(model.instrument, s.pattern, set, query);
}

void AddPlain(Model& model, const QByteArray& pattern, const QByteArray& fallback, Parse parse, Gate gate) {
  // Node -1 marks the setting as unindexed, so the empty count is not called.
  AddIndexed(model, pattern, -1, {}, fallback, std::move(parse), std::move(gate));
}

void AddIndexed(Model& model, const QByteArray& pattern, int node, Count max, const QByteArray& fallback, Parse parse,
                Gate gate) {
  Setting s;
  s.pattern = pattern;
  s.indexNode = node;
  s.maxIndex = std::move(max);
  s.fallback = fallback;
  s.parse = std::move(parse);
  s.gate = std::move(gate);
  Register(model, s);
}

// The pointer is kept, not the characters, so pass a string literal. The option is looked up at
// each command.
Gate HasOption(const char* name) {
  return [name](const Model& m) { return m.option(name); };
}

// Neither gate may be empty, as calling an empty function throws.
Gate BothGates(Gate a, Gate b) {
  return [a, b](const Model& m) { return a(m) && b(m); };
}

Count FixedCount(int n) {
  return [n](const Model&) { return n; };
}

// ---- Values ----

QByteArray Quoted(const QByteArray& text) {
  QByteArray inner = text;
  inner.replace("\"", "\"\"");
  return '"' + inner + '"';
}

// The tolerance is relative, so "600" equals "600.0E+00", while zero equals only zero. Text that
// is not a number equals nothing, not even itself.
bool SameNumber(const QByteArray& a, const QByteArray& b) {
  double x = 0, y = 0;
  if (!toReal(a, &x) || !toReal(b, &y)) return false;
  return std::fabs(x - y) <= 1e-9 * qMax(std::fabs(x), std::fabs(y));
}

Parse TokenValue(QList<QByteArray> tokens) {
  return TokenValue(Tokens([tokens](const Model&) { return tokens; }));
}

// The list is built anew for each command, so it can follow options and element count. The word is
// upper-cased before comparing, so tokens must be in upper case.
Parse TokenValue(Tokens tokens) {
  return [tokens](const Model& m, const ScpiCommand& cmd, QByteArray* reply) {
    if (cmd.args.size() != 1 || cmd.argIsString[0]) return false;
    const QByteArray word = cmd.args[0].trimmed().toUpper();
    for (const QByteArray& t : tokens(m)) {
      if (word == t) {
        *reply = t;
        return true;
      }
    }
    return false;
  };
}

// Stores the list's own spelling, whatever the sender wrote: "10" against "10.0E+00" keeps
// "10.0E+00". The text comparison lets words such as "OFF" match too.
Parse NumberToken(QList<QByteArray> tokens) {
  return [tokens](const Model&, const ScpiCommand& cmd, QByteArray* reply) {
    if (cmd.args.size() != 1 || cmd.argIsString[0]) return false;
    const QByteArray word = cmd.args[0].trimmed().toUpper();
    for (const QByteArray& t : tokens) {
      if (word == t || SameNumber(word, t)) {
        *reply = t;
        return true;
      }
    }
    return false;
  };
}

QList<QByteArray> WaveZooms() {
  QList<QByteArray> z;
  for (double f : {0.1,  0.2,  0.25, 0.4, 0.5,  0.75, 0.8, 1.0, 1.14, 1.25, 1.33, 1.41, 1.5,  1.6,  1.77, 2.0,
                   2.28, 2.66, 2.83, 3.2, 3.54, 4.0,  5.0, 8.0, 10.0, 12.5, 16.0, 20.0, 25.0, 40.0, 50.0, 100.0})
    z.append(formatReal("%.4E", f));
  return z;
}

// Storing only "1" or "0" lets code such as independent() compare the text directly.
Parse BoolValue() {
  return [](const Model&, const ScpiCommand& cmd, QByteArray* reply) {
    bool v = false;
    if (cmd.args.size() != 1 || !ParseBoolean(cmd.args[0], &v)) return false;
    *reply = v ? "1" : "0";
    return true;
  };
}

Parse IntValue(qint64 min, qint64 max) { return IntList(1, min, max); }

// One bad number refuses the whole list, and the reply is written only once all have passed.
Parse IntList(int count, qint64 min, qint64 max) {
  return [=](const Model&, const ScpiCommand& cmd, QByteArray* reply) {
    if (cmd.args.size() != count) return false;
    QList<QByteArray> parts;
    for (const QByteArray& a : cmd.args) {
      qint64 v = 0;
      if (!ParseInteger(a, min, max, &v)) return false;
      parts.append(QByteArray::number(v));
    }
    *reply = parts.join(',');
    return true;
  };
}

// Equal numbers pass, so 3,3 is taken and 5,3 refused. On a refused order the reply is already
// filled, so callers must ignore it when the result is false.
Parse OrderPair(qint64 min, qint64 max) {
  const Parse two = IntList(2, min, max);
  return [two](const Model& m, const ScpiCommand& cmd, QByteArray* reply) {
    if (!two(m, cmd, reply)) return false;
    const QList<QByteArray> parts = reply->split(',');
    return parts[0].toLongLong() <= parts[1].toLongLong();
  };
}

// The bounds hold here whether or not the instrument is strict, unlike in LimitedReals(). The
// format pointer is kept, so it must outlive the parser.
Parse RealValue(const char* fmt, double min, double max) {
  return [=](const Model&, const ScpiCommand& cmd, QByteArray* reply) {
    double v = 0;
    if (cmd.args.size() != 1 || !toReal(cmd.args[0], &v) || v < min || v > max) return false;
    *reply = formatReal(fmt, v);
    return true;
  };
}

Parse LimitedReal(const char* fmt, double min, double max) { return LimitedReals(fmt, {{min, max}}); }

Parse LimitedReals(const char* fmt, QList<std::pair<double, double>> limits) {
  return [=](const Model& m, const ScpiCommand& cmd, QByteArray* reply) {
    if (cmd.args.size() != limits.size()) return false;
    QList<QByteArray> parts;
    for (qsizetype k = 0; k < cmd.args.size(); ++k) {
      double v = 0;
      if (cmd.argIsString.value(k) || !toReal(cmd.args[k], &v) || !std::isfinite(v)) return false;
      // Outside strict mode the limits are skipped, but the count, the number form and finiteness
      // are still required.
      if (m.instrument.strict() && (v < limits[k].first || v > limits[k].second)) return false;
      parts.append(formatReal(fmt, v));
    }
    *reply = parts.join(',');
    return true;
  };
}

// Checks the count and that each number is finite, but no range.
Parse RealList(int count, const char* fmt) {
  return [=](const Model&, const ScpiCommand& cmd, QByteArray* reply) {
    if (cmd.args.size() != count) return false;
    QList<QByteArray> parts;
    for (const QByteArray& a : cmd.args) {
      double v = 0;
      if (!toReal(a, &v)) return false;
      parts.append(formatReal(fmt, v));
    }
    *reply = parts.join(',');
    return true;
  };
}

Parse TextValue(int maxLength) {
  return [=](const Model&, const ScpiCommand& cmd, QByteArray* reply) {
    // The length is in bytes of the bare text, before quotes are doubled, so the stored reply can
    // be longer than the limit.
    if (cmd.args.size() != 1 || !cmd.argIsString[0] || cmd.args[0].size() > maxLength) return false;
    // Control characters are refused. Without the cast, bytes from 0x80 up would be negative where
    // char is signed, and be refused as well.
    for (char ch : cmd.args[0])
      if (static_cast<unsigned char>(ch) < 0x20) return false;
    *reply = Quoted(cmd.args[0]);
    return true;
  };
}

// Takes a function, then optionally an element or sum group, then an order: "urms,sigm,1" is
// stored as "URMS,SIGMA,1". Only the form of the function name is checked, not whether such a
// function exists.
Parse ItemValue() {
  return [](const Model& m, const ScpiCommand& cmd, QByteArray* reply) {
    if (cmd.args.isEmpty() || cmd.args.size() > 3) return false;
    QList<QByteArray> f;
    for (qsizetype i = 0; i < cmd.args.size(); ++i) {
      if (cmd.argIsString[i]) return false;
      f.append(cmd.args[i].trimmed().toUpper());
    }
    // No item: whatever element or order follows (the range items travel
    // as "NONE,<element>"), the instrument keeps "NONE".
    if (f[0] == "NONE") {
      *reply = "NONE";
      return true;
    }
    // A function token: letters, digits and "_", starting with a letter.
    if (f[0].isEmpty() || f[0][0] < 'A' || f[0][0] > 'Z') return false;
    for (char ch : f[0])
      if (!((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_')) return false;
    if (f.size() >= 2) {
      // Expanded before the lookup, because the sum group list holds only the long form.
      if (f[1] == "SIGM") f[1] = "SIGMA";
      const QList<QByteArray> sums = SumGroupTokens(m.sumGroups());
      qint64 e = 0;
      if (!sums.contains(f[1]) && !ParseInteger(f[1], 1, m.elements(), &e)) return false;
      // A number is written back from its parsed value, so the same element has one spelling in
      // the store.
      if (!sums.contains(f[1])) f[1] = QByteArray::number(e);
    }
    if (f.size() == 3) {
      qint64 order = 0;
      if (f[2] != "TOT" && f[2] != "DC") {
        if (!ParseInteger(f[2], 1, 500, &order)) return false;
        f[2] = QByteArray::number(order);
      }
    }
    *reply = f.join(',');
    return true;
  };
}

Parse TimeValue(QList<int> allowed) {
  return [allowed](const Model&, const ScpiCommand& cmd, QByteArray* reply) {
    if (cmd.args.size() != 3) return false;
    qint64 h = 0, mi = 0, s = 0;
    // 0:00:00 to 10000:00:00.
    if (!ParseInteger(cmd.args[0], 0, 10000, &h) || !ParseInteger(cmd.args[1], 0, 59, &mi) ||
        !ParseInteger(cmd.args[2], 0, 59, &s) || (h == 10000 && (mi != 0 || s != 0)))
      return false;
    // The allowed list is in seconds, and an empty one allows each time in range. 1,30,0 becomes
    // (1 * 60 + 30) * 60 = 5400. The top value, 36,000,000, fits an int.
    if (!allowed.isEmpty() && !allowed.contains(int((h * 60 + mi) * 60 + s))) return false;
    *reply = QByteArray::number(h) + ',' + QByteArray::number(mi) + ',' + QByteArray::number(s);
    return true;
  };
}

// "OFF" is tested first, as it would fail as a number. The bounds are inclusive.
Parse OffOrNumber(const char* fmt, double min, double max) {
  return [=](const Model&, const ScpiCommand& cmd, QByteArray* reply) {
    if (cmd.args.size() != 1) return false;
    if (cmd.args[0].trimmed().toUpper() == "OFF") {
      *reply = "OFF";
      return true;
    }
    double v = 0;
    if (!toReal(cmd.args[0], &v) || v < min || v > max) return false;
    *reply = formatReal(fmt, v);
    return true;
  };
}

namespace {

// The first row that is word or the same number as word. Word is read as a
// number once, not again for every row: a range is set at every element of
// a settings file's load, and the range lists are long.
int FirstSame(const QList<QByteArray>& rows, const QByteArray& word) {
  double x = 0;
  const bool number = toReal(word, &x);
  for (qsizetype i = 0; i < rows.size(); ++i) {
    if (word == rows[i]) return int(i);
    double y = 0;
    // Same tolerance as SameNumber(); keep the two in step, or a value one accepts may not be
    // found by the other.
    if (number && toReal(rows[i], &y) && std::fabs(x - y) <= 1e-9 * qMax(std::fabs(x), std::fabs(y))) return int(i);
  }
  return -1;
}

}  // namespace

int RangePosition(const QList<QByteArray>& rows, const QByteArray& value) {
  return FirstSame(rows, value.trimmed().toUpper());
}

// Compares the word as it is, so the caller must have upper-cased it, whereas RangePosition() does
// so itself. Both return -1 when no row fits.
int RowOf(const QList<QByteArray>& rows, const QByteArray& word) { return FirstSame(rows, word); }

Parse AllOrCount(qint64 max) {
  const Parse number = IntValue(1, max);
  return [number](const Model& m, const ScpiCommand& cmd, QByteArray* reply) {
    if (cmd.args.size() == 1 && cmd.args[0].trimmed().toUpper() == "ALL") {
      *reply = "ALL";
      return true;
    }
    return number(m, cmd, reply);
  };
}

// Adapts the model to the integration code through callbacks that all work on this one model, so
// settings made there share its store, generation and clock.
IntegrationHost IntegrationHostOf(Model& model) {
  Model* m = &model;
  IntegrationHost h;
  h.instrument = &m->instrument;
  h.value = [m](const QByteArray& name, int index, const QByteArray& fallback) {
    return m->value(name, index, fallback);
  };
  h.setValue = [m](const QByteArray& name, int index, const QByteArray& reply) { m->setValue(name, index, reply); };
  h.registerHandlers = [m](const QByteArray& pattern, Handler set, Handler query) {
    RegisterHandlers(m->instrument, pattern, std::move(set), std::move(query));
  };
  h.addCheck = [m](const QByteArray& name, values::Parse parse) {
    // The shared parser does not take a model, so the wrapper drops that argument.
    m->addParser(name, [parse](const Model&, const ScpiCommand& cmd, QByteArray* reply) { return parse(cmd, reply); });
  };
  h.clockSeconds = [m] { return m->clockSeconds(); };
  h.setClock = [m](qint64 s) { m->setClock(s); };
  h.advanceClock = [m](qint64 s) { m->advanceClock(s); };
  h.hasAutoRate = [] { return false; };
  h.rateAuto = [] { return false; };
  h.publish = [m](std::function<IntegrationState(int)> reading) {
    // The reading is taken afresh at each call and cut down to state and seconds.
    m->integration = [reading](int e) {
      const IntegrationState s = reading(e);
      return IntegrationReading{s.state, s.seconds};
    };
  };
  return h;
}

// The order U1, I1, U2, I2 matters: the motor's automatic angle entry uses the position in this
// list. I2, at position 3, gives 12.5 + 5 * 3 = 27.50.
QList<QByteArray> ElementSignals(int elements) {
  QList<QByteArray> out;
  for (int e = 1; e <= elements; ++e) {
    out.append("U" + QByteArray::number(e));
    out.append("I" + QByteArray::number(e));
  }
  return out;
}

// Two groups give SIGMA and SIGMB, none gives an empty list, and a count above three gives just
// the three.
QList<QByteArray> SumGroupTokens(int groups) {
  const QList<QByteArray> all = {"SIGMA", "SIGMB", "SIGMC"};
  return all.mid(0, groups);
}

}  // namespace sim::qx7300
