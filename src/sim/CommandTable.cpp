#include "sim/CommandTable.h"

#include "sim/Instrument.h"

namespace sim {

void CommandContext::reply(const QByteArray& value) {
  if (instrument.header() && !cmd.common)
    replies.append(cmd.replyHeader(instrument.verbose()) + ' ' + value);
  else
    replies.append(value);
}

void CommandContext::replyBlock(const QByteArray& data) { replies.append(instrument.makeBlock(data)); }

void CommandContext::error(int code, const char* text) { instrument.pushError(code, text); }

void CommandTable::add(const QByteArray& key, Handler set, Handler query) {
  entries_.insert(key, CommandEntry{std::move(set), std::move(query)});
}

const CommandEntry* CommandTable::find(const ScpiCommand& cmd) const {
  auto it = entries_.constFind(cmd.key);
  if (it == entries_.constEnd() && cmd.pattern != cmd.key) it = entries_.constFind(cmd.pattern);
  return it == entries_.constEnd() ? nullptr : &*it;
}

}  // namespace sim
