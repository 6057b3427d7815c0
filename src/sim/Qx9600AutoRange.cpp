#include "sim/Qx9600AutoRange.h"

#include <QByteArray>
#include <QList>

#include <functional>
#include <memory>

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

  void clear() { *this = Choices(); }

  // Moves every input whose auto range is on to its chosen range.
  void settle(Model& m) const {
    for (int e = 1; e <= m.elements() && e <= kMaxElements; ++e) {
      ElementInput& in = m.input[e];
      if (in.voltageAuto && !voltage[e].isEmpty()) {
        const int p = values::TokenPosition(m.voltageGroup(), voltage[e]);
        if (p >= 0) in.voltage = p;
      }
      if (in.currentAuto && !current[e].isEmpty()) {
        const bool external = in.terminal == 1;
        const int p = values::TokenPosition(m.currentGroup(e, external), current[e]);
        if (p >= 0) (external ? in.external : in.direct) = p;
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

// Runs `after` once the set handler already installed under the pattern
// (an auto range switch) has run; the query stays as it was.
void Follow(Model& m, const QByteArray& pattern, const QByteArray& sample, const std::function<void()>& after) {
  const QList<ScpiCommand> parsed = ParseMessage(sample);
  const CommandEntry* entry = parsed.isEmpty() ? nullptr : m.instrument.modelCommands().find(parsed.first());
  if (!entry || !entry->set) return;
  const Handler set = entry->set;
  const Handler query = entry->query;
  RegisterForms(
      m.instrument, pattern,
      [set, after](CommandContext& c) {
        set(c);
        after();
      },
      query);
}

// The written form of value within ranges; empty when it is none of them.
QByteArray Matching(const QList<QByteArray>& ranges, const QByteArray& value) {
  const int p = values::TokenPosition(ranges, value.trimmed());
  return p < 0 ? QByteArray() : ranges[p];
}

}  // namespace

void InstallAutoRange(Model& model) {
  auto choices = std::make_shared<Choices>();
  Model* m = &model;
  model.instrument.addResetHook([choices] { choices->clear(); });
  const auto settle = [m, choices] { choices->settle(*m); };

  Follow(model, "INP:VOLT:AUTO:ELEM#", ":INP:VOLT:AUTO:ELEM1 1", settle);
  Follow(model, "INP:CURR:AUTO:ELEM#", ":INP:CURR:AUTO:ELEM1 1", settle);
  Follow(model, "MOT#:SPE:AUTO", ":MOT1:SPE:AUTO 1", settle);
  Follow(model, "MOT#:TORQ:AUTO", ":MOT1:TORQ:AUTO 1", settle);
  Follow(model, "AUX#:AUTO", ":AUX1:AUTO 1", settle);

  // One choice command: `slot` gives where the choice is kept (null: the
  // instrument has no such input), `ranges` the ranges it can take.
  using Slot = std::function<QByteArray*(CommandContext&)>;
  using Ranges = std::function<QList<QByteArray>(CommandContext&)>;
  const auto choiceCommand = [m, choices](const QByteArray& pattern, Slot slot, Ranges ranges) {
    RegisterForms(
        m->instrument, pattern,
        [m, choices, slot, ranges](CommandContext& c) {
          QByteArray* kept = slot(c);
          if (!kept) return c.error(-114, "Header suffix out of range");
          if (c.cmd.args.size() != 1) return c.error(-109, "Missing parameter");
          if (c.cmd.args[0].trimmed().toUpper() == "OFF") {
            kept->clear();
            return;
          }
          const QByteArray range = Matching(ranges(c), c.cmd.args[0]);
          if (range.isEmpty()) return c.error(-224, "Illegal parameter value");
          *kept = range;
          choices->settle(*m);
        },
        [slot](CommandContext& c) {
          QByteArray* kept = slot(c);
          if (!kept) return c.error(-114, "Header suffix out of range");
          c.replyRaw(kept->isEmpty() ? QByteArray("OFF") : *kept);
        });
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
