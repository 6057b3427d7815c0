/*
 * Keeps the integration settings of a record in step with an instrument and a settings file, and
 * starts, stops and resets the integrator. Table rows pair a query and a set command with record
 * fields, and the public methods hand a row and the record to groups::Query or groups::Set; auto
 * calibration and the two real-time points take their own path. Load fills the record and Save
 * sends the parts a mask selects. CheckControl reads the state afresh but takes Mode, Timers and
 * the real-time points from the record, so these must be current before Start is called.
 */
#include "models/qx600/CIntegrate.h"

#include <QDateTime>
#include <QThread>

#include "core/IniFields.h"
#include "models/common/AutoCalOps.h"
#include "models/common/CommandIO.h"
#include "models/common/GroupOps.h"
#include "models/common/SharedGroupRows.h"
#include "models/common/SystemRecord.h"

namespace qx600 {

namespace {

using groups::Ctx;
using groups::Setting;
using groups::Token;

// The position in this list is the number kept in Mode, so the order must match the Mode enum:
// "RNOR" is 2, kRealNormal.
constexpr Token kModes[] = {{"NORM", "Normal"}, {"CONT", "Continuous"}, {"RNOR", "R-Normal"}, {"RCON", "R-Continuous"}};
// Same order as the State enum, because CheckControl and Reset compare the parsed position with
// kStarted, kReady and kTimeUp.
constexpr Token kStates[] = {{"RES"}, {"READ"}, {"STAR"}, {"STOP"}, {"ERR"}, {"TIM"}};
constexpr Token kWPTypes[] = {{"CHAR", "Charge"}, {"SOLD", "Sold"}};
constexpr Token kQModes[] = {{"RMS"}, {"MEAN"}, {"DC"}, {"RMEAN"}, {"AC"}};

constexpr int kStartRejected = 846;  // the instrument's error after a refused start

const Setting<CIntegrate> kWPType{
    .queryName = "QueryWPType",
    .setName = "SetWPType",
    .query = ":INTEG:WPTY?",
    .set = ":INTEG:WPTY %s",
    .fields = {groups::ChoiceField<CIntegrate>(groups::Member<&CIntegrate::WPType>, kWPTypes, "WPType")}};
const Setting<CIntegrate> kQMode{
    .queryName = "QueryQMode",
    .setName = "SetQMode",
    .query = ":INTEG:QMOD?",
    .set = ":INTEG:QMOD %s",
    .fields = {groups::ChoiceField<CIntegrate>(groups::Member<&CIntegrate::QMode>, kQModes, "QMode")}};
// "h,m,s" within a time's limits, or the query fails and the timer stays.
int ParseTimer(const groups::Ctx&, CIntegrate& r, int, const QString& reply) {
  const std::array<int, 3> t = groups::ReplyTime(reply);
  r.Timers = {t[0], t[1], t[2]};
  return 0;
}

// Starts from the shared rows and replaces just what differs here: the keyword lists of mode and
// state, and the timer's command, fields, check and parser.
const models::IntegrateRows<CIntegrate> kIntegrateRows = [] {
  auto rows = models::SharedIntegrateRows<CIntegrate>();
  rows.mode.fields = {groups::ChoiceField<CIntegrate>(groups::Member<&CIntegrate::Mode>, kModes, "AutoMode")};
  rows.state.fields = {groups::ChoiceField<CIntegrate>(groups::Member<&CIntegrate::State>, kStates)};
  rows.timer.set = ":INTEG:TIM %d,%d,%d";
  // The three fields fill the three %d of the set command in this order: hour, minute, second.
  rows.timer.fields = {groups::IntField<CIntegrate>([](CIntegrate& r, int) -> int& { return r.Timers.Hour; }),
                       groups::IntField<CIntegrate>([](CIntegrate& r, int) -> int& { return r.Timers.Minute; }),
                       groups::IntField<CIntegrate>([](CIntegrate& r, int) -> int& { return r.Timers.Second; })};
  rows.timer.form = groups::Form::List;
  rows.timer.check = [](const groups::Ctx&, CIntegrate& r, int) {
    groups::CheckTime("SetTimer", "Timer", r.Timers.Hour, r.Timers.Minute, r.Timers.Second);
  };
  rows.timer.parse = ParseTimer;
  return rows;
}();

// Six comma-separated whole numbers within a point in time's limits (a
// year to 9999, a month to 12, ...); any other reply is garbled: the query
// fails and the record keeps its time rather than a cut or wrapped one.
fw::SYSTEMTIME ReadPoint(const QString& reply) {
  return groups::ParseReply(QStringLiteral("QueryRtime::Error"), [&] { return groups::ReplyDateTime(reply); });
}

QString PointArgs(const fw::SYSTEMTIME& t) {
  // Numbers go out without leading zeros: 5 March 2024, 07:08:09 becomes "2024,3,5,7,8,9". Day of
  // the week and milliseconds are not sent.
  return QString::asprintf("%d,%d,%d,%d,%d,%d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
}

// Whole seconds in local time; an invalid date counts as the epoch.
qint64 Seconds(const fw::SYSTEMTIME& t) {
  // Milliseconds are left out, so two points within the same second compare as equal. Two invalid
  // points both give 0 and are equal too, which CheckControl refuses as a wrong order.
  const QDateTime d(QDate(t.wYear, t.wMonth, t.wDay), QTime(t.wHour, t.wMinute, t.wSecond));
  return d.isValid() ? d.toSecsSinceEpoch() : 0;
}

// Together with Continuous this splits the four modes two ways; kRealContinuous belongs to both
// groups, so a start in that mode has to pass the real-time checks and the timer check.
bool RealTime(int mode) { return mode == CIntegrate::kRealNormal || mode == CIntegrate::kRealContinuous; }
bool Continuous(int mode) { return mode == CIntegrate::kContinuous || mode == CIntegrate::kRealContinuous; }

// One field list serves both directions, which keeps the keys written and the keys read identical.
// The reading flag marks the two places where the record is cleared before the file's values
// arrive.
template <class IO>
void IntegrateIniFields(IO& io, CIntegrate& r, bool reading) {
  io.Int("AutoCal", r.AutoCal, 0);
  io.Int("AutoMode", r.Mode, 0);
  // A key the file lacks keeps the record's own (no point in time is 0).
  for (int k = 0; k < 2; ++k) {
    fw::SYSTEMTIME& t = k == 0 ? r.RealTimeStart : r.RealTimeEnd;
    // The file carries no day of the week nor milliseconds.
    if (reading) t.wDayOfWeek = t.wMilliseconds = 0;
    // The time goes through an int copy, which io.Int can fill. On reading, the copy also serves
    // as the default, and that is how a missing key keeps the old value.
    int v[6] = {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
    static constexpr const char* kKeys[] = {"RTimeYear", "RTimeMonth",  "RTimeDay",
                                            "RTimeHour", "RTimeMinute", "RTimeSecond"};
    for (int f = 0; f < 6; ++f) io.Int(inifields::Key(kKeys[f], k), v[f], v[f]);
    // The range is not judged here; SetRtime checks both points before it sends them.
    t.wYear = groups::TimeWord(v[0]), t.wMonth = groups::TimeWord(v[1]), t.wDay = groups::TimeWord(v[2]);
    t.wHour = groups::TimeWord(v[3]), t.wMinute = groups::TimeWord(v[4]), t.wSecond = groups::TimeWord(v[5]);
  }
  // Unlike the points above, a timer part missing from the file becomes 0.
  if (reading) r.Timers = CIntegrate::Timer{};
  io.Int("TimerHour", r.Timers.Hour, 0);
  io.Int("TimerMinute", r.Timers.Minute, 0);
  io.Int("TimerSecond", r.Timers.Second, 0);
  io.Int("WPType", r.WPType, 0);
  io.Int("QMode", r.QMode, 0);
  io.Int("State", r.State, 0);
}

}  // namespace

int CIntegrate::QueryAutoCal(CEquipment& eq, int id) { return models::autocal::QueryAutoCal(eq, id, AutoCal); }
int CIntegrate::SetAutoCal(CEquipment& eq, int id) { return models::autocal::SetAutoCal(eq, id, AutoCal); }
// In these one-line methods the record itself is the buffer: a query stores into its fields, and a
// set sends what the fields hold.
int CIntegrate::QueryMode(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kIntegrateRows.mode); }
int CIntegrate::SetMode(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kIntegrateRows.mode); }
int CIntegrate::QueryTimer(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kIntegrateRows.timer); }
int CIntegrate::SetTimer(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kIntegrateRows.timer); }
int CIntegrate::QueryWPType(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kWPType); }
int CIntegrate::SetWPType(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kWPType); }
int CIntegrate::QueryQMode(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kQMode); }
int CIntegrate::SetQMode(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kQMode); }
int CIntegrate::QueryState(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kIntegrateRows.state); }

