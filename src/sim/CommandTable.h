#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>

#include <functional>

#include "sim/OutBuffer.h"
#include "sim/ScpiParser.h"

// Commands with behaviour of their own. A handler is registered under the
// canonical key of its header ("STAT:EESR", "*IDN") or under its pattern,
// where every numeric suffix is "#" ("STAT:FILT#"); the exact key is tried
// first. Commands without a handler fall to the settings store.
namespace sim {

class Instrument;
struct SessionInfo;

// What executing one command produces. Replies go straight into the
// session's output, joined with ";" to the replies of earlier commands of the
// same message.
class CommandContext {
 public:
  // parts counts the replies of the message so far.
  CommandContext(Instrument& instrument, const ScpiCommand& command, const SessionInfo& session, OutBuffer& out,
                 int& parts)
      : instrument(instrument), cmd(command), session(session), out_(out), parts_(parts) {}

  Instrument& instrument;
  const ScpiCommand& cmd;
  const SessionInfo& session;

  // A query's value; the header is added when ":COMM:HEAD" is on.
  void reply(const QByteArray& value);
  // A reply exactly as given (common and simulator commands).
  void replyRaw(const QByteArray& text);
  // A definite-length block; the instrument's block faults apply.
  void replyBlock(const QByteArray& data);
  // A definite-length block of n data bytes that fill(char* data, qint64 n)
  // writes where they are sent from (large data are made in place, never
  // copied); the instrument's block faults apply.
  template <class Fill>
  void replyBlock(qint64 n, Fill&& fill) {
    qint64 sent = n;
    char* data = beginBlock(n, &sent);
    fill(data, n);
    out_.truncate(out_.size() - (n - sent));
  }
  void error(int code, const char* text);
  // Hold the session's next commands until one of mask's bits is set in the
  // extended event register.
  void waitForEvent(quint32 mask) { waitMask = mask; }

  quint32 waitMask = 0;

 private:
  void startReply();
  char* beginBlock(qint64 n, qint64* sent);

  OutBuffer& out_;
  int& parts_;
};

using Handler = std::function<void(CommandContext&)>;

struct CommandEntry {
  Handler set;    // null: the command takes no set form
  Handler query;  // null: no query form
};

class CommandTable {
 public:
  void add(const QByteArray& key, Handler set, Handler query);
  const CommandEntry* find(const ScpiCommand& cmd) const;
  // Every key registered ("STAT:FILT#", "*ESE") and the entry of one (null:
  // none), for the state read-out.
  QList<QByteArray> keys() const { return entries_.keys(); }
  const CommandEntry* at(const QByteArray& key) const {
    const auto it = entries_.constFind(key);
    return it == entries_.constEnd() ? nullptr : &*it;
  }

 private:
  QHash<QByteArray, CommandEntry> entries_;
  // The last key looked up (up to kLastKeyMax bytes) and what it found
  // (null: nothing): a client polls the same few headers over and over, and
  // comparing the key costs a fraction of hashing it. Forgotten at every
  // add, which may move the entries. (Asked on the simulator's one thread.)
  static constexpr qsizetype kLastKeyMax = 64;
  mutable QByteArray lastKey_;
  mutable const CommandEntry* lastFound_ = nullptr;
  mutable bool lastKnown_ = false;
};

}  // namespace sim
