#include "models/common/IntegrateRecord.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

#include "core/IniFields.h"
#include "models/common/CommandIO.h"
#include "models/common/BlockWords.h"
#include "models/common/GroupOps.h"
#include "models/common/ModelGroupState.h"
#include "models/common/SetupBlock.h"
#include "models/common/SetupBlockOffsets.h"
#include "models/common/SystemRecord.h"

namespace records {

namespace {

using groups::Ctx;
using groups::Setting;

const groups::Token kModeTokens[] = {
    {"NORM", "Normal"}, {"CONT", "Continuous"}, {"RNOR", "R-Normal"}, {"RCON", "R-Continuous"}};
const groups::Token kStateTokens[] = {{"RES"}, {"READ"}, {"STAR"}, {"STOP"}, {"ERR"}, {"TIM"}};
const groups::Token kWPTypeTokens[] = {{"CHAR", "Charge"}, {"SOLD", "Sold"}};
const groups::Token kQModeTokens[] = {{"RMS"}, {"MEAN"}, {"DC"}, {"RMEAN"}, {"AC"}};

// While the update rate is automatic the instrument overrides mode, auto
// calibration and watt-hour types; the user's values are kept.
bool RateAuto(const CEquipment& eq) {
  const groups::ModelGroupState* state = groups::GroupStateOf(eq);
  return state != nullptr && state->IsRateAutoOn();
}

bool HighSpeedDisplay(const CEquipment& eq) {
  const groups::ModelGroupState* state = groups::GroupStateOf(eq);
  return state != nullptr && state->IsHighSpeedDisplayOn();
}

int Elements(const CEquipment& eq) { return std::min(eq.GetElementNum(false), IntegrateRecord::kElements); }
int ElementsOf(const CEquipment& eq, const IntegrateRecord&) { return Elements(eq); }

const groups::Index<IntegrateRecord> kPerElement{
    .max = IntegrateRecord::kElements, .maxOf = ElementsOf, .element = true};

const Setting<IntegrateRecord> kIndependent{
    .queryName = "QueryIndependent",
    .setName = "SetIndependent",
    .query = ":INTEG:IND?",
    .set = ":INTEG:IND %d",
    .fields = {groups::SwitchField<IntegrateRecord>(groups::Member<&IntegrateRecord::Independent>)}};

const Setting<IntegrateRecord> kAutoCal{
    .queryName = "QueryAutoCal",
    .setName = "SetAutoCal",
    .query = ":INTEG:ACAL?",
    .set = ":INTEG:ACAL %d",
    .fields = {groups::Paired(
        groups::SwitchField<IntegrateRecord>(groups::Member<&IntegrateRecord::AutoCal>, "AutoCal"),
        groups::Member<&IntegrateRecord::SavedAutoCal>)},
    .liveOnly = RateAuto};

const Setting<IntegrateRecord> kMode{
    .queryName = "QueryMode",
    .setName = "SetMode",
    .query = ":INTEG:MODE?",
    .set = ":INTEG:MODE %s",
    .fields = {groups::Paired(
        groups::ChoiceField<IntegrateRecord>(groups::Member<&IntegrateRecord::Mode>, kModeTokens, "Mode"),
        groups::Member<&IntegrateRecord::SavedMode>)},
    .liveOnly = RateAuto};

const Setting<IntegrateRecord> kWPType{
    .queryName = "QueryWPType",
    .setName = "SetWPType",
    .query = ":INTEG:WPTY:ELEM%d?",
    .set = ":INTEG:WPTY:ELEM%d %s",
    .fields = {groups::Paired(
        groups::ChoiceField<IntegrateRecord>(
            [](IntegrateRecord& r, int k) -> int& { return r.WPType[static_cast<std::size_t>(k)]; }, kWPTypeTokens,
            "WPType"),
        [](IntegrateRecord& r, int k) -> int& { return r.SavedWPType[static_cast<std::size_t>(k)]; })},
    .index = kPerElement,
    .queryError = " Error",
    .queryAll = ":INTEG:WPTY?",
    .liveOnly = RateAuto};

const Setting<IntegrateRecord> kQMode{
    .queryName = "QueryQMode",
    .setName = "SetQMode",
    .query = ":INTEG:QMOD:ELEM%d?",
    .set = ":INTEG:QMOD:ELEM%d %s",
    .fields = {groups::ChoiceField<IntegrateRecord>(
        [](IntegrateRecord& r, int k) -> int& { return r.QMode[static_cast<std::size_t>(k)]; }, kQModeTokens, "QMode")},
    .index = kPerElement,
    .queryError = " Error",
    .queryAll = ":INTEG:QMOD?"};

void CheckElement(const CEquipment& eq, const char* name, int element) {
  if (element < 1 || element > Elements(eq)) groups::Throw(name, "::Element Num Error");
}

using groups::Ask;
using groups::Send;

// "y,m,d,h,m,s": six whole numbers within a point in time's limits; any
// other reply fails the query (name + "::Error").
fw::SYSTEMTIME ParseDateTime(const QString& reply, const char* name) {
  return groups::ParseReply(QString::fromLatin1(name) + QStringLiteral("::Error"),
                            [&] { return groups::ReplyDateTime(reply); });
}

QString DateTimeArgs(const fw::SYSTEMTIME& t) {
  return groups::FormatCommand(
      "%d,%d,%d,%d,%d,%d", {int{t.wYear}, int{t.wMonth}, int{t.wDay}, int{t.wHour}, int{t.wMinute}, int{t.wSecond}});
}

// Seconds of a local calendar time; a year before 1900 counts as 0.
std::int64_t CalendarTime(const fw::SYSTEMTIME& t) {
  if (t.wYear < 1900) return 0;
  std::tm tm{};
  tm.tm_year = t.wYear - 1900;
  tm.tm_mon = t.wMonth - 1;
  tm.tm_mday = t.wDay;
  tm.tm_hour = t.wHour;
  tm.tm_min = t.wMinute;
  tm.tm_sec = t.wSecond;
  tm.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&tm));
}