int CIntegrate::QueryRtime(CEquipment& eq, int id) {
  const QString failure = QStringLiteral("QueryRtime::Error");
  // Both points are read into locals first. If the second reply is garbled, the record keeps both
  // old points instead of a new start beside an old end.
  const fw::SYSTEMTIME start = ReadPoint(groups::Ask(eq, id, QStringLiteral(":INTEG:RTIM:STAR?"), failure));
  const fw::SYSTEMTIME end = ReadPoint(groups::Ask(eq, id, QStringLiteral(":INTEG:RTIM:END?"), failure));
  RealTimeStart = start;
  RealTimeEnd = end;
  return 0;
}

int CIntegrate::SetRtime(CEquipment& eq, int id) {
  const QString failure = QStringLiteral("SetRtime::SendData Error");
  // A point in time the command cannot carry (a file's month 32768) is
  // refused before either point goes out.
  groups::CheckDateTime("SetRtime", "RealTimeStart", RealTimeStart);
  groups::CheckDateTime("SetRtime", "RealTimeEnd", RealTimeEnd);
  groups::Send(eq, id, QStringLiteral(":INTEG:RTIM:STAR ") + PointArgs(RealTimeStart), failure);
  groups::Send(eq, id, QStringLiteral(":INTEG:RTIM:END ") + PointArgs(RealTimeEnd), failure);
  // The read-back leaves the record with the points the instrument reports, not merely those that
  // were sent.
  return QueryRtime(eq, id);
}

