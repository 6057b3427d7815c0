#include "sim/Qx9600MotorAux.h"

#include <QByteArray>
#include <QHash>

#include <algorithm>
#include <memory>

#include "sim/Instrument.h"
#include "sim/Qx9600Model.h"
#include "sim/ScpiParser.h"
#include "sim/SettingValues.h"

namespace sim::qx9600 {
namespace {

const QList<QByteArray> kRanges = {"1.0E+00", "2.0E+00", "5.0E+00", "10.0E+00", "20.0E+00"};

// The chosen ranges, keyed by the setting that holds the input's range and
// its index ("MOT#:SPE:RANG|3", "AUX#:RANG|5").
struct Choices {
  QHash<QByteArray, QByteArray> ranges;

  static QByteArray key(const QByteArray& rangeSetting, int index) {
    return rangeSetting + '|' + QByteArray::number(index);
  }
  // Moves every input whose auto range is on to its chosen range.
  void settle(Model& m) const {
    for (auto it = ranges.cbegin(); it != ranges.cend(); ++it) {
      const qsizetype bar = it.key().indexOf('|');
      const QByteArray rangeSetting = it.key().left(bar);
      const int index = it.key().mid(bar + 1).toInt();
      QByteArray autoSetting = rangeSetting;
      autoSetting.replace("RANG", "AUTO");
      if (m.value(autoSetting, index, "0") == "1") m.setValue(rangeSetting, index, it.value());
    }
  }
};

// Runs `after` once the set handler installed for `pattern` has run (the
// handler's own query kept); `sample` is a command of that header.
void Follow(Model& m, const QByteArray& pattern, const QByteArray& sample,
            const std::function<void(CommandContext&)>& after) {
  const QList<ScpiCommand> parsed = ParseMessage(sample);
  const CommandEntry* entry = parsed.isEmpty() ? nullptr : m.instrument.modelCommands().find(parsed.first());
  if (!entry || !entry->set) return;
  const Handler set = entry->set;
  RegisterForms(
      m.instrument, pattern,
      [set, after](CommandContext& c) {
        set(c);
        after(c);
      },
      entry->query);
}

// The motor of an electrical-angle command when the instrument has the
// command there (motor 1 or 3 of an installed unit); else 0.
int AngleMotor(const Model& m, const CommandContext& c) {
  const int motor = c.cmd.suffixOr1(0);
  return (motor == 1 || motor == 3) && m.hasMotor(motor) ? motor : 0;
}

}  // namespace

void InstallMotorAuxBehaviour(Model& model) {
  auto choices = std::make_shared<Choices>();
  Model* m = &model;
  model.instrument.addResetHook([choices] { choices->ranges.clear(); });
  const auto settle = [m, choices](CommandContext&) { choices->settle(*m); };
  Follow(model, "MOT#:SPE:AUTO", ":MOT1:SPE:AUTO 1", settle);
  Follow(model, "MOT#:TORQ:AUTO", ":MOT1:TORQ:AUTO 1", settle);
  Follow(model, "AUX#:AUTO", ":AUX1:AUTO 1", settle);

  // The choice of one input: `rangeSetting` holds its range, `node` is the
  // header node whose suffix numbers it, up to `count` (beyond: "-114").
  const auto choiceCommand = [m, choices](const QByteArray& pattern, const QByteArray& rangeSetting, int node,
                                          int count) {
    const auto slot = [choices, rangeSetting, node, count](CommandContext& c) -> QByteArray* {
      const int index = c.cmd.suffixOr1(node);
      if (index < 1 || index > count) {
        c.error(-114, "Header suffix out of range");
        return nullptr;
      }
      return &choices->ranges[Choices::key(rangeSetting, index)];
    };
    RegisterForms(
        m->instrument, pattern,
        [m, choices, slot](CommandContext& c) {
          if (c.cmd.args.size() != 1) return c.error(-109, "Missing parameter");
          QByteArray* kept = slot(c);
          if (!kept) return;
          const QByteArray wanted = c.cmd.args[0].trimmed().toUpper();
          if (wanted == "OFF") {
            kept->clear();
            return;
          }
          QByteArray range;
          for (const QByteArray& r : kRanges)
            if (wanted == r || values::SameNumber(wanted, r)) range = r;
          if (range.isEmpty()) return c.error(-224, "Illegal parameter value");
          *kept = range;
          choices->settle(*m);
        },
        [slot](CommandContext& c) {
          if (QByteArray* kept = slot(c)) c.replyRaw(kept->isEmpty() ? QByteArray("OFF") : *kept);
        });
  };
  choiceCommand("SIM:AUTO:MOT#:SPE", "MOT#:SPE:RANG", 2, 4);
  choiceCommand("SIM:AUTO:MOT#:TORQ", "MOT#:TORQ:RANG", 2, 4);
  choiceCommand("SIM:AUTO:AUX#", "AUX#:RANG", 2, 8);

  // The correction actions change the correction value of their motor.
  Follow(model, "MOT#:EANG:CORR:CLE", ":MOT1:EANG:CORR:CLE", [m](CommandContext& c) {
    if (const int motor = AngleMotor(*m, c)) m->setValue("MOT#:EANG:CORR:VAL", motor, "0.00");
  });
  Follow(model, "MOT#:EANG:CORR:AENT:EXEC", ":MOT1:EANG:CORR:AENT:EXEC", [m](CommandContext& c) {
    const int motor = AngleMotor(*m, c);
    if (!motor) return;
    const QByteArray target = m->value("MOT#:EANG:CORR:AENT:TARG", motor, "U1");
    const int position = std::max(0, static_cast<int>(m->signalTokens().indexOf(target)));
    m->setValue("MOT#:EANG:CORR:VAL", motor, QByteArray::number(12.5 + 5.0 * position, 'f', 2));
  });
}

}  // namespace sim::qx9600