fw::SYSTEMTIME LocalNow() {
  const QDateTime now = QDateTime::currentDateTime();
  fw::SYSTEMTIME t;
  t.wYear = static_cast<fw::WORD>(now.date().year());
  t.wMonth = static_cast<fw::WORD>(now.date().month());
  t.wDay = static_cast<fw::WORD>(now.date().day());
  t.wHour = static_cast<fw::WORD>(now.time().hour());
  t.wMinute = static_cast<fw::WORD>(now.time().minute());
  t.wSecond = static_cast<fw::WORD>(now.time().second());
  return t;
}

// The instrument's own clock (its date and time queries); 1 when it cannot
// be read, and the computer's clock is taken instead.
int InstrumentNow(CEquipment& eq, int id, fw::SYSTEMTIME& now) {
  SystemRecord clock;
  try {
    systemgroup::QuerySystemTime(eq, id, clock);
  } catch (const CQxException&) {
    return 1;
  }
  now = clock.SystemTime;
  return 0;
}

int StateOf(const QString& token) { return groups::ReplyToken(token, kStateTokens); }

bool IsOn(const IntegrateRecord& r) { return r.Independent == 1; }

// After the independent switch: the real-time points and timers of every
// element (independent) or of the one setting they share.
void Reread(CEquipment& eq, int id, IntegrateRecord& r) {
  const int last = IsOn(r) ? Elements(eq) : 1;
  for (int e = 1; e <= last; ++e) {
    integrate::QueryRtime(eq, id, r, e);
    integrate::QueryTimer(eq, id, r, e);
  }
}

// Start (kind 0), stop (1) or reset (2) of the whole instrument or of the
// selected elements.
int Command(CEquipment& eq, int id, IntegrateRecord& r, int kind, const char* command, const char* failure,
            const InstrumentClock& clock) {
  QString text = QString::fromLatin1(command);
  const int count = Elements(eq);
  if (!IsOn(r)) {
    if (const int code = integrate::CheckIntegrationCommand(eq, id, r, 1, kind, clock)) return code;
    if (kind == 0) eq.SetStatusClear();
  } else {
    QStringList selected;
    for (int e = 1; e <= count; ++e) {
      if (r.Selected[static_cast<std::size_t>(e - 1)] == 0) continue;
      if (const int code = integrate::CheckIntegrationCommand(eq, id, r, e, kind, clock)) return code;
      selected << QString::number(e);
    }
    if (selected.isEmpty()) return 0;
    text += QLatin1Char(' ') + selected.join(QLatin1Char(','));
  }
  Send(eq, id, text, failure);

  int result = kIntegOk;
  if (kind == 0) {
    QString error;
    eq.QueryStatusError(error);
    const int number = groups::ReplyInt(error.section(QLatin1Char(','), 0, 0));
    if (number == 846 || number == 887) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      eq.SystemEClear();
      result = number == 846 ? kIntegPeakOver : kIntegInstrumentError887;
    } else if (number == 88) {
      result = kIntegInstrumentError88;
    }
  }
  if (!IsOn(r)) {
    integrate::QueryState(eq, id, r, 1);
  } else {
    for (int e = 1; e <= count; ++e) integrate::QueryState(eq, id, r, e);
  }
  return result;
}