// The first reason that applies is returned, so the order of the tests decides which code a caller
// sees. A stop needs the state alone and leaves before the start's tests.
int CIntegrate::CheckControl(CEquipment& eq, int id, int kind) {
  QueryState(eq, id);
  if (kind == 1) return State == kStarted || State == kReady ? kOk : kNotRunning;
  // Equal points are refused as well: a start and an end both at 10:00:00 give kRealTimeOrder,
  // even if the integrator is already running.
  if (RealTime(Mode) && Seconds(RealTimeStart) >= Seconds(RealTimeEnd)) return kRealTimeOrder;
  if (State == kTimeUp) return kTimeUpRefused;
  if (State == kStarted || State == kReady) return kRunning;
  fw::DWORD eesr = 0;
  eq.QuerStatusEESR(&eesr, nullptr, false);
  if (eesr & 0x8000) return kPeakOver;
  if (Continuous(Mode) && Timers.Hour == 0 && Timers.Minute == 0 && Timers.Second == 0) return kZeroTimer;
  records::SystemRecord clock;
  records::systemgroup::QuerySystemTime(eq, id, clock);
  // The comparison is strict: with an end at 12:00:00, a clock at 12:00:00 still passes and
  // 12:00:01 gives kPastEnd.
  if (RealTime(Mode) && Seconds(clock.SystemTime) > Seconds(RealTimeEnd)) return kPastEnd;
  return kOk;
}

