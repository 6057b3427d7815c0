#pragma once

// The walkers of the setting groups. Every model keeps its instrument's
// settings in groups (input, display, harmonics, ...); each group is the only
// code that knows its area's commands. A group describes each of its
// commands once, as a `Setting` row (operation names, query and set
// templates, the record fields the command carries, index range, option
// gate and hooks), and these walkers do the rest the same way for every
// group and model:
//
//   Query   gate, index check, send the query (each index for index 0),
//           read the reply into the fields;
//   Set     gate, index check, format every command first (a field value
//           with no place in the instrument's lists throws before anything
//           is sent), send, read back with the query;
//   Guard   the catch of Load and Save: log, post the communication failure
//           to the main window once, answer 1;
//   SaveMasked  Save by mask bits in the group's order; a field value that
//           came from a file or another instrument and has no place here is
//           skipped with a warning, the rest goes on.
//
// The records a group reads and writes are plain structs; operations that
// several models share are free functions over such records, so another
// model's group embeds the record and calls the same function.
//
// Settings-file keys use the field-list walkers of core/IniFields.h
// (`ToFile`/`FromFile` below add the group's log lines and option gate);
// setup-block fields use BlockReader/BlockWriter (models/common/SetupBlock.h).

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

#include "base/CQxException.h"
#include "core/IniFields.h"
#include "core/IniReadPolicy.h"
#include "instrument/CEquipment.h"
#include "instrument/UnreadValues.h"
#include "models/common/DateLimits.h"
#include "models/common/GroupReply.h"
#include "models/common/ItemCodec.h"
#include "models/common/ReadMark.h"
#include "models/common/SpecialValues.h"

class CIniFileMap;

namespace inifields {
class FieldReader;
class FieldWriter;
}  // namespace inifields

