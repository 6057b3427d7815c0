#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>

#include "sim/ScpiParser.h"

// Injected faults of one simulated instrument. Counting is by the
// instrument's command counter (simulator commands excluded), so a fault armed
// for "the n-th command" hits the n-th command after the arming one, whichever
// session sends it.
namespace sim {

class Faults {
 public:
  enum class Action { None, Fail, Drop };

  // Parses and arms "<kind>[,<a>[,<b>]]" relative to the current counter.
  // False (nothing armed) for a malformed spec.
  bool arm(const QByteArray& spec, qint64 counter);
  void clear() { *this = Faults(); }
  // What happens to the command whose number is counter (cmd, when given,
  // also meets the faults armed for its header).
  Action onCommand(qint64 counter, const ScpiCommand* cmd = nullptr);
  // ---- Faults by header ----
  // How long (ms) this command is held before it is carried out: the first
  // DELAY armed for its header, which is used up; 0 when none.
  int takeHold(const ScpiCommand& cmd);
  // Delay in ms for the next reply line (0: none); consumes one count.
  int takeReplyDelay();
  // Announced length for the next block reply of real size n (consumes one
  // count of SHORT/OVERSIZE); *sentBytes = bytes of data actually sent.
  qint64 blockAnnounce(qint64 n, qint64* sentBytes);
  // "FAIL,3;DELAY,200,0" or "NONE".
  QByteArray describe(qint64 counter) const;

  // ---- Away and drop after login ----
  // AWAY,<ms>: for ms from the arming the instrument is away: it refuses
  // new connections and its open ones are dropped.
  bool away() const { return awayArmed_ && !awayUntil_.hasExpired(); }
  // LOGINDROP[,<count>]: a new connection is closed at its first command
  // (simulator commands aside). Asked once per new connection; true uses up
  // one count.
  bool takeLoginDrop();

 private:
  qint64 failAt_ = 0;
  qint64 dropAt_ = 0;
  int delayMs_ = 0;
  int delayCount_ = 0;  // 0 with delayMs_ > 0: until cleared
  qint64 shortBytes_ = 0;
  int shortCount_ = 0;
  qint64 truncBytes_ = 0;
  int truncCount_ = 0;
  qint64 oversize_ = 0;
  int oversizeCount_ = 0;
  // ---- Away and drop after login ----
  bool awayArmed_ = false;
  QDeadlineTimer awayUntil_;
  bool loginDrop_ = false;
  int loginDropCount_ = 0;  // 0 with loginDrop_: until cleared
  // ---- Faults by header ----
  // FAIL,"<header>" and DELAY,<ms>,"<header>": one shot each, in arming
  // order; at most kMaxHeaderFaults at a time.
  static constexpr int kMaxHeaderFaults = 64;
  struct HeaderFault {
    bool hold = false;  // DELAY; else FAIL
    int ms = 0;
    QByteArray text;     // the header as armed
    ScpiCommand header;  // ... parsed
  };
  QList<HeaderFault> headerFaults_;
  bool armHeader(const QByteArray& kind, qint64 ms, const QByteArray& quoted);
  // The first armed fault of that kind whose header cmd has; -1 none.
  int findHeader(bool hold, const ScpiCommand& cmd) const;
};

}  // namespace sim
