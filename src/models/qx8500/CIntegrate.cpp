/*
 * Keeps the integration settings in step with the instrument and guards the reset, start and stop
 * controls. A setting is described by a row of query, command and parser, which groups::Query and
 * groups::Set carry out on the record. The controls take another way: CheckOperation refreshes the
 * state and answers a refusal code, and a command goes out only when that code is 0. The check
 * judges mode, real time window and timer as the record holds them, so these have to be current
 * before a start. One field template serves the settings file in both directions.
 */
#include "models/qx8500/CIntegrate.h"

#include <QDateTime>
#include <QThread>

#include "core/IniFields.h"
#include "models/common/AutoCalOps.h"
#include "models/common/GroupOps.h"
#include "models/common/SharedGroupRows.h"
#include "models/qx8500/CEqQX8500.h"
#include "models/qx8500/GroupFrame.h"

namespace qx8500 {

namespace {

using groups::Ctx;
using groups::Setting;
using groups::Token;

// The position of a token is the value of Mode, and RealTime and Continuous test those positions,
// so the order must stay.
constexpr Token kIntegModes[] = {
    {"NORM", "Normal"}, {"CONT", "Continuous"}, {"RNOR", "R-Normal"}, {"RCON", "R-Continuous"}};
// The positions are the values of the State enum: "STAR" at position 2 is kStarted, "TIM" at
// position 5 is kTimeUp.
constexpr Token kStates[] = {{"RES"}, {"READ"}, {"STAR"}, {"STOP"}, {"ERR"}, {"TIM"}};
// The one error number that Start takes as a refused start and answers with 11.
constexpr int kStartRefusedError = 846;

int& Mode(CIntegrate& r, int) { return r.Mode; }
int& State(CIntegrate& r, int) { return r.State; }

// "RNOR" (2) and "RCON" (3) run in the window from RtimeStart to RtimeEnd.
bool RealTime(int mode) { return mode == 2 || mode == 3; }
// Mode 3 is real time and continuous at once, so a start in it has to pass the checks of both the
// window and the timer.
bool Continuous(int mode) { return mode == 1 || mode == 3; }

// Local calendar time of a record in seconds; a year below 1900 is time 0.
qint64 CalendarTime(const fw::SYSTEMTIME& t) {
  // If both points come out as 0 they are equal, and a real time start is then refused with code
  // 4.
  if (t.wYear < 1900) return 0;
  const QDateTime d(QDate(t.wYear, t.wMonth, t.wDay), QTime(t.wHour, t.wMinute, t.wSecond));
  return d.isValid() ? d.toSecsSinceEpoch() : 0;
}

// Six whole numbers within a point in time's limits into a record; any
// other reply fails the query and the record keeps its time.
void ReadDateTime(const QString& reply, fw::SYSTEMTIME& t) { t = groups::ReplyDateTime(reply); }

// The numbers are sent without leading zeros: 5 March 2024, 07:00:00 becomes "2024,3,5,7,0,0".
QString DateTimeArgs(const fw::SYSTEMTIME& t) {
  return QString::asprintf("%d,%d,%d,%d,%d,%d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
}

int ParseStart(const Ctx&, CIntegrate& r, int, const QString& reply) {
  ReadDateTime(reply, r.RtimeStart);
  return 0;
}
int ParseEnd(const Ctx&, CIntegrate& r, int, const QString& reply) {
  ReadDateTime(reply, r.RtimeEnd);
  return 0;
}
// "h,m,s" within a time's limits, or the query fails and the timer stays.
int ParseTimer(const Ctx&, CIntegrate& r, int, const QString& reply) {
  // The whole reply is taken apart before the first member is assigned, so hour, minute and second
  // change together.
  const std::array<int, 3> f = groups::ReplyTime(reply);
  r.TimerHour = fw::WORD(f[0]), r.TimerMinute = fw::WORD(f[1]), r.TimerSecond = fw::WORD(f[2]);
  return 0;
}

// The read-back goes through QueryRtime and not through the single rows, so a failed end there
// also puts back the start that was just sent.
void ReadRtimeBack(const Ctx& c, CIntegrate& r, int) { r.QueryRtime(c.eq, c.id); }

// Start and end are two queries with one error name; kRtime, which sets both, has no query of its
// own and reads back through them.
const Setting<CIntegrate> kRtimeStart{.queryName = "QueryRtime", .query = ":INTEG:RTIM:STAR?", .parse = ParseStart};
const Setting<CIntegrate> kRtimeEnd{.queryName = "QueryRtime", .query = ":INTEG:RTIM:END?", .parse = ParseEnd};
const Setting<CIntegrate> kRtime{.queryName = "QueryRtime",
                                 .setName = "SetRtime",
                                 .commands =
                                     [](const Ctx&, CIntegrate& r, int) {
                                       // Both points are checked before either is sent.
                                       groups::CheckDateTime("SetRtime", "RtimeStart", r.RtimeStart);
                                       groups::CheckDateTime("SetRtime", "RtimeEnd", r.RtimeEnd);
                                       // The window is always sent as a pair, even if only one
                                       // field of one point was changed.
                                       return std::vector<QString>{
                                           QStringLiteral(":INTEG:RTIM:STAR ") + DateTimeArgs(r.RtimeStart),
                                           QStringLiteral(":INTEG:RTIM:END ") + DateTimeArgs(r.RtimeEnd)};
                                     },
                                 .readBack = ReadRtimeBack};
// Takes the shared integration rows and replaces only what is particular here: the token tables
// and the form and limits of the timer.
const models::IntegrateRows<CIntegrate> kIntegrateRows = [] {
  auto rows = models::SharedIntegrateRows<CIntegrate>();
  rows.mode.fields = {groups::ChoiceField<CIntegrate>(Mode, kIntegModes, "Mode")};
  rows.state.fields = {groups::ChoiceField<CIntegrate>(State, kStates)};
  rows.timer.parse = ParseTimer;
  rows.timer.command = [](const Ctx&, CIntegrate& r, int) {
    // Checked before the text is built, so a time outside the limits is not sent.
    groups::CheckTime("SetTimer", "Timer", r.TimerHour, r.TimerMinute, r.TimerSecond);
    return QString::asprintf(":INTEG:TIM %d,%d,%d", r.TimerHour, r.TimerMinute, r.TimerSecond);
  };
  return rows;
}();

// A control carries no value to read back. The callers query the state afterwards to see its
// effect.
void SendControl(CEquipment& eq, int id, const char* command, const char* name) {
  if (eq.Set(id, QLatin1String(command)) != 0) groups::Throw(name, "::SendData Error");
}

// IO::kReading is known at compile time, so the assignments under it do not exist in the writing
// instance and writing leaves the times as they are.
template <class IO>
void IntegrateIniFields(IO& io, CIntegrate& r) {
  using inifields::Key;
  io.Int("AutoCal", r.AutoCal, 0);
  io.Int("AutoMode", r.Mode, 0);
  for (int k = 0; k < 2; ++k) {
    // Number 0 in the keys is the start of the window, number 1 its end.
    fw::SYSTEMTIME& t = k == 0 ? r.RtimeStart : r.RtimeEnd;
    // A key the file lacks keeps the record's own (no point in time is 0);
    // the file carries no day of the week nor milliseconds.
    if constexpr (IO::kReading) t.wDayOfWeek = t.wMilliseconds = 0;
    fw::WORD* fields[] = {&t.wYear, &t.wMonth, &t.wDay, &t.wHour, &t.wMinute, &t.wSecond};
    const char* names[] = {"RTimeYear", "RTimeMonth", "RTimeDay", "RTimeHour", "RTimeMinute", "RTimeSecond"};
    for (int f = 0; f < 6; ++f) {
      // The file interface works on int, so each WORD passes through a local; its present value is
      // also the default.
      int v = *fields[f];
      io.Int(Key(names[f], k), v, v);
      if constexpr (IO::kReading) *fields[f] = groups::TimeWord(v);
    }
  }
  fw::WORD* timer[] = {&r.TimerHour, &r.TimerMinute, &r.TimerSecond};
  const char* timerKeys[] = {"TimerHour", "TimerMinute", "TimerSecond"};
  for (int f = 0; f < 3; ++f) {
    int v = *timer[f];
    // Unlike the window, a missing timer key gives 0, because 0:00:00 is a possible timer; only
    // the continuous modes refuse to start with it.
    io.Int(timerKeys[f], v, 0);
    if constexpr (IO::kReading) *timer[f] = groups::TimeWord(v);
  }
  io.Int("State", r.State, 0);
}

}  // namespace

int CIntegrate::QueryAutoCal(CEquipment& eq, int id) { return models::autocal::QueryAutoCal(eq, id, AutoCal); }
int CIntegrate::SetAutoCal(CEquipment& eq, int id) { return models::autocal::SetAutoCal(eq, id, AutoCal); }
int CIntegrate::QueryMode(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kIntegrateRows.mode); }
int CIntegrate::SetMode(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kIntegrateRows.mode); }
int CIntegrate::QueryRtime(CEquipment& eq, int id) {
  // A failed end leaves the start as it was too: the window stays whole.
  const fw::SYSTEMTIME start = RtimeStart;
  // If the start itself fails, restoring it changes nothing, since ParseStart assigns only an
  // accepted reply. The end needs no copy for the same reason.
  try {
    groups::Query(Ctx(eq, id), *this, kRtimeStart);
    return groups::Query(Ctx(eq, id), *this, kRtimeEnd);
  } catch (const CQxException&) {
    RtimeStart = start;
    throw;
  }
}
int CIntegrate::SetRtime(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kRtime); }
int CIntegrate::QueryTimer(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kIntegrateRows.timer); }
int CIntegrate::SetTimer(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kIntegrateRows.timer); }
int CIntegrate::QueryState(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kIntegrateRows.state); }