namespace groups {

// A field value that has no place in the instrument's lists: a choice
// position beyond its tokens, a range row, terminal or page outside its
// list, a text with a control character. Thrown by a set before it sends;
// a Save that meets it skips that setting (it came from a settings file or
// another instrument) instead of reporting a communication failure.
class ValueError : public CQxException {
 public:
  ValueError(const QString& text, QString field, QString value)
      : CQxException(text), field(std::move(field)), value(std::move(value)) {}
  QString field;
  QString value;
};

// Throws name + "::Parameter Error" as a ValueError (a set's field value).
[[noreturn]] void ThrowValue(const char* name, const QString& field, const QString& value);
// Throws name + suffix as a plain CQxException.
[[noreturn]] void Throw(const char* name, const char* suffix);
// A value about to be sent: throws name + "::Parameter Error" (a
// ValueError naming the field) unless it lies from low to high; a real must
// also be finite.
void CheckInt(const char* name, const char* field, long long value, long long low, long long high);
void CheckReal(const char* name, const char* field, double value, double low, double high);
// A time of the instruments' "h,m,s" settings (a rated time, a store
// interval): at most 10000:00:00, 0 to 59 minutes and seconds, else name +
// "::Parameter Error" (a ValueError).
void CheckTime(const char* name, const char* field, long long hour, long long minute, long long second);
// A point in time of the "y,mo,d,h,mi,s" settings (an integration's real
// time): a day the calendar has from 2001-01-01 to 2099-12-31, hour to 23,
// minute and second to 59, else name + "::Parameter Error".
// (models/common/DateLimits.h).
void CheckDateTime(const char* name, const char* field, const fw::SYSTEMTIME& t);
// A number for a 16-bit word of a time or a point in time (from a settings
// file or another instrument's record): one no word holds is not cut down
// to one that might pass (70000 is no year 4464) but becomes the word's
// highest, a value every limit of a time refuses before it is sent.
fw::WORD TimeWord(long long value);

// The model's item-token codec, which item fields use: a model object that
// has one implements this beside CEquipment.
class ItemTokenCodec {
 public:
  virtual ~ItemTokenCodec() = default;
  // Function position (-1 none), element, order of an item text of a list.
  virtual models::ItemCode ParseItem(const QString& text, int list, bool harmonicOnly) const = 0;
  // The item text of (function position, element, order) of a list.
  virtual QString FormatItem(int list, int function, int element, int order) const = 0;
  // The item a reply names (the reader of every item reply), as the codec
  // reads it, but nothing, "NAN" or "INF" in the function's place, or an
  // element or order that is no number or its word, is garbled
  // (ReplyRangeError): the record keeps its item. Never read as no item,
  // it would be saved and sent back as a clear of the item the instrument
  // holds.
  models::ItemCode ReplyItem(const QString& reply, int list, bool harmonicOnly) const;
};

// The instrument a group talks to: the model object and its device id.
struct Ctx {
  Ctx(CEquipment& eq, int id) : eq(eq), id(id), items(dynamic_cast<const ItemTokenCodec*>(&eq)) {}
  CEquipment& eq;
  int id;
  const ItemTokenCodec* items;
};

// A measurement item of a record: function (list position + 1, 0 none),
// element, order.
struct ItemRef {
  int& function;
  int& element;
  int& order;
};

// One value of a command, with where it lives in the record R (entry k of
// an indexed setting is index k + 1).
struct FieldKinds {
  enum Kind { Int, Real, OnOff, Choice, NumericChoice, Text, Item };
};
template <class R>
struct Field : FieldKinds {
  Kind kind = Int;
  int& (*i)(R&, int) = nullptr;
  double& (*d)(R&, int) = nullptr;
  QString& (*s)(R&, int) = nullptr;
  ItemRef (*item)(R&, int) = nullptr;
  Tokens tokens{};
  int list = 0;            // item list of the codec
  bool harmonicOnly = false;  // items: only the list's harmonic rows
  const char* name = "";   // named in a skipped-value warning
  // A live/kept pair (integer and choice fields): `i` is the live value,
  // what the instrument reports now; `kept` is the user's value, which
  // stays while the instrument overrides the setting (the automatic update
  // rate). A reply goes into the live value, and into the kept one unless
  // the setting's `liveOnly` answers true. Sets send the live value.
  int& (*kept)(R&, int) = nullptr;
  // The values the instrument takes (integer and real fields; see Limited):
  // a value outside has no place there, so a set refuses it before sending
  // (a ValueError, which a Save skips) and a reply outside is a failed
  // query. A real must be finite whatever its limits.
  bool limited = false;
  double low = 0.0;
  double high = 0.0;
  // Only a set is held to the limits (see LimitedSend).
  bool sendOnly = false;
  // A text field: the most characters the instrument holds (0: no limit).
  // A longer text has no place there: a set refuses it before sending.
  int maxLength = 0;
};

// The field, taking only values from low to high.
template <class R>
Field<R> Limited(Field<R> f, double low, double high) {
  f.limited = true;
  f.low = low;
  f.high = high;
  return f;
}

// The field, sent only from low to high; a reply is taken as the
// instrument gives it (finite), a real its own rounding carries just past an
// edge (99999.9999 answered "1.0000E+05") being that edge.
template <class R>
Field<R> LimitedSend(Field<R> f, double low, double high) {
  f = Limited(f, low, high);
  f.sendOnly = true;
  return f;
}

template <class R>
Field<R> IntField(int& (*at)(R&, int), const char* name = "") {
  return {.kind = Field<R>::Int, .i = at, .name = name};
}
// An integer the instrument takes only as 0 or 1 (a state sent as "%d").
template <class R>
Field<R> SwitchField(int& (*at)(R&, int), const char* name = "") {
  return Limited<R>({.kind = Field<R>::Int, .i = at, .name = name}, 0, 1);
}
template <class R>
Field<R> RealField(double& (*at)(R&, int), const char* name = "") {
  return {.kind = Field<R>::Real, .d = at, .name = name};
}
template <class R>
Field<R> OnOffField(int& (*at)(R&, int), const char* name = "") {
  return {.kind = Field<R>::OnOff, .i = at, .name = name};
}
// A position in a token list; `numeric`: replies compared as numbers.
template <class R>
Field<R> ChoiceField(int& (*at)(R&, int), Tokens tokens, const char* name = "", bool numeric = false) {
  return {.kind = numeric ? Field<R>::NumericChoice : Field<R>::Choice, .i = at, .tokens = tokens, .name = name};
}
template <class R>
Field<R> TextField(QString& (*at)(R&, int), const char* name = "", int maxLength = 0) {
  return {.kind = Field<R>::Text, .s = at, .name = name, .maxLength = maxLength};
}
template <class R>
Field<R> ItemField(ItemRef (*at)(R&, int), int list, const char* name = "", bool harmonicOnly = false) {
  return {.kind = Field<R>::Item, .item = at, .list = list, .harmonicOnly = harmonicOnly, .name = name};
}

// The field as the live half of a pair with `kept` (see Field::kept).
template <class R>
Field<R> Paired(Field<R> live, std::type_identity_t<int& (*)(R&, int)> kept) {
  live.kept = kept;
  return live;
}

// A pair after its kept value came from a settings file or a setup block:
// the live value follows it, or is 0 while the instrument overrides the
// setting (`liveOnly`).
inline void TakeKept(int& live, int kept, bool liveOnly) { live = liveOnly ? 0 : kept; }

// The record and value types of a member pointer.
template <class P>
struct MemberPointer;
template <class R, class T>
struct MemberPointer<T R::*> {
  using Record = R;
  using Value = T;
};

// The record's member M as a field's accessor (`int& (R&, int)` for an int
// member; a member is one value, so the entry is not used):
// `IntField<R>(Member<&R::Count>)`. A member a group inherits from a shared
// record is reached through the group's own type where the field asks for it.
template <auto M, class R = typename MemberPointer<decltype(M)>::Record>
typename MemberPointer<decltype(M)>::Value& Member(R& r, int) {
  return r.*M;
}

// A setting's parse hook that reads the on/off member M exactly
// (ReplyExactOnOff: a reply that names no state fails the query).
template <auto M, Around A>
int ParseExactOnOff(const Ctx&, typename MemberPointer<decltype(M)>::Record& r, int, const QString& reply) {
  r.*M = ReplyExactOnOff(reply, A);
  return 0;
}

// How a query's reply reaches the fields.
enum class Form {
  Value,  // the whole reply into the one field, by the field's kind
  Ints,   // "%d,%d,...": the k-th number into the k-th field
  List,   // comma list: the k-th part into the k-th field
};
// A reply of either list form short of the fields' parts stores nothing
// and answers 1: a part the reply lacks is no value, 0 least of all. The
// fields are unread then (unread::Mark): no settings file, set, copy or
// panel passes their values on, and the load goes on. A whole reply makes
// them read again; a value given to one of them (a file's, the operator's)
// makes the entry one given from outside, which a set sends whole.

// The index a setting takes: none (max 0), or 1 to max, where index 0 means
// every index when `all` is set. An index outside throws the operation's
// "::Parameter Error" (or "::Element Num Error" for element indexes) text.
// With `maxOf`, `max` (when given) is the number of entries the record
// holds, which a `queryAll` reply fills.
template <class R>
struct Index {
  int max = 0;
  int (*maxOf)(const CEquipment&, const R&) = nullptr;  // instead of max for the check
  bool all = true;
  bool element = false;
  // When given, the templates take the index as the text names[index - 1]
  // ("%s": item "A" for index 7) instead of its number.
  Tokens names{};
};

template <class R>
struct Setting {
  const char* queryName = nullptr;  // begins its error texts ("QueryRate")
  const char* setName = nullptr;    // null: query only
  const char* query = nullptr;      // template, "%d" takes the index; null: a set without read back
  const char* set = nullptr;        // template: index first, then the fields in order
  std::vector<Field<R>> fields;
  Form form = Form::Value;
  Index<R> index{};
  bool (*gate)(const CEquipment&) = nullptr;  // the option the setting needs
  const char* setError = "::SendData Error";  // suffix of a failed send
  const char* queryError = "::Error";
  // Index 0 as one query whose comma-separated reply holds index 1, 2, ...
  // in turn (parts beyond the record's entries are ignored; missing parts
  // leave their entries as they were).
  const char* queryAll = nullptr;
  // While it answers true a reply leaves the kept values of pairs alone
  // (see Field::kept).
  bool (*liveOnly)(const CEquipment&) = nullptr;
  // Hooks, in the group's own file:
  // checks the fields before anything is sent (throws ValueError);
  void (*check)(const Ctx&, R&, int index) = nullptr;
  // reads the reply its own way (answers the query's result);
  int (*parse)(const Ctx&, R&, int entry, const QString& reply) = nullptr;
  // forms the set command its own way (throws ValueError); the empty text
  // sends nothing for that index (a value the instrument lacks the option
  // for): a single index then ends without its read-back;
  QString (*command)(const Ctx&, R&, int index) = nullptr;
  // runs after the read-back (couplings, reloads).
  void (*after)(const Ctx&, R&, int index) = nullptr;
  // forms several commands for one index, sent in order (instead of
  // `command`; throws ValueError before any of them is sent);
  std::vector<QString> (*commands)(const Ctx&, R&, int index) = nullptr;
  // reads back its own way instead of with the row's query (a set whose
  // instrument answers a change elsewhere, or that reads nothing back).
  void (*readBack)(const Ctx&, R&, int index) = nullptr;
  // The operation a failed send names, where it is not setName.
  const char* sendName = nullptr;
  // Where the record marks the setting unread (records::ReadMark), for a
  // setting whose parse answers 1 for a reply it lets pass without a value:
  // a query marks it by its parse's answer, and a set of an unread value
  // sends nothing (the value is none the instrument reported).
  records::ReadMark& (*mark)(R&) = nullptr;
};

// Whether every one of the values is one a short reply left unread
// (unread::Is): a set whose own command carries them sends none of them.
// A value given to one of them (the operator's, a file's) makes them a
// setting given from outside, sent whole, as a group's own mark does.
bool AllUnread(std::initializer_list<const double*> values);
bool AllUnread(std::initializer_list<const int*> values);

// ---- Formatting -------------------------------------------------------

// One argument of a command template.
struct Arg {
  enum Kind { Int, Real, Text } kind;
  int i = 0;
  double d = 0.0;
  QString s;
  Arg(int v) : kind(Int), i(v) {}              // NOLINT: arguments convert
  Arg(double v) : kind(Real), d(v) {}          // NOLINT
  Arg(QString v) : kind(Text), s(std::move(v)) {}  // NOLINT
  Arg(const char* v) : kind(Text), s(QString::fromLatin1(v)) {}  // NOLINT
};

// A command from a printf-style template: each conversion takes the next
// argument ("%d" an integer, "%f", "%e", "%1.3e" ... a real, "%s" a text),
// always in the C locale. A real that is not finite has no place in any
// command: a ValueError ("<header>::Parameter Error") before anything is
// sent. A template that does not fit its arguments is a programming error
// (std::logic_error).
QString FormatCommand(const char* tmpl, const std::vector<Arg>& args);

// The text as a quoted command argument, inner double quotes doubled; a
// control character throws name + "::Parameter Error" (a ValueError).
QString QuotedArg(const char* name, const QString& text, const char* field = "");

// ---- Log and post -----------------------------------------------------

enum class Post { Yes, No };

// Runs the body of a Load, Save or set operation: answers 0, or on an
// exception logs it (prefix "", the class, the method, "Exception", the
// text) and, for a CQxException with Post::Yes, posts the communication
// failure to the main window when none is pending; answers 1. A ValueError
// is no communication failure: it is logged as skipped (LogSkipped) and
// nothing is posted; a Save, and any operation while a SkipScope is open
// (a settings file or a copy being applied), answers 0 so that the caller
// goes on, any other operation 1 (the caller's own value was refused).
int Guard(const char* className, const char* method, Post post, const std::function<void()>& body);

// The warning of a field value that was skipped; counted by the thread's
// innermost SkipScope.
void LogSkipped(const char* className, const char* method, const ValueError& e);

// A real a setup block is to hold (a group's SaveSetup): true when the
// instrument takes it (finite, from low to high). Otherwise it is skipped
// with its warning for `className` (counted by the open SkipScope) and the
// caller leaves the block's word as it is, the instrument's own, just as a
// set refuses such a value before sending.
bool BlockTakes(const char* className, const char* field, double value, double low, double high);

// The option gate of a value taken from a settings file: a setting the
// instrument holds only with an option is never sent without it, but its
// value stays in the record and the next save writes it back. Without the
// option no set holds the value to its range, so this does in the set's
// place: a value that `takes` answers true for stays (true); any other is
// refused as the set refuses it with the option, a warning for `className`
// counted by the open SkipScope (the load reports it), and the record's own
// value `kept` goes back in (false).
template <class T, class Takes>
bool KeepWithoutOption(const char* className, const char* field, T& value, const T& kept, Takes takes,
                       const QString& shown) {
  if (takes(value)) return true;
  LogSkipped(className, "FileToEquipment",
             ValueError(QStringLiteral("FileToEquipment::Parameter Error"), QString::fromLatin1(field), shown));
  value = kept;
  return false;
}
// A real's gate: finite, from low to high.
inline bool KeepWithoutOption(const char* className, const char* field, double& value, double kept, double low,
                              double high) {
  return KeepWithoutOption(
      className, field, value, kept, [=](double v) { return std::isfinite(v) && v >= low && v <= high; },
      QString::number(value));
}

// One step of a group's Save (always within a file load or a copy): a value with no place in this instrument's lists is
// skipped with a Warning (it came from a settings file or another
// instrument) and the Save goes on; other failures end the Save.
void SkipRefusedInSave(const char* className, const std::function<void()>& step);

// While it lives, counts the values this thread skips (LogSkipped): a
// settings-file load or a copy opens one, goes on past every value the
// instrument cannot take and, when any was skipped, ends with a failure
// (not everything arrived). Scopes nest; an inner scope's skips count for
// the outer one too.
class SkipScope {
 public:
  SkipScope();
  ~SkipScope();
  SkipScope(const SkipScope&) = delete;
  SkipScope& operator=(const SkipScope&) = delete;
  // The values skipped since the scope opened.
  int Count() const { return count_; }
  // The first few skips, "field=value", for a report.
  const QStringList& Examples() const { return examples_; }
  // True when the thread has a scope open.
  static bool Active();
  // True when every transfer since the scope opened went through and no
  // wait was cancelled: the instrument can still be asked.
  bool InstrumentAnswers() const;

