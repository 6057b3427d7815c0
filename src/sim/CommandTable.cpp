#include "sim/CommandTable.h"

#include <cstring>

#include "sim/BlockReply.h"
#include "sim/Instrument.h"

namespace sim {

void CommandContext::startReply() {
  if (parts_++ > 0) out_.append(';');
}

void CommandContext::reply(const QByteArray& value) {
  startReply();
  if (instrument.header() && !cmd.common) {
    out_.append(cmd.replyHeader(instrument.verbose()));
    out_.append(' ');
  }
  out_.append(value);
}

void CommandContext::replyRaw(const QByteArray& text) {
  startReply();
  out_.append(text);
}

char* CommandContext::beginBlock(qint64 n, qint64* sent) {
  startReply();
  const qint64 announced = instrument.faults().blockAnnounce(n, sent);
  out_.append(BlockHeader(announced));
  // The room for all n bytes; what a short block leaves out is cut after.
  return out_.grow(n);
}

void CommandContext::replyBlock(const QByteArray& data) {
  replyBlock(data.size(), [&](char* to, qint64 n) { std::memcpy(to, data.constData(), size_t(n)); });
}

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