// The first rule that applies gives the code, so the order decides which reason the caller sees.
// With State kStarted, a reset answers 10, a stop 0, and a start in mode 0 answers 7.
int CIntegrate::CheckOperation(CEquipment& eq, int id, int control) {
  QueryState(eq, id);
  if (control == kResetControl) return State == kStarted ? 10 : 0;
  // Only a waiting or running integration can be stopped; in the other states the answer is 9.
  if (control == kStop) return State == kReady || State == kStarted ? 0 : 9;
  const qint64 start = CalendarTime(RtimeStart);
  const qint64 end = CalendarTime(RtimeEnd);
  // Equal points are refused too: a window from 12:00:00 to 12:00:00 gives 4. This comes before
  // the state is looked at, so a wrong window hides codes 6 and 7.
  if (RealTime(Mode) && start >= end) return 4;
  // After time up a start needs a reset first, which the rule above accepts in this state.
  if (State == kTimeUp) return 6;
  if (State == kReady || State == kStarted) return 7;
  fw::DWORD eesr = 0;  // a failed query counts as the bit clear
  eq.QuerStatusEESR(&eesr, nullptr, true);
  // Code 11 is also what Start answers when the instrument itself turns the command down.
  if ((eesr & 0x8000) != 0) return 11;
  // One second is enough to pass. Modes 0 and 2 start with a timer of 0:00:00.
  if (Continuous(Mode) && TimerHour == 0 && TimerMinute == 0 && TimerSecond == 0) return 12;
  CSystem& system = Model(eq).System;
  // Read right before the comparison, so the end of the window is held against a fresh SystemTime
  // and not against one left from an earlier query.
  system.QuerySystemTime(eq, id);
  // Only a time later than the end is refused: with an end of 12:00:00 the second 12:00:00 still
  // passes and 12:00:01 gives 13.
  if (RealTime(Mode) && CalendarTime(system.SystemTime) > end) return 13;
  return 0;
}

