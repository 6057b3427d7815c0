/*
 * Keeps the integration mode, timer and run state in step with the instrument. Mode and timer are
 * checked, sent and queried again, so the members end up with what the instrument reports. Start,
 * stop and reset each send a command and then refresh State; start also reads the error queue
 * before and after, to tell its own error from older ones. Load and Save cover mode and timer
 * only, while the settings file also carries State.
 */
#include "models/qx410/CIntegrate.h"

#include <QThread>

#include "base/AppLog.h"
#include "instrument/CEquipment.h"
#include "core/IniFields.h"
#include "models/common/GroupOps.h"
#include "models/common/GroupReply.h"
#include "models/qx410/GroupFrame.h"

namespace qx410 {

namespace {
constexpr const char* kSaveClass = "CEqQX410::Integrate";
// Limits the wait before a start: with 5 ms after each read that still shows an error, the pauses
// add up to 50 ms at most.
constexpr int kErrorQueueReads = 10;
}  // namespace

int CIntegrate::Load(CEquipment& eq, int id) {
  return Guard(kClassName, "Load", [&] {
    QueryIntegMode(eq, id);
    QueryIntegTimer(eq, id);
  });
}

int CIntegrate::Save(CEquipment& eq, int id, int mask) {
  return Guard(kSaveClass, "Save", [&] {
    // The bits are independent: mask 0x14 sends the mode and then the timer, and a mask with
    // neither bit sends nothing.
    if (mask & 0x04) SaveStep(kSaveClass, [&] { SetIntegMode(eq, id); });
    if (mask & 0x10) SaveStep(kSaveClass, [&] { SetIntegTimer(eq, id); });
  });
}

void CIntegrate::QueryIntegMode(CEquipment& eq, int id) {
  const QString reply = Ask(eq, id, QStringLiteral(":INTEG:MODE?"));
  // The order of the tokens gives the stored value, so it must match the 0 and 1 that SetIntegMode
  // turns back into text.
  Mode = TokenRow(reply, {"NORM", "CONT"});
}

void CIntegrate::SetIntegMode(CEquipment& eq, int id) {
  // Without this check, the choice below would send "CONT" for any value other than 0.
  if (Mode != 0 && Mode != 1) ThrowIndex(QStringLiteral("SetIntegMode"), "AutoMode", QString::number(Mode));
  Send(eq, id, QStringLiteral(":INTEG:MODE %1").arg(QLatin1String(Mode == 0 ? "NORM" : "CONT")));
  QueryIntegMode(eq, id);
}

void CIntegrate::QueryIntegTimer(CEquipment& eq, int id) {
  const QString reply = Ask(eq, id, QStringLiteral(":INTEG:TIM?"), QStringLiteral(":INTEG:MODE? Error"));
  // A reply that is no time within a time's limits fails the query and the
  // timer stays whole.
  const std::array<int, 3> time =
      groups::ParseReply(QStringLiteral(":INTEG:MODE? Error"), [&] { return groups::ReplyTime(reply); });
  TimerHour = time[0], TimerMinute = time[1], TimerSecond = time[2];
}

void CIntegrate::SetIntegTimer(CEquipment& eq, int id) {
  // Checked before the send, so a time outside the limits does not reach the instrument.
  groups::CheckTime("SetIntegTimer", "Timer", TimerHour, TimerMinute, TimerSecond);
  Send(eq, id, QString::asprintf(":INTEG:TIM %d,%d,%d", TimerHour, TimerMinute, TimerSecond));
  QueryIntegTimer(eq, id);
}

int CIntegrate::SetIntegStart(CEquipment& eq, int id) {
  QString error;
  // Reads out older errors until the reply begins with 0, since one left in the queue would be
  // taken for the result of this start. After ten reads the start is sent anyway.
  for (int k = 0; k < kErrorQueueReads; ++k) {
    error.clear();
    eq.QueryStatusError(error);
    if (error.startsWith(QLatin1Char('0'))) break;
    QThread::msleep(5);
  }
  Send(eq, id, QStringLiteral(":INTEG:STAR"));
  error.clear();
  eq.QueryStatusError(error);
  WriteAppLog(QString(), QString::fromLatin1(kClassName), QStringLiteral("SetIntegStart"),
              QStringLiteral("QueryStatusError"), error, LogDebug);
  // The code is the part before the first comma. A reply beginning "886," gives 886 and the result
  // 14, one beginning "0," gives 0, and another error gives 1.
  const int code = groups::ReplyInt(error.section(QLatin1Char(','), 0, 0));
  const bool failed = !error.startsWith(QLatin1Char('0'));
  // State is read before the result is chosen, so it is current after a refused start too.
  QueryIntegState(eq, id);
  if (code == kStartRefused) return kStartRefusedResult;
  return failed ? 1 : 0;
}

void CIntegrate::SetIntegStop(CEquipment& eq, int id) {
  Send(eq, id, QStringLiteral(":INTEG:STOP"));
  QueryIntegState(eq, id);
}

void CIntegrate::SetIntegReset(CEquipment& eq, int id) {
  Send(eq, id, QStringLiteral(":INTEG:RES"));
  QueryIntegState(eq, id);
}

void CIntegrate::QueryIntegState(CEquipment& eq, int id) {
  const QString reply = Ask(eq, id, QStringLiteral(":INTEG:STAT?"));
  // The tokens stand in the order of the State enum; "TIM", at position 4, is kTimeUp.
  State = TokenRow(reply, {"RES", "STAR", "STOP", "ERR", "TIM"});
}

void CIntegrate::EquipmentToFile(const QString& file, const QString& section, CIniFileMap* map) const {
  LogStep("CIntegrate", "EquipmentToFile", "Start");
  // The key for Mode is "AutoMode", and FileToEquipment must read the same name.
  WriteInt(map, section, "AutoMode", Mode, file);
  WriteInt(map, section, "TimerHour", TimerHour, file);
  WriteInt(map, section, "TimerMinute", TimerMinute, file);
  WriteInt(map, section, "TimerSecond", TimerSecond, file);
  WriteInt(map, section, "State", State, file);
  LogStep("CIntegrate", "EquipmentToFile", "End");
}

void CIntegrate::FileToEquipment(const QString& file, const QString& section) {
  groups::FromFile("CIntegrate", true, "", file, section, [this](inifields::FieldReader& io) {
    io.Int("AutoMode", Mode, 0);
    io.Int("TimerHour", TimerHour, 0);
    io.Int("TimerMinute", TimerMinute, 0);
    io.Int("TimerSecond", TimerSecond, 0);
    // Reading State sets the member only; no start, stop or reset is sent.
    io.Int("State", State, 0);
  });
}

}  // namespace qx410
