#include "sim/Qx9600MotorAux.h"

#include <QByteArray>

#include <algorithm>

#include "sim/Instrument.h"
#include "sim/Qx9600Model.h"
#include "sim/ScpiParser.h"

namespace sim::qx9600 {
namespace {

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
  Model* m = &model;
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