int CIntegrate::Reset(CEquipment& eq, int id) {
  // A code other than 0 goes straight back to the caller with nothing sent; failures of the
  // communication come as exceptions instead.
  if (const int refused = CheckOperation(eq, id, kResetControl)) return refused;
  SendControl(eq, id, ":INTEG:RES", "Reset");
  QueryState(eq, id);
  return 0;
}

int CIntegrate::Stop(CEquipment& eq, int id) {
  if (const int refused = CheckOperation(eq, id, kStop)) return refused;
  SendControl(eq, id, ":INTEG:STOP", "Stop");
  QueryState(eq, id);
  return 0;
}

int CIntegrate::Start(CEquipment& eq, int id) {
  if (const int refused = CheckOperation(eq, id, kStart)) return refused;
  // Cleared before the command, so that the error read after it belongs to this start and not to
  // an earlier command.
  eq.SetStatusClear();
  SendControl(eq, id, ":INTEG:STAR", "Start");
  int result = 0;
  QString error;
  eq.QueryStatusError(error);
  // Only this number counts as a refusal here. The pause and the clearing then remove the error
  // before the state is queried.
  if (groups::ReplyInt(error) == kStartRefusedError) {
    QThread::msleep(100);
    eq.SystemEClear();
    result = 11;
  }
  // Queried after a refusal as well, so State follows the instrument in both cases.
  QueryState(eq, id);
  // The instrument switches NULL off when integration starts.
  Model(eq).Input.Null = 0;
  return result;
}

int CIntegrate::Load(CEquipment& eq, int id) {
  return groups::Guard(kClassName, "Load", groups::Post::Yes, [&] {
    // A query that throws ends the sequence: the settings read before it keep their new values,
    // the later ones their old.
    QueryAutoCal(eq, id);
    QueryMode(eq, id);
    QueryRtime(eq, id);
    QueryTimer(eq, id);
    QueryState(eq, id);
  });
}

int CIntegrate::Save(CEquipment& eq, int id, int mask) {
  // Only Save looks at the band; the single setters above make no such check of their own.
  if (BandWide(eq)) return 0;
  return groups::Guard(kClassName, "Save", groups::Post::Yes, [&] {
    const auto m = static_cast<unsigned>(mask);
    if ((m & 0x8) != 0) SetAutoCal(eq, id);
    const Ctx c(eq, id);
    // One bit of the window's four is enough to send both points: mask 0x24 sends the mode and
    // then the whole window. The class name lets a value without a place be skipped with a
    // warning.
    groups::SaveMasked<CIntegrate>(
        c, *this, {{0x4, &kIntegrateRows.mode}, {0x20 | 0x40 | 0x80 | 0x100, &kRtime}, {0x10, &kIntegrateRows.timer}},
        0, m, kClassName);
  });
}

// Writes what the record holds; the instrument is not asked, so a Load has to come first if the
// file is to show its present settings.
void CIntegrate::EquipmentToFile(CEquipment&, const QString& file, const QString& section, CIniFileMap* map) {
  groups::ToFile("CIntegrate", true, "", file, section, map,
                 [this](inifields::FieldWriter& io) { IntegrateIniFields(io, *this); });
}

// Fills the record only. The instrument gets the values with a later Save.
void CIntegrate::FileToEquipment(CEquipment&, const QString& file, const QString& section) {
  groups::FromFile("CIntegrate", true, "", file, section,
                   [this](inifields::FieldReader& io) { IntegrateIniFields(io, *this); });
}

}  // namespace qx8500