 private:
  friend void LogSkipped(const char*, const char*, const ValueError&);
  SkipScope* outer_;
  CEquipment::TransferWatch transfers_;
  int count_ = 0;
  QStringList examples_;
};

// After a settings file or a copy skipped values (counted by `scope`), the
// groups of `eq` already hold them while the instrument kept its own: the
// settings are read back (its Load) so that what the program holds, shows
// and saves next is what the instrument has. Nothing is asked when nothing
// was skipped, or when the instrument stopped answering in the scope.
void ReadBackSkipped(const SkipScope& scope, CEquipment& eq, const char* className, const char* method);

// One field of a set operation that sends several, each from its own
// member: `member` takes `value` and `send` sends it. A value the
// instrument has no place for (a ValueError before anything is sent)
// leaves the member as it was; while a settings file or a copy is applied
// (a SkipScope is open) it is skipped with its warning and the operation
// goes on with its next field, otherwise the refusal ends the operation
// (the caller's own value).
template <class T, class Send>
void ApplyField(const char* className, const char* method, T& member, const T& value, Send&& send) {
  const T kept = member;
  member = value;
  try {
    send();
  } catch (const ValueError& e) {
    member = kept;
    if (!SkipScope::Active()) throw;
    LogSkipped(className, method, e);
  }
}
// The same for a step that keeps its members itself.
template <class Step>
void SkipRefused(const char* className, const char* method, Step&& step) {
  try {
    step();
  } catch (const ValueError& e) {
    if (!SkipScope::Active()) throw;
    LogSkipped(className, method, e);
  }
}

// ---- Walkers ----------------------------------------------------------
//
// The walkers' code is compiled once, optimised, for every record type
// (GroupOps.cpp): it reaches a group's record and setting through the
// untyped views below. A group's sources instantiate only the typed half,
// a few one-line functions per record type that cast back, so a driver's
// setting code costs little to compile and its exchanges run at the
// walkers' speed however the driver itself is built.

namespace detail {

struct RecordAccess;

// A field of a setting, its record type left out.
struct FieldView {
  FieldKinds::Kind kind;
  Tokens tokens;
  int list;
  bool harmonicOnly;
  const char* name;
  bool paired;  // a live/kept pair (Field::kept)
  bool limited;
  bool sendOnly;  // only a set is held to the limits
  double low;
  double high;
  int maxLength;  // texts
  const void* typed;  // the Field<R>
  const RecordAccess* access;

