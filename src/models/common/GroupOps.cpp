#include "models/common/GroupOps.h"

#include <QByteArray>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/ReplyWait.h"
#include "core/IniFields.h"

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
  if (hour < 0 || hour > 10000 || minute < 0 || minute > 59 || second < 0 || second > 59)
    ThrowValue(name, QString::fromLatin1(field), QStringLiteral("%1,%2,%3").arg(hour).arg(minute).arg(second));
}

void CheckDateTime(const char* name, const char* field, const fw::SYSTEMTIME& t) {
  if (t.wYear > 9999 || t.wMonth > 12 || t.wDay > 31 || t.wHour > 23 || t.wMinute > 59 || t.wSecond > 59)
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

SkipScope::SkipScope() : outer_(innermostSkipScope), failuresBefore_(CEquipment::ThreadTransferFailures()) {
  innermostSkipScope = this;
}

bool SkipScope::InstrumentAnswers() const {
  return !ReplyWaitsCancelled() && CEquipment::ThreadTransferFailures() == failuresBefore_;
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

}  // namespace groups
