#include "core/IniFields.h"
#include "core/IniReadPolicy.h"

#include "base/CIniFileMap.h"
#include "core/ConfigText.h"
#include "framework/Numbers.h"
#include "framework/Profile.h"

#include <QStringList>

#include <cmath>
#include <limits>
#include <cstdint>
#include <optional>
#include <vector>

namespace inifields {

namespace {

thread_local ReadJournal* innermostJournal = nullptr;

template <class T>
int scanned(std::initializer_list<T*> values, const QString& text, int (*scan)(const QString&, T*, int)) {
  std::vector<T> numbers;
  for (T* v : values) {
    ReadJournal::Note(*v);
    numbers.push_back(*v);
  }
  const int read = scan(text, numbers.data(), int(numbers.size()));
  std::size_t k = 0;
  for (T* v : values) *v = numbers[k++];
  return read;
}

}  // namespace

ReadJournal::ReadJournal(const void* object, std::size_t size)
    : outer_(innermostJournal), begin_(static_cast<const char*>(object)), end_(begin_ + size) {
  innermostJournal = this;
}

bool ReadJournal::Watches(const void* at, std::size_t size) const {
  // Compared as addresses, not as pointers into one array.
  const auto a = reinterpret_cast<std::uintptr_t>(at);
  return a >= reinterpret_cast<std::uintptr_t>(begin_) && a + size <= reinterpret_cast<std::uintptr_t>(end_);
}

ReadJournal::~ReadJournal() { innermostJournal = outer_; }

ReadJournal* ReadJournal::Current() { return innermostJournal; }

void ReadJournal::RollBack() {
  for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) (*it)();
  undo_.clear();
}

QString OneLine(const QString& text) {
  QString s = text;
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\t"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\t'));
  s.replace(QLatin1Char('\n'), QLatin1Char('\t'));
  return s;
}

QString RealText(double value, const char* format) {
  const QString text = QString::asprintf(format, value);
  if (!std::isfinite(value) || value == 0.0 || fw::atof(text) != 0.0) return text;
  for (int digits = 7; digits < 17; ++digits) {
    const QString shorter = QString::asprintf("%.*g", digits, value);
    if (fw::atof(shorter) == value) return shorter;
  }
  return QString::asprintf("%.17g", value);
}

void AtoiForm::Read(const QString& text, int& value) { value = fw::atoi(text); }

// ---- reading ----------------------------------------------------------------

QString FieldReader::Read(const Key& key, const QString& def, int size) const {
  return fw::ProfileStringOf(fw::GetPrivateProfileValue(section_, key.name, file_), def, size);
}

namespace {

thread_local const ReadPolicyScope* innermostReadPolicy = nullptr;

// The key's value as the file holds it, or none: each key of a load is
// looked up once, and both whether it is missing and its text come from
// that one look.
std::optional<QString> Look(const QString& section, const Key& key, const QString& file) {
  return fw::GetPrivateProfileValue(section, key.name, file);
}

// True when the section lacks the key (`found` is none) and the thread's
// policy keeps values. A number key whose value is blank ("Rate=", a line
// cut after its "=") lacks its number as much as a missing one does.
bool KeptMissing(const std::optional<QString>& found, bool number = true) {
  const ReadPolicyScope* policy = ReadPolicyScope::Current();
  if (policy == nullptr || !policy->keepMissing) return false;
  return !found || (number && found->trimmed().isEmpty());
}

// True (and the policy told) when the thread's policy refuses a number
// key's text that is no number its field can hold.
bool NumberTextRefused(const Key& key, const QString& text, bool integers) {
  const ReadPolicyScope* policy = ReadPolicyScope::Current();
  if (policy == nullptr || !policy->refused || text.trimmed().isEmpty()) return false;
  for (const QString& part : text.split(QLatin1Char(','))) {
    const QByteArray bytes = part.trimmed().toLatin1();
    const char* end = nullptr;
    bool bad = false;
    if (integers) {
      // A whole number and nothing after it: "0.000000000000001" or
      // "1e-15" is no position in a list nor a count, and reading its
      // leading digits would make it one (0 or 1).
      const long long v = fw::strtoll(bytes.constData(), &end, 10);
      bad = v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max() ||
            (end != bytes.constData() && *end != '\0');
    } else {
      bad = !std::isfinite(fw::strtod(bytes.constData(), &end));
    }
    if (bad || end == bytes.constData()) {
      policy->refused(key.name, text);
      return true;
    }
  }
  return false;
}

// The integer of the key's text (between its quotes), read by the 64-bit
// reader, which the int range then bounds: an 11-digit value never comes
// back wrapped into a plausible one.
void IntOf(const Key& key, const std::optional<QString>& found, int& value, int def) {
  const QString text = fw::ProfileStringOf(found, QString());
  if (!text.isEmpty() && NumberTextRefused(key, text, true)) return;
  ReadJournal::Note(value);
  value = text.isEmpty() ? def : fw::atoi(text);
}

}  // namespace

ReadPolicyScope::ReadPolicyScope(bool keepMissing, std::function<void(const QString&, const QString&)> refused)
    : keepMissing(keepMissing), refused(std::move(refused)), outer_(innermostReadPolicy) {
  innermostReadPolicy = this;
}

ReadPolicyScope::~ReadPolicyScope() { innermostReadPolicy = outer_; }