  int& i(void* r, int entry) const;
  double& d(void* r, int entry) const;
  QString& s(void* r, int entry) const;
  ItemRef item(void* r, int entry) const;
  int& kept(void* r, int entry) const;
};

// A setting, its record type left out: the plain members as the Setting<R>
// holds them, its hooks through `access`.
struct SettingView {
  const char* queryName;
  const char* setName;
  const char* query;
  const char* set;
  std::size_t fieldCount;
  Form form;
  int max;  // Index
  bool hasMaxOf;
  bool all;
  bool element;
  Tokens names;
  bool (*gate)(const CEquipment&);
  const char* setError;
  const char* queryError;
  const char* queryAll;
  bool (*liveOnly)(const CEquipment&);
  bool hasCheck;
  bool hasParse;
  bool hasCommand;
  bool hasAfter;
  bool hasCommands;
  bool hasReadBack;
  const char* sendName;
  bool hasMark;
  const void* typed;  // the Setting<R>
  const RecordAccess* access;

  FieldView field(std::size_t k) const;
};

// What the walkers do with a record type: each function takes the typed
// Field<R> or Setting<R> and the record as untyped pointers.
struct RecordAccess {
  FieldView (*field)(const RecordAccess*, const void* setting, std::size_t k);
  int& (*i)(const void* field, void* r, int entry);
  double& (*d)(const void* field, void* r, int entry);
  QString& (*s)(const void* field, void* r, int entry);
  ItemRef (*item)(const void* field, void* r, int entry);
  int& (*kept)(const void* field, void* r, int entry);
  int (*maxOf)(const void* setting, const CEquipment& eq, const void* r);
  void (*check)(const void* setting, const Ctx& c, void* r, int index);
  int (*parse)(const void* setting, const Ctx& c, void* r, int entry, const QString& reply);
  QString (*command)(const void* setting, const Ctx& c, void* r, int index);
  void (*after)(const void* setting, const Ctx& c, void* r, int index);
  std::vector<QString> (*commands)(const void* setting, const Ctx& c, void* r, int index);
  void (*readBack)(const void* setting, const Ctx& c, void* r, int index);
  records::ReadMark& (*mark)(const void* setting, void* r);
};

inline int& FieldView::i(void* r, int entry) const { return access->i(typed, r, entry); }
inline double& FieldView::d(void* r, int entry) const { return access->d(typed, r, entry); }
inline QString& FieldView::s(void* r, int entry) const { return access->s(typed, r, entry); }
inline ItemRef FieldView::item(void* r, int entry) const { return access->item(typed, r, entry); }
inline int& FieldView::kept(void* r, int entry) const { return access->kept(typed, r, entry); }
inline FieldView SettingView::field(std::size_t k) const { return access->field(access, typed, k); }

// The typed half for the record type R.
template <class R>
struct Access {
  static const Field<R>& F(const void* f) { return *static_cast<const Field<R>*>(f); }
  static const Setting<R>& S(const void* s) { return *static_cast<const Setting<R>*>(s); }
  static R& Rec(void* r) { return *static_cast<R*>(r); }

