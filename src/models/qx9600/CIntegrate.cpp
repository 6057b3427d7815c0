// The QX9600's integration group.
#include "models/qx9600/CIntegrate.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>
#include <vector>

#include "base/AppState.h"
#include "core/IniFields.h"
#include "instrument/CEquipment.h"
#include "models/common/CommandIO.h"
#include "models/common/GroupOps.h"
#include "models/common/ModelGroupState.h"
#include "models/common/SystemRecord.h"
#include "models/qx9600/CEqQX9600.h"

namespace qx9600 {

namespace {

// The position in each of these tables is the number the record and the settings file hold, so
// reordering or inserting an entry changes the meaning of stored values. READ, STAR and TIM sit at
// 1, 2 and 5, which the enum below repeats by hand.
const groups::Token kStateTokens[] = {{"RES"}, {"READ"}, {"STAR"}, {"STOP"}, {"ERR"}, {"TIM"}};
// CheckCommand tests these positions as plain numbers: 2 and 3 use the real-time window, 1 and 3
// need a timer that is not zero.
const groups::Token kModeTokens[] = {
    {"NORM", "Normal"}, {"CONT", "Continuous"}, {"RNOR", "R-Normal"}, {"RCON", "R-Continuous"}};
const groups::Token kWPTypeTokens[] = {{"CHAR", "Charge"}, {"SOLD", "Sold"}};
const groups::Token kQModeTokens[] = {{"RMS"}, {"MEAN"}, {"DC"}, {"RMEAN"}, {"AC"}};

enum { kReady = 1, kStarted = 2, kTimeUpState = 5 };

// The entry a reply names in the list; a reply that names none fails the
// query with its error text `error` and the record keeps its value.
int StateEntry(const QString& error, const QString& text, groups::Tokens tokens) {
  return groups::ParseReply(error, [&] { return groups::ReplyToken(text, tokens); });
}

// A stored position without a token (from a settings file) is not sent.
const char* TokenOf(const char* name, groups::Tokens tokens, int position, const QString& field) {
  // The lookup comes before any send, so a position outside the table ends the setter with nothing
  // transmitted. Save catches that error for the mode, WPType and QMode setters.
  const char* token = groups::TokenAt(tokens, position);
  if (token == nullptr) groups::ThrowValue(name, field, QString::number(position));
  return token;
}

// While this is true the queries leave the Saved twins alone, so the user's own settings outlast
// the override. A model without a group state counts as off.
bool RateAuto(const CEquipment& eq) {
  const groups::ModelGroupState* s = groups::GroupStateOf(eq);
  return s != nullptr && s->IsRateAutoOn();
}

// The display group of the same model object shows the high-speed page.
bool HighSpeedDisplay(const CEquipment& eq) {
  // The model's own display group decides when eq is a CEqQX9600. Other equipment falls back on
  // the shared group state, and without one the answer is false.
  if (const auto* model = dynamic_cast<const CEqQX9600*>(&eq)) return model->Display.ShowsHighSpeed();
  const groups::ModelGroupState* s = groups::GroupStateOf(eq);
  return s != nullptr && s->IsHighSpeedDisplayOn();
}

// Capped at the array size, so an element number that passes CheckElement can index the
// per-element arrays as index - 1.
int Elements(const CEquipment& eq) { return std::min(eq.GetElementNum(false), CIntegrate::kElements); }

// Element numbers count from 1 here and in the commands, while array slots count from 0. Index 0,
// which some methods take as "all elements", is refused.
void CheckElement(const CEquipment& eq, const char* name, int index) {
  if (index < 1 || index > Elements(eq)) groups::Throw(name, "::Element Num Error");
}

// Seconds of a local calendar time, or none when the calendar has no such
// date (month 13, 31 February, a time before 1970). A year before 1900 is
// time 0.
std::optional<std::int64_t> CalendarTime(const fw::SYSTEMTIME& t) {
  // A cleared window end has year 0 and so gives time 0 rather than none. A cleared start with a
  // valid later end therefore passes the order check in CheckCommand, while two cleared ends fail
  // it because 0 >= 0.
  if (t.wYear < 1900) return 0;
  const QDate date(t.wYear, t.wMonth, t.wDay);
  const QTime time(t.wHour, t.wMinute, t.wSecond);
  if (!date.isValid() || !time.isValid()) return std::nullopt;
  const std::int64_t seconds = QDateTime(date, time).toSecsSinceEpoch();
  if (seconds < 0) return std::nullopt;
  return seconds;
}

// One field list serves both writing and reading, which keeps the keys identical in the two
// directions. It handles the Saved twins of AutoCal, AutoMode and WPType, not the live values,
// because those may be overridden at the time of saving.
template <class IO>
void IntegrateIniFields(IO& io, CIntegrate& r, bool reading) {
  io.Int("AutoCal", r.SavedAutoCal, 0);
  io.Int("AutoMode", r.SavedAutoMode, 0);
  static const char* const kParts[] = {"RTimeYear", "RTimeMonth",  "RTimeDay",
                                       "RTimeHour", "RTimeMinute", "RTimeSecond"};
  for (int s = 0; s < CIntegrate::kElements; ++s) {
    auto& window = r.RTime[static_cast<std::size_t>(s)];
    // A key the file lacks keeps the record's own (no point in time is 0).
    for (int end = 0; end < 2; ++end) {
      // The reference goes straight into the record, so on reading each word is replaced as its
      // key is processed.
      fw::SYSTEMTIME& t = window[static_cast<std::size_t>(end)];
      // The file carries no day of the week nor milliseconds.
      if (reading) t.wDayOfWeek = t.wMilliseconds = 0;
      fw::WORD* words[] = {&t.wYear, &t.wMonth, &t.wDay, &t.wHour, &t.wMinute, &t.wSecond};
      for (int k = 0; k < 6; ++k) {
        int v = *words[k];
        // The key ends with the window end and then the element slot, both from 0: the end year of
        // element 3 is RTimeYear12. Passing v as its own default is what preserves the present
        // value when the key is absent.
        io.Int(inifields::Key(QString::fromLatin1(kParts[k]) + QString::number(end) + QString::number(s)), v, v);
        if (reading) *words[k] = groups::TimeWord(v);
      }
    }
  }
  for (int s = 0; s < CIntegrate::kElements; ++s) {
    fw::SYSTEMTIME& t = r.Timer[static_cast<std::size_t>(s)];
    // The timer goes through int copies because the fields are WORDs. Unlike the windows, a
    // missing timer key gives 0. Limits are not tested here; SetTimer checks them before sending.
    int h = t.wHour, m = t.wMinute, sec = t.wSecond;
    io.Int({"TimerHour", s}, h, 0);
    io.Int({"TimerMinute", s}, m, 0);
    io.Int({"TimerSecond", s}, sec, 0);
    t.wHour = static_cast<fw::WORD>(h), t.wMinute = static_cast<fw::WORD>(m), t.wSecond = static_cast<fw::WORD>(sec);
  }
  // Independent and QMode have no Saved twin, so the live values themselves are stored and
  // restored.
  io.Int("Independent", r.Independent, 0);
  for (int s = 0; s < CIntegrate::kElements; ++s) {
    io.Int({"WPType", s}, r.SavedWPType[static_cast<std::size_t>(s)], 0);
    io.Int({"QMode", s}, r.QMode[static_cast<std::size_t>(s)], 0);
  }
  for (int s = 0; s < CIntegrate::kElements; ++s) io.Int({"State", s}, r.State[static_cast<std::size_t>(s)], 0);
}

}  // namespace

// ---- States and independent mode ----------------------------------------------

int CIntegrate::QueryIndependent(CEquipment& eq, int id) {
  // The reply is parsed before the assignment, so a failed query leaves Independent as it was.
  // Other methods branch on this field, which is why it has to be current before QueryState is
  // called.
  const QString error = QStringLiteral("QueryIndependent::Error");
  const QString reply = groups::Ask(eq, id, QStringLiteral(":INTEG:IND?"), error);
  Independent = groups::ParseReply(error, [&] { return groups::ReplySwitch(reply); });
  return 0;
}

int CIntegrate::QueryState(CEquipment& eq, int id, int index) {
  const QString failure = QStringLiteral("QueryState Error");
  // An element is asked for singly only in independent mode. In common mode index is ignored and
  // the one shared state is read below.
  if (index != 0 && Independent == 1) {
    const int slot = std::clamp(index, 1, kElements) - 1;
    const QString reply = groups::Ask(eq, id, groups::FormatCommand(":INTEG:STAT? %d", {index}), failure);
    State[static_cast<std::size_t>(slot)] = StateEntry(failure, reply, kStateTokens);
    return 0;
  }
  const QString reply = groups::Ask(eq, id, QStringLiteral(":INTEG:STAT?"), failure);
  if (Independent == 1) {
    // Seven slots: further items have no element. Every item is read
    // before any is kept.
    const QStringList items = reply.split(QLatin1Char(','));
    // Work is done on a copy, so a bad third item does not leave the first two updated. If the
    // reply has fewer than seven items, the remaining slots keep their earlier state.
    auto states = State;
    for (qsizetype k = 0; k < items.size() && k < kElements; ++k)
      states[static_cast<std::size_t>(k)] = StateEntry(failure, items[k], kStateTokens);
    State = states;
  } else {
    // In common mode all elements run together, so the single answer goes into every slot and
    // callers can look at any element's entry.
    State.fill(StateEntry(failure, reply, kStateTokens));
  }
  return 0;
}

void CIntegrate::RereadWindows(CEquipment& eq, int id) {
  // In common mode only element 1 is read back; the windows and timers of the other elements stay
  // as the record has them.
  const int last = Independent != 0 ? Elements(eq) : 1;
  for (int e = 1; e <= last; ++e) {
    QueryRtime(eq, id, e);
    QueryTimer(eq, id, e);
  }
}

int CIntegrate::SetIndependent(CEquipment& eq, int id, bool reread) {
  // With the high-speed page shown, nothing is sent or read back, yet the result is 0, so success
  // does not prove that the instrument took the value.
  if (HighSpeedDisplay(eq)) return 0;
  groups::CheckInt("SetIndependent", "Independent", Independent, 0, 1);
  groups::Send(eq, id, groups::FormatCommand(":INTEG:IND %d", {Independent}),
               QStringLiteral("SetIndependent::SendData Error"));
  QueryIndependent(eq, id);
  // Rereading overwrites RTime and Timer in the record. A caller that still has edited values to
  // send must pass false, as Save does.
  if (reread) RereadWindows(eq, id);
  return 0;
}

// ---- Settings ----------------------------------------------------------------

int CIntegrate::QueryAutoCal(CEquipment& eq, int id) {
  const QString error = QStringLiteral("QueryAutoCal::Error");
  const QString reply = groups::Ask(eq, id, QStringLiteral(":INTEG:ACAL?"), error);
  AutoCal = groups::ParseReply(error, [&] { return groups::ReplySwitch(reply); });
  // The twin follows the instrument only while the automatic rate is off; otherwise the value just
  // read may be the override and not the user's choice.
  if (!RateAuto(eq)) SavedAutoCal = AutoCal;
  return 0;
}

int CIntegrate::SetAutoCal(CEquipment& eq, int id) {
  groups::CheckInt("SetAutoCal", "AutoCal", AutoCal, 0, 1);
  groups::Send(eq, id, groups::FormatCommand(":INTEG:ACAL %d", {AutoCal}),
               QStringLiteral("SetAutoCal::SendData Error"));
  // The setters end with a query, so the record finishes with what the instrument reports, which
  // can differ from what was asked for.
  return QueryAutoCal(eq, id);
}

int CIntegrate::QueryMode(CEquipment& eq, int id) {
  const QString error = QStringLiteral("QueryMode::Error");
  // The reply is turned into a position before either field changes, so a failure leaves both
  // AutoMode and SavedAutoMode untouched.
  const int mode = StateEntry(error, groups::Ask(eq, id, QStringLiteral(":INTEG:MODE?"), error), kModeTokens);
  AutoMode = mode;
  if (!RateAuto(eq)) SavedAutoMode = mode;
  return 0;
}

int CIntegrate::SetMode(CEquipment& eq, int id) {
  const char* token = TokenOf("SetMode", kModeTokens, AutoMode, QStringLiteral("AutoMode"));
  groups::Send(eq, id, groups::FormatCommand(":INTEG:MODE %s", {token}), QStringLiteral("SetMode::SendData Error"));
  return QueryMode(eq, id);
}

int CIntegrate::QueryRtime(CEquipment& eq, int id, int index) {
  CheckElement(eq, "QueryRtime", index);
  auto& window = RTime[static_cast<std::size_t>(index - 1)];
  const char* const commands[] = {":INTEG:RTIM%d:STAR?", ":INTEG:RTIM%d:END?"};
  // Six whole numbers within a point in time's limits each, both read
  // before either is kept: a garbled reply leaves the window whole.
  const QString error = QStringLiteral("QueryRtime::Error");
  // Both replies are collected here first, because the start and end of a window make sense only
  // as a pair.
  std::array<fw::SYSTEMTIME, 2> read{};
  for (std::size_t k = 0; k < 2; ++k) {
    const QString reply = groups::Ask(eq, id, groups::FormatCommand(commands[k], {index}), error);
    read[k] = groups::ParseReply(error, [&] { return groups::ReplyDateTime(reply); });
  }
  window[0] = read[0];
  window[1] = read[1];
  return 0;
}

int CIntegrate::SetRtime(CEquipment& eq, int id, int index) {
  CheckElement(eq, "SetRtime", index);
  const auto& window = RTime[static_cast<std::size_t>(index - 1)];
  const char* const commands[] = {":INTEG:RTIM%d:STAR %d,%d,%d,%d,%d,%d", ":INTEG:RTIM%d:END %d,%d,%d,%d,%d,%d"};
  // Both ends are checked before the first send. Checking inside the send loop could leave the
  // instrument with a new start and an old end when the end is out of limits.
  for (const fw::SYSTEMTIME& t : window) groups::CheckDateTime("SetRtime", "Rtime", t);
  for (int k = 0; k < 2; ++k) {
    const fw::SYSTEMTIME& t = window[static_cast<std::size_t>(k)];
    groups::Send(eq, id,
                 groups::FormatCommand(commands[k], {index, int{t.wYear}, int{t.wMonth}, int{t.wDay}, int{t.wHour},
                                                     int{t.wMinute}, int{t.wSecond}}),
                 QStringLiteral("SetRtime::SendData Error"));
  }
  return QueryRtime(eq, id, index);
}

int CIntegrate::QueryTimer(CEquipment& eq, int id, int index) {
  CheckElement(eq, "QueryTimer", index);
  fw::SYSTEMTIME& t = Timer[static_cast<std::size_t>(index - 1)];
  const QString error = QStringLiteral("QueryTimer::Error");
  const QString reply = groups::Ask(eq, id, groups::FormatCommand(":INTEG:TIM%d?", {index}), error);
  // "h,m,s" within a time's limits, or the query fails and the timer stays.
  const std::array<int, 3> v = groups::ParseReply(error, [&] { return groups::ReplyTime(reply); });
  // Only hour, minute and second are replaced; the date words of the timer entry are not used by
  // the timer commands.
  t.wHour = static_cast<fw::WORD>(v[0]), t.wMinute = static_cast<fw::WORD>(v[1]),
  t.wSecond = static_cast<fw::WORD>(v[2]);
  return 0;
}

int CIntegrate::SetTimer(CEquipment& eq, int id, int index) {
  CheckElement(eq, "SetTimer", index);
  const fw::SYSTEMTIME& t = Timer[static_cast<std::size_t>(index - 1)];
  // The range check matters for timers that came from a settings file, since those are stored
  // without one.
  groups::CheckTime("SetTimer", "Timer", t.wHour, t.wMinute, t.wSecond);
  groups::Send(eq, id,
               groups::FormatCommand(":INTEG:TIM%d %d,%d,%d", {index, int{t.wHour}, int{t.wMinute}, int{t.wSecond}}),
               QStringLiteral("SetTimer::SendData Error"));
  return QueryTimer(eq, id, index);
}

int CIntegrate::QueryWPType(CEquipment& eq, int id, int index) {
  // Read once, so that all items of one reply are treated alike: either all of them reach the
  // Saved twin or none does.
  const bool rateAuto = RateAuto(eq);
  const QString error = QStringLiteral("QueryWPType Error");
  auto store = [&](int slot, int type) {
    WPType[static_cast<std::size_t>(slot)] = type;
    if (!rateAuto) SavedWPType[static_cast<std::size_t>(slot)] = type;
  };
  if (index == 0) {
    // Every element at once, separated by semicolons (a comma is read as
    // one too: no token holds either); seven slots. Every item is read
    // before any is kept.
    const QStringList items =
        groups::Ask(eq, id, QStringLiteral(":INTEG:WPTY?"), error).split(QRegularExpression(QStringLiteral("[;,]")));
    // Items are gathered first and stored in a second loop. With four items in the reply, slots 0
    // to 3 change and the rest keep their values.
    std::vector<int> types;
    for (qsizetype k = 0; k < items.size() && k < kElements; ++k)
      types.push_back(StateEntry(error, items[k], kWPTypeTokens));
    for (std::size_t k = 0; k < types.size(); ++k) store(static_cast<int>(k), types[k]);
    return 0;
  }
  // The limit here is the array size, not the element count of the connected instrument that
  // CheckElement uses. Index 0 has already been handled above.
  if (index < 0 || index > kElements) groups::Throw("QueryWPType", "::Element Num Error");
  store(index - 1,
        StateEntry(error, groups::Ask(eq, id, groups::FormatCommand(":INTEG:WPTY:ELEM%d?", {index}), error), kWPTypeTokens));
  return 0;
}

int CIntegrate::SetWPType(CEquipment& eq, int id, int index) {
  CheckElement(eq, "SetWPType", index);
  // The field name in the error counts from 0, so element 1 is reported as WPType0.
  const char* token = TokenOf("SetWPType", kWPTypeTokens, WPType[static_cast<std::size_t>(index - 1)],
                              QStringLiteral("WPType%1").arg(index - 1));
  groups::Send(eq, id, groups::FormatCommand(":INTEG:WPTY:ELEM%d %s", {index, token}),
               QStringLiteral("SetWPType::SendData Error"));
  return QueryWPType(eq, id, index);
}

int CIntegrate::QueryQMode(CEquipment& eq, int id, int index) {
  CheckElement(eq, "QueryQMode", index);
  const QString error = QStringLiteral("QueryQMode Error");
  // The slot is assigned after the reply has been matched to a token, so an unknown word leaves
  // the old QMode in place.
  QMode[static_cast<std::size_t>(index - 1)] =
      StateEntry(error, groups::Ask(eq, id, groups::FormatCommand(":INTEG:QMOD:ELEM%d?", {index}), error), kQModeTokens);
  return 0;
}

int CIntegrate::SetQMode(CEquipment& eq, int id, int index) {
  CheckElement(eq, "SetQMode", index);
  const char* token = TokenOf("SetQMode", kQModeTokens, QMode[static_cast<std::size_t>(index - 1)],
                              QStringLiteral("QMode%1").arg(index - 1));
  groups::Send(eq, id, groups::FormatCommand(":INTEG:QMOD:ELEM%d %s", {index, token}),
               QStringLiteral("SetQMode::SendData Error"));
  return QueryQMode(eq, id, index);
}

// ---- Start, stop, reset -------------------------------------------------------

int CIntegrate::CheckCommand(CEquipment& eq, int id, int element, int kind) {
  // Decides whether a command may go out: kind 0 is start, 1 stop, 2 reset. The state is refreshed
  // first so the decision does not rest on an old one. AutoMode, the window and the timer are
  // taken from the record and are not read again.
  QueryState(eq, id, element);
  const int state = State[static_cast<std::size_t>(std::clamp(element, 1, kElements) - 1)];
  const bool running = state == kReady || state == kStarted;
  // Stop is accepted in the ready state as well as the started one, since a real-time run can be
  // waiting for its start. Reset is refused only while started.
  if (kind == 1) return running ? kDone : kNotRunning;
  if (kind == 2) return state == kStarted ? kResetRunning : kDone;
  if (kind != 0) return kDone;
  const bool realTime = AutoMode == 2 || AutoMode == 3;
  const auto& window = RTime[static_cast<std::size_t>(std::clamp(element, 1, kElements) - 1)];
  const auto start = CalendarTime(window[0]);
  const auto end = CalendarTime(window[1]);
  // A date no calendar has counts as time 0: a real-time window with one
  // cannot be used.
  if (realTime && (!start || !end || *start >= *end)) return kRealTimeOrder;
  // The order of the tests decides which code the caller sees when several apply. Those that need
  // only the record and the state come before those that question the instrument again.
  if (state == kTimeUpState) return kTimeUp;
  if (running) return kRunning;
  fw::DWORD status = 0;
  eq.QuerStatusEESR(&status, nullptr, true);
  // The same code is returned by Control when the instrument answers a start with error 846.
  if ((status & 0x8000u) != 0) return kPeakOver;
  const fw::SYSTEMTIME& timer = Timer[static_cast<std::size_t>(std::clamp(element, 1, kElements) - 1)];
  // Modes 1 and 3 are the continuous ones, and a timer of 0:00:00 would give them no period to
  // repeat.
  if ((AutoMode == 1 || AutoMode == 3) && timer.wHour == 0 && timer.wMinute == 0 && timer.wSecond == 0)
    return kZeroTimer;
  records::SystemRecord clock;
  // The end is compared with the instrument's clock, not the computer's, because the two can
  // differ. A clock reading that is no calendar date counts as 0 and so never lies past the end; a
  // clock exactly at the end still passes.
  records::systemgroup::QuerySystemTime(eq, id, clock);
  const std::int64_t now = CalendarTime(clock.SystemTime).value_or(0);
  if (realTime && now > end.value_or(0)) return kPastEnd;
  return kDone;
}

int CIntegrate::Control(CEquipment& eq, int id, int kind) {
  static const char* const kCommands[] = {":INTEG:STAR", ":INTEG:STOP", ":INTEG:RES"};
  static const char* const kFailures[] = {"Start SendData Error", "Stop SendData Error", "Reset SendData Error"};
  const int elements = Elements(eq);
  // kind indexes both tables directly, so it must be 0, 1 or 2. Start, Stop and Reset are the
  // callers that supply it.
  QString command = QString::fromLatin1(kCommands[kind]);
  if (Independent == 0) {
    // Element 1 stands for all, as QueryState copies the shared state into every slot in common
    // mode.
    if (const int code = CheckCommand(eq, id, 1, kind); code != kDone) return code;
    // Follows CheckCommand, which reads the status register to refuse a start and so has to see it
    // first.
    if (kind == 0) eq.SetStatusClear();
  } else {
    bool any = false;
    for (int e = 1; e <= elements; ++e) {
      if (!ElementSelect[static_cast<std::size_t>(e - 1)]) continue;
      // The first selected element that is refused ends the whole call. Nothing has been sent by
      // then, so the selected elements are commanded together or not at all.
      if (const int code = CheckCommand(eq, id, e, kind); code != kDone) return code;
      // Builds the element list behind the command: with 1, 3 and 4 selected, a start becomes
      // ":INTEG:STAR 1,3,4".
      command += groups::FormatCommand(any ? ",%d" : " %d", {e});
      any = true;
    }
    // Without a selection the command would go out with no element list, so the call ends here as
    // done, with nothing sent.
    if (!any) return kDone;
  }
  groups::Send(eq, id, command, QString::fromLatin1(kFailures[kind]));
  int code = kDone;
  if (kind == 0) {
    QString error;
    // A start can be refused after it was sent, so the error number, the part before the first
    // comma, is looked up. If the error query itself fails, the number is 0 and the start counts
    // as done, as it does for numbers not listed below.
    const int number = eq.QueryStatusError(error) == 0 ? groups::ReplyInt(error.section(QLatin1Char(','), 0, 0)) : 0;
    if (number == 762) {
      // The caller gets just a code, so the instrument's full text is kept in AppState.
      AppState::Get().SetInstrumentErrorText(error);
      code = kInstrumentError762;
    } else if (number == 846 || number == 887) {
      // The instrument needs a moment before its error queue can be cleared.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      records::systemgroup::SystemEClear(eq, id);
      code = number == 846 ? kPeakOver : kInstrumentError887;
    } else if (number == 88) {
      code = kInstrumentError88;
    }
  }
  // States are read again even when an error code is about to be returned, so the record shows
  // what the instrument really did. In independent mode that covers all elements, not just the
  // selected ones.
  if (Independent == 0) {
    QueryState(eq, id, 1);
  } else {
    for (int e = 1; e <= elements; ++e) QueryState(eq, id, e);
  }
  return code;
}

int CIntegrate::Start(CEquipment& eq, int id) { return Control(eq, id, 0); }
int CIntegrate::Stop(CEquipment& eq, int id) { return Control(eq, id, 1); }
int CIntegrate::Reset(CEquipment& eq, int id) { return Control(eq, id, 2); }

// ---- Load, Save, file ----------------------------------------------------------

int CIntegrate::Load(CEquipment& eq, int id) {
  return groups::Guard(CIntegrate::kClassName, "Load", groups::Post::Yes, [&] {
    // Must come first: QueryState uses Independent to choose between the per-element and the
    // shared query, and would interpret the reply by the old mode otherwise.
    QueryIndependent(eq, id);
    for (int e = 1; e <= Elements(eq); ++e) {
      QueryState(eq, id, e);
      QueryRtime(eq, id, e);
      QueryTimer(eq, id, e);
      QueryWPType(eq, id, e);
      QueryQMode(eq, id, e);
    }
    // These two settings are shared by all elements, so they are read once, outside the loop.
    QueryAutoCal(eq, id);
    QueryMode(eq, id);
  });
}

int CIntegrate::Save(CEquipment& eq, int id, int index, int mask) {
  // Each bit selects a setting: 0x2 Independent, 0x4 mode, 0x8 AutoCal, 0x10 timer, 0x1E0 window,
  // 0x200 WPType, 0x400 QMode. A mask of 0x12 switches the independent mode and sends the timers.
  const auto bits = static_cast<unsigned>(mask);
  // Index 0 means all elements; another value limits the per-element settings to that one. The
  // shared settings ignore it.
  const int first = index == 0 ? 1 : index;
  const int last = index == 0 ? Elements(eq) : index;
  // A stored value without a token (from a settings file) is skipped with a
  // warning and the instrument's value read back.
  const auto skipping = [&](auto&& set, auto&& readBack) {
    // Just ValueError is handled here, so one unusable value does not keep the later settings from
    // being sent. Other exceptions travel on to Guard and end the remaining steps.
    try {
      set();
    } catch (const groups::ValueError& e) {
      groups::LogSkipped(CIntegrate::kClassName, "Save", e);
      readBack();
    }
  };
  return groups::Guard(CIntegrate::kClassName, "Save", groups::Post::Yes, [&] {
    // Passes false because a reread at this point would replace the edited windows and timers
    // before the next two steps send them.
    if ((bits & 0x2u) != 0) SetIndependent(eq, id, false);
    // Four bits share this step. Any one of them sends both ends of the window, since SetRtime has
    // no way to send a part.
    if ((bits & 0x1E0u) != 0)
      for (int e = first; e <= last; ++e) SetRtime(eq, id, e);
    if ((bits & 0x10u) != 0)
      for (int e = first; e <= last; ++e) SetTimer(eq, id, e);
    if ((bits & 0x8u) != 0) SetAutoCal(eq, id);
    if ((bits & 0x4u) != 0) skipping([&] { SetMode(eq, id); }, [&] { QueryMode(eq, id); });
    if ((bits & 0x200u) != 0)
      for (int e = first; e <= last; ++e) skipping([&] { SetWPType(eq, id, e); }, [&] { QueryWPType(eq, id, e); });
    if ((bits & 0x400u) != 0)
      for (int e = first; e <= last; ++e) skipping([&] { SetQMode(eq, id, e); }, [&] { QueryQMode(eq, id, e); });
    // The reread held back above, done once the new windows and timers are out.
    if ((bits & 0x2u) != 0) RereadWindows(eq, id);
  });
}

void CIntegrate::EquipmentToFile(CEquipment&, const QString& file, const QString& section, CIniFileMap* map) {
  // Works on the record alone, so the file receives the last values read or set, not a fresh
  // reading.
  groups::ToFile("CIntegrate", true, "", file, section, map,
                 [this](inifields::FieldWriter& io) { IntegrateIniFields(io, *this, false); });
}

void CIntegrate::FileToEquipment(CEquipment& eq, const QString& file, const QString& section) {
  // Fills the record, including the Saved twins, which is why the live values are derived from
  // them afterwards.
  groups::FromFile("CIntegrate", true, "", file, section,
                   [this](inifields::FieldReader& io) { IntegrateIniFields(io, *this, true); });
  // The automatic update rate overrides these three: the file's values wait
  // in the saved twins.
  const bool rateAuto = RateAuto(eq);
  // With the automatic rate on, a file holding AutoMode 3 gives SavedAutoMode 3 and AutoMode 0;
  // with it off, both are 3.
  AutoCal = rateAuto ? 0 : SavedAutoCal;
  AutoMode = rateAuto ? 0 : SavedAutoMode;
  for (int s = 0; s < kElements; ++s)
    WPType[static_cast<std::size_t>(s)] = rateAuto ? 0 : SavedWPType[static_cast<std::size_t>(s)];
}

}  // namespace qx9600
