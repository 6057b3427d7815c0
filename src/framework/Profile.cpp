#include "framework/Profile.h"

#include "framework/IniCache.h"

#include <QFileInfo>

namespace fw {

namespace {

std::shared_ptr<const ini::Document> currentDocument(const QString& file) {
  SingleLock lock(ini::EngineLock());
  return ini::CurrentDocument(ini::CacheKey(file));
}

std::optional<QString> readValue(const QString& section, const QString& key, const QString& file) {
  return currentDocument(file)->Value(section, key);
}

QString withoutTrailingSpaces(const QString& s) {
  qsizetype n = s.size();
  while (n > 0 && s.at(n - 1) == u' ') --n;
  return s.first(n);
}

QString stringOf(const std::optional<QString>& raw, const QString& def) {
  if (raw) return ini::StripQuotes(*raw).toString();
  return withoutTrailingSpaces(def);
}

DWORD toBuffer(const QString& value, QString& out, DWORD size) {
  out = value;
  if (size == 0) {
    out.clear();
  } else if (DWORD(out.size()) > size - 1) {
    qsizetype n = qsizetype(size - 1);
    if (n > 0 && out.at(n - 1).isHighSurrogate()) --n;
    out.truncate(n);
  }
  return DWORD(out.size());
}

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
  for (; i < v.size() && v[i] >= u'0' && v[i] <= u'9'; ++i) n = n * 10u + std::uint32_t(v[i].unicode() - u'0');
  if (negative) n = 0u - n;
  return int(n);
}

}  // namespace

QString GetPrivateProfileString(const QString& section, const QString& key, const QString& def,
                                const QString& file) {
  return stringOf(readValue(section, key, file), def);
}

DWORD GetPrivateProfileString(const QString& section, const QString& key, const QString& def,
                              QString& out, DWORD size, const QString& file) {
  return toBuffer(GetPrivateProfileString(section, key, def, file), out, size);
}

int GetPrivateProfileInt(const QString& section, const QString& key, int def, const QString& file) {
  return intOf(readValue(section, key, file), def);
}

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

  SingleLock lock(ini::EngineLock());
  const QString cacheKey = ini::CacheKey(file);
  const QString target = ini::WriteTarget(cacheKey);
  // Writers of this folder, in every process, take turns for the whole
  // read-modify-write, so no write is lost to another's.
  ini::FolderLock folderLock(QFileInfo(target).absolutePath());
  if (!folderLock.ok()) return false;

  ini::ReadStatus status;
  const auto current = ini::CurrentDocument(cacheKey, &status);
  if (status != ini::ReadStatus::Ok && status != ini::ReadStatus::Missing) return false;
  auto doc = std::make_shared<ini::Document>(*current);
  bool changed;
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
  ini::Remember(cacheKey, std::move(doc), bytes, stamp);
  return true;
}

QStringList GetPrivateProfileSectionNames(const QString& file) {
  SingleLock lock(ini::EngineLock());
  return ini::CurrentDocument(ini::CacheKey(file))->SectionNames();
}

QStringList GetPrivateProfileKeyNames(const QString& section, const QString& file) {
  QStringList keys;
  SingleLock lock(ini::EngineLock());
  for (const auto& [k, v] : ini::CurrentDocument(ini::CacheKey(file))->Entries(section)) keys.append(k);
  return keys;
}

QStringList GetPrivateProfileSection(const QString& section, const QString& file) {
  QStringList lines;
  SingleLock lock(ini::EngineLock());
  for (const auto& [k, v] : ini::CurrentDocument(ini::CacheKey(file))->Entries(section))
    lines.append(k + QLatin1Char('=') + v);
  return lines;
}

}  // namespace fw
