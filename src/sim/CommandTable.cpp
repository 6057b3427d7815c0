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
  lastKnown_ = false;
}

const CommandEntry* CommandTable::find(const ScpiCommand& cmd) const {
  // The pattern is made of the key, so the key alone decides what is found.
  const QByteArray& key = cmd.key;
  if (lastKnown_ && key.size() == lastKey_.size() &&
      std::memcmp(key.constData(), lastKey_.constData(), size_t(key.size())) == 0)
    return lastFound_;
  auto it = entries_.constFind(key);
  if (it == entries_.constEnd() && cmd.pattern != key) it = entries_.constFind(cmd.pattern);
  const CommandEntry* found = it == entries_.constEnd() ? nullptr : &*it;
  if (key.size() <= kLastKeyMax) {
    // Copied into the kept array: sharing the command's would cost two
    // atomic counts a look-up.
    lastKey_.resize(key.size());
    std::memcpy(lastKey_.data(), key.constData(), size_t(key.size()));
    lastFound_ = found;
    lastKnown_ = true;
  }
  return found;
}

}  // namespace sim
