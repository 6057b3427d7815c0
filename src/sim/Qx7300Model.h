#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

#include "sim/CommandTable.h"
#include "sim/DemoSignal.h"
#include "sim/LiveModel.h"

// The state of one simulated QX7300 (plain, E or R kind) that its model
// commands share, and the small language its command tables are written in:
// a setting is a header pattern, where its index comes from, which values it
// takes (each parser turns a value into the reply the query gives back), its
// default reply and the option it needs. The command groups of the QX7300
// each install their table through these pieces (Qx7300Settings.cpp for the
// setting groups; further groups add files of their own).
namespace sim {

class Instrument;
struct IntegrationHost;

namespace qx7300 {

// Wiring kinds in their fixed order: token and elements per unit.
struct WiringKind {
  const char* token;
  int elements;
};
inline constexpr WiringKind kWiringKinds[] = {
    {"P1W2", 1}, {"P1W3", 2}, {"P3W3", 2}, {"P3W4", 3}, {"V3A3", 3},
};

// Range rows of one group, as the commands write them, in range order.
using RangeGroup = QList<QByteArray>;

// Per element range state. Ranges are positions within their group, so a
// crest-factor change moves every range to the same position of the other
// crest factor's group (1.5 V at 3 becomes 0.75 V at 6).
struct ElementRanges {
  int voltage = 0;
  int direct = 0;  // direct current range
  int sensor = 0;  // external-sensor range
  bool voltageAuto = false;
  bool currentAuto = false;
  bool sensorTerminal = false;
  // Enabled ranges (range configuration); empty: all.
  QList<int> voltageEnable, currentEnable, sensorEnable;
  // Peak-over jump range; -1: off.
  int voltageJump = -1, currentJump = -1, sensorJump = -1;
};

enum class RangeKind { Voltage, Direct, Sensor };

// The integration of one element as the measured data report it: state code
// (0 RES, 1 READ, 2 STAR, 3 STOP, 4 TIM, 5 ERR) and the seconds it has run.
struct IntegrationReading {
  int state = 0;
  qint64 seconds = 0;
};

class Model {
 public:
  static constexpr int kMaxElements = 6;

  explicit Model(Instrument& instrument);
  // Counted while it lives (see LiveModel).
  LiveModel live;

  Instrument& instrument;

  int elements() const;
  int kind() const;
  // QX7300E or QX7300R: the AUTO-rate filter, rectifier, level and FFT
  // point commands exist only there.
  bool kindER() const { return kind() == 14 || kind() == 18; }
  // (A view of the name: the data blocks ask this for every value they send.)
  bool option(const char* name) const { return options_.contains(QByteArray::fromRawData(name, qstrlen(name))); }
  bool harmonics() const { return option("G5") || option("G6"); }
  int moduleCode(int element) const;
  // The number of sum groups (ΣA, ΣB, ΣC) the element count allows.
  int sumGroups() const { return qMin(3, elements() / 2); }

  // The value parsers of the settings by storage name (Register adds each):
  // a value a setup block carries is held to the same limits as the same
  // value sent by command. takes: true when the setting `name` would take
  // `reply` (its reply form, "a,b" for several values) by command; false
  // for a setting no command sets (none registered its parser), so a block
  // field is never taken on a check of its own.
  void addParser(const QByteArray& name,
                 std::function<bool(const Model&, const ScpiCommand&, QByteArray*)> parse);
  bool takes(const QByteArray& name, const QByteArray& reply) const;
  // True when the setting's set command takes `text` as its one quoted
  // text (its length and characters); false for a setting without one.
  bool takesText(const QByteArray& name, const QByteArray& text) const;

  // Generic settings: the reply text of a setting (its storage name) at an
  // index, or the default.
  QByteArray value(const QByteArray& name, int index, const QByteArray& fallback) const;
  void setValue(const QByteArray& name, int index, const QByteArray& reply);
  // Changes with every set of a generic setting and with "*RST": what was
  // worked out from the settings is good while it stays the same.
  quint64 settingsGeneration() const { return generation_; }

  // Crest factor as set: "3", "6" or "A6".
  QByteArray crestFactor = "3";
  bool crest6() const { return crestFactor != "3"; }
  ElementRanges ranges[kMaxElements + 1];  // [1..6]
  const RangeGroup& rangeGroup(RangeKind kind, int element) const;

