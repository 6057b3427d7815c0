#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QSet>

#include <functional>

#include "sim/CommandTable.h"
#include "sim/Integration.h"
#include "sim/LiveModel.h"
#include "sim/SettingValues.h"

// The state of one simulated QX9600 that its setting commands share, and the
// small language its command tables are written in: a setting is a header
// pattern, the node(s) whose suffix is its index, which values it takes (a
// parser turns a value into the reply its query gives back), its default
// reply, the option or module it needs and the elements a set reaches.
namespace sim {

class Instrument;

namespace qx9600 {

inline constexpr int kMaxElements = 7;
inline constexpr int kCurrentSensorModule = 531903;
// Modules whose module bit no direct current range of the range table
// carries ("S50", "S5", "Wid"): only the external-sensor ranges, which every
// module takes, are theirs, so they measure current on the sensor input.
inline constexpr int kSensorOnlyModules[] = {531904, 531905, 531906};

// Wiring kinds in their fixed order: token and elements per unit.
struct WiringKind {
  const char* token;
  int elements;
};
inline constexpr WiringKind kWiringKinds[] = {
    {"P1W2", 1}, {"P1W3", 2}, {"P3W3", 2}, {"P3W4", 3}, {"V3A3", 3},
};

// The range state of one element. Ranges are positions in their group, so a
// crest-factor or sensor-type change moves a range to the same position of
// the new group (the last one when the group is shorter).
struct ElementInput {
  int voltage = 0;
  int direct = 0;    // current range on the element's own terminal
  int external = 0;  // current range of the external sensor or probe
  bool voltageAuto = false;
  bool currentAuto = false;
  int terminal = 0;  // 0: "DIR" ("SENS" on the current-sensor module), 1: "SENS" ("PROB")
  // Enabled ranges (range configuration) as positions; empty: all.
  QList<int> voltageEnable, currentEnable, externalEnable;
  // Peak-over jump range; -1: off.
  int voltageJump = -1, currentJump = -1, externalJump = -1;
  // Current-sensor module: the sensor preset and its resistance.
  int sensorPreset = 0;
  int sensorResistance = 0;
};

class Model {
 public:
  explicit Model(Instrument& instrument);
  // Counted while it lives (see LiveModel).
  LiveModel live;

  Instrument& instrument;

  int elements() const;
  // The number of sum groups (ΣA, ΣB, ΣC) the element count allows.
  int sumGroups() const { return qMin(3, elements() / 2); }
  bool option(const char* name) const { return options_.contains(QByteArray(name)); }
  // Motors 1 and 2 come with MTR1, motors 3 and 4 with MTR2 as well.
  bool hasMotor(int motor) const;
  // The AUX channels of a motor input pair: 1 to 4 on pair 1, 5 to 8 on pair 2.
  bool hasAux(int channel) const { return hasMotor(channel <= 4 ? 1 : 3); }
  int moduleCode(int element) const;
  bool currentSensorModule(int element) const { return moduleCode(element) == kCurrentSensorModule; }
  // A module with no current range on its own terminal ("DIR" is refused).
  bool sensorInputOnly(int element) const;

  // Generic settings: the reply text of a setting (its storage name) at an
  // index, or the default.
  QByteArray value(const QByteArray& name, int index, const QByteArray& fallback) const;
  void setValue(const QByteArray& name, int index, const QByteArray& reply);

  // ---- Input ----
  QByteArray crestFactor = "3";  // "3", "6" or "A6"
  bool crest6() const { return crestFactor != "3"; }
  ElementInput input[kMaxElements + 1];  // [1..7]
  const QList<QByteArray>& voltageGroup() const;
  // The current ranges of an element on its own terminal or on the external
  // input, by module, sensor type and crest factor (none on the own terminal
  // of a sensor-input-only module).
  const QList<QByteArray>& currentGroup(int element, bool external) const;
  // The terminal tokens of an element's module, terminal 0 first.
  QList<QByteArray> terminals(int element) const;
  // The prefix of an external current range ("EXT" or "PROB").
  QByteArray externalWord(int element) const { return currentSensorModule(element) ? "PROB" : "EXT"; }

  QList<int> units;  // wiring kind of each unit, in element order
  QByteArray wiringText() const;
  QList<int> unitOf(int element) const;
  // Elements a range-side set reaches: the unit while ranges are linked.
  QList<int> rangeTargets(int element) const;

  // Motor input pair configuration: true when the pair serves as AUX inputs.
  bool pairIsAux(int pair) const { return value("INP:MTR#:CONF", pair, {}) == "AUX"; }
  // The set of ":MOT:EANG:TRIG" tokens in force: 2 with both motors' electrical
  // angles on, 1 with motor 3's alone, else 0.
  int triggerSet() const;

  // Synchronization sources: U1, I1, ... Un, In, EXT, Z1 (MTR1), Z3 (MTR2), NONE.
  QList<QByteArray> syncSources() const;
  // U1, I1, ... Un, In.
  QList<QByteArray> signalTokens() const;

  // Back to the defaults ("*RST").
  void reset();

  InstrumentClock clock;
  std::function<IntegrationState(int element)> integration;

 private:
  QSet<QByteArray> options_;
  QHash<QByteArray, QByteArray> values_;
};

// ---- The table language ----

using Parse = std::function<bool(const Model&, const ScpiCommand&, QByteArray* reply)>;
// Whether the instrument has the command at this index (option, module).
using Gate = std::function<bool(const Model&, int index)>;
using Count = std::function<int(const Model&)>;
using Default = std::function<QByteArray(const Model&, int index)>;

struct Setting {
  QByteArray pattern;  // canonical header, "#" for each numeric suffix
  int node = -1;       // node whose suffix is the index; -1: none
  Count count;         // highest index
  int node2 = -1;      // a second index (page and item): index = first * 1000 + second
  Count count2;
  Default fallback;  // default reply
  Parse parse;       // null: query only
  bool queryable = true;
  Gate gate;  // null: always there
  // The indexes a set reaches (a wiring unit); null: the index alone.
  std::function<QList<int>(const Model&, int index)> targets;
  std::function<void(Model&, int index, const QByteArray& reply)> after;
  // The reply of a query from the stored one; null: the stored reply.
  std::function<QByteArray(const Model&, int index, const QByteArray& stored)> live;
  // Storage name; empty: the pattern (two headers may share one setting).
  QByteArray name;
};

void Register(Model& model, const Setting& setting);
// Registers a handler pair under the pattern and every form of it with
// suffixes left out (the instrument takes a missing suffix as 1).
void RegisterForms(Instrument& instrument, const QByteArray& pattern, Handler set, Handler query);
// A suffix beyond the count: "-114" (in strict mode counted as unknown).
bool IndexOk(Model& model, CommandContext& c, int node, const Count& count, int* index);
void Refuse(CommandContext& c);

// Value parsers.
Parse Plain(values::Parse parse);
Parse TokensOf(std::function<QList<QByteArray>(const Model&)> tokens);
// Parameters joined by commas, matched against tokens that are lists
// themselves ("SING,PULS", "Z1,NONE").
Parse Joined(std::function<QList<QByteArray>(const Model&)> tokens);
// A measurement item: "NONE" or function[,element[,order]].
Parse Item();
Default Fixed(const QByteArray& reply);
// The same count on every model.
Count FixedCount(int n);

}  // namespace qx9600
}  // namespace sim
