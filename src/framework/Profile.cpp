/*
 * Answers Windows-style INI calls from whole parsed documents. A read takes the version pinned by
 * its thread, or else fetches the current one under the engine lock, and looks the value up after
 * the lock is released. A write holds the engine lock and the folder lock, edits a copy, replaces
 * the file and only then publishes the copy to the pin and the cache. Scopes fix one version for
 * their thread's calls, snapshots for their own methods.
 */
#include "framework/Profile.h"

#include <QFileInfo>
#include <QHash>

#include "framework/IniCache.h"

namespace fw {

namespace {

// The versions pinned by this thread's ProfileReadScopes, by cache key.
thread_local QHash<QString, std::shared_ptr<const ini::Document>> pinned;

// A pinned file is answered without the engine lock. Callers use the result unchecked, so it must
// never be null, even for a missing file.
std::shared_ptr<const ini::Document> currentDocument(const QString& file) {
  const QString key = ini::CacheKey(file);
  if (!pinned.isEmpty()) {
    const auto it = pinned.constFind(key);
    if (it != pinned.constEnd()) return it.value();
  }
  SingleLock lock(ini::EngineLock());
  return ini::CurrentDocument(key);
}

std::optional<QString> readValue(const QString& section, const QString& key, const QString& file) {
  return currentDocument(file)->Value(section, key);
}

QString withoutTrailingSpaces(const QString& s) {
  qsizetype n = s.size();
  while (n > 0 && s.at(n - 1) == u' ') --n;
  return s.first(n);
}

// Only the default loses its trailing spaces; a stored value loses its quotes instead.
QString stringOf(const std::optional<QString>& raw, const QString& def) {
  if (raw) return ini::StripQuotes(*raw).toString();
  return withoutTrailingSpaces(def);
}

DWORD toBuffer(const QString& value, QString& out, DWORD size) {
  out = value;
  // Tested first because size - 1 would wrap round for 0. Otherwise size counts a terminator, as
  // in Windows: size 5 cuts "abcdef" to "abcd".
  if (size == 0) {
    out.clear();
  } else if (DWORD(out.size()) > size - 1) {
    qsizetype n = qsizetype(size - 1);
    // Never leaves half a surrogate pair: "a" plus an emoji with size 3 would be cut after the
    // high half, so only "a" stays.
    if (n > 0 && out.at(n - 1).isHighSurrogate()) --n;
    out.truncate(n);
  }
  return DWORD(out.size());
}

// The default serves a missing or empty value only: "abc" gives 0 and "12abc" gives 12.
int intOf(const std::optional<QString>& raw, int def) {
  if (!raw) return def;
  const QStringView v = ini::StripQuotes(*raw);
  if (v.isEmpty()) return def;
  qsizetype i = 0;
  bool negative = false;
  if (v[0] == u'-' || v[0] == u'+') {
    negative = v[0] == u'-';
    ++i;
  }
  std::uint32_t n = 0;
  // Unsigned arithmetic makes overflow wrap in a defined way: 4294967295 ends up as -1.
  for (; i < v.size() && v[i] >= u'0' && v[i] <= u'9'; ++i) n = n * 10u + std::uint32_t(v[i].unicode() - u'0');
  if (negative) n = 0u - n;
  return int(n);
}

}  // namespace

QString GetPrivateProfileString(const QString& section, const QString& key, const QString& def, const QString& file) {
  return stringOf(readValue(section, key, file), def);
}

DWORD GetPrivateProfileString(const QString& section, const QString& key, const QString& def, QString& out, DWORD size,
                              const QString& file) {
  return toBuffer(GetPrivateProfileString(section, key, def, file), out, size);
}

// Keeps a missing key (nullopt) apart from an empty value, which the string getters cannot do.
std::optional<QString> GetPrivateProfileValue(const QString& section, const QString& key, const QString& file) {
  std::optional<QString> raw = readValue(section, key, file);
  if (!raw) return std::nullopt;
  const QStringView stripped = ini::StripQuotes(*raw);
  if (stripped.size() == raw->size()) return raw;
  return stripped.toString();
}

// Strips no quotes, so value is expected as GetPrivateProfileValue returns it. A size of 0 or less
// means no limit here, whereas toBuffer empties the text for 0.
QString ProfileStringOf(const std::optional<QString>& value, const QString& def, int size) {
  QString text = value ? *value : withoutTrailingSpaces(def);
  if (size > 0) toBuffer(QString(text), text, DWORD(size));
  return text;
}

int GetPrivateProfileInt(const QString& section, const QString& key, int def, const QString& file) {
  return intOf(readValue(section, key, file), def);
}

// Inside a ProfileReadScope this takes the pinned version. Later writes do not show, since they
// change a copy.
ProfileSnapshot::ProfileSnapshot(const QString& file) : doc_(currentDocument(file)) {}

QString ProfileSnapshot::GetString(const QString& section, const QString& key, const QString& def) const {
  return stringOf(doc_->Value(section, key), def);
}

DWORD ProfileSnapshot::GetString(const QString& section, const QString& key, const QString& def, QString& out,
                                 DWORD size) const {
  return toBuffer(GetString(section, key, def), out, size);
}

int ProfileSnapshot::GetInt(const QString& section, const QString& key, int def) const {
  return intOf(doc_->Value(section, key), def);
}

bool WritePrivateProfileString(const QString& section, const std::optional<QString>& key,
                               const std::optional<QString>& value, const QString& file) {
  if (section.isNull()) return !key && !value;  // nothing to flush
  if (file.isEmpty() || !ini::IsWritableSection(section)) return false;
  if (key && !ini::IsWritableKey(*key)) return false;
  if (key && value && !ini::IsWritableValue(*value)) return false;

  // Lock order is engine first, then folder; both are held until return.
  SingleLock lock(ini::EngineLock());
  const QString cacheKey = ini::CacheKey(file);
  const QString target = ini::WriteTarget(cacheKey);
  // Writers of this folder, in every process, take turns for the whole
  // read-modify-write, so no write is lost to another's.
  ini::FolderLock folderLock(QFileInfo(target).absolutePath());
  if (!folderLock.ok()) return false;

  ini::ReadStatus status;
  // Read only once the folder lock is held, so the edit starts from the last write of any process.
  const auto current = ini::CurrentDocument(cacheKey, &status);
  // A missing file is fine and gets created. Any other failure refuses, because the replacement
  // would wipe content that could not be read.
  if (status != ini::ReadStatus::Ok && status != ini::ReadStatus::Missing) return false;
  // Readers may still hold the current document, so it is never edited in place.
  auto doc = std::make_shared<ini::Document>(*current);
  bool changed;
  // Without a key the whole section goes, even when a value was passed.
  if (!key)
    changed = doc->DeleteSection(section);
  else if (!value)
    changed = doc->DeleteKey(section, *key);
  else
    changed = doc->Set(section, *key, *value);
  if (!changed) return true;

  const QByteArray bytes = doc->Serialize();
  ini::FileStamp stamp;
  if (!ini::ReplaceFile(target, bytes, false, &stamp)) return false;
  // Lets this thread read its own write inside a scope; pins of other threads keep their version.
  // Must come before Remember, which moves doc away.
  if (const auto it = pinned.find(cacheKey); it != pinned.end()) it.value() = doc;
  ini::Remember(cacheKey, std::move(doc), bytes, stamp);
  return true;
}

ProfileReadScope::ProfileReadScope(const QString& file) : key_(ini::CacheKey(file)) {
  // An inner scope of a file already pinned keeps the outer scope's version.
  if (key_.isEmpty() || pinned.contains(key_)) {
    // An empty key tells the destructor that this scope pinned nothing, so the outer pin survives
    // it.
    key_.clear();
    return;
  }
  std::shared_ptr<const ini::Document> doc;
  {
    SingleLock lock(ini::EngineLock());
    doc = ini::CurrentDocument(key_);
  }
  pinned.insert(key_, std::move(doc));
}

ProfileReadScope::~ProfileReadScope() {
  // The pins are thread-local, so a scope has to end on the thread that began it.
  if (!key_.isEmpty()) pinned.remove(key_);
}

QStringList GetPrivateProfileSectionNames(const QString& file) {
  return currentDocument(file)->SectionNames();
}

QStringList GetPrivateProfileKeyNames(const QString& section, const QString& file) {
  QStringList keys;
  // The local keeps the document alive through the loop; a temporary inside the range expression
  // need not last that long.
  const auto doc = currentDocument(file);
  for (const auto& [k, v] : doc->Entries(section)) keys.append(k);
  return keys;
}

QStringList GetPrivateProfileSection(const QString& section, const QString& file) {
  QStringList lines;
  const auto doc = currentDocument(file);
  // Values go out as the document holds them, without the quote stripping of the string getters.
  for (const auto& [k, v] : doc->Entries(section))
    lines.append(k + QLatin1Char('=') + v);
  return lines;
}

}  // namespace fw