// The fields of one element in the setup block, both ways; the 32-bit
// date, time and timer words carry 16-bit values.
template <class IO>
void ElementBlock(IO& io, IntegrateRecord& r, int k) {
  using namespace records::setupoffset;
  const auto k2 = static_cast<std::size_t>(k);
  const std::size_t at = kIntegElementStride * k2;
  // A point in time or a timer the instrument's commands refuse is not
  // written: the block keeps the instrument's own, and the skip is counted
  // as a refused set would be.
  const auto takes = [](const std::function<void()>& check) {
    if constexpr (IO::kReading) {
      (void)check;
      return true;
    } else {
      try {
        check();
        return true;
      } catch (const groups::ValueError& e) {
        groups::LogSkipped(IntegrateRecord::kClassName, "SaveSetup", e);
        return false;
      }
    }
  };
  fw::SYSTEMTIME* points[2] = {&r.RealTimeStart[k2], &r.RealTimeEnd[k2]};
  for (int p = 0; p < 2; ++p) {
    fw::SYSTEMTIME& t = *points[p];
    const char* field = p == 0 ? "RealTimeStart" : "RealTimeEnd";
    const std::size_t base = (p == 0 ? kIntegRealTimeStart : kIntegRealTimeEnd) + at;
    if constexpr (IO::kReading) {
      // A point in time the block holds beyond the limits a point is read
      // with (as a reply would be) is none: the record keeps its own.
      const std::uint32_t v[6] = {io.Word32(base),      io.Word32(base + 4),  io.Word32(base + 8),
                                  io.Word32(base + 12), io.Word32(base + 16), io.Word32(base + 20)};
      fw::SYSTEMTIME read = t;
      fw::WORD* words[6] = {&read.wYear, &read.wMonth, &read.wDay, &read.wHour, &read.wMinute, &read.wSecond};
      bool fits = true;
      for (std::size_t w = 0; w < 6; ++w) {
        fits = fits && v[w] <= 0xffff;
        *words[w] = static_cast<fw::WORD>(v[w]);
      }
      if (fits && groups::DateTimeInLimits(read))
        t = read;
      else
        groups::LogSkipped(IntegrateRecord::kClassName, "LoadSetup",
                           groups::ValueError(QStringLiteral("LoadSetup::Parameter Error"), QLatin1String(field),
                                              QStringLiteral("%1,%2,%3,%4,%5,%6")
                                                  .arg(qint32(v[0]))
                                                  .arg(qint32(v[1]))
                                                  .arg(qint32(v[2]))
                                                  .arg(qint32(v[3]))
                                                  .arg(qint32(v[4]))
                                                  .arg(qint32(v[5]))));
      continue;
    }
    if (!takes([&] { groups::CheckDateTime("SaveSetup", field, t); })) continue;
    fw::WORD* words[6] = {&t.wYear, &t.wMonth, &t.wDay, &t.wHour, &t.wMinute, &t.wSecond};
    for (std::size_t w = 0; w < 6; ++w) io.U32(base + 4 * w, *words[w]);
  }
  IntegrateRecord::Timer& timer = r.Timers[k2];
  ReadMark& mark = r.TimerMark[k2];
  if constexpr (IO::kReading) {
    // The block's timer as a reply's: a time beyond a time's limits is none
    // the instrument holds, so the record keeps nothing of it and marks the
    // timer unread.
    int hms[3] = {};
    io.U32(kIntegTimerHour + at, hms[0]);
    io.U32(kIntegTimerMinute + at, hms[1]);
    io.U32(kIntegTimerSecond + at, hms[2]);
    if (groups::TimeInLimits(hms[0], hms[1], hms[2])) {
      timer = {static_cast<std::uint16_t>(hms[0]), static_cast<std::uint16_t>(hms[1]),
               static_cast<std::uint16_t>(hms[2])};
      mark.MarkRead();
    } else {
      mark.MarkUnread();
    }
  } else if (!mark.Unread() &&
             takes([&] { groups::CheckTime("SaveSetup", "Timer", timer.Hour, timer.Minute, timer.Second); })) {
    // An unread timer leaves the instrument's own words.
    io.U32(kIntegTimerHour + at, timer.Hour);
    io.U32(kIntegTimerMinute + at, timer.Minute);
    io.U32(kIntegTimerSecond + at, timer.Second);
  }
  const char* cls = IntegrateRecord::kClassName;
  blockwords::I16(io, cls, kIntegWPType + 2 * k2, r.SavedWPType[k2], "WPType",
                  blockwords::Positions(std::size(kWPTypeTokens)), &r.WPTypeMark[k2]);
  blockwords::I16(io, cls, kIntegQMode + 2 * k2, r.QMode[k2], "QMode", blockwords::Positions(std::size(kQModeTokens)),
                  &r.QModeMark[k2]);
}

