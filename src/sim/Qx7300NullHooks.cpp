#include "sim/Qx7300NullHooks.h"

#include "sim/Instrument.h"
#include "sim/Numbers.h"
#include "sim/Qx7300Model.h"

namespace sim::qx7300 {
namespace {

// One hook: `condition` is the pattern of the instrument's query whose
// answer it sets, `node` the node of the hook that carries the index (-1:
// none), `count` how many indexes there are.
void conditionHook(Model& model, const QByteArray& condition, int node, Count count, Gate gate) {
  const QByteArray hook = "SIM:NULL:COND:" + condition.mid(QByteArray("INP:NULL:COND:").size());
  Model* m = &model;
  RegisterHandlers(
      model.instrument, hook,
      [m, condition, node, count, gate](CommandContext& c) {
        int index = 0;
        if (!Admit(*m, c, gate) || !IndexOf(*m, c, node, count, &index)) return;
        qint64 value = 0;
        if (c.cmd.args.size() != 1 || !ParseInteger(c.cmd.args[0], 0, 1, &value))
          return c.error(-224, "Illegal parameter value");
        m->setValue(condition, index, QByteArray::number(value));
      },
      [m, condition, node, count, gate](CommandContext& c) {
        int index = 0;
        if (!Admit(*m, c, gate) || !IndexOf(*m, c, node, count, &index)) return;
        c.reply(m->value(condition, index, "0"));
      });
}

}  // namespace

void InstallNullConditionHooks(Model& m) {
  const Count elements = [](const Model& model) { return model.elements(); };
  const Count two = [](const Model&) { return 2; };
  conditionHook(m, "INP:NULL:COND:U#", 3, elements, {});
  conditionHook(m, "INP:NULL:COND:I#", 3, elements, {});
  conditionHook(m, "INP:NULL:COND:AUX#", 3, two, HasOption("AUX"));
  conditionHook(m, "INP:NULL:COND:SPE", -1, {}, HasOption("MTR"));
  conditionHook(m, "INP:NULL:COND:TORQ", -1, {}, HasOption("MTR"));
}

}  // namespace sim::qx7300