  // Wiring: the kind code of each unit, in element order.
  QList<int> units;
  QByteArray wiringText() const;
  // The units of a wiring text ("P3W4,P1W2"), taken as it stands.
  void setWiring(const QByteArray& text);
  // The elements (1-based) of the unit that holds element.
  QList<int> unitOf(int element) const;
  // Elements a per-element range, terminal or synchronization set reaches:
  // the element alone with independent setting on, else its whole unit.
  QList<int> rangeTargets(int element) const;
  bool independent() const;

  // Back to the defaults ("*RST").
  void reset();

  // The update rate is AUTO (":RATE AUTO", E and R kinds): the settings that
  // cannot take effect then answer their live value.
  bool rateAuto() const { return value("RATE", 0, {}) == "AUTO"; }

  // The instrument's clock: seconds since 1970-01-01 00:00:00 of a calendar
  // without time zone. It starts at the computer's local time and runs on in
  // real time; tests set or advance it. "*RST" leaves it.
  qint64 clockSeconds() const;
  void setClock(qint64 seconds);
  // Moves the clock on without losing the part of a second it has run; the
  // updates of that time happen at once.
  void advanceClock(qint64 seconds);

  // The integration of an element (1-based) now; the integration commands
  // provide it.
  std::function<IntegrationReading(int element)> integration;

  // The range in force of an input (volts or amperes, as its range word
  // writes it), the crest factor, and whether a current input is on its
  // sensor terminal. The family's data commands provide it; null: the
  // QX7300's ranges.
  struct InputScale {
    double range = 0;
    double crest = 3;
    bool sensor = false;
  };
  std::function<InputScale(int element, bool current)> inputScale;
  // Levels a test fixed (":SIMulator:SIGNal"); null: none.
  std::shared_ptr<demo::Levels> levels;
  // The points of one waveform output (":WAV:STAR" 0 up to this less one):
  // 1602 on the QX7300; the family's data commands set their own.
  int wavePoints = 1602;
  // The wave time base's reply (":DISP:WAVE:TDIV?") until a command sets it:
  // the points spread over ten of its divisions. Empty: the model has no
  // time base and its points span two periods of the signal.
  QByteArray waveTdivDefault = "5.00E-03";
  // How a value beyond the range travels: as an infinity of its sign (the
  // QX7300 and QX410 families), else as the instrument's 9.9E+37.
  bool overRangeInfinity = true;

  // The 32-bit word a test pinned for a measurement item (function token,
  // element and order as the blocks ask the value rule for it), which every
  // block then sends in place of the rule's value; none: the rule's. The
  // value-pin command provides it.
  std::function<std::optional<quint32>(const QByteArray& function, const QByteArray& element, const QByteArray& order)>
      pinned;

