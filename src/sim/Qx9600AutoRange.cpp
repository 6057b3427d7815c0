#include "sim/Qx9600AutoRange.h"

#include <QByteArray>
#include <QList>

#include <functional>
#include <memory>

#include "sim/AutoRangeChoices.h"
#include "sim/DemoSignal.h"
#include "sim/Instrument.h"
#include "sim/Qx9600Model.h"
#include "sim/SettingValues.h"

namespace sim::qx9600 {
namespace {

constexpr int kMotors = 4;
constexpr int kAuxChannels = 8;

// The analog ranges of the motor and AUX inputs.
const QList<QByteArray> kAnalogRanges = {"1.0E+00", "2.0E+00", "5.0E+00", "10.0E+00", "20.0E+00"};

// The choices of one instrument; empty: none. Element choices are kept as
// the instrument writes the range, so that a crest factor change that
// leaves the range out of the group simply stops the move.
struct Choices {
  QByteArray voltage[kMaxElements + 1];
  QByteArray current[kMaxElements + 1];
  QByteArray speed[kMotors + 1];
  QByteArray torque[kMotors + 1];
  QByteArray aux[kAuxChannels + 1];

  void clear() {
    Choices empty;
    empty.levels = std::move(levels);
    *this = std::move(empty);
  }

  // The signal's levels (which hold the settle call: not owned here).
  std::weak_ptr<const demo::Levels> levels;

  // Where input e moves when its signal overflows the range at position
  // `at` of group; -1: it stays.
  int moveUp(const Model& m, int e, bool current, bool external, const QList<QByteArray>& group, int at,
             const QList<int>& enabled) const {
    const std::shared_ptr<const demo::Levels> l = levels.lock();
    if (!l) return -1;
    return SignalMoveUp(group, enabled, at, current, demo::CrestFactor(m.crestFactor),
                        [&](double range) { return l->top(current, external, e, range); });
  }

  // Moves every input whose auto range is on to its chosen range; without
  // a choice, up as far as its signal needs when the signal overflows it.
  void settle(Model& m) const {
    for (int e = 1; e <= m.elements() && e <= kMaxElements; ++e) {
      ElementInput& in = m.input[e];
      if (in.voltageAuto) {
        const QList<QByteArray>& group = m.voltageGroup();
        const int p = voltage[e].isEmpty() ? moveUp(m, e, false, false, group, in.voltage, in.voltageEnable)
                                           : values::TokenPosition(group, voltage[e]);
        if (p >= 0) in.voltage = p;
      }
      if (in.currentAuto) {
        const bool external = in.terminal == 1;
        const QList<QByteArray>& group = m.currentGroup(e, external);
        int& at = external ? in.external : in.direct;
        const int p = current[e].isEmpty()
                          ? moveUp(m, e, true, external, group, at, external ? in.externalEnable : in.currentEnable)
                          : values::TokenPosition(group, current[e]);
        if (p >= 0) at = p;
      }
    }
    const auto follow = [&m](const QByteArray& base, int index, const QByteArray& choice) {
      if (!choice.isEmpty() && m.value(base + "AUTO", index, "0") == "1") m.setValue(base + "RANG", index, choice);
    };
    for (int motor = 1; motor <= kMotors; ++motor) {
      if (!m.hasMotor(motor)) continue;
      follow("MOT#:SPE:", motor, speed[motor]);
      follow("MOT#:TORQ:", motor, torque[motor]);
    }
    for (int channel = 1; channel <= kAuxChannels; ++channel)
      if (m.hasAux(channel)) follow("AUX#:", channel, aux[channel]);
  }
};

// The written form of value within ranges; empty when it is none of them.
QByteArray Matching(const QList<QByteArray>& ranges, const QByteArray& value) {
  const int p = values::TokenPosition(ranges, value.trimmed());
  return p < 0 ? QByteArray() : ranges[p];
}

}  // namespace

void InstallAutoRange(Model& model, std::shared_ptr<demo::Levels> levels) {
  auto choices = std::make_shared<Choices>();
  choices->levels = levels;
  Model* m = &model;
  model.instrument.addResetHook([choices] { choices->clear(); });
  const auto settle = [m, choices] { choices->settle(*m); };
  // A level a test changes can overflow a range on auto range.
  if (levels) levels->setChanged(settle);

  const AddHandlers add = [m](const QByteArray& pattern, Handler set, Handler query) {
    RegisterForms(m->instrument, pattern, std::move(set), std::move(query));
  };
  FollowSet(model.instrument, add, "INP:VOLT:AUTO:ELEM#", ":INP:VOLT:AUTO:ELEM1 1", settle);
  FollowSet(model.instrument, add, "INP:CURR:AUTO:ELEM#", ":INP:CURR:AUTO:ELEM1 1", settle);
  FollowSet(model.instrument, add, "MOT#:SPE:AUTO", ":MOT1:SPE:AUTO 1", settle);
  FollowSet(model.instrument, add, "MOT#:TORQ:AUTO", ":MOT1:TORQ:AUTO 1", settle);
  FollowSet(model.instrument, add, "AUX#:AUTO", ":AUX1:AUTO 1", settle);

  const auto choiceCommand = [add, settle](const QByteArray& pattern, ChoiceSlot slot, ChoiceRanges ranges) {
    AddChoiceCommand(add, pattern, std::move(slot), std::move(ranges), Matching, settle);
  };
  // Node 3 of ":SIM:AUTO:VOLT:ELEM<n>" carries the element.
  const auto element = [m](CommandContext& c) {
    const int e = c.cmd.suffixOr1(3);
    return e >= 1 && e <= m->elements() && e <= kMaxElements ? e : 0;
  };
  choiceCommand(
      "SIM:AUTO:VOLT:ELEM#",
      [choices, element](CommandContext& c) {
        const int e = element(c);
        return e ? &choices->voltage[e] : nullptr;
      },
      [m](CommandContext&) { return m->voltageGroup(); });
  choiceCommand(
      "SIM:AUTO:CURR:ELEM#",
      [choices, element](CommandContext& c) {
        const int e = element(c);
        return e ? &choices->current[e] : nullptr;
      },
      [m, element](CommandContext& c) {
        const int e = element(c);
        return m->currentGroup(e, m->input[e].terminal == 1);
      });
  for (const bool speed : {true, false}) {
    choiceCommand(
        speed ? "SIM:AUTO:MOT#:SPE" : "SIM:AUTO:MOT#:TORQ",
        [m, choices, speed](CommandContext& c) -> QByteArray* {
          const int motor = c.cmd.suffixOr1(2);
          if (!m->hasMotor(motor)) return nullptr;
          return speed ? &choices->speed[motor] : &choices->torque[motor];
        },
        [](CommandContext&) { return kAnalogRanges; });
  }
  choiceCommand(
      "SIM:AUTO:AUX#",
      [m, choices](CommandContext& c) -> QByteArray* {
        const int channel = c.cmd.suffixOr1(2);
        return channel >= 1 && channel <= kAuxChannels && m->hasAux(channel) ? &choices->aux[channel] : nullptr;
      },
      [](CommandContext&) { return kAnalogRanges; });
}

}  // namespace sim::qx9600