const ReadPolicyScope* ReadPolicyScope::Current() { return innermostReadPolicy; }

bool FieldReader::CutShort(std::initializer_list<Key> keys) const {
  std::size_t lacking = 0;
  for (const Key& key : keys)
    if (KeptMissing(Look(section_, key, file_))) ++lacking;
  return lacking != 0 && lacking != keys.size();
}

void FieldReader::Int(const Key& key, int& value, int def) {
  const std::optional<QString> found = Look(section_, key, file_);
  if (KeptMissing(found)) return;
  IntOf(key, found, value, def);
}

void FieldReader::Flag(const Key& key, int& value, int def) {
  const std::optional<QString> found = Look(section_, key, file_);
  if (KeptMissing(found)) return;
  IntOf(key, found, value, def);
  value = value != 0 ? 1 : 0;  // IntOf noted the value before it
}

// A real is read whole: "%f" writes a large value with hundreds of digits,
// and a text cut at a buffer's size would read back as another number.
void FieldReader::Real(const Key& key, double& value, const char* def, const char*) {
  const std::optional<QString> found = Look(section_, key, file_);
  if (KeptMissing(found)) return;
  const QString text = fw::ProfileStringOf(found, QString::fromLatin1(def));
  if (NumberTextRefused(key, text, false)) return;
  ReadJournal::Note(value);
  value = fw::atof(text);
}

void FieldReader::Real(const Key& key, float& value, const char* def, const char*) {
  const std::optional<QString> found = Look(section_, key, file_);
  if (KeptMissing(found)) return;
  const QString text = fw::ProfileStringOf(found, QString::fromLatin1(def));
  if (NumberTextRefused(key, text, false)) return;
  ReadJournal::Note(value);
  value = float(fw::atof(text));
}

void FieldReader::Text(const Key& key, QString& value, const QString& def) {
  const std::optional<QString> found = Look(section_, key, file_);
  // An empty text is a text.
  if (KeptMissing(found, false)) return;
  const QString text = fw::ProfileStringOf(found, def, sizes_.text);
  ReadJournal::Note(value);
  value = text;
}

int FieldReader::Ints(const Key& key, std::initializer_list<int*> values, const char* def) {
  const std::optional<QString> found = Look(section_, key, file_);
  if (KeptMissing(found)) return 0;
  const QString text = fw::ProfileStringOf(found, QString::fromLatin1(def), sizes_.text);
  if (NumberTextRefused(key, text, true)) return 0;
  return scanned(values, text, ScanIntList);
}

int FieldReader::Reals(const Key& key, std::initializer_list<double*> values, const char* def, const char*) {
  const std::optional<QString> found = Look(section_, key, file_);
  if (KeptMissing(found)) return 0;
  const QString text = fw::ProfileStringOf(found, QString::fromLatin1(def), sizes_.text);
  if (NumberTextRefused(key, text, false)) return 0;
  return scanned(values, text, ScanDoubleList);
}

// ---- writing ----------------------------------------------------------------

void FieldWriter::Write(const Key& key, const QString& text) {
  if (map_) map_->WriteProfileString(section_, key.name, OneLine(text), file_);
  else fw::WritePrivateProfileString(section_, key.name, OneLine(text), file_);
}

void FieldWriter::Remove(const Key& key) {
  if (map_) map_->WriteProfileString(section_, key.name, std::nullopt, file_);
  else fw::WritePrivateProfileString(section_, key.name, std::nullopt, file_);
}

void FieldWriter::ClearSection() {
  if (map_) map_->WriteProfileString(section_, std::nullopt, std::nullopt, file_);
  else fw::WritePrivateProfileString(section_, std::nullopt, std::nullopt, file_);
}

void FieldWriter::Int(const Key& key, int& value, int) {
  if (unread::Is(value)) Remove(key);
  else Write(key, QString::number(value));
}

void FieldWriter::Flag(const Key& key, int& value, int) {
  if (unread::Is(value)) Remove(key);
  else Write(key, value != 0 ? QStringLiteral("1") : QStringLiteral("0"));
}

void FieldWriter::Real(const Key& key, double& value, const char*, const char* format) {
  if (unread::Is(value)) Remove(key);
  else Write(key, RealText(value, format));
}

void FieldWriter::Real(const Key& key, float& value, const char*, const char* format) {
  Write(key, QString::asprintf(format, double(value)));
}

void FieldWriter::Text(const Key& key, QString& value, const QString&) {
  if (unread::Is(value)) Remove(key);
  else Write(key, value);
}

int FieldWriter::Ints(const Key& key, std::initializer_list<int*> values, const char*) {
  for (const int* v : values)
    if (unread::Is(*v)) {
      Remove(key);
      return 0;
    }
  QStringList parts;
  for (int* v : values) parts << QString::number(*v);
  Write(key, parts.join(QLatin1Char(',')));
  return int(values.size());
}

int FieldWriter::Reals(const Key& key, std::initializer_list<double*> values, const char*, const char* format) {
  for (const double* v : values)
    if (unread::Is(*v)) {
      Remove(key);
      return 0;
    }
  QStringList parts;
  for (double* v : values) parts << RealText(*v, format);
  Write(key, parts.join(QLatin1Char(',')));
  return int(values.size());
}

}  // namespace inifields
