#pragma once

// The walker of the setting panels' Get/Set pairs. A panel edits one
// record (a mask word, then fields: choice lists, values with limits,
// texts); its pair of model operations fills the selected fields from the
// setting groups' members (Get) and applies the selected fields back (Set):
// compare with the member, refuse a value the instrument has no place for,
// store it, let the group's Save send it. A pair describes each field once
// as a `panel::Row` {mask bit, record field, group member, how the two
// relate, which Save it takes, when it exists}, and these walkers do the
// rest the same way for every pair and model, as `groups::Query`/`Set` do
// for the setting groups (GroupOps.h):
//
//   Get   for every selected, offered row: fill the record's field from the
//         member (a list with its texts and `current`, a value with its
//         kind and limits, a text);
//   Set   for every selected, offered row that the arguments name, in the
//         table's order: take the record's value; equal to the member: go
//         on; no place for it: log the refusal and answer 1; else store it
//         and call the pair's save with the row's bits; a failed save ends
//         the walk with its result.
//
// A row whose field relates to its member in a way of its own takes a hook
// (`fill` for Get, `own` for Set); what a pair does before or after the
// walk (re-reads, actions) stays in the pair's own function. A record with
// several mask words names each row's word; a field repeated over events or
// channels names the entries a walk covers and is saved once for them all.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "instrument/CommLock.h"
#include "instrument/ParamItem.h"
#include "instrument/UnreadValues.h"
#include "models/common/ParamChoice.h"
#include "models/common/ReadMark.h"
#include "models/common/SpecialValues.h"

