#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>

#include <functional>

#include "sim/ScpiParser.h"

// Commands with behaviour of their own. A handler is registered under the
// canonical key of its header ("STAT:EESR", "*IDN") or under its pattern,
// where every numeric suffix is "#" ("STAT:FILT#"); the exact key is tried
// first. Commands without a handler fall to the settings store.
namespace sim {

class Instrument;
struct SessionInfo;

// What executing one command produces.
class CommandContext {
 public:
  CommandContext(Instrument& instrument, const ScpiCommand& command, const SessionInfo& session)
      : instrument(instrument), cmd(command), session(session) {}

  Instrument& instrument;
  const ScpiCommand& cmd;
  const SessionInfo& session;

  // A query's value; the header is added when ":COMM:HEAD" is on.
  void reply(const QByteArray& value);
  // A reply exactly as given (common and simulator commands).
  void replyRaw(const QByteArray& text) { replies.append(text); }
  // A definite-length block; the instrument's block faults apply.
  void replyBlock(const QByteArray& data);
  void error(int code, const char* text);
  // Hold the session's next commands until one of mask's bits is set in the
  // extended event register.
  void waitForEvent(quint32 mask) { waitMask = mask; }

  QList<QByteArray> replies;
  quint32 waitMask = 0;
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

 private:
  QHash<QByteArray, CommandEntry> entries_;
};

}  // namespace sim