  static FieldView FieldAt(const RecordAccess* access, const void* s, std::size_t k) {
    const Field<R>& f = S(s).fields[k];
    return {.kind = f.kind,
            .tokens = f.tokens,
            .list = f.list,
            .harmonicOnly = f.harmonicOnly,
            .name = f.name,
            .paired = f.kept != nullptr,
            .limited = f.limited,
            .sendOnly = f.sendOnly,
            .low = f.low,
            .high = f.high,
            .maxLength = f.maxLength,
            .typed = &f,
            .access = access};
  }
  static int& I(const void* f, void* r, int entry) { return F(f).i(Rec(r), entry); }
  static double& D(const void* f, void* r, int entry) { return F(f).d(Rec(r), entry); }
  static QString& Str(const void* f, void* r, int entry) { return F(f).s(Rec(r), entry); }
  static ItemRef Item(const void* f, void* r, int entry) { return F(f).item(Rec(r), entry); }
  static int& Kept(const void* f, void* r, int entry) { return F(f).kept(Rec(r), entry); }
  static int MaxOf(const void* s, const CEquipment& eq, const void* r) {
    return S(s).index.maxOf(eq, *static_cast<const R*>(r));
  }
  static void Check(const void* s, const Ctx& c, void* r, int index) { S(s).check(c, Rec(r), index); }
  static int Parse(const void* s, const Ctx& c, void* r, int entry, const QString& reply) {
    return S(s).parse(c, Rec(r), entry, reply);
  }
  static QString Command(const void* s, const Ctx& c, void* r, int index) { return S(s).command(c, Rec(r), index); }
  static void After(const void* s, const Ctx& c, void* r, int index) { S(s).after(c, Rec(r), index); }
  static std::vector<QString> Commands(const void* s, const Ctx& c, void* r, int index) {
    return S(s).commands(c, Rec(r), index);
  }
  static void ReadBack(const void* s, const Ctx& c, void* r, int index) { S(s).readBack(c, Rec(r), index); }
  static records::ReadMark& Mark(const void* s, void* r) { return S(s).mark(Rec(r)); }

