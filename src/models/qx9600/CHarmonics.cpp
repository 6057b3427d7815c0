// The QX9600's harmonics group.
#include "models/qx9600/CHarmonics.h"

#include <optional>

#include "core/IniFields.h"
#include "instrument/CEquipment.h"
#include "models/common/CommandIO.h"
#include "models/common/GroupOps.h"
#include "models/common/ModelGroupState.h"
#include "models/qx9600/GroupCommands.h"

namespace qx9600 {

namespace {

constexpr int kPllEntries = 16;
// The highest harmonic order the instrument takes or reports.
constexpr int kHighestOrder = 500;
// The position of "EXT" in a seven-element list.
constexpr int kSevenElementExt = 14;

// The record keeps a token's position and not its number: 0 is group "1" and 1 is group "2". The
// same holds for the THD and FFT lists, where position 0 is 8192 points, so reordering a list
// changes the meaning of stored files.
const groups::Token kGroupTokens[] = {{"1"}, {"2"}};
const groups::Token kThdTokens[] = {{"TOT", "1/Total"}, {"FUND", "1/Fundamental"}};
const groups::Token kFftTokens[] = {{"8192", "8192"}, {"1024", "1024"}};

// While the rate is automatic, the query methods put fixed values in the live fields and leave the
// Saved ones alone. An instrument without group state counts as not automatic.
bool RateAuto(const CEquipment& eq) {
  const groups::ModelGroupState* s = groups::GroupStateOf(eq);
  return s != nullptr && s->IsRateAutoOn();
}

// The entry a reply names in the list (of numbers, read by value, with
// `numeric`); a reply that names none fails the query with its own error
// text and the record keeps its value.
int ListEntry(const char* query, const QString& reply, groups::Tokens tokens, bool numeric = false) {
  return groups::ParseReply(QLatin1String(query) + QLatin1String("::Error"),
                            [&] { return groups::ReplyTokenIn(reply, tokens, numeric); });
}

// Anything but 1 selects the second field, so callers run CheckGroup first.
int& Pick(int group, int& first, int& second) { return group == 1 ? first : second; }

void CheckGroup(const char* name, int group) {
  if (group != 1 && group != 2) groups::Throw(name, "::Parameter Error");
}

using groupio::TokenOf;

// Runs a set; a value without a place is skipped with a warning and the
// instrument's value read back.
template <class Set, class Back>
void SkippingHarmonicsSet(Set&& set, Back&& back) {
  // Only a ValueError is handled here; other errors travel on to the Guard in Save and end it. The
  // read-back brings the record in line with what the instrument still holds.
  try {
    set();
  } catch (const groups::ValueError& e) {
    groups::LogSkipped(CHarmonics::kClassName, "Save", e);
    back();
  }
}

// One list of fields serves both writing and reading, so the keys cannot drift apart. It works on
// the Saved fields, which hold the settings from before automatic rate fixed them; the FFT points
// have no such copy and are stored directly.
template <class IO>
void HarmonicsIniFields(IO& io, CHarmonics& r) {
  for (int s = 0; s < CHarmonics::kElements; ++s) io.Int({"Config", s}, r.SavedConfig[static_cast<std::size_t>(s)], 0);
  // Unread orders stay out of the file; orders the file gives are read.
  const auto orders = [&io](const char* low, const char* high, int& first, int& last, records::ReadMark& mark) {
    // The pair goes through a temporary and is copied back only when reading, so writing a file
    // leaves the record unchanged.
    std::array<int, 2> v{first, last};
    if (groups::MarkedInts(io, {low, high}, v, mark) && IO::kReading) first = v[0], last = v[1];
  };
  orders("Order00", "Order01", r.SavedOrder00, r.SavedOrder01, r.OrderMark[0]);
  orders("Order10", "Order11", r.SavedOrder10, r.SavedOrder11, r.OrderMark[1]);
  io.Int("PllSource0", r.SavedPllSource0, 0);
  io.Int("PllSource1", r.SavedPllSource1, 0);
  io.Int("Thd0", r.SavedThd0, 0);
  io.Int("Thd1", r.SavedThd1, 0);
  io.Int("FftPoints0", r.FftPoints0, 0);
  io.Int("FftPoints1", r.FftPoints1, 0);
}

}  // namespace

QString PllSourceToken(int elementCount, int position) {
  const int n = std::clamp(elementCount, 0, CHarmonics::kElements);
  if (position < 0 || position > 2 * n || position >= kPllEntries) return {};
  if (position == 2 * n) return QStringLiteral("EXT");
  return QStringLiteral("%1%2").arg(position % 2 == 0 ? QLatin1Char('U') : QLatin1Char('I')).arg(position / 2 + 1);
}

int CHarmonics::QueryConfig(CEquipment& eq, int id, int element) {
  if (!eq.IsDualHarmonicsEnable()) return 0;
  if (element < 0 || element > kElements) groups::Throw("QueryConfig", "::Parameter Error");
  // Element 0 means the installed elements in turn, each through a call of its own.
  if (element == 0) {
    for (int e = 1; e <= std::min(eq.GetElementNum(false), kElements); ++e) QueryConfig(eq, id, e);
    return 0;
  }
  QString reply = groups::Ask(eq, id, groups::FormatCommand(":HARM:CONF:ELEM%1d?", {element}),
                              QStringLiteral("QueryConfig::Error"));
  const bool fixed = RateAuto(eq);
  // The instrument has been asked already, but its answer is replaced: under automatic rate the
  // element counts as group 1.
  if (fixed) reply = QStringLiteral("1");
  const int row = ListEntry("QueryConfig", reply, kGroupTokens, true);
  Config[static_cast<std::size_t>(element - 1)] = row;
  // Skipped under automatic rate, so the fixed value does not overwrite the user's setting that
  // goes to the file.
  if (!fixed) SavedConfig[static_cast<std::size_t>(element - 1)] = row;
  return 0;
}

// Sends the live Config entry, not the saved one. Element 0 is refused here, unlike in
// QueryConfig.
int CHarmonics::SetConfig(CEquipment& eq, int id, int element) {
  if (!eq.IsDualHarmonicsEnable()) return 0;
  if (element < 1 || element > kElements) groups::Throw("SetConfig", "::Parameter Error");
  const QString token = TokenOf("SetConfig", kGroupTokens, Config[static_cast<std::size_t>(element - 1)],
                                QStringLiteral("Config%1").arg(element - 1));
  groups::Send(eq, id, groups::FormatCommand(":HARM:CONF:ELEM%1d %s", {element, token}),
               QStringLiteral("SetConfig::Error"));
  // Reading back leaves the record with what the instrument accepted, which may differ from what
  // was sent. The other setters end the same way.
  return QueryConfig(eq, id, element);
}

int CHarmonics::QueryOrder(CEquipment& eq, int id, int group) {
  if (!eq.IsHarmonicsEnable()) return 0;
  CheckGroup("QueryOrder", group);
  QString reply =
      groups::Ask(eq, id, groups::FormatCommand(":HARM%1d:ORD?", {group}), QStringLiteral("QueryOrder::Error"));
  const bool fixed = RateAuto(eq);
  // Automatic rate pins only group 2, to orders 1 to 100; group 1 keeps the instrument's reply.
  if (fixed && group == 2) reply = QStringLiteral("1,100");
  // Orders the instrument can hold (0 to 500), or the query fails and the
  // record keeps its orders. A reply short of the highest order names no
  // orders: the load goes on, the group keeps nothing of it and its orders
  // are unread.
  int low = 0, high = 0;
  // Parsed into locals, so a reply that fails halfway cannot leave one new and one old order in
  // the record.
  const bool whole = groups::ParseReply(QStringLiteral("QueryOrder::Error"), [&] {
    return groups::ReplyIntListIfWhole(reply, {{&low, 0, kHighestOrder}, {&high, 0, kHighestOrder}});
  });
  records::ReadMark& mark = OrderMark[static_cast<std::size_t>(group - 1)];
  if (!whole) {
    mark.MarkUnread();
    return 0;
  }
  // Clears the unread state, which allows SetOrder to send this group's orders again.
  mark.MarkRead();
  Pick(group, Order00, Order10) = low;
  Pick(group, Order01, Order11) = high;
  if (!fixed) {
    Pick(group, SavedOrder00, SavedOrder10) = low;
    Pick(group, SavedOrder01, SavedOrder11) = high;
  }
  return 0;
}

int CHarmonics::SetOrder(CEquipment& eq, int id, int group) {
  if (!eq.IsHarmonicsEnable()) return 0;
  CheckGroup("SetOrder", group);
  // Unread orders are none the instrument holds: nothing is sent.
  if (OrderMark[static_cast<std::size_t>(group - 1)].Unread()) return 0;
  // The instrument's orders are 0 to 500, the first not above the last.
  const int low = Pick(group, Order00, Order10), high = Pick(group, Order01, Order11);
  groups::CheckInt("SetOrder", "Order1", low, 0, kHighestOrder);
  // The first order is the lower limit for the last one, so a pair such as 5 and 3 is refused,
  // while 5 and 5 passes.
  groups::CheckInt("SetOrder", "Order2", high, low, kHighestOrder);
  groups::Send(eq, id,
               groups::FormatCommand(":HARM%1d:ORD %d,%d",
                                     {group, Pick(group, Order00, Order10), Pick(group, Order01, Order11)}),
               QStringLiteral("SetOrder::SendData Error"));
  return QueryOrder(eq, id, group);
}

int CHarmonics::QueryPllSource(CEquipment& eq, int id, int group) {
  if (!eq.IsHarmonicsEnable()) return 0;
  CheckGroup("QueryPllSource", group);
  QString reply =
      groups::Ask(eq, id, groups::FormatCommand(":HARM%1d:PLLS?", {group}), QStringLiteral("QueryPllSource::Error"));
  const bool fixed = RateAuto(eq);
  if (fixed && group == 2) reply = QStringLiteral("U1");
  std::optional<int> row;
  // Compares the reply with the tokens this instrument can have, ignoring case, and stops at the
  // first match. Positions past "EXT" give empty tokens and are passed over, so an empty reply
  // matches nothing here.
  for (int k = 0; k < kPllEntries && !row; ++k) {
    const QString token = PllSourceToken(eq.GetElementNum(false), k);
    if (!token.isEmpty() && token.compare(reply, Qt::CaseInsensitive) == 0) row = k;
  }
  // Any other reply (nothing, a signal of an element the instrument lacks)
  // names a source only as its whole position among the instrument's.
  if (!row) {
    row = groups::ParseReply(QStringLiteral("QueryPllSource::Error"), [&] {
      const int position = groups::UnmatchedPosition(reply, kPllEntries);
      // On a four-element instrument position 8 is still "EXT", but 9 has no token and fails the
      // query.
      if (PllSourceToken(eq.GetElementNum(false), position).isEmpty()) throw groups::ReplyRangeError();
      return position;
    });
  }
  Pick(group, PllSource0, PllSource1) = *row;
  if (!fixed) Pick(group, SavedPllSource0, SavedPllSource1) = *row;
  return 0;
}

int CHarmonics::SetPllSource(CEquipment& eq, int id, int group) {
  if (!eq.IsHarmonicsEnable()) return 0;
  CheckGroup("SetPllSource", group);
  const int position = Pick(group, PllSource0, PllSource1);
  const QString token = PllSourceToken(eq.GetElementNum(false), position);
  // A position from a larger instrument may have no source here: 5 is I3, which two elements
  // cannot offer. Save catches this error, skips the setting and reads the current source back.
  if (token.isEmpty())
    groups::ThrowValue("SetPllSource", QStringLiteral("PllSource%1").arg(group - 1), QString::number(position));
  groups::Send(eq, id, groups::FormatCommand(":HARM%1d:PLLS %s", {group, token}),
               QStringLiteral("SetPllSource::SendData Error"));
  return QueryPllSource(eq, id, group);
}

int CHarmonics::QueryThd(CEquipment& eq, int id, int group) {
  if (!eq.IsHarmonicsEnable()) return 0;
  CheckGroup("QueryThd", group);
  QString reply =
      groups::Ask(eq, id, groups::FormatCommand(":HARM%1d:THD?", {group}), QStringLiteral("QueryThd::Error"));
  const bool fixed = RateAuto(eq);
  // As with the orders and the PLL source, only group 2 is pinned, here to position 0, "TOT".
  if (fixed && group == 2) reply = QStringLiteral("TOT");
  const int row = ListEntry("QueryThd", reply, kThdTokens);
  Pick(group, Thd0, Thd1) = row;
  if (!fixed) Pick(group, SavedThd0, SavedThd1) = row;
  return 0;
}

int CHarmonics::SetThd(CEquipment& eq, int id, int group) {
  if (!eq.IsHarmonicsEnable()) return 0;
  CheckGroup("SetThd", group);
  const QString token = TokenOf("SetThd", kThdTokens, Pick(group, Thd0, Thd1), QStringLiteral("Thd%1").arg(group - 1));
  groups::Send(eq, id, groups::FormatCommand(":HARM%1d:THD %s", {group, token}),
               QStringLiteral("SetThd::SendData Error"));
  return QueryThd(eq, id, group);
}

int CHarmonics::QueryFftPoints(CEquipment& eq, int id, int group) {
  if (!eq.IsHarmonicsEnable()) return 0;
  CheckGroup("QueryFftPoints", group);
  const QString reply =
      groups::Ask(eq, id, groups::FormatCommand(":HARM%1d:POIN?", {group}), QStringLiteral("QueryFftPoints::Error"));
  // Taken as replied even under automatic rate; there is no saved copy to protect. The list is
  // matched by number.
  Pick(group, FftPoints0, FftPoints1) = ListEntry("QueryFftPoints", reply, kFftTokens, true);
  return 0;
}

int CHarmonics::SetFftPoints(CEquipment& eq, int id, int group) {
  if (!eq.IsHarmonicsEnable()) return 0;
  CheckGroup("SetFftPoints", group);
  const QString token = TokenOf("SetFftPoints", kFftTokens, Pick(group, FftPoints0, FftPoints1),
                                QStringLiteral("FftPoints%1").arg(group - 1));
  groups::Send(eq, id, groups::FormatCommand(":HARM%1d:POIN %s", {group, token}),
               QStringLiteral("SetFftPoints::SendData Error"));
  // The point count of one group moves the other's.
  QueryFftPoints(eq, id, 1);
  return QueryFftPoints(eq, id, 2);
}

// Element 1 is asked for without looking at the element count, and the others up to the installed
// number. Group 2 is read only with dual harmonics, except for its FFT points. An error in one
// query ends the queries after it and goes to Guard.
int CHarmonics::Load(CEquipment& eq, int id) {
  return groups::Guard(CHarmonics::kClassName, "Load", groups::Post::Yes, [&] {
    const int groupCount = eq.IsDualHarmonicsEnable() ? 2 : 1;
    QueryConfig(eq, id, 1);
    for (int n = 2; n <= kElements && eq.GetElementNum(false) >= n; ++n) QueryConfig(eq, id, n);
    for (int g = 1; g <= groupCount; ++g) {
      QueryOrder(eq, id, g);
      QueryPllSource(eq, id, g);
      QueryThd(eq, id, g);
    }
    QueryFftPoints(eq, id, 1);
    QueryFftPoints(eq, id, 2);
  });
}

// Index 0 stands for both groups, and 1 or 2 for that group alone. The mask tells which settings
// to send; the index does not apply to the element assignments or the FFT points.
int CHarmonics::Save(CEquipment& eq, int id, int index, int mask) {
  const auto bits = static_cast<unsigned>(mask);
  const int firstGroup = index == 0 ? 1 : index;
  const int lastGroup = index == 0 ? 2 : index;
  return groups::Guard(CHarmonics::kClassName, "Save", groups::Post::Yes, [&] {
    for (int e = 1; e <= kElements; ++e) {
      // Element 1 is bit 2 of the mask, element 3 is bit 4, and so on. Bits of elements that are
      // not installed are ignored.
      if ((bits & (1u << (e + 1))) != 0 && eq.GetElementNum(false) >= e)
        SkippingHarmonicsSet([&] { SetConfig(eq, id, e); }, [&] { QueryConfig(eq, id, e); });
    }
    // Any of bits 13 to 16 sends the orders of the chosen groups. These calls have no skip around
    // them, so a refused order ends the whole save and the settings below are not sent.
    if ((bits & 0x1E000u) != 0)
      for (int g = firstGroup; g <= lastGroup; ++g) SetOrder(eq, id, g);
    // Bits 11 and 12 are treated alike: either one sends the PLL source of each chosen group. Bits
    // 17 and 18 do the same for THD below.
    if ((bits & 0x1800u) != 0)
      for (int g = firstGroup; g <= lastGroup; ++g)
        SkippingHarmonicsSet([&] { SetPllSource(eq, id, g); }, [&] { QueryPllSource(eq, id, g); });
    if ((bits & 0x60000u) != 0)
      for (int g = firstGroup; g <= lastGroup; ++g)
        SkippingHarmonicsSet([&] { SetThd(eq, id, g); }, [&] { QueryThd(eq, id, g); });
    // Here each group has a bit of its own, 19 for group 1 and 20 for group 2.
    if ((bits & 0x80000u) != 0)
      SkippingHarmonicsSet([&] { SetFftPoints(eq, id, 1); }, [&] { QueryFftPoints(eq, id, 1); });
    if ((bits & 0x100000u) != 0)
      SkippingHarmonicsSet([&] { SetFftPoints(eq, id, 2); }, [&] { QueryFftPoints(eq, id, 2); });
  });
}

void CHarmonics::EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map) {
  groups::ToFile("CHarmonics", eq.IsHarmonicsEnable(), "Not /G6 and /G5", file, section, map,
                 [this](inifields::FieldWriter& io) { HarmonicsIniFields(io, *this); });
}

