/*
 * Hooks simulated auto ranging into an instrument's commands. A set handler that is already
 * installed can be wrapped so that a callback runs after it, an input whose signal overflows is
 * given the range to climb to, and a range chosen by command is stored through a slot and then
 * settled. FollowSet looks the handler up once, so it must run after that handler is installed.
 */
#include "sim/AutoRangeChoices.h"

#include <cstdlib>

#include "sim/DemoSignal.h"
#include "sim/Instrument.h"
#include "sim/ScpiParser.h"

namespace sim {

void FollowSet(Instrument& instrument, const AddHandlers& add, const QByteArray& pattern, const QByteArray& sample,
               std::function<void()> after) {
  const QList<ScpiCommand> parsed = ParseMessage(sample);
  const CommandEntry* entry = parsed.isEmpty() ? nullptr : instrument.modelCommands().find(parsed.first());
  if (!entry || !entry->set) return;
  // Both handlers are copied out first, because registering the wrapper may replace or move the
  // entry.
  const Handler set = entry->set;
  const Handler query = entry->query;
  add(
      pattern,
      [set, after = std::move(after)](CommandContext& c) {
        set(c);
        after();
      },
      query);
}

int SignalMoveUp(const QList<QByteArray>& group, const QList<int>& enabled, int at, bool current, double crest,
                 const std::function<double(double range)>& top) {
  const auto value = [&](int p) { return std::strtod(group.value(p).constData(), nullptr); };
  // The level is taken once, for the present range, and then tested against the larger ones.
  const double level = top(value(at));
  if (!demo::OverRange(current, level, value(at), crest)) return -1;
  int to = -1;
  for (int p = at + 1; p < group.size(); ++p) {
    if (!enabled.isEmpty() && !enabled.contains(p)) continue;
    // Kept even if this range overflows too, so the largest enabled one is left when none holds
    // the signal.
    to = p;
    if (!demo::OverRange(current, level, value(p), crest)) break;
  }
  return to;
}

void AddChoiceCommand(const AddHandlers& add, const QByteArray& pattern, ChoiceSlot slot, ChoiceRanges ranges,
                      ChoiceMatch match, std::function<void()> settle) {
  add(
      pattern,
      [slot, ranges = std::move(ranges), match, settle = std::move(settle)](CommandContext& c) {
        QByteArray* kept = slot(c);
        if (!kept) return c.error(-114, "Header suffix out of range");
        if (c.cmd.args.size() != 1) return c.error(-109, "Missing parameter");
        if (c.cmd.args[0].trimmed().toUpper() == "OFF") {
          kept->clear();
          return;
        }
        const QByteArray range = match(ranges(c), c.cmd.args[0]);
        if (range.isEmpty()) return c.error(-224, "Illegal parameter value");
        *kept = range;
        // Runs after the store, so settle can already see the new choice.
        settle();
      },
      [slot](CommandContext& c) {
        QByteArray* kept = slot(c);
        if (!kept) return c.error(-114, "Header suffix out of range");
        c.replyRaw(kept->isEmpty() ? QByteArray("OFF") : *kept);
      });
}

}  // namespace sim
