/*
 * Turns textual fault specs into armed state and hands that state out as an instrument runs its
 * commands. arm() checks a spec and stores counters, byte counts or a parsed header. The
 * onCommand, take... and blockAnnounce methods are then asked at their own points, and most of
 * them use up one shot or one count per hit. describe() writes what is still armed back in the
 * spec syntax. Targets set by number are absolute command numbers, so arm(), onCommand() and
 * describe() must be given the same counter.
 */
#include "sim/Faults.h"

#include <QList>

namespace sim {
namespace {

// Negative input is refused, which leaves -1 free to mean "not given" in arm(). *out is written
// only on success.
bool toNumber(const QByteArray& text, qint64* out) {
  bool ok = false;
  const qint64 v = text.trimmed().toLongLong(&ok);
  if (!ok || v < 0) return false;
  *out = v;
  return true;
}

// The size check matters for a lone quote character, which both starts and ends with one.
bool isQuoted(const QByteArray& text) {
  const QByteArray t = text.trimmed();
  return t.size() >= 2 && t.startsWith('"') && t.endsWith('"');
}

// The same header: common or path, the same words (short and long forms
// meet), the same suffixes (none given counts as 1) and query or not.
bool sameHeader(const ScpiCommand& armed, const ScpiCommand& cmd) {
  if (armed.common != cmd.common || armed.query != cmd.query || armed.nodes.size() != cmd.nodes.size()) return false;
  for (qsizetype i = 0; i < armed.nodes.size(); ++i)
    if (armed.nodes[i].shortForm != cmd.nodes[i].shortForm || armed.suffixOr1(int(i)) != cmd.suffixOr1(int(i)))
      return false;
  return true;
}

}  // namespace

// ms is -1 when the spec had no number. Everything is checked before the append, so a refusal
// leaves the list as it was.
bool Faults::armHeader(const QByteArray& kind, qint64 ms, const QByteArray& quoted) {
  const QByteArray text = quoted.trimmed().mid(1, quoted.trimmed().size() - 2).trimmed();
  if (text.isEmpty() || text.contains('"') || headerFaults_.size() >= kMaxHeaderFaults) return false;
  // One bare header, nothing after it.
  const QList<ScpiCommand> parsed = ParseMessage(text);
  if (parsed.size() != 1) return false;
  const ScpiCommand& header = parsed.front();
  if (!header.parseError.isEmpty() || !header.args.isEmpty() || header.nodes.isEmpty()) return false;
  HeaderFault fault;
  if (kind == "FAIL") {
    // FAIL by header takes no count: FAIL,3,"<header>" is refused.
    if (ms >= 0) return false;
  } else if (kind == "DELAY") {
    if (ms <= 0 || ms > 600000) return false;
    fault.hold = true;
    fault.ms = int(ms);
  } else {
    return false;
  }
  fault.text = text;
  fault.header = header;
  headerFaults_.append(fault);
  return true;
}

// The lowest index wins, so faults armed twice for one header are used in arming order.
int Faults::findHeader(bool hold, const ScpiCommand& cmd) const {
  for (qsizetype i = 0; i < headerFaults_.size(); ++i)
    if (headerFaults_[i].hold == hold && sameHeader(headerFaults_[i].header, cmd)) return int(i);
  return -1;
}

int Faults::takeHold(const ScpiCommand& cmd) {
  const int i = findHeader(true, cmd);
  if (i < 0) return 0;
  const int ms = headerFaults_[i].ms;
  headerFaults_.removeAt(i);
  return ms;
}

bool Faults::arm(const QByteArray& spec, qint64 counter) {
  const QList<QByteArray> parts = spec.trimmed().split(',');
  const QByteArray kind = parts.value(0).trimmed().toUpper();
  qint64 a = -1, b = -1;
  if (parts.size() > 3) return false;
  // ---- Faults by header ----
  // A quoted last parameter names the header: FAIL,"<header>" and
  // DELAY,<ms>,"<header>".
  if (parts.size() > 1 && isQuoted(parts.back())) {
    if (parts.size() == 3 && !toNumber(parts[1], &a)) return false;
    return armHeader(kind, a, parts.back());
  }
  if (parts.size() > 1 && !toNumber(parts[1], &a)) return false;
  if (parts.size() > 2 && !toNumber(parts[2], &b)) return false;
  if (kind == "NONE") {
    if (parts.size() > 1) return false;
    clear();
  } else if (kind == "FAIL" || kind == "DROP") {
    // With the counter at 10, FAIL gives 11 and FAIL,3 gives 13. Zero is refused because it would
    // name a number already reached, and onCommand() tests for equality.
    if (b >= 0 || a == 0) return false;
    // Far enough to never come, short of overflowing the counter.
    (kind == "FAIL" ? failAt_ : dropAt_) = counter + (a < 0 ? 1 : qMin<qint64>(a, qint64(1) << 62));
  } else if (kind == "DELAY") {
    if (a < 0 || a > 600000) return false;
    delayMs_ = int(a);
    // DELAY,200 and DELAY,200,0 both last until cleared; DELAY,0 switches the delay off.
    delayCount_ = b < 0 ? 0 : int(qMin<qint64>(b, 1 << 30));
    if (delayMs_ == 0) delayCount_ = 0;
  } else if (kind == "SHORT") {
    if (a <= 0) return false;
    shortBytes_ = a;
    shortCount_ = b < 0 ? 1 : int(qMin<qint64>(b, 1 << 30));
  } else if (kind == "TRUNC") {
    if (a <= 0) return false;
    truncBytes_ = a;
    truncCount_ = b < 0 ? 1 : int(qMin<qint64>(b, 1 << 30));
  } else if (kind == "OVERSIZE") {
    oversize_ = a < 0 ? 999999999 : qMin<qint64>(a, 999999999);
    oversizeCount_ = b < 0 ? 1 : int(qMin<qint64>(b, 1 << 30));
  } else if (kind == "AWAY") {
    // ---- Away and drop after login ----
    if (a <= 0 || a > 600000 || b >= 0) return false;
    awayArmed_ = true;
    awayUntil_.setRemainingTime(a);
  } else if (kind == "LOGINDROP") {
    if (b >= 0) return false;
    loginDrop_ = true;
    loginDropCount_ = a < 0 ? 0 : int(qMin<qint64>(a, 1 << 30));
  } else {
    return false;
  }
  return true;
}

bool Faults::takeLoginDrop() {
  if (!loginDrop_) return false;
  // A count of 0 must not be decremented, as it means until cleared. With 2, both calls return
  // true and the second one disarms.
  if (loginDropCount_ > 0 && --loginDropCount_ == 0) loginDrop_ = false;
  return true;
}

// At most one fault hits a command, numbered ones first. A header fault passed over this way stays
// armed for the next match.
Faults::Action Faults::onCommand(qint64 counter, const ScpiCommand* cmd) {
  if (dropAt_ && counter == dropAt_) {
    dropAt_ = 0;
    return Action::Drop;
  }
  if (failAt_ && counter == failAt_) {
    failAt_ = 0;
    return Action::Fail;
  }
  if (cmd) {
    const int i = findHeader(false, *cmd);
    if (i >= 0) {
      headerFaults_.removeAt(i);
      return Action::Fail;
    }
  }
  return Action::None;
}

int Faults::takeReplyDelay() {
  if (delayMs_ <= 0) return 0;
  const int ms = delayMs_;
  // The delay itself has to go with the last count, since a count of 0 beside a positive delay
  // would mean until cleared.
  if (delayCount_ > 0 && --delayCount_ == 0) delayMs_ = 0;
  return ms;
}

// One kind acts per block, in the order SHORT, TRUNC, OVERSIZE; the others keep their counts. For
// n = 100, SHORT,10 announces 100 and sends 90, TRUNC,10 announces and sends 90, and OVERSIZE,500
// announces 500 and sends 100.
qint64 Faults::blockAnnounce(qint64 n, qint64* sentBytes) {
  *sentBytes = n;
  if (shortCount_ > 0) {
    if (--shortCount_ == 0) {
      const qint64 cut = shortBytes_;
      shortBytes_ = 0;
      *sentBytes = qMax<qint64>(0, n - cut);
    } else {
      *sentBytes = qMax<qint64>(0, n - shortBytes_);
    }
    return n;
  }
  if (truncCount_ > 0) {
    // Copied first, because the last count zeroes the member before the length is worked out.
    const qint64 cut = truncBytes_;
    if (--truncCount_ == 0) truncBytes_ = 0;
    *sentBytes = qMax<qint64>(0, n - cut);
    return *sentBytes;
  }
  if (oversizeCount_ > 0) {
    const qint64 len = oversize_;
    if (--oversizeCount_ == 0) oversize_ = 0;
    return len;
  }
  return n;
}

// Numbered faults show the distance left: armed for 13, at counter 12 it reads FAIL,1.
QByteArray Faults::describe(qint64 counter) const {
  QList<QByteArray> parts;
  if (failAt_) parts.append("FAIL," + QByteArray::number(failAt_ - counter));
  if (dropAt_) parts.append("DROP," + QByteArray::number(dropAt_ - counter));
  if (delayMs_)
    parts.append("DELAY," + QByteArray::number(delayMs_) + ',' + QByteArray::number(delayCount_));
  if (shortCount_)
    parts.append("SHORT," + QByteArray::number(shortBytes_) + ',' + QByteArray::number(shortCount_));
  if (truncCount_)
    parts.append("TRUNC," + QByteArray::number(truncBytes_) + ',' + QByteArray::number(truncCount_));
  if (oversizeCount_)
    parts.append("OVERSIZE," + QByteArray::number(oversize_) + ',' +
                 QByteArray::number(oversizeCount_));
  // The deadline may pass between the two calls; the floor of 1 keeps the text a spec arm()
  // accepts.
  if (away()) parts.append("AWAY," + QByteArray::number(qMax<qint64>(1, awayUntil_.remainingTime())));
  if (loginDrop_) parts.append("LOGINDROP," + QByteArray::number(loginDropCount_));
  for (const HeaderFault& f : headerFaults_)
    parts.append((f.hold ? "DELAY," + QByteArray::number(f.ms) + ',' : QByteArray("FAIL,")) + '"' + f.text + '"');
  return parts.isEmpty() ? QByteArray("NONE") : parts.join(';');
}

}  // namespace sim