namespace panel {

// The mask bit of field n (records with a 64-bit mask use every bit).
constexpr std::uint64_t MaskBit(int field) { return std::uint64_t{1} << field; }

// A record's mask as the walkers take it: an int mask keeps its bits (-1
// selects every field).
constexpr std::uint64_t Mask(int mask) { return static_cast<std::uint64_t>(static_cast<std::int64_t>(mask)); }
constexpr std::uint64_t Mask(std::uint64_t mask) { return mask; }

// How a row's record field relates to its member.
enum class Take {
  Fixed,   // a list of fixed texts: `current` + offset is the member; a changed position outside the list is refused
  Listed,  // a list that follows the instrument (element count, options, edition): the selected text's position
           // in the instrument's own list; a text it lacks is refused, unless `current` lies outside the record's
           // list and equals the member (a value the Get could not place stays as it is)
  Placed,  // as Listed, but a text the own list lacks is refused even when unchanged
  Real,    // a value with limits: its first real is the member
  Int,     // a value with limits: its first integer is the member (an int, or a real holding whole numbers)
  Text,    // a text of the record is the member
  Own,     // the row's `own` hook; filled as a list when it has one
};

// Which operation a row serves.
enum class Way { Both, GetOnly, SetOnly };

// What the Set made of a row's value.
enum class Change { Same, Stored, Refused };

// One field of a pair with context C (the model, the record `r`, the
// arguments). Accessors take the row's `index` (entry k of a repeated field).
template <class C>
struct Row {
  int field = 0;
  Take take = Take::Fixed;
  // The record's field: a ParamItem, or a text (Take::Text).
  ParamItem& (*item)(C&, int) = nullptr;
  QString& (*text)(C&, int) = nullptr;
  // The group's member: an integer, a real or a text.
  int& (*i)(C&, int) = nullptr;
  double& (*d)(C&, int) = nullptr;
  QString& (*s)(C&, int) = nullptr;
  // The choice texts (Get fills them; Fixed bounds and Listed/Placed
  // match by them).
  QStringList (*list)(const C&) = nullptr;
  int offset = 0;  // Fixed: member = position + offset
  // Real and Int: the fill's kind and limits (an own row's bounds).
  int kind = 0;
  double lower = 0.0, upper = 0.0;
  int index = 0;
  // The group part or channel the pair's save reads (-1: the pair's own).
  int part = -1;
  // The mask bits that select the row (0: the field's bit), the bits that
  // select its Get fill where they differ (0: the same), and the bits its
  // save sends (0: the selecting bits).
  std::uint64_t select = 0;
  std::uint64_t fills = 0;
  std::uint64_t bits = 0;
  // A refusal names the field (and its value) when given.
  const char* name = nullptr;
  Way way = Way::Both;
  // The field exists on the instrument now (both ways).
  bool (*offered)(const C&) = nullptr;
  // Set only: the arguments name this row (the block, the channel).
  bool (*applies)(const C&) = nullptr;
  // Hooks: the Get fills the field its own way; the Set takes its value its
  // own way (Take::Own); the text a refusal names as the value.
  void (*fill)(C&, const Row&) = nullptr;
  Change (*own)(C&, const Row&) = nullptr;
  QString (*shown)(C&, const Row&) = nullptr;
  // Real and Int: a changed value outside [lower, upper] (or not a number)
  // has no place here and is refused, naming the value. A row with limits
  // (lower below upper) is always bounded by them: the limits it fills are
  // the instrument's, and the group would send what the row stores.
  bool bounded = false;
  // A record with several mask words (a word per motor, channel or event
  // block): the word whose bits select the row.
  int word = 0;
  // The row's own save where another group than the pair's sends it.
  int (*save)(C&, const Row&, std::uint64_t bits) = nullptr;
  // A field repeated over entries (events, channels, functions): the first
  // and last entry the walk covers. The Get fills each; the Set takes each
  // in turn (the entry as the row's index), skips a refused one and saves
  // the row once when any entry was stored.
  std::pair<int, int> (*entries)(const C&) = nullptr;
  // The operation a refusal names where it is not the pair's.
  const char* setName = nullptr;
  // One end of an order pair sent in one command (lowest and highest
  // order): the other end's member, and whether this row is the lowest.
  // When the value this row stores passes the other end, the other end
  // follows it, so no pair whose lowest lies above its highest is sent.
  int& (*partner)(C&, int) = nullptr;
  bool lowest = false;
  // The group's mark of a member it may hold unread (records::ReadMark):
  // the Get leaves such a field out of the record's mask (LeaveOutUnread),
  // the Set sends a value given while it is unread (TakeMarked).
  records::ReadMark& (*mark)(C&, int) = nullptr;
};

// The other end of an order pair follows the end just set where it passed it.
inline void OtherEndFollows(int& set, int& other, bool setIsLowest) {
  if (setIsLowest ? set > other : set < other) other = set;
}

// A pair's Set side: who logs a refusal, the group's save of a row, and the
// answer when nothing differed (0, or -1 where the pair reports "nothing
// sent").
template <class C>
struct Pair {
  const char* className = "";
  const char* setName = "";
  int (*save)(C&, const Row<C>&, std::uint64_t bits) = nullptr;
  int unchanged = 0;
  std::vector<Row<C>> rows;
};

// The usual context of a pair: the model object, the record and the
// pair's argument (the element, block or channel it was called with).
template <class Model, class Record>
struct Context {
  Model& eq;
  Record& r;
  int arg = 0;
};

// The record's member F as a row's accessor.
template <auto F, class C>
auto& Of(C& c, int) {
  return c.r.*F;
}

// The list accessor of a fixed list; its words that the text table holds
// (models::ChoiceWords) in the language in use.
template <const QStringList& L, class C>
QStringList Texts(const C&) {
  return models::ChoiceWords(L);
}

// ---- Filling ----------------------------------------------------------

// A selection list (kind 2) of the texts, `current` selected.
void FillList(ParamItem& item, const QStringList& texts, int current);
// A selection list of the offered texts with the instrument's own value
// `held` selected. A held value the list does not offer (one the offer no
// longer includes since another setting changed, or one set from
// elsewhere) is kept as an entry after the offered ones: the record says
// what the instrument holds, so a copy carries that value (for the
// target's Set to take or refuse) and never the list's first entry in its
// place. An empty `held` selects entry 0.
void FillHeld(ParamItem& item, QStringList offered, const QString& held);
// What a Set makes of the selected text of a list filled by FillHeld: the
// held value itself (nothing to send), one of the offered texts (sent), or
// neither: refused, logged as a warning of `className`/`operation` naming
// `field` (RefuseParameter).
enum class HeldChoice { Same, Offered, Refused };
HeldChoice TakeHeld(const ParamItem& item, const QStringList& offered, const QString& held, const char* className,
                    const char* operation, const char* field);
// A value with limits: three entries [value, lower, upper] of the kind.
void FillReal(ParamItem& item, int kind, double value, double lower, double upper);
void FillInt(ParamItem& item, int kind, int value, int lower, int upper);

// ---- Walkers ----------------------------------------------------------

// What an exception out of a pair's step makes of its Set (called inside
// the catch): a value with no place here (groups::ValueError) is refused,
// logged as a refusal is; anything else ends the Set as a failed save
// does: logged, the communication failure posted once. Either answers 1.
enum class Thrown { Refused, Failed };
Thrown Caught(const char* className, const char* setName);

// Runs a pair's steps outside its walk (re-reads, actions, a search of its
// own): their answer, or 1 when one throws, which `Caught` reports. A pair's
// Set never lets an exception out: the panel that called it would be left
// half updated.
int Guarded(const char* className, const char* setName, const std::function<int()>& body);

// A value with limits taken into its member, as a bounded Real or Int row
// takes it; also for a pair that applies a field in a way of its own. The
// check comes before the store: a value outside [lower, upper], or not a
// number, leaves the member as the instrument holds it, so neither the next
// Get nor a saved settings file shows it.
inline Change TakeWithin(double value, double& member, double lower, double upper) {
  if (value == member) return Change::Same;
  if (!(value >= lower && value <= upper)) return Change::Refused;
  member = value;
  return Change::Stored;
}
// A real of a setting the instrument holds only with an option (a copy's,
// the operator's): held to its range as the option's set holds it, and
// without the option never sent. A value within the range is kept then (a
// save writes it back, as a settings file's is kept); one beyond is
// refused as it is with the option.
inline Change TakeWithOption(bool option, double value, double& member, double lower, double upper) {
  const Change change = TakeWithin(value, member, lower, upper);
  return !option && change == Change::Stored ? Change::Same : change;
}
inline Change TakeWithin(int value, int& member, int lower, int upper) {
  if (value == member) return Change::Same;
  if (value < lower || value > upper) return Change::Refused;
  member = value;
  return Change::Stored;
}

// A field whose value the record may hold unread (records::ReadMark).
// Filling: an unread value is none the instrument reported, so the field
// leaves the record's mask: a copy carries nothing for it and the panel's
// list shows no value.
template <class M>
void LeaveOutUnread(M& mask, int field, const records::ReadMark& mark) {
  if (mark.Unread()) mask &= ~static_cast<M>(MaskBit(field));
}
// Taking: what the take answered, where a value given while the stored one
// is unread is sent even when it equals it (the instrument's own may
// differ); a value stored is read from then on.
inline Change TakeMarked(Change change, records::ReadMark& mark) {
  if (change == Change::Same && mark.Unread()) change = Change::Stored;
  if (change == Change::Stored) mark.MarkRead();
  return change;
}

namespace detail {
template <class C>
std::uint64_t SelectBits(const Row<C>& row) {
  return row.select != 0 ? row.select : MaskBit(row.field);
}

template <class C>
bool Serves(const C& c, const Row<C>& row, std::span<const std::uint64_t> masks, Way skip) {
  const auto word = static_cast<std::size_t>(row.word);
  const std::uint64_t mask = word < masks.size() ? masks[word] : 0;
  const std::uint64_t bits = skip == Way::SetOnly && row.fills != 0 ? row.fills : SelectBits(row);
  return row.way != skip && (mask & bits) != 0 && (row.offered == nullptr || row.offered(c));
}

// Whether a value lies within the row's limits (false for a NaN).
template <class C>
bool Within(const Row<C>& row, double value) {
  return value >= row.lower && value <= row.upper;
}

// Whether the row refuses a value outside its limits: asked for, or the
// row has limits.
template <class C>
bool Bounded(const Row<C>& row) {
  return row.bounded || row.lower < row.upper;
}

template <class C>
Change TakeValue(C& c, const Row<C>& row) {
  switch (row.take) {
    case Take::Fixed: {
      const int position = row.item(c, row.index).current;
      int& member = row.i(c, row.index);
      if (position + row.offset == member) return Change::Same;
      if (position < 0 || position >= row.list(c).size()) return Change::Refused;
      member = position + row.offset;
      return Change::Stored;
    }
    case Take::Listed:
    case Take::Placed: {
      int& member = row.i(c, row.index);
      const ParamItem& item = row.item(c, row.index);
      const int position = row.take == Take::Listed ? models::FindChoiceByText(item, row.list(c), member)
                                                    : models::FindChoiceByText(item, row.list(c));
      if (position < 0 && row.take == Take::Placed) return Change::Refused;
      if (position == member) return Change::Same;
      if (position < 0) return Change::Refused;
      member = position;
      return Change::Stored;
    }
    case Take::Real: {
      const double value = row.item(c, row.index).GetRealValue();
      double& member = row.d(c, row.index);
      if (Bounded(row)) return TakeWithin(value, member, row.lower, row.upper);
      if (value == member) return Change::Same;
      member = value;
      return Change::Stored;
    }
    case Take::Int: {
      const int value = row.item(c, row.index).GetFirstChoice();
      if (row.d != nullptr) {
        double& member = row.d(c, row.index);
        if (static_cast<double>(value) == member) return Change::Same;
        if (Bounded(row) && !Within(row, value)) return Change::Refused;
        member = value;
      } else {
        int& member = row.i(c, row.index);
        if (value == member) return Change::Same;
        if (Bounded(row) && !Within(row, value)) return Change::Refused;
        member = value;
      }
      return Change::Stored;
    }
    case Take::Text: {
      const QString& value = row.text(c, row.index);
      QString& member = row.s(c, row.index);
      if (value == member) return Change::Same;
      member = value;
      return Change::Stored;
    }
    case Take::Own: return row.own(c, row);
  }
  return Change::Same;
}

// The value a refusal names: the row's own text, the selected text of a
// list matched by text, the value of a Real or Int row, else the position
// (with its offset).
template <class C>
QString Shown(C& c, const Row<C>& row) {
  if (row.shown != nullptr) return row.shown(c, row);
  if (row.item == nullptr) return QString();
  const ParamItem& item = row.item(c, row.index);
  if (row.take == Take::Listed || row.take == Take::Placed) return item.CurrentText();
  if (row.take == Take::Real) return QString::number(item.GetRealValue());
  if (row.take == Take::Int) return QString::number(item.GetFirstChoice());
  return QString::number(item.current + row.offset);
}

template <class C>
void FillRow(C& c, const Row<C>& row);

// Whether the row's member holds a value no reply gave: its group's mark
// says so, or a reply short of parts left it (unread::Is).
template <class C>
bool MemberUnread(C& c, const Row<C>& row) {
  if (row.mark != nullptr) return row.mark(c, row.index).Unread();
  if (row.d != nullptr) return unread::Is(row.d(c, row.index));
  if (row.i != nullptr) return unread::Is(row.i(c, row.index));
  if (row.s != nullptr) return unread::Is(row.s(c, row.index));
  return false;
}

// The row's member read from now on (a value given to it).
template <class C>
void MemberGiven(C& c, const Row<C>& row) {
  if (row.d != nullptr) unread::Given(&row.d(c, row.index));
  if (row.i != nullptr) unread::Given(&row.i(c, row.index));
  if (row.s != nullptr) unread::Given(&row.s(c, row.index));
}

// A row's field out of the record's mask while its member is unread.
template <class C>
void LeaveOutRow(C& c, const Row<C>& row) {
  if (!MemberUnread(c, row)) return;
  if constexpr (requires { c.r.Mask &= ~std::uint64_t{}; }) {
    using M = std::remove_reference_t<decltype(c.r.Mask)>;
    if (row.word == 0) c.r.Mask &= ~static_cast<M>(SelectBits(row));
  } else if constexpr (requires { c.r.Mask[0] &= ~std::uint64_t{}; }) {
    using M = std::remove_reference_t<decltype(c.r.Mask[0])>;
    c.r.Mask[static_cast<std::size_t>(row.word)] &= ~static_cast<M>(SelectBits(row));
  }
}

template <class C>
void FillRow(C& c, const Row<C>& row) {
  LeaveOutRow(c, row);
  if (row.fill != nullptr) {
    row.fill(c, row);
    return;
  }
  switch (row.take) {
    case Take::Fixed:
    case Take::Listed:
    case Take::Placed:
      FillList(row.item(c, row.index), row.list(c), row.i(c, row.index) - row.offset);
      break;
    case Take::Real:
      FillReal(row.item(c, row.index), row.kind, row.d(c, row.index), row.lower, row.upper);
      break;
    case Take::Int: {
      const int value = row.d != nullptr ? models::TruncInt(row.d(c, row.index)) : row.i(c, row.index);
      FillInt(row.item(c, row.index), row.kind, value, models::TruncInt(row.lower), models::TruncInt(row.upper));
      break;
    }
    case Take::Text: row.text(c, row.index) = row.s(c, row.index); break;
    case Take::Own:
      if (row.list != nullptr) FillList(row.item(c, row.index), row.list(c), row.i(c, row.index) - row.offset);
      break;
  }
}
}  // namespace detail

// Fills every selected, offered row of the table (every entry of a
// repeated row); `masks` holds the record's mask words.
template <class C>
void Get(C& c, std::span<const std::uint64_t> masks, const std::vector<Row<C>>& rows) {
  // The members are read under CommLock: the measurement and auto-range
  // threads write some of them (docs/threads-and-ipc.md). A wait the
  // operator gave up fills nothing.
  WithCommLock([&] {
    for (const Row<C>& row : rows) {
      if (!detail::Serves(c, row, masks, Way::SetOnly)) continue;
      if (row.entries == nullptr) {
        detail::FillRow(c, row);
        continue;
      }
      Row<C> entry = row;
      const auto [first, last] = row.entries(c);
      for (entry.index = first; entry.index <= last; ++entry.index) detail::FillRow(c, entry);
    }
  });
}
template <class C>
void Get(C& c, std::uint64_t mask, const std::vector<Row<C>>& rows) {
  Get(c, std::span<const std::uint64_t>(&mask, 1), rows);
}

// What one Set walk did: its answer, whether a save was called, and whether
// a failed save ended it (the answer is then that save's result). A pair
// that re-reads after its walk tells a refusal (the walk went on to the
// end) from a failed save (it did not) by `failed`.
struct Outcome {
  int result = 0;
  bool sent = false;
  bool failed = false;
};

// Applies every selected, offered row the arguments name, in order. A value
// that has no place here (a record copied from another instrument) is
// skipped: it is logged as the pair's "<setName>::Parameter Error", the
// member keeps its value and the later rows are still applied; the pair then
// answers 1, since not everything arrived. The first failed save ends the
// walk with its result. Otherwise 0 (the pair's `unchanged` when nothing
// differed).
template <class C>
Outcome WalkHeld(const Pair<C>& pair, C& c, std::span<const std::uint64_t> masks) {
  Outcome out;
  int refused = 0;
  for (const Row<C>& row : pair.rows) {
    if (!detail::Serves(c, row, masks, Way::GetOnly) || (row.applies != nullptr && !row.applies(c))) continue;
    // A hook or save that throws (an action's send, a read-back of its
    // own) refuses the row or ends the walk as a failed save.
    try {
      bool stored = false;
      auto take = [&](const Row<C>& entry) {
        const bool unreadBefore = entry.mark == nullptr && detail::MemberUnread(c, entry);
        Change change = detail::TakeValue(c, entry);
        if (entry.mark != nullptr) change = TakeMarked(change, entry.mark(c, entry.index));
        // A value given while the member is unread is sent even when it
        // equals it; taken, it is read from then on.
        if (unreadBefore && change == Change::Same) change = Change::Stored;
        if (unreadBefore && change == Change::Stored) detail::MemberGiven(c, entry);
        stored = stored || change == Change::Stored;
        if (change == Change::Stored && entry.partner != nullptr && entry.i != nullptr)
          OtherEndFollows(entry.i(c, entry.index), entry.partner(c, entry.index), entry.lowest);
        if (change != Change::Refused) return;
        const char* setName = entry.setName != nullptr ? entry.setName : pair.setName;
        refused = entry.name == nullptr
                      ? models::RefuseParameter(pair.className, setName)
                      : models::RefuseParameter(pair.className, setName, entry.name, detail::Shown(c, entry));
      };
      if (row.entries == nullptr) {
        take(row);
      } else {
        Row<C> entry = row;
        const auto [first, last] = row.entries(c);
        for (entry.index = first; entry.index <= last; ++entry.index) take(entry);
      }
      if (!stored) continue;
      out.sent = true;
      const std::uint64_t bits = row.bits != 0 ? row.bits : detail::SelectBits(row);
      if (const int failed = row.save != nullptr ? row.save(c, row, bits) : pair.save(c, row, bits)) {
        out.result = failed;
        out.failed = true;
        return out;
      }
    } catch (...) {
      const char* setName = row.setName != nullptr ? row.setName : pair.setName;
      if (Caught(pair.className, setName) == Thrown::Refused) {
        refused = 1;
        continue;
      }
      out.result = 1;
      out.failed = true;
      return out;
    }
  }
  out.result = refused != 0 ? refused : out.sent ? 0 : pair.unchanged;
  return out;
}
// The members are stored, sent and read back under CommLock: other threads
// read them (docs/threads-and-ipc.md). A wait the operator gave up fails.
template <class C>
Outcome Walk(const Pair<C>& pair, C& c, std::span<const std::uint64_t> masks) {
  if (const std::optional<Outcome> out = UnderCommLock([&] { return WalkHeld(pair, c, masks); })) return *out;
  Outcome failed;
  failed.result = 1;
  failed.failed = true;
  return failed;
}
template <class C>
Outcome Walk(const Pair<C>& pair, C& c, std::uint64_t mask) {
  return Walk(pair, c, std::span<const std::uint64_t>(&mask, 1));
}

// The walk's answer. `sent`, when given, is set when a save was called.
template <class C>
int Set(const Pair<C>& pair, C& c, std::span<const std::uint64_t> masks, bool* sent = nullptr) {
  const Outcome out = Walk(pair, c, masks);
  if (sent != nullptr && out.sent) *sent = true;
  return out.result;
}
template <class C>
int Set(const Pair<C>& pair, C& c, std::uint64_t mask, bool* sent = nullptr) {
  return Set(pair, c, std::span<const std::uint64_t>(&mask, 1), sent);
}

// ---- Whole pairs -----------------------------------------------------------

// A pair's Get (answers 0) and Set on a model's record; `arg` is the
// element, block or channel the pair was called for.
template <class Model, class R>
int Fill(Model& eq, R& r, const Pair<Context<Model, R>>& pair, int arg = 0) {
  Context<Model, R> c{eq, r, arg};
  Get(c, Mask(r.Mask), pair.rows);
  return 0;
}
template <class Model, class R>
int Apply(Model& eq, R& r, const Pair<Context<Model, R>>& pair, int arg = 0, bool* sent = nullptr) {
  Context<Model, R> c{eq, r, arg};
  return Set(pair, c, Mask(r.Mask), sent);
}
template <class Model, class R>
Outcome ApplyWalk(Model& eq, R& r, const Pair<Context<Model, R>>& pair, int arg = 0) {
  Context<Model, R> c{eq, r, arg};
  return Walk(pair, c, Mask(r.Mask));
}

// A pair's save through one group of the model (`c.eq.*Group`) whose Save
// takes the model, the instrument's id and the row's bits.
template <auto Group, class C>
int SaveTo(C& c, const Row<C>&, std::uint64_t bits) {
  return (c.eq.*Group).Save(c.eq, c.eq.DeviceId, static_cast<int>(bits));
}

// ---- Hooks of number lists --------------------------------------------------

// A number chosen from number texts (`list`): filled at the member's text,
// taken back as the selected text's number. A text the list lacks (or, where
// the row gives them, outside [lower, upper]) is refused. A stored number
// the list lacks (a settings file's, another instrument's) is shown at
// entry 0 and left as it is while that entry is: the Set never sends the
// list's first entry in its place.
template <class C>
void FillNumber(C& c, const Row<C>& row) {
  const QStringList texts = row.list(c);
  const int at = static_cast<int>(texts.indexOf(QString::number(row.i(c, row.index))));
  FillList(row.item(c, row.index), texts, at < 0 ? 0 : at);
}
template <class C>
Change TakeNumber(C& c, const Row<C>& row) {
  const ParamItem& item = row.item(c, row.index);
  const QStringList texts = row.list(c);
  int& stored = row.i(c, row.index);
  if (item.current == 0 && !texts.contains(QString::number(stored))) return Change::Same;
  const QString text = item.CurrentText();
  bool ok = false;
  const int v = text.toInt(&ok);
  if (!ok || !texts.contains(text) || (row.lower < row.upper && (v < row.lower || v > row.upper)))
    return Change::Refused;
  if (v == stored) return Change::Same;
  stored = v;
  return Change::Stored;
}
// The selected text, as a refusal names it.
template <class C>
QString ShownText(C& c, const Row<C>& row) {
  return row.item(c, row.index).CurrentText();
}

}  // namespace panel