void CHarmonics::FileToEquipment(CEquipment& eq, const QString& file, const QString& section) {
  // Stays false when the field reader is not run, and the live fields are then left as they are.
  bool read = false;
  groups::FromFile("CHarmonics", eq.IsHarmonicsEnable(), "Not /G6 and /G5", file, section,
                   [this, &read](inifields::FieldReader& io) {
                     HarmonicsIniFields(io, *this);
                     read = true;
                   });
  if (!read) return;
  // The live fields are rebuilt from the Saved ones just read, with the same fixed values the
  // queries use under automatic rate. The Saved fields keep the file's settings, so writing the
  // file again does not lose them.
  const bool fixed = RateAuto(eq);
  for (int s = 0; s < kElements; ++s)
    Config[static_cast<std::size_t>(s)] = fixed ? 0 : SavedConfig[static_cast<std::size_t>(s)];
  Order00 = SavedOrder00;
  Order01 = SavedOrder01;
  PllSource0 = SavedPllSource0;
  Thd0 = SavedThd0;
  Order10 = fixed ? 1 : SavedOrder10;
  Order11 = fixed ? 100 : SavedOrder11;
  // Group 2's "EXT" in a seven-element file moves to this instrument's.
  const int n = eq.GetElementNum(false);
  // Positions from 14 up are shifted by the difference in list length: with four elements 14 + 8 -
  // 14 = 8, which is "EXT" there, and with seven elements 14 stays 14. Lower positions are taken
  // unchanged.
  PllSource1 = fixed                                ? 0
               : SavedPllSource1 < kSevenElementExt ? SavedPllSource1
                                                    : SavedPllSource1 + 2 * n - kSevenElementExt;
  Thd1 = fixed ? 0 : SavedThd1;
}

}  // namespace qx9600