 private:
  QSet<QByteArray> options_;
  QHash<QByteArray, QByteArray> values_;
  QHash<QByteArray, std::function<bool(const Model&, const ScpiCommand&, QByteArray*)>> parsers_;
  quint64 generation_ = 0;
  qint64 clockBase_ = 0;
  QElapsedTimer clockRun_;  // since clockBase_
};

// ---- The table language ----

// Turns the parameters of a set into the reply its query gives; false:
// refused with -224.
using Parse = std::function<bool(const Model&, const ScpiCommand&, QByteArray* reply)>;
// Whether the instrument has the command at all (an option, the kind).
using Gate = std::function<bool(const Model&)>;
using Count = std::function<int(const Model&)>;
using Tokens = std::function<QList<QByteArray>(const Model&)>;
// Runs after a set was stored (couplings), with the reply before the set.
using After = std::function<void(Model&, int index, const QByteArray& before, const QByteArray& reply)>;

struct Setting {
  QByteArray pattern;     // canonical header, "#" for each numeric suffix ("AUX#:NAME")
  QByteArray name;        // storage name; empty: the pattern (two headers may share one)
  int indexNode = -1;     // node whose suffix is the index; -1: none
  Count maxIndex;         // highest index (from 1); null: no index
  QByteArray fallback;    // default reply
  Parse parse;            // null: query only
  bool queryable = true;  // false: set only
  Gate gate;              // null: always there
  bool unitWide = false;  // a set reaches rangeTargets(index)
  After after;
  // The reply of a query from the stored one (a live value that differs from
  // the kept one); null: the stored reply.
  std::function<QByteArray(const Model&, const QByteArray& stored)> live;
};

// Registers a setting's handlers in the instrument's model commands; a
// pattern suffix may also be left out (SCPI's default suffix 1).
void Register(Model& model, const Setting& setting);
// Registers one handler pair under the pattern and its suffix-less forms.
void RegisterHandlers(Instrument& instrument, const QByteArray& pattern, Handler set, Handler query);

// Common steps of hand-written handlers: false when the command was refused
// (the option is missing) or its index is out of range (error queued).
bool Admit(Model& model, CommandContext& c, const Gate& gate);
bool IndexOf(const Model& model, CommandContext& c, int node, const Count& max, int* index);

// The instrument has the "*OPT?" option name.
Gate HasOption(const char* name);
// Open where both gates are.
Gate BothGates(Gate a, Gate b);
// The same count on every model.
Count FixedCount(int n);

// Value parsers.
Parse TokenValue(QList<QByteArray> tokens);
Parse TokenValue(Tokens tokens);
// Tokens that are numbers ("100.0E+00"): a value is matched by its number,
// else by its text.
Parse NumberToken(QList<QByteArray> tokens);
// The waveform's vertical zoom factors (0.1 to 100, 32 of them), as the
// zoom commands reply them ("%.4E"); a setup block holds a factor's
// position among them.
QList<QByteArray> WaveZooms();
Parse BoolValue();
Parse IntValue(qint64 min, qint64 max);
// A real number, answered in printf format fmt.
Parse RealValue(const char* fmt, double min = -1e30, double max = 1e30);
// A finite real number from min to max, answered in fmt; outside, refused
// in strict mode.
Parse LimitedReal(const char* fmt, double min, double max);
// Reals joined by commas, value k from limits[k].first to limits[k].second
// (refused outside in strict mode), answered in fmt.
Parse LimitedReals(const char* fmt, QList<std::pair<double, double>> limits);
// count integers or reals joined by commas.
Parse IntList(int count, qint64 min, qint64 max);
// A lowest and a highest order in [min, max]; the lowest above the highest
// is refused.
Parse OrderPair(qint64 min, qint64 max);
Parse RealList(int count, const char* fmt);
// A quoted text, answered quoted with inner quotes doubled.
Parse TextValue(int maxLength = 64);
// A measurement item: "NONE" or function[,element[,order]].
Parse ItemValue();
// A time "h,m,s"; allowed (when set) limits it to these seconds.
Parse TimeValue(QList<int> allowed = {});
// "OFF" or a number in [min, max], answered in fmt.
Parse OffOrNumber(const char* fmt, double min, double max);

QByteArray Quoted(const QByteArray& text);

// Registration shorthands over one model: a setting without index, and one
// whose index is the suffix of node (1 to max).
void AddPlain(Model& model, const QByteArray& pattern, const QByteArray& fallback, Parse parse, Gate gate = {});
void AddIndexed(Model& model, const QByteArray& pattern, int node, Count max, const QByteArray& fallback, Parse parse,
                Gate gate = {});
bool SameNumber(const QByteArray& a, const QByteArray& b);
// A range value's position in its rows, matched by number (any written form
// of the value) or by its exact text; -1 when it is none of them.
int RangePosition(const QList<QByteArray>& rows, const QByteArray& value);
// A word's position in its rows, matched by its exact text or by number; -1
// when it is none of them.
int RowOf(const QList<QByteArray>& rows, const QByteArray& word);
// "ALL" (answered "ALL") or a count from 1 to max.
Parse AllOrCount(qint64 max);

// The integration machine's host on the model's store, clock and handler
// registration, without the automatic update rate; what it publishes
// becomes the model's integration readings.
IntegrationHost IntegrationHostOf(Model& model);

// Token lists that depend on the element count.
QList<QByteArray> ElementSignals(int elements);  // U1, I1, ... Un, In
QList<QByteArray> SumGroupTokens(int groups);    // SIGMA, SIGMB, SIGMC

}  // namespace qx7300
}  // namespace sim