  static constexpr RecordAccess kAccess{&FieldAt, &I,   &D,     &Str,    &Item,    &Kept,     &MaxOf,
                                        &Check,   &Parse, &Command, &After, &Commands, &ReadBack, &Mark};

  static SettingView View(const Setting<R>& s) {
    return {.queryName = s.queryName,
            .setName = s.setName,
            .query = s.query,
            .set = s.set,
            .fieldCount = s.fields.size(),
            .form = s.form,
            .max = s.index.max,
            .hasMaxOf = s.index.maxOf != nullptr,
            .all = s.index.all,
            .element = s.index.element,
            .names = s.index.names,
            .gate = s.gate,
            .setError = s.setError,
            .queryError = s.queryError,
            .queryAll = s.queryAll,
            .liveOnly = s.liveOnly,
            .hasCheck = s.check != nullptr,
            .hasParse = s.parse != nullptr,
            .hasCommand = s.command != nullptr,
            .hasAfter = s.after != nullptr,
            .hasCommands = s.commands != nullptr,
            .hasReadBack = s.readBack != nullptr,
            .sendName = s.sendName,
            .hasMark = s.mark != nullptr,
            .typed = &s,
            .access = &kAccess};
  }
};

// The number of members of the aggregate T (its base counted as one): the
// views above copy each member of Field<R>, Index<R> and Setting<R> by
// name, and the counts below make a member added there and not copied into
// its view fail the build.
struct AnyMember {
  template <class T>
  operator T() const;  // NOLINT: converts to any member's type; never called
};
template <class T, class... Members>
constexpr std::size_t MemberCount() {
  if constexpr (requires { T{Members{}..., AnyMember{}}; })
    return MemberCount<T, Members..., AnyMember>();
  else
    return sizeof...(Members);
}
struct CountedRecord {};
static_assert(MemberCount<Field<CountedRecord>>() == 16, "a member of Field<R> is missing from FieldView");
static_assert(MemberCount<Index<CountedRecord>>() == 5, "a member of Index<R> is missing from SettingView");
static_assert(MemberCount<Setting<CountedRecord>>() == 20, "a member of Setting<R> is missing from SettingView");

int Query(const Ctx& c, void* r, const SettingView& s, int index);
int Set(const Ctx& c, void* r, const SettingView& s, int index, const char* skipFor);
QString SetCommand(const Ctx& c, void* r, const SettingView& s, int index, bool indexed);

// The set command of one index as Set forms it (checks, the row's own
// command or the template with the fields' values).
template <class R>
QString SetCommand(const Ctx& c, R& r, const Setting<R>& s, int index, bool indexed) {
  return SetCommand(c, std::addressof(r), Access<R>::View(s), index, indexed);
}
}  // namespace detail

// The query operation of a setting: 0, or 1 where the reply form says so.
// Throws queryName + "::Error" when the exchange fails.
template <class R>
int Query(const Ctx& c, R& r, const Setting<R>& s, int index = 0) {
  return detail::Query(c, std::addressof(r), detail::Access<R>::View(s), index);
}

// The set operation of a setting: sends the fields' values, then reads them
// back. With index 0 every index is sent in turn, then all are read back at
// once. `skip`: (Save's own use) an index whose value has no place is left
// out with a warning logged for `className` instead of throwing.
template <class R>
int Set(const Ctx& c, R& r, const Setting<R>& s, int index = 0, const char* skipFor = nullptr) {
  return detail::Set(c, std::addressof(r), detail::Access<R>::View(s), index, skipFor);
}

// The index a Save step sends with where it names none: the Save's own.
inline constexpr int kSaveIndex = -1;

// One step of a Save: the setting whose set operation any of the bits
// selects, sent with the Save's index or an index of its own (a setting
// that the Save sends once per channel). A group G whose settings sit in
// several records (G derives from each) takes settings of any of them.
// A step may instead name a set operation of the group's own (one the
// instrument takes only in some modes, or several settings sent together),
// called with the index and the Save's `skip`.
template <class G>
struct SaveStep {
  using Operation = int (*)(const Ctx&, G&, int index, const char* skip);
  template <class R>
  SaveStep(unsigned bits, const Setting<R>* setting, int index = kSaveIndex)  // NOLINT: a table's rows convert
      : bits(bits), setting(setting), index(index), set([](const Ctx& c, G& g, const void* s, int i, const char* skip) {
          Set(c, static_cast<R&>(g), *static_cast<const Setting<R>*>(s), i, skip);
        }) {
    static_assert(std::is_base_of_v<R, G>, "a step's setting is of the group or of a record the group derives from");
  }
  SaveStep(unsigned bits, Operation operation, int index = kSaveIndex)  // NOLINT: a table's rows convert
      : bits(bits), setting(nullptr), index(index), set(nullptr), operation(operation) {}
  unsigned bits;
  const void* setting;
  int index;
  void (*set)(const Ctx&, G&, const void*, int, const char*);
  Operation operation = nullptr;
};

// Calls the set operation of every step the mask selects, in order, with
// the step's index (the Save's by default); a value with no place is
// skipped (warning, read back) and the rest goes on. Throws what a set
// throws otherwise (run it inside Guard).
template <class R>
void SaveMasked(const Ctx& c, R& r, std::span<const SaveStep<R>> steps, int index, unsigned mask,
                const char* className) {
  for (const SaveStep<R>& step : steps) {
    if ((mask & step.bits) == 0) continue;
    const int at = step.index == kSaveIndex ? index : step.index;
    if (step.operation != nullptr) {
      step.operation(c, r, at, className);
    } else {
      step.set(c, r, step.setting, at, className);
    }
  }
}
template <class R>
void SaveMasked(const Ctx& c, R& r, std::initializer_list<SaveStep<R>> steps, int index, unsigned mask,
                const char* className) {
  SaveMasked(c, r, std::span<const SaveStep<R>>(steps.begin(), steps.size()), index, mask, className);
}

// ---- Settings file ----------------------------------------------------

// EquipmentToFile of a group: logs Start, writes the fields through the
// walk (skipped with the reason text logged when the option is missing),
// logs End. The writer goes through the INI map when one is given.
void ToFile(const char* shortName, bool optionPresent, const char* reason, const QString& file,
            const QString& section, CIniFileMap* map, const std::function<void(inifields::FieldWriter&)>& walk);
// While it lives, the readers of this thread read a group's section: a
// number key whose text no field can hold (text, "nan", an integer beyond
// an int) keeps the group's value and is logged as skipped under
// `className` (counted by the SkipScope); while a file is applied to the
// instrument (a SkipScope is open) a key the file lacks keeps the group's
// value too (not counted: the instrument keeps its own).
class GroupKeys : public inifields::ReadPolicyScope {
 public:
  explicit GroupKeys(const char* className);
};

// FileToEquipment of a group: logs Start, reads through the walk (nothing
// when the option is missing), logs End. Sends nothing. The keys are read
// as GroupKeys says.
// `sizes`: the longest texts and reals the reader takes (any length by
// default).
void FromFile(const char* shortName, bool optionPresent, const char* reason, const QString& file,
              const QString& section, const std::function<void(inifields::FieldReader&)>& walk,
              inifields::TextSizes sizes = {});

// The integer keys of one setting (a time's hour, minute and second, which
// one command sends) whose value the record may hold unread
// (records::ReadMark), through either walker; `values` are the record's
// values, in the keys' order. Writing: an unread value's keys stay out of
// the file. Reading: the values change only when every key gives one (a
// file cut between them, or a key the reader keeps, gives none); a value
// taken is read from then on, sent as the file gives it. Answers whether
// the keys were written or the values taken.
template <class IO>
bool MarkedInts(IO& io, std::initializer_list<inifields::Key> keys, std::span<int> values, records::ReadMark& mark) {
  if (io.CutShort(keys)) return false;
  if constexpr (IO::kReading) {
    // What a kept key leaves in the reader's own copy: no key holds it.
    constexpr int kNotGiven = std::numeric_limits<int>::min();
    std::vector<int> read(values.size(), kNotGiven);
    std::size_t k = 0;
    for (const inifields::Key& key : keys) io.Int(key, read[k++], 0);
    if (std::find(read.begin(), read.end(), kNotGiven) != read.end()) return false;
    inifields::ReadJournal::Note(mark);
    mark.MarkRead();
    for (int& value : values) inifields::ReadJournal::Note(value);
    std::copy(read.begin(), read.end(), values.begin());
  } else {
    if (mark.Unread()) {
      // An older file of the same name may hold the keys: they go too.
      if constexpr (requires(const inifields::Key& key) { io.Remove(key); })
        for (const inifields::Key& key : keys) io.Remove(key);
      return false;
    }
    std::size_t k = 0;
    for (const inifields::Key& key : keys) io.Int(key, values[k++], 0);
  }
  return true;
}

}  // namespace groups