// The group's switches of the block, both ways.
template <class IO>
void SwitchWords(IO& io, IntegrateRecord& r) {
  using namespace records::setupoffset;
  const char* cls = IntegrateRecord::kClassName;
  blockwords::I16(io, cls, kIntegIndependent, r.Independent, "Independent", blockwords::kSwitch, &r.IndependentMark);
  blockwords::I16(io, cls, kIntegAutoCal, r.SavedAutoCal, "AutoCal", blockwords::kSwitch, &r.AutoCalMark);
  blockwords::I16(io, cls, kIntegMode, r.SavedMode, "Mode", blockwords::Positions(std::size(kModeTokens)), &r.ModeMark);
}

// The settings-file keys: element i's keys end in i (0 to 5), always six.
template <class IO>
void IntegrateIniFields(IO& io, IntegrateRecord& r) {
  // A number no 16-bit word holds is no time of any element: the record
  // keeps its own and the file's value counts as refused, also for an
  // element the instrument lacks (its words would otherwise be saved again
  // as 65535).
  // `kept`: a key the file lacks leaves the record's own value (a point in
  // time has no 0 the instrument holds), else it reads 0.
  auto word = [&io](const inifields::Key& key, fw::WORD& value, bool kept = false) {
    int v = value;
    io.Int(key, v, kept ? v : 0);
    if constexpr (IO::kReading) {
      if (v >= 0 && v <= 0xFFFF) {
        value = static_cast<fw::WORD>(v);
      } else {
        groups::LogSkipped(IntegrateRecord::kClassName, "FileToEquipment",
                           groups::ValueError(QStringLiteral("FileToEquipment::Parameter Error"), key.name,
                                              QString::number(v)));
        return false;
      }
    }
    return true;
  };
  // A value the instrument did not report stays out of the file, also
  // where the file written to held one before; a file's value is read from
  // then on.
  const auto leaveOut = [&](std::initializer_list<inifields::Key> keys, const ReadMark& mark) {
    if constexpr (!IO::kReading) {
      if (mark.Unread())
        for (const inifields::Key& key : keys) io.Remove(key);
    }
  };
  const auto marked = [&](const inifields::Key& key, int& value, ReadMark& mark) {
    groups::MarkedInts(io, {key}, std::span<int>(&value, 1), mark);
    leaveOut({key}, mark);
  };
  marked("AutoCal", r.SavedAutoCal, r.AutoCalMark);
  marked("AutoMode", r.SavedMode, r.ModeMark);
  for (int i = 0; i < IntegrateRecord::kElements; ++i) {
    const auto k = static_cast<std::size_t>(i);
    // A point with a part no word holds is no point of the file's: the
    // record keeps its own whole. A part the file lacks keeps the record's.
    const fw::SYSTEMTIME own[2] = {r.RealTimeStart[k], r.RealTimeEnd[k]};
    for (int p = 0; p < 2; ++p) {
      fw::SYSTEMTIME& t = p == 0 ? r.RealTimeStart[k] : r.RealTimeEnd[k];
      const QString n = QString::number(p) + QString::number(i);
      // The file carries no day of the week nor milliseconds.
      if constexpr (IO::kReading) t.wDayOfWeek = t.wMilliseconds = 0;
      bool whole = word(QStringLiteral("RTimeYear") + n, t.wYear, true);
      whole = word(QStringLiteral("RTimeMonth") + n, t.wMonth, true) && whole;
      whole = word(QStringLiteral("RTimeDay") + n, t.wDay, true) && whole;
      whole = word(QStringLiteral("RTimeHour") + n, t.wHour, true) && whole;
      whole = word(QStringLiteral("RTimeMinute") + n, t.wMinute, true) && whole;
      whole = word(QStringLiteral("RTimeSecond") + n, t.wSecond, true) && whole;
      if (!whole) t = own[p];
    }
  }
  // A timer is written only as the instrument's (an unread one stays out of
  // the file) and read whole: a file with only some of its keys leaves the
  // record's own.
  for (int i = 0; i < IntegrateRecord::kElements; ++i) {
    IntegrateRecord::Timer& timer = r.Timers[static_cast<std::size_t>(i)];
    ReadMark& mark = r.TimerMark[static_cast<std::size_t>(i)];
    const std::initializer_list<inifields::Key> keys = {{"TimerHour", i}, {"TimerMinute", i}, {"TimerSecond", i}};
    int hms[3] = {timer.Hour, timer.Minute, timer.Second};
    if constexpr (IO::kReading) {
      const ReadMark own = mark;
      if (!groups::MarkedInts(io, keys, hms, mark)) continue;
      const auto* key = keys.begin();
      bool whole = true;
      for (const int v : hms) {
        if (v < 0 || v > 0xFFFF) {
          groups::LogSkipped(IntegrateRecord::kClassName, "FileToEquipment",
                             groups::ValueError(QStringLiteral("FileToEquipment::Parameter Error"), key->name,
                                                QString::number(v)));
          whole = false;
        }
        ++key;
      }
      if (!whole) {
        mark = own;
        continue;
      }
      std::uint16_t* words[3] = {&timer.Hour, &timer.Minute, &timer.Second};
      for (int k = 0; k < 3; ++k) {
        inifields::ReadJournal::Note(*words[k]);
        *words[k] = static_cast<std::uint16_t>(hms[k]);
      }
    } else {
      groups::MarkedInts(io, keys, hms, mark);
      leaveOut(keys, mark);
    }
  }
  marked("Independent", r.Independent, r.IndependentMark);
  for (int i = 0; i < IntegrateRecord::kElements; ++i) {
    const auto k = static_cast<std::size_t>(i);
    marked({"WPType", i}, r.SavedWPType[k], r.WPTypeMark[k]);
  }
  for (int i = 0; i < IntegrateRecord::kElements; ++i) {
    const auto k = static_cast<std::size_t>(i);
    marked({"QMode", i}, r.QMode[k], r.QModeMark[k]);
  }
  for (int i = 0; i < IntegrateRecord::kElements; ++i) io.Int({"State", i}, r.State[static_cast<std::size_t>(i)], 0);
}

