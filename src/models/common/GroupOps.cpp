#include "models/common/GroupOps.h"

#include <QByteArray>
#include <QDate>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>

#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/ReplyWait.h"
#include "core/IniFields.h"
#include "instrument/CommLock.h"
#include "instrument/UnreadValues.h"

namespace groups {

void ThrowValue(const char* name, const QString& field, const QString& value) {
  throw ValueError(QString::fromLatin1(name) + QStringLiteral("::Parameter Error"), field, value);
}

void Throw(const char* name, const char* suffix) {
  throw CQxException(QString::fromLatin1(name) + QString::fromLatin1(suffix));
}

void CheckInt(const char* name, const char* field, long long value, long long low, long long high) {
  if (value < low || value > high) ThrowValue(name, QString::fromLatin1(field), QString::number(value));
}

void CheckReal(const char* name, const char* field, double value, double low, double high) {
  if (!std::isfinite(value) || value < low || value > high)
    ThrowValue(name, QString::fromLatin1(field), QString::number(value, 'g', 17));
}

void CheckTime(const char* name, const char* field, long long hour, long long minute, long long second) {
  if (!TimeInLimits(hour, minute, second))
    ThrowValue(name, QString::fromLatin1(field), QStringLiteral("%1,%2,%3").arg(hour).arg(minute).arg(second));
}

fw::WORD TimeWord(long long value) {
  return value >= 0 && value <= 0xFFFF ? static_cast<fw::WORD>(value) : fw::WORD{0xFFFF};
}

void CheckDateTime(const char* name, const char* field, const fw::SYSTEMTIME& t) {
  if (!DateTimeInLimits(t))
    ThrowValue(name, QString::fromLatin1(field),
               QStringLiteral("%1,%2,%3,%4,%5,%6")
                   .arg(t.wYear)
                   .arg(t.wMonth)
                   .arg(t.wDay)
                   .arg(t.wHour)
                   .arg(t.wMinute)
                   .arg(t.wSecond));
}


namespace {

// The next conversion of a template: the text before it is copied; answers
// the conversion spec ("%1.3e") and its letter, or an empty spec at the end.
QByteArray NextSpec(const char*& p, QString& out, char* conversion) {
  while (*p != '\0') {
    if (*p == '%') {
      if (p[1] == '%') {
        out += QLatin1Char('%');
        p += 2;
        continue;
      }
      const char* start = p++;
      while (*p != '\0' && std::strchr("-+ #0123456789.l", *p) != nullptr) ++p;
      if (*p == '\0') throw std::logic_error("command template ends inside a conversion");
      *conversion = *p++;
      return QByteArray(start, static_cast<int>(p - start));
    }
    out += QLatin1Char(*p++);
  }
  return {};
}

}  // namespace

QString FormatCommand(const char* tmpl, const std::vector<Arg>& args) {
  QString out;
  const char* p = tmpl;
  std::size_t next = 0;
  for (;;) {
    char conversion = 0;
    const QByteArray spec = NextSpec(p, out, &conversion);
    if (spec.isEmpty()) break;
    if (next >= args.size()) throw std::logic_error("command template takes more arguments than given");
    const Arg& arg = args[next++];
    char buffer[128];
    switch (conversion) {
      case 'd':
      case 'i':
      case 'u':
      case 'x':
      case 'X':
        if (arg.kind != Arg::Int) throw std::logic_error("integer conversion of a non-integer argument");
        std::snprintf(buffer, sizeof buffer, spec.constData(), arg.i);
        out += QString::fromLatin1(buffer);
        break;
      case 'f':
      case 'e':
      case 'E':
      case 'g':
      case 'G':
        if (arg.kind != Arg::Real) throw std::logic_error("real conversion of a non-real argument");
        // No instrument takes "nan" or "inf": such a value (from a file or
        // another instrument) is refused before anything is sent.
        if (!std::isfinite(arg.d))
          ThrowValue(QString::fromLatin1(tmpl).section(QLatin1Char(' '), 0, 0).toLatin1().constData(),
                     QStringLiteral("Value"), QString::number(arg.d));
        std::snprintf(buffer, sizeof buffer, spec.constData(), arg.d);
        out += QString::fromLatin1(buffer);
        break;
      case 's':
        if (arg.kind != Arg::Text) throw std::logic_error("text conversion of a non-text argument");
        out += arg.s;
        break;
      default:
        throw std::logic_error("unknown conversion in a command template");
    }
  }
  if (next != args.size()) throw std::logic_error("command template takes fewer arguments than given");
  return out;
}

QString QuotedArg(const char* name, const QString& text, const char* field) {
  QString quoted;
  if (!CEquipment::QuoteText(text, &quoted)) ThrowValue(name, QString::fromLatin1(field), text);
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

int Guard(const char* className, const char* method, Post post, const std::function<void()>& body) {
  try {
    body();
    return 0;
  } catch (const ValueError& e) {
    // A value with no place in the instrument (from a file or another
    // instrument) is no communication failure: nothing was sent for it and
    // nothing is posted. A group's Save skips it and goes on; any other
    // operation answers it as the caller's error.
    LogSkipped(className, method, e);
    return std::strcmp(method, "Save") == 0 || SkipScope::Active() ? 0 : 1;
  } catch (const CQxException& e) {
    WriteAppLog(QString(), QString::fromLatin1(className), QString::fromLatin1(method), QStringLiteral("Exception"),
                e.message, LogError);
    if (post == Post::Yes) AppServices::Get().PostEquipmentException(0);
  } catch (...) {
    WriteAppLog(QString(), QString::fromLatin1(className), QString::fromLatin1(method), QStringLiteral("Exception"),
                QString(), LogError);
  }
  return 1;
}

namespace {
thread_local SkipScope* innermostSkipScope = nullptr;
constexpr int kSkipExamples = 5;
}  // namespace

SkipScope::SkipScope() : outer_(innermostSkipScope) { innermostSkipScope = this; }

bool SkipScope::InstrumentAnswers() const {
  return !ReplyWaitsCancelled() && transfers_.Failures() == 0;
}

void ReadBackSkipped(const SkipScope& scope, CEquipment& eq, const char* className, const char* method) {
  if (scope.Count() == 0 || !scope.InstrumentAnswers()) return;
  WriteAppLog(QString(), QString::fromLatin1(className), QString::fromLatin1(method), QStringLiteral("Read Back"),
              QString::number(scope.Count()), LogInformation);
  if (eq.Load() != 0)
    WriteAppLog(QString(), QString::fromLatin1(className), QString::fromLatin1(method),
                QStringLiteral("Read Back Failed"), QString(), LogError);
}

SkipScope::~SkipScope() {
  innermostSkipScope = outer_;
  if (outer_ != nullptr) {
    outer_->count_ += count_;
    for (const QString& example : examples_)
      if (outer_->examples_.size() < kSkipExamples) outer_->examples_ << example;
  }
}

bool SkipScope::Active() { return innermostSkipScope != nullptr; }

void LogSkipped(const char* className, const char* method, const ValueError& e) {
  WriteAppLog(QString(), QString::fromLatin1(className), QString::fromLatin1(method), QStringLiteral("Skipped"),
              e.message + QStringLiteral(": ") + e.field + QLatin1Char('=') + e.value, LogWarning);
  if (SkipScope* scope = innermostSkipScope) {
    ++scope->count_;
    if (scope->examples_.size() < kSkipExamples)
      scope->examples_ << QString::fromLatin1(className) + QStringLiteral(" ") + e.field + QLatin1Char('=') + e.value;
  }
}

bool BlockTakes(const char* className, const char* field, double value, double low, double high) {
  if (std::isfinite(value) && value >= low && value <= high) return true;
  LogSkipped(
      className, "SaveSetup",
      ValueError(QStringLiteral("SaveSetup::Parameter Error"), QString::fromLatin1(field), QString::number(value)));
  return false;
}

void SkipRefusedInSave(const char* className, const std::function<void()>& step) {
  try {
    step();
  } catch (const ValueError& e) {
    LogSkipped(className, "Save", e);
  }
}

namespace {
void LogStep(const char* shortName, const char* method, const char* description, const char* details) {
  WriteAppLog(QString(), QString::fromLatin1(shortName), QString::fromLatin1(method),
              QString::fromLatin1(description), QString::fromLatin1(details), LogDebug);
}
}  // namespace

void ToFile(const char* shortName, bool optionPresent, const char* reason, const QString& file,
            const QString& section, CIniFileMap* map, const std::function<void(inifields::FieldWriter&)>& walk) {
  LogStep(shortName, "EquipmentToFile", "Start", "");
  if (!optionPresent) {
    LogStep(shortName, "EquipmentToFile", "End", reason);
    return;
  }
  if (map != nullptr) {
    inifields::FieldWriter writer(*map, file);
    writer.Section(section);
    walk(writer);
  } else {
    inifields::FieldWriter writer(file);
    writer.Section(section);
    walk(writer);
  }
  LogStep(shortName, "EquipmentToFile", "End", "");
}

// While a file is applied to the instrument (a SkipScope is open) a key a
// cut file lacks, and one whose text is no number, keeps the group's value
// (what the instrument reported), so no default or garbage the instrument
// would refuse stands in for it.
GroupKeys::GroupKeys(const char* className)
    : ReadPolicyScope(SkipScope::Active(), [className](const QString& key, const QString& text) {
        LogSkipped(className, "FileToEquipment",
                   ValueError(QStringLiteral("FileToEquipment::Parameter Error"), key, text));
      }) {}

void FromFile(const char* shortName, bool optionPresent, const char* reason, const QString& file,
              const QString& section, const std::function<void(inifields::FieldReader&)>& walk,
              inifields::TextSizes sizes) {
  LogStep(shortName, "FileToEquipment", "Start", "");
  if (!optionPresent) {
    LogStep(shortName, "FileToEquipment", "End", reason);
    return;
  }
  const GroupKeys keys(shortName);
  inifields::FieldReader reader(file, sizes);
  reader.Section(section);
  walk(reader);
  LogStep(shortName, "FileToEquipment", "End", "");
}

// ---- Walkers ----------------------------------------------------------

models::ItemCode ItemTokenCodec::ReplyItem(const QString& reply, int list, bool harmonicOnly) const {
  // A function token of no list reads as the codec reads it; nothing,
  // "NAN" or "INF" in its place is garbled.
  if (NotFiniteWord(reply.section(QLatin1Char(','), 0, 0))) throw ReplyRangeError();
  return ParseItem(reply, list, harmonicOnly);
}

bool AllUnread(std::initializer_list<const double*> values) {
  return std::all_of(values.begin(), values.end(), [](const double* v) { return unread::Is(*v); });
}
bool AllUnread(std::initializer_list<const int*> values) {
  return std::all_of(values.begin(), values.end(), [](const int* v) { return unread::Is(*v); });
}

namespace detail {
// The index as its template takes it: its number or its name.
Arg IndexArg(const SettingView& s, int index) {
  if (s.names.empty()) return index;
  const char* name = TokenAt(s.names, index - 1);
  return name != nullptr ? name : "";
}

int MaxIndex(const Ctx& c, const void* r, const SettingView& s) {
  return s.hasMaxOf ? s.access->maxOf(s.typed, c.eq, r) : s.max;
}

// Index 0 (where allowed) or 1 to max; otherwise the operation's text.
void CheckIndex(const SettingView& s, const char* name, int index, int max) {
  if (index == 0 && s.all) return;
  if (static_cast<unsigned>(index) - 1u >= static_cast<unsigned>(max))
    Throw(name, s.element ? "::Element Num Error" : "::Parameter Error");
}

// A real of a reply: finite and within the field's limits, or the reply
// is refused (ReplyRangeError) before the value reaches the record, a file
// or a later set (ReplyRealWithin: a number its own rounding carries just
// past an edge is that edge). A field held to its limits only on a set
// takes any finite reply, its edges read the same way.
double CheckedReal(const FieldView& f, QStringView reply) {
  if (!f.limited) return ReplyFinite(reply);
  if (!f.sendOnly) return ReplyRealWithin(reply, f.low, f.high);
  // Held only when sent: a number rounded just past an edge is still that
  // edge, and any other finite number is taken as the instrument gives it.
  try {
    return ReplyRealWithin(reply, f.low, f.high);
  } catch (const ReplyRangeError&) {
    return ReplyFinite(reply);
  }
}

// The limits a reply of the field is held to: its own, or any value of
// its type where it has none or only a set is held to them.
bool ReplyLimited(const FieldView& f) { return f.limited && !f.sendOnly; }
int LowInt(const FieldView& f) {
  return ReplyLimited(f) ? models::TruncInt(f.low) : std::numeric_limits<int>::min();
}
int HighInt(const FieldView& f) {
  return ReplyLimited(f) ? models::TruncInt(f.high) : std::numeric_limits<int>::max();
}

// An integer of a reply: a whole number within the field's limits, or the
// reply is refused (ReplyRangeError), as for a real: a number the
// instrument cannot hold is no setting it reported, and kept it would be
// saved to a file or sent back.
int CheckedInt(const FieldView& f, QStringView reply) { return ReplyIntIn(reply, LowInt(f), HighInt(f)); }

// A reply that names no number, switch state or token of its field is
// garbled: ReplyRangeError, so the query fails instead of storing a
// fallback the instrument never reported.
int ParseValue(const Ctx& c, void* r, const FieldView& f, int entry, const QString& reply) {
  switch (f.kind) {
    case FieldKinds::Int: f.i(r, entry) = CheckedInt(f, reply); break;
    case FieldKinds::Real: f.d(r, entry) = CheckedReal(f, reply); break;
    case FieldKinds::OnOff: f.i(r, entry) = ReplySwitch(reply); break;
    case FieldKinds::Choice: f.i(r, entry) = ReplyTokenIn(reply, f.tokens); break;
    case FieldKinds::NumericChoice: f.i(r, entry) = ReplyTokenIn(reply, f.tokens, true); break;
    case FieldKinds::Text: f.s(r, entry) = UnquoteReply(reply); break;
    case FieldKinds::Item: {
      ItemRef item = f.item(r, entry);
      if (reply.compare(QLatin1String("NONE"), Qt::CaseInsensitive) == 0 || c.items == nullptr) {
        item.function = 0, item.element = -1, item.order = -1;
      } else {
        const models::ItemCode code = c.items->ReplyItem(reply, f.list, f.harmonicOnly);
        item.function = code.function + 1, item.element = code.element, item.order = code.order;
      }
      break;
    }
  }
  return 0;
}

// The fields of an entry as a reply left them: unread (a reply short of
// parts), or read (a whole reply).
namespace {
void MarkUnread(const Ctx& c, void* r, const SettingView& s, int entry) {
  for (std::size_t k = 0; k < s.fieldCount; ++k) {
    const FieldView f = s.field(k);
    switch (f.kind) {
      case FieldKinds::Real: unread::Mark(&c.eq, f.d(r, entry)); break;
      case FieldKinds::Text: unread::Mark(&c.eq, f.s(r, entry)); break;
      case FieldKinds::Item: {
        const ItemRef item = f.item(r, entry);
        for (const int* v : {&item.function, &item.element, &item.order}) unread::Mark(&c.eq, *v);
        break;
      }
      default: unread::Mark(&c.eq, f.i(r, entry)); break;
    }
  }
}

void MarkRead(void* r, const SettingView& s, int entry) {
  for (std::size_t k = 0; k < s.fieldCount; ++k) {
    const FieldView f = s.field(k);
    switch (f.kind) {
      case FieldKinds::Real: unread::Given(&f.d(r, entry)); break;
      case FieldKinds::Text: unread::Given(&f.s(r, entry)); break;
      case FieldKinds::Item: {
        const ItemRef item = f.item(r, entry);
        for (const int* v : {&item.function, &item.element, &item.order}) unread::Given(v);
        break;
      }
      default: unread::Given(&f.i(r, entry)); break;
    }
    if (f.paired) unread::Given(&f.kept(r, entry));
  }
}

// Whether every field of the entry is unread: a value given to one of them
// (the operator's, a file's) makes the entry one given from outside, sent
// whole, as a group's own mark does.
bool EntryUnread(void* r, const SettingView& s, int entry) {
  for (std::size_t k = 0; k < s.fieldCount; ++k) {
    const FieldView f = s.field(k);
    bool unread = false;
    switch (f.kind) {
      case FieldKinds::Real: unread = unread::Is(f.d(r, entry)); break;
      case FieldKinds::Text: unread = unread::Is(f.s(r, entry)); break;
      case FieldKinds::Item: unread = unread::Is(f.item(r, entry).function); break;
      default: unread = unread::Is(f.i(r, entry)); break;
    }
    if (!unread) return false;
  }
  return s.fieldCount > 0;
}
}  // namespace

int Parse(const Ctx& c, void* r, const SettingView& s, int entry, const QString& reply) {
  if (s.hasParse) return s.access->parse(s.typed, c, r, entry, reply);
  switch (s.form) {
    case Form::Value:
      return ParseValue(c, r, s.field(0), entry, reply);
    case Form::Ints: {
      // Read into copies first: a reply short of numbers stores none.
      std::vector<int> values(s.fieldCount);
      std::vector<int*> targets;
      for (int& v : values) targets.push_back(&v);
      const int read = ReplyInts(reply, targets);
      if (read == 0 && !values.empty()) throw ReplyRangeError();  // no number at all: garbled
      for (int k = 0; k < read; ++k) {
        const FieldView f = s.field(static_cast<std::size_t>(k));
        InRange(values[static_cast<std::size_t>(k)], LowInt(f), HighInt(f));
      }
      if (read < static_cast<int>(s.fieldCount)) return 1;
      for (int k = 0; k < read; ++k) s.field(static_cast<std::size_t>(k)).i(r, entry) = values[static_cast<std::size_t>(k)];
      return 0;
    }
    case Form::List: {
      const QStringList parts = reply.split(QLatin1Char(','));
      const auto partAt = [&](std::size_t k) {
        return static_cast<qsizetype>(k) < parts.size() ? parts[static_cast<qsizetype>(k)] : QString();
      };
      // Every part is checked before any field changes: a refused reply
      // leaves the whole record as it was. A reply short of parts stores
      // nothing and answers 1 (see Form).
      const bool short_ = parts.size() < static_cast<qsizetype>(s.fieldCount);
      std::vector<double> reals(s.fieldCount);
      std::vector<int> ints(s.fieldCount);
      for (std::size_t k = 0; k < s.fieldCount; ++k) {
        const FieldView f = s.field(k);
        const QString part = partAt(k);
        if (part.isNull()) continue;
        switch (f.kind) {
          case FieldKinds::Real: reals[k] = CheckedReal(f, part); break;
          case FieldKinds::Int: ints[k] = CheckedInt(f, part); break;
          case FieldKinds::OnOff: ints[k] = ReplySwitch(part); break;
          case FieldKinds::Choice: ints[k] = ReplyTokenIn(part, f.tokens); break;
          case FieldKinds::NumericChoice: ints[k] = ReplyTokenIn(part, f.tokens, true); break;
          default: break;
        }
      }
      if (short_) return 1;
      for (std::size_t k = 0; k < s.fieldCount; ++k) {
        const FieldView f = s.field(k);
        switch (f.kind) {
          case FieldKinds::Real: f.d(r, entry) = reals[k]; break;
          case FieldKinds::Int:
          case FieldKinds::OnOff:
          case FieldKinds::Choice:
          case FieldKinds::NumericChoice: f.i(r, entry) = ints[k]; break;
          default: ParseValue(c, r, f, entry, partAt(k)); break;
        }
      }
      return 0;
    }
  }
  return 0;
}

// A setting that reads its reply with a hook of its own still names its
// choice fields' words: a word in a choice field's place that is none of
// its tokens (nor a bare number, which the lists read as their first entry)
// is garbled, and the query fails before the hook could read it as the
// first entry. Fields without tokens (lists the model fills at run time)
// and replies of several fields in a Value form are the hook's own.
void CheckChoiceWords(const SettingView& s, const QString& reply) {
  const auto check = [](const FieldView& f, QStringView word) {
    if ((f.kind == FieldKinds::Choice || f.kind == FieldKinds::NumericChoice) && !f.tokens.empty())
      ReplyTokenIn(word.trimmed(), f.tokens, f.kind == FieldKinds::NumericChoice);
  };
  if (s.form == Form::Value && s.fieldCount == 1) {
    check(s.field(0), reply);
  } else if (s.form == Form::List) {
    const QStringList parts = reply.split(QLatin1Char(','));
    for (std::size_t k = 0; k < s.fieldCount && static_cast<qsizetype>(k) < parts.size(); ++k)
      check(s.field(k), parts[static_cast<qsizetype>(k)]);
  }
}

// The values of an entry's fields, to be put back when a reply is refused
// after it was read.
class SavedEntry {
 public:
  SavedEntry(void* r, const SettingView& s, int entry) : r_(r), s_(s), entry_(entry) {
    for (std::size_t k = 0; k < s.fieldCount; ++k) {
      const FieldView f = s.field(k);
      Value v;
      switch (f.kind) {
        case FieldKinds::Real: v.d = f.d(r, entry); break;
        case FieldKinds::Text: v.s = f.s(r, entry); break;
        case FieldKinds::Item: {
          const ItemRef item = f.item(r, entry);
          v.function = item.function, v.element = item.element, v.order = item.order;
          break;
        }
        default: v.i = f.i(r, entry); break;
      }
      values_.push_back(std::move(v));
    }
  }
  void Restore() const {
    for (std::size_t k = 0; k < s_.fieldCount; ++k) {
      const FieldView f = s_.field(k);
      const Value& v = values_[k];
      switch (f.kind) {
        case FieldKinds::Real: f.d(r_, entry_) = v.d; break;
        case FieldKinds::Text: f.s(r_, entry_) = v.s; break;
        case FieldKinds::Item: {
          const ItemRef item = f.item(r_, entry_);
          item.function = v.function, item.element = v.element, item.order = v.order;
          break;
        }
        default: f.i(r_, entry_) = v.i; break;
      }
    }
  }

 private:
  struct Value {
    int i = 0;
    double d = 0;
    QString s;
    int function = 0, element = 0, order = 0;
  };
  void* r_;
  const SettingView& s_;
  int entry_;
  std::vector<Value> values_;
};

// Parse, then the kept values of the entry's pairs follow their live ones
// unless the setting holds them. A value the setting's own check refuses
// (a list order beyond the highest harmonic, a trace point beyond the
// trace) is none the instrument can hold: the query fails and the entry
// keeps what it held, as for a number beyond a field's limits. `index` is
// the one the check takes (the entry's index, 0 where unindexed).
int Store(const Ctx& c, void* r, const SettingView& s, int entry, int index, const QString& reply) {
  int result = 0;
  std::optional<SavedEntry> saved;
  if (s.hasCheck) saved.emplace(r, s, entry);
  try {
    if (s.hasParse) CheckChoiceWords(s, reply);
    result = Parse(c, r, s, entry, reply);
  } catch (const ReplyRangeError&) {
    if (saved) saved->Restore();
    Throw(s.queryName, s.queryError);  // a number no field can hold: the query failed
  }
  if (saved) {
    try {
      s.access->check(s.typed, c, r, index);
    } catch (const ValueError&) {
      saved->Restore();
      Throw(s.queryName, s.queryError);
    }
  }
  if (s.liveOnly == nullptr || !s.liveOnly(c.eq)) {
    for (std::size_t k = 0; k < s.fieldCount; ++k) {
      const FieldView f = s.field(k);
      if (f.paired) f.kept(r, entry) = f.i(r, entry);
    }
  }
  return result;
}

Arg ValueArg(const Ctx& c, void* r, const SettingView& s, const FieldView& f, int entry) {
  switch (f.kind) {
    case FieldKinds::Int: {
      const int value = f.i(r, entry);
      if (f.limited)
        CheckInt(s.setName, f.name, value, models::TruncInt<long long>(f.low), models::TruncInt<long long>(f.high));
      return value;
    }
    case FieldKinds::Real: {
      const double value = f.d(r, entry);
      CheckReal(s.setName, f.name, value, f.limited ? f.low : -HUGE_VAL, f.limited ? f.high : HUGE_VAL);
      return value;
    }
    case FieldKinds::OnOff: return f.i(r, entry) == 1 ? "ON" : "OFF";
    case FieldKinds::Choice:
    case FieldKinds::NumericChoice: {
      const int position = f.i(r, entry);
      const char* token = TokenAt(f.tokens, position);
      if (token == nullptr) ThrowValue(s.setName, QString::fromLatin1(f.name), QString::number(position));
      return token;
    }
    case FieldKinds::Text: {
      const QString& text = f.s(r, entry);
      if (f.maxLength > 0 && text.size() > f.maxLength) ThrowValue(s.setName, QString::fromLatin1(f.name), text);
      return QuotedArg(s.setName, text, f.name);
    }
    case FieldKinds::Item: {
      ItemRef item = f.item(r, entry);
      if (item.function == 0 || c.items == nullptr) return "NONE";
      QString text = c.items->FormatItem(f.list, item.function - 1, item.element, item.order);
      // An item the instrument's lists cannot express (an order beyond its
      // highest harmonic) has no text.
      if (text.isEmpty())
        ThrowValue(s.setName, QString::fromLatin1(f.name),
                   QStringLiteral("%1,%2,%3").arg(item.function).arg(item.element).arg(item.order));
      return text;
    }
  }
  return 0;
}

QString SetCommand(const Ctx& c, void* r, const SettingView& s, int index, bool indexed) {
  if (s.hasCheck) s.access->check(s.typed, c, r, index);
  if (s.hasCommand) return s.access->command(s.typed, c, r, index);
  std::vector<Arg> args;
  const int entry = indexed ? index - 1 : 0;
  if (indexed) args.push_back(IndexArg(s, index));
  for (std::size_t k = 0; k < s.fieldCount; ++k) args.push_back(ValueArg(c, r, s, s.field(k), entry));
  return FormatCommand(s.set, args);
}

// The commands of one index: the row's several, or its one.
std::vector<QString> SetCommands(const Ctx& c, void* r, const SettingView& s, int index, bool indexed) {
  if (!s.hasCommands) return {SetCommand(c, r, s, index, indexed)};
  if (s.hasCheck) s.access->check(s.typed, c, r, index);
  return s.access->commands(s.typed, c, r, index);
}

// The query operation of a setting, under CommLock.
int QueryHeld(const Ctx& c, void* r, const SettingView& s, int index) {
  const int max = MaxIndex(c, r, s);
  const bool indexed = max > 0 || s.hasMaxOf;
  if (indexed) CheckIndex(s, s.queryName, index, max);
  int result = 0;
  auto one = [&](int i) {
    const QString command = indexed ? FormatCommand(s.query, {IndexArg(s, i)}) : QString::fromLatin1(s.query);
    QString reply;
    if (c.eq.Query(c.id, command, reply) != 0) Throw(s.queryName, s.queryError);
    const int entry = indexed ? i - 1 : 0;
    result = Store(c, r, s, entry, indexed ? i : 0, reply);
    if (s.hasMark) s.access->mark(s.typed, r).Answer(result);
    if (result == 0) {
      MarkRead(r, s, entry);
    } else if (!s.hasParse && !s.hasMark && s.form != Form::Value) {
      // A setting with a mark of its own keeps it there.
      MarkUnread(c, r, s, entry);
    }
  };
  if (!indexed) {
    one(0);
  } else if (index == 0 && s.queryAll != nullptr) {
    QString reply;
    if (c.eq.Query(c.id, QString::fromLatin1(s.queryAll), reply) != 0) Throw(s.queryName, s.queryError);
    const QStringList parts = reply.split(QLatin1Char(','));
    const int entries = s.max > 0 ? s.max : max;
    for (qsizetype k = 0; k < parts.size() && k < entries; ++k) {
      result = Store(c, r, s, static_cast<int>(k), static_cast<int>(k) + 1, parts[k]);
      if (result == 0) MarkRead(r, s, static_cast<int>(k));
    }
  } else if (index == 0) {
    for (int i = 1; i <= max; ++i) one(i);
  } else {
    one(index);
  }
  return result;
}

// The query operation of a setting (groups::Query). The exchange and the
// parse of its reply under one CommLock hold: other threads read the fields
// (docs/threads-and-ipc.md). A wait the operator gave up fails the query.
int Query(const Ctx& c, void* r, const SettingView& s, int index) {
  if (s.gate && !s.gate(c.eq)) return 0;
  const std::optional<int> result = UnderCommLock([&] { return QueryHeld(c, r, s, index); });
  if (!result) Throw(s.queryName, s.queryError);
  return *result;
}

// The set operation of a setting, under CommLock.
int SetHeld(const Ctx& c, void* r, const SettingView& s, int index, const char* skipFor) {
  const int max = MaxIndex(c, r, s);
  const bool indexed = max > 0 || s.hasMaxOf;
  if (indexed) CheckIndex(s, s.setName, index, max);
  // A value no reply gave (the record's earlier one) is not sent: the
  // instrument keeps its own.
  if (s.hasMark && s.access->mark(s.typed, r).Unread()) return 0;
  std::vector<QString> commands;
  bool leftOut = false, unreadLeft = false;
  auto form = [&](int i) {
    // An entry a short reply left unread is sent nowhere: the instrument
    // keeps its own, which the read-back below asks for again.
    if (!s.hasMark && EntryUnread(r, s, indexed ? i - 1 : 0)) {
      unreadLeft = true;
      return;
    }
    try {
      // An empty command is an index the row leaves out (nothing to send).
      for (QString& command : SetCommands(c, r, s, i, indexed)) {
        if (command.isEmpty()) {
          leftOut = true;
        } else {
          commands.push_back(std::move(command));
        }
      }
    } catch (const ValueError& e) {
      if (skipFor == nullptr) throw;
      LogSkipped(skipFor, "Save", e);
    }
  };
  if (indexed && index == 0) {
    for (int i = 1; i <= max; ++i) form(i);
  } else {
    form(index);
  }
  // An index the row leaves out ends without its read-back; one left
  // unread is asked again.
  if (leftOut && !unreadLeft && commands.empty() && !(indexed && index == 0)) return 0;
  for (const QString& command : commands) {
    if (c.eq.Set(c.id, command) != 0) Throw(s.sendName ? s.sendName : s.setName, s.setError);
  }
  if (s.hasReadBack) {
    s.access->readBack(s.typed, c, r, index);
  } else if (s.query != nullptr) {
    // A command without a query form (a clear, a trigger) is not read back.
    Query(c, r, s, index);
  }
  if (s.hasAfter) s.access->after(s.typed, c, r, index);
  return 0;
}

// The set operation of a setting (groups::Set): the sends, the read-back
// and its parse under one CommLock hold. A wait the operator gave up fails
// the set.
int Set(const Ctx& c, void* r, const SettingView& s, int index, const char* skipFor) {
  if (s.gate && !s.gate(c.eq)) return 0;
  const std::optional<int> result = UnderCommLock([&] { return SetHeld(c, r, s, index, skipFor); });
  if (!result) Throw(s.sendName ? s.sendName : s.setName, s.setError);
  return *result;
}
}  // namespace detail

}  // namespace groups
