#include "sim/Qx7300AutoRange.h"

#include <QByteArray>
#include <QHash>

#include <memory>
#include <optional>

#include "sim/AutoRangeChoices.h"
#include "sim/DemoSignal.h"
#include "sim/Instrument.h"
#include "sim/Qx7300Model.h"

namespace sim::qx7300 {
namespace {

const QList<QByteArray> kMotorRanges = {"1.0E+00", "2.0E+00", "5.0E+00", "10.0E+00", "20.0E+00"};
const QList<QByteArray> kAuxRanges = {"50.0E-03", "100.0E-03", "200.0E-03", "500.0E-03", "1.00E+00",
                                      "2.00E+00", "5.00E+00",  "10.00E+00", "20.00E+00"};

// The written form of a value within a list of ranges; empty when the value
// is none of them.
QByteArray Matching(const QList<QByteArray>& ranges, const QByteArray& value) {
  const int p = RangePosition(ranges, value);
  return p < 0 ? QByteArray() : ranges[p];
}

// Where an input on auto range moves when its signal overflows its range;
// -1: it stays.
int MoveUp(const Model& m, RangeKind kind, int e, int at, const QList<int>& enabled) {
  if (!m.levels) return -1;
  const bool current = kind != RangeKind::Voltage;
  const bool sensor = kind == RangeKind::Sensor;
  return SignalMoveUp(m.rangeGroup(kind, e), enabled, at, current, demo::CrestFactor(m.crestFactor),
                      [&](double range) { return m.levels->top(current, sensor, e, range); });
}

// The choices of one instrument: per element (1 to 6) the voltage and the
// current range, and the four motor and AUX inputs ("MOT:SPE", "MOT:TORQ",
// "AUX1", "AUX2"); empty: none.
struct Choices {
  QByteArray voltage[Model::kMaxElements + 1];
  QByteArray current[Model::kMaxElements + 1];
  QHash<QByteArray, QByteArray> inputs;

  void clear() { *this = Choices(); }

  // Moves every input whose auto range is on to its chosen range; without
  // a choice, up as far as its signal needs when the signal overflows it.
  void settle(Model& m) const {
    for (int e = 1; e <= m.elements(); ++e) {
      ElementRanges& r = m.ranges[e];
      if (r.voltageAuto) {
        int p = m.rangeGroup(RangeKind::Voltage, e).indexOf(voltage[e]);
        if (voltage[e].isEmpty()) p = MoveUp(m, RangeKind::Voltage, e, r.voltage, r.voltageEnable);
        if (p >= 0) r.voltage = p;
      }
      if (r.currentAuto) {
        const RangeKind kind = r.sensorTerminal ? RangeKind::Sensor : RangeKind::Direct;
        int& at = r.sensorTerminal ? r.sensor : r.direct;
        int p = m.rangeGroup(kind, e).indexOf(current[e]);
        if (current[e].isEmpty()) p = MoveUp(m, kind, e, at, r.sensorTerminal ? r.sensorEnable : r.currentEnable);
        if (p >= 0) at = p;
      }
    }
    for (auto it = inputs.cbegin(); it != inputs.cend(); ++it) {
      if (it.value().isEmpty()) continue;
      // "MOT:SPE" keeps its settings under "MOT:SPE:AUTO" and "MOT:SPE:RANG";
      // "AUXn" under "AUX#:AUTO" and "AUX#:RANG" at index n.
      const bool aux = it.key().startsWith("AUX");
      const QByteArray base = aux ? QByteArray("AUX#:") : it.key() + ':';
      const int index = aux ? it.key().mid(3).toInt() : 0;
      if (m.value(base + "AUTO", index, "0") == "1") m.setValue(base + "RANG", index, it.value());
    }
  }
};

}  // namespace

void InstallAutoRange(Model& model) {
  auto choices = std::make_shared<Choices>();
  Model* m = &model;
  model.instrument.addResetHook([choices] { choices->clear(); });
  const auto settle = [m, choices] { choices->settle(*m); };

  const AddHandlers add = [m](const QByteArray& pattern, Handler set, Handler query) {
    RegisterHandlers(m->instrument, pattern, std::move(set), std::move(query));
  };
  // A level a test changes can overflow a range on auto range.
  if (model.levels) model.levels->setChanged(settle);
  FollowSet(model.instrument, add, "INP:VOLT:AUTO:ELEM#", ":INP:VOLT:AUTO:ELEM1 1", settle);
  FollowSet(model.instrument, add, "INP:CURR:AUTO:ELEM#", ":INP:CURR:AUTO:ELEM1 1", settle);
  FollowSet(model.instrument, add, "MOT:SPE:AUTO", ":MOT:SPE:AUTO 1", settle);
  FollowSet(model.instrument, add, "MOT:TORQ:AUTO", ":MOT:TORQ:AUTO 1", settle);
  FollowSet(model.instrument, add, "AUX#:AUTO", ":AUX1:AUTO 1", settle);

  const auto choiceCommand = [add, settle](const QByteArray& pattern, ChoiceSlot slot, ChoiceRanges ranges) {
    AddChoiceCommand(add, pattern, std::move(slot), std::move(ranges), Matching, settle);
  };
  const auto element = [m](CommandContext& c) {
    const int e = c.cmd.suffixOr1(3);
    return e >= 1 && e <= m->elements() ? e : 0;
  };
  choiceCommand(
      "SIM:AUTO:VOLT:ELEM#",
      [choices, element](CommandContext& c) {
        const int e = element(c);
        return e ? &choices->voltage[e] : nullptr;
      },
      [m, element](CommandContext& c) { return m->rangeGroup(RangeKind::Voltage, element(c)); });
  choiceCommand(
      "SIM:AUTO:CURR:ELEM#",
      [choices, element](CommandContext& c) {
        const int e = element(c);
        return e ? &choices->current[e] : nullptr;
      },
      [m, element](CommandContext& c) {
        const int e = element(c);
        return m->rangeGroup(m->ranges[e].sensorTerminal ? RangeKind::Sensor : RangeKind::Direct, e);
      });
  for (const char* input : {"SPE", "TORQ"}) {
    const QByteArray key = "MOT:" + QByteArray(input);
    choiceCommand(
        "SIM:AUTO:" + key, [choices, key](CommandContext&) { return &choices->inputs[key]; },
        [](CommandContext&) { return kMotorRanges; });
  }
  choiceCommand(
      "SIM:AUTO:AUX#",
      [choices](CommandContext& c) {
        const int n = c.cmd.suffixOr1(2);
        return n == 1 || n == 2 ? &choices->inputs["AUX" + QByteArray::number(n)] : nullptr;
      },
      [](CommandContext&) { return kAuxRanges; });
}

}  // namespace sim::qx7300