// The live values after their kept ones came from a file or a block.
void TakeKeptValues(IntegrateRecord& r, bool rateAuto) {
  groups::TakeKept(r.AutoCal, r.SavedAutoCal, rateAuto);
  groups::TakeKept(r.Mode, r.SavedMode, rateAuto);
  for (std::size_t k = 0; k < r.WPType.size(); ++k) groups::TakeKept(r.WPType[k], r.SavedWPType[k], rateAuto);
}

// The marks of one element (1 to 6), or of every element (0), read.
void MarkRead(const CEquipment& eq, std::array<ReadMark, 6>& marks, int element) {
  for (int e = 1; e <= Elements(eq); ++e)
    if (element == 0 || element == e) marks[static_cast<std::size_t>(e - 1)].MarkRead();
}

}  // namespace

namespace integrate {

int QueryIndependent(CEquipment& eq, int id, IntegrateRecord& r) {
  const int result = groups::Query(Ctx(eq, id), r, kIndependent);
  r.IndependentMark.MarkRead();
  return result;
}

int SetIndependent(CEquipment& eq, int id, IntegrateRecord& r, bool reread) {
  if (HighSpeedDisplay(eq)) return 0;
  groups::Set(Ctx(eq, id), r, kIndependent);
  r.IndependentMark.MarkRead();  // a value given is sent as given
  if (reread) Reread(eq, id, r);
  return 0;
}

int QueryState(CEquipment& eq, int id, IntegrateRecord& r, int element) {
  if (element < 0 || element > Elements(eq)) groups::Throw("QueryState", "::Element Num Error");
  const QString error = QStringLiteral("QueryState Error");
  // A state of no list fails the query, and every element keeps its state.
  if (element != 0 && IsOn(r)) {
    const QString reply = Ask(eq, id, groups::FormatCommand(":INTEG:STAT? %d", {element}), error);
    r.State[static_cast<std::size_t>(element - 1)] = groups::ParseReply(error, [&] { return StateOf(reply); });
    return 0;
  }
  const QString reply = Ask(eq, id, QStringLiteral(":INTEG:STAT?"), error);
  auto states = r.State;
  groups::ParseReply(error, [&] {
    if (IsOn(r)) {
      const QStringList parts = reply.split(QLatin1Char(','));
      for (qsizetype k = 0; k < parts.size() && k < IntegrateRecord::kElements; ++k)
        states[static_cast<std::size_t>(k)] = StateOf(parts[k]);
    } else {
      states.fill(StateOf(reply));
    }
  });
  r.State = states;
  return 0;
}

// A reply marks a kept value read where it reaches it (not while the
// instrument overrides the setting).
int QueryAutoCal(CEquipment& eq, int id, IntegrateRecord& r) {
  const int result = groups::Query(Ctx(eq, id), r, kAutoCal);
  if (!RateAuto(eq)) r.AutoCalMark.MarkRead();
  return result;
}
int SetAutoCal(CEquipment& eq, int id, IntegrateRecord& r) {
  const int result = groups::Set(Ctx(eq, id), r, kAutoCal);
  r.AutoCalMark.MarkRead();
  return result;
}
int QueryMode(CEquipment& eq, int id, IntegrateRecord& r) {
  const int result = groups::Query(Ctx(eq, id), r, kMode);
  if (!RateAuto(eq)) r.ModeMark.MarkRead();
  return result;
}
int SetMode(CEquipment& eq, int id, IntegrateRecord& r) {
  const int result = groups::Set(Ctx(eq, id), r, kMode);
  r.ModeMark.MarkRead();
  return result;
}

int QueryRtime(CEquipment& eq, int id, IntegrateRecord& r, int element) {
  CheckElement(eq, "QueryRtime", element);
  const auto k = static_cast<std::size_t>(element - 1);
  // Both are read before either is kept: a garbled end leaves the start too.
  const fw::SYSTEMTIME start = ParseDateTime(
      Ask(eq, id, groups::FormatCommand(":INTEG:RTIM%d:STAR?", {element}), "QueryRtime::Error"), "QueryRtime");
  const fw::SYSTEMTIME end = ParseDateTime(
      Ask(eq, id, groups::FormatCommand(":INTEG:RTIM%d:END?", {element}), "QueryRtime::Error"), "QueryRtime");
  r.RealTimeStart[k] = start;
  r.RealTimeEnd[k] = end;
  return 0;
}

int SetRtime(CEquipment& eq, int id, IntegrateRecord& r, int element) {
  CheckElement(eq, "SetRtime", element);
  const auto k = static_cast<std::size_t>(element - 1);
  // Both points are checked before either is sent.
  groups::CheckDateTime("SetRtime", "RealTimeStart", r.RealTimeStart[k]);
  groups::CheckDateTime("SetRtime", "RealTimeEnd", r.RealTimeEnd[k]);
  Send(eq, id, groups::FormatCommand(":INTEG:RTIM%d:STAR %s", {element, DateTimeArgs(r.RealTimeStart[k])}),
       "SetRtime::SendData Error");
  Send(eq, id, groups::FormatCommand(":INTEG:RTIM%d:END %s", {element, DateTimeArgs(r.RealTimeEnd[k])}),
       "SetRtime::SendData Error");
  return QueryRtime(eq, id, r, element);
}

int QueryTimer(CEquipment& eq, int id, IntegrateRecord& r, int element) {
  CheckElement(eq, "QueryTimer", element);
  // "h,m,s" within a time's limits, or the query fails and the timer stays.
  const QString reply = Ask(eq, id, groups::FormatCommand(":INTEG:TIM%d?", {element}), "QueryTimer::Error");
  const std::array<int, 3> v =
      groups::ParseReply(QStringLiteral("QueryTimer::Error"), [&] { return groups::ReplyTime(reply); });
  IntegrateRecord::Timer& timer = r.Timers[static_cast<std::size_t>(element - 1)];
  timer.Hour = static_cast<fw::WORD>(v[0]);
  timer.Minute = static_cast<fw::WORD>(v[1]);
  timer.Second = static_cast<fw::WORD>(v[2]);
  r.TimerMark[static_cast<std::size_t>(element - 1)].MarkRead();
  return 0;
}

int SetTimer(CEquipment& eq, int id, IntegrateRecord& r, int element) {
  CheckElement(eq, "SetTimer", element);
  const IntegrateRecord::Timer& timer = r.Timers[static_cast<std::size_t>(element - 1)];
  groups::CheckTime("SetTimer", "Timer", timer.Hour, timer.Minute, timer.Second);
  Send(eq, id,
       groups::FormatCommand(":INTEG:TIM%d %d,%d,%d", {element, int{timer.Hour}, int{timer.Minute}, int{timer.Second}}),
       "SetTimer::SendData Error");
  return QueryTimer(eq, id, r, element);
}

int QueryWPType(CEquipment& eq, int id, IntegrateRecord& r, int element) {
  const int result = groups::Query(Ctx(eq, id), r, kWPType, element);
  if (!RateAuto(eq)) MarkRead(eq, r.WPTypeMark, element);
  return result;
}
int SetWPType(CEquipment& eq, int id, IntegrateRecord& r, int element) {
  const int result = groups::Set(Ctx(eq, id), r, kWPType, element);
  MarkRead(eq, r.WPTypeMark, element);
  return result;
}
int QueryQMode(CEquipment& eq, int id, IntegrateRecord& r, int element) {
  const int result = groups::Query(Ctx(eq, id), r, kQMode, element);
  MarkRead(eq, r.QModeMark, element);
  return result;
}
int SetQMode(CEquipment& eq, int id, IntegrateRecord& r, int element) {
  const int result = groups::Set(Ctx(eq, id), r, kQMode, element);
  MarkRead(eq, r.QModeMark, element);
  return result;
}

int CheckIntegrationCommand(CEquipment& eq, int id, IntegrateRecord& r, int element, int kind,
                            const InstrumentClock& clock) {
  CheckElement(eq, "CheckIntegrationCommand", element);
  QueryState(eq, id, r, element);
  const auto k = static_cast<std::size_t>(element - 1);
  const int state = r.State[k];
  if (kind == 2) return state == IntegrateRecord::Started ? kIntegResetRunning : kIntegOk;
  if (kind == 1)
    return state == IntegrateRecord::Started || state == IntegrateRecord::Ready ? kIntegOk : kIntegNotRunning;

  const bool realTime = r.Mode == 2 || r.Mode == 3;    // "RNOR", "RCON"
  const bool continuous = r.Mode == 1 || r.Mode == 3;  // "CONT", "RCON"
  const std::int64_t end = CalendarTime(r.RealTimeEnd[k]);
  if (realTime && CalendarTime(r.RealTimeStart[k]) >= end) return kIntegRealTimeOrder;
  if (state == IntegrateRecord::TimeUp) return kIntegTimeUp;
  if (state == IntegrateRecord::Started || state == IntegrateRecord::Ready) return kIntegRunning;
  fw::DWORD eesr = 0;
  eq.QuerStatusEESR(&eesr, nullptr, true);
  if ((eesr & 0x8000u) != 0) return kIntegPeakOver;
  const IntegrateRecord::Timer& timer = r.Timers[k];
  if (continuous && timer.Hour == 0 && timer.Minute == 0 && timer.Second == 0) return kIntegZeroTimer;
  if (realTime) {
    fw::SYSTEMTIME now;
    if ((clock ? clock(now) : InstrumentNow(eq, id, now)) != 0) now = LocalNow();
    if (CalendarTime(now) > end) return kIntegPastEnd;
  }
  return kIntegOk;
}

int Start(CEquipment& eq, int id, IntegrateRecord& r, const InstrumentClock& clock) {
  return Command(eq, id, r, 0, ":INTEG:STAR", "Start SendData Error", clock);
}
int Stop(CEquipment& eq, int id, IntegrateRecord& r) {
  return Command(eq, id, r, 1, ":INTEG:STOP", "Stop SendData Error", {});
}
int Reset(CEquipment& eq, int id, IntegrateRecord& r) {
  return Command(eq, id, r, 2, ":INTEG:RES", "Reset SendData Error", {});
}

int Load(CEquipment& eq, int id, IntegrateRecord& r) {
  return groups::Guard(IntegrateRecord::kClassName, "Load", groups::Post::Yes, [&] {
    QueryIndependent(eq, id, r);
    for (int e = 1; e <= Elements(eq); ++e) {
      QueryState(eq, id, r, e);
      QueryRtime(eq, id, r, e);
      QueryTimer(eq, id, r, e);
      QueryWPType(eq, id, r, e);
      QueryQMode(eq, id, r, e);
    }
    QueryAutoCal(eq, id, r);
    QueryMode(eq, id, r);
  });
}

int Save(CEquipment& eq, int id, IntegrateRecord& r, int element, int mask) {
  const Ctx c(eq, id);
  const auto bits = static_cast<unsigned>(mask);
  return groups::Guard(IntegrateRecord::kClassName, "Save", groups::Post::Yes, [&] {
    // A per-element setting goes to the one element, or to each in turn.
    auto each = [&](const auto& set) {
      if (element != 0) {
        set(element);
      } else {
        for (int e = 1; e <= Elements(eq); ++e) set(e);
      }
    };
    // A list word no reply, file or operator gave is no value to send.
    const auto read = [](const ReadMark& mark) { return !mark.Unread(); };
    const auto at = [](int e) { return static_cast<std::size_t>(e - 1); };
    if ((bits & 0x2) && read(r.IndependentMark)) SetIndependent(eq, id, r, false);
    // (While a file is applied, a time the instrument refuses is skipped and
    // the next element's goes on.)
    if (bits & 0x1e0)
      each([&](int e) { groups::SkipRefused(IntegrateRecord::kClassName, "Save", [&] { SetRtime(eq, id, r, e); }); });
    // An unread timer is no value to send.
    if (bits & 0x10)
      each([&](int e) {
        if (r.TimerMark[static_cast<std::size_t>(e - 1)].Unread()) return;
        groups::SkipRefused(IntegrateRecord::kClassName, "Save", [&] { SetTimer(eq, id, r, e); });
      });
    if ((bits & 0x8) && read(r.AutoCalMark)) groups::Set(c, r, kAutoCal, 0, IntegrateRecord::kClassName);
    if ((bits & 0x4) && read(r.ModeMark)) groups::Set(c, r, kMode, 0, IntegrateRecord::kClassName);
    if (bits & 0x200)
      each([&](int e) {
        if (read(r.WPTypeMark[at(e)])) groups::Set(c, r, kWPType, e, IntegrateRecord::kClassName);
      });
    if (bits & 0x400)
      each([&](int e) {
        if (read(r.QModeMark[at(e)])) groups::Set(c, r, kQMode, e, IntegrateRecord::kClassName);
      });
    if (bits & 0x2) Reread(eq, id, r);
  });
}

int SaveSetup(CEquipment& eq, IntegrateRecord& r, std::span<std::uint8_t> block) {
  using namespace records::setupoffset;
  groups::BlockWriter io(block);
  SwitchWords(io, r);
  for (int k = 0; k < Elements(eq); ++k) ElementBlock(io, r, k);
  return 0;
}

int LoadSetup(CEquipment& eq, int id, IntegrateRecord& r, std::span<const std::uint8_t> block) {
  using namespace records::setupoffset;
  groups::BlockReader io(block);
  const bool rateAuto = io.Word16(kRateAuto) != 0;
  // The state query's form follows the independent switch, so the block's
  // switch is taken before the states are read.
  SwitchWords(io, r);
  for (int k = 0; k < Elements(eq); ++k) {
    QueryState(eq, id, r, k + 1);
    ElementBlock(io, r, k);
  }
  groups::TakeKept(r.AutoCal, r.SavedAutoCal, rateAuto);
  groups::TakeKept(r.Mode, r.SavedMode, rateAuto);
  for (int k = 0; k < Elements(eq); ++k) {
    const auto k2 = static_cast<std::size_t>(k);
    groups::TakeKept(r.WPType[k2], r.SavedWPType[k2], rateAuto);
  }
  return 0;
}

void EquipmentToFile(IntegrateRecord& r, const QString& file, const QString& section, CIniFileMap* map) {
  groups::ToFile("CIntegrate", true, "", file, section, map,
                 [&r](inifields::FieldWriter& io) { IntegrateIniFields(io, r); });
}

void FileToEquipment(CEquipment& eq, IntegrateRecord& r, const QString& file, const QString& section) {
  groups::FromFile("CIntegrate", true, "", file, section, [&](inifields::FieldReader& io) {
    IntegrateIniFields(io, r);
    TakeKeptValues(r, RateAuto(eq));
  });
}

}  // namespace integrate

}  // namespace records