int CIntegrate::Start(CEquipment& eq, int id) {
  if (const int refusal = CheckControl(eq, id, 0)) return refusal;
  // Cleared before the command goes out, so that the error read back below belongs to this start
  // and not to an earlier command.
  eq.SetStatusClear();
  groups::Send(eq, id, QStringLiteral(":INTEG:STAR"), QStringLiteral("Start::SendData Error"));
  int result = kOk;
  QString error;
  eq.QueryStatusError(error);
  // The error number stands before the first comma: a reply beginning "846," yields 846 and counts
  // as a refused start.
  if (groups::ReplyInt(error.section(QLatin1Char(','), 0, 0)) == kStartRejected) {
    QThread::msleep(100);
    records::systemgroup::SystemEClear(eq, id);
    result = kPeakOver;
  }
  // The state is read again on both outcomes, so the record is current after a rejected start too.
  QueryState(eq, id);
  return result;
}

int CIntegrate::Stop(CEquipment& eq, int id) {
  if (const int refusal = CheckControl(eq, id, 1)) return refusal;
  groups::Send(eq, id, QStringLiteral(":INTEG:STOP"), QStringLiteral("Stop::SendData Error"));
  QueryState(eq, id);
  return kOk;
}

int CIntegrate::Reset(CEquipment& eq, int id) {
  QueryState(eq, id);
  // Only a running integrator blocks the reset. One that has timed out, which Start refuses, can
  // be reset here.
  if (State == kStarted) return kResetRunning;
  groups::Send(eq, id, QStringLiteral(":INTEG:RES"), QStringLiteral("Reset::SendData Error"));
  QueryState(eq, id);
  return kOk;
}

// State is not part of the load; the control methods read it themselves when they need it.
int CIntegrate::Load(CEquipment& eq, int id) {
  return groups::Guard(kClassName, "Load", groups::Post::Yes, [&] {
    QueryAutoCal(eq, id);
    QueryMode(eq, id);
    QueryRtime(eq, id);
    QueryTimer(eq, id);
    QueryWPType(eq, id);
    QueryQMode(eq, id);
  });
}

int CIntegrate::Save(CEquipment& eq, int id, int mask) {
  return groups::Guard(kClassName, "Save", groups::Post::Yes, [&] {
    const Ctx c(eq, id);
    if (mask & 0x8) SetAutoCal(eq, id);
    // The mode has a call of its own so that it goes out ahead of the real-time points.
    if (mask & 0x4)
      groups::SaveMasked<CIntegrate>(c, *this, {{0x4, &kIntegrateRows.mode}}, 0, unsigned(mask), kClassName);
    // Any one of the four bits sends both points: mask 0x20 alone is enough. A point that fails
    // its range check ends the save here, before the timer, WP type and Q mode.
    if (mask & 0x1e0) SetRtime(eq, id);
    groups::SaveMasked<CIntegrate>(c, *this, {{0x10, &kIntegrateRows.timer}, {0x200, &kWPType}, {0x400, &kQMode}}, 0,
                                   unsigned(mask), kClassName);
  });
}

// Writes the record as it stands and asks the instrument nothing, so a Load has to come first if
// the file is to hold the instrument's settings.
void CIntegrate::EquipmentToFile(CEquipment&, const QString& file, const QString& section, CIniFileMap* map) {
  groups::ToFile("CIntegrate", true, "", file, section, map,
                 [this](inifields::FieldWriter& io) { IntegrateIniFields(io, *this, false); });
}

// Fills the record alone; nothing reaches the instrument until a Save or one of the Set methods.
void CIntegrate::FileToEquipment(CEquipment&, const QString& file, const QString& section) {
  groups::FromFile("CIntegrate", true, "", file, section,
                   [this](inifields::FieldReader& io) { IntegrateIniFields(io, *this, true); });
}

}  // namespace qx600
