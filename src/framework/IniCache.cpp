#include "framework/IniCache.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace fw::ini {

namespace {

constexpr int kMaxEntries = 32;

struct Entry {
  std::shared_ptr<const Document> doc;
  FileStamp stamp;
  QByteArray bytes;  // kept only while the stamp alone cannot be trusted
  bool recent = false;
  quint64 lastUse = 0;
};

struct Cache {
  QHash<QString, Entry> entries;
  quint64 clock = 0;
  quint64 fileReads = 0;
};

Cache& cache() {
  static Cache c;
  return c;
}

const std::shared_ptr<const Document>& emptyDocument() {
  static const std::shared_ptr<const Document> empty = std::make_shared<const Document>();
  return empty;
}

void store(const QString& key, std::shared_ptr<const Document> doc, const QByteArray& bytes,
           const FileStamp& stamp) {
  Cache& c = cache();
  if (!c.entries.contains(key) && c.entries.size() >= kMaxEntries) {
    auto oldest = c.entries.begin();
    for (auto it = c.entries.begin(); it != c.entries.end(); ++it)
      if (it->lastUse < oldest->lastUse) oldest = it;
    c.entries.erase(oldest);
  }
  Entry& e = c.entries[key];
  e.doc = std::move(doc);
  e.stamp = stamp;
  e.recent = IsRecent(stamp);
  e.bytes = e.recent ? bytes : QByteArray();
  e.lastUse = ++c.clock;
}

}  // namespace

CriticalSection& EngineLock() {
  static CriticalSection lock;
  return lock;
}

QString CacheKey(const QString& file) {
  if (file.isEmpty()) return QString();
  // A load reads hundreds of keys of one file, each asking for its key; an
  // absolute name always gives the same one, so the thread's last answer
  // stands. (A relative name follows the current folder and is worked out
  // every time.)
  thread_local QString lastFile;
  thread_local QString lastKey;
  if (file.startsWith(u'/') && file == lastFile) return lastKey;
  QString key = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
  if (file.startsWith(u'/')) {
    lastFile = file;
    lastKey = key;
  }
  return key;
}

std::shared_ptr<const Document> CurrentDocument(const QString& key, ReadStatus* status) {
  if (status) *status = ReadStatus::Missing;
  if (key.isEmpty()) return emptyDocument();
  Cache& c = cache();
  auto it = c.entries.find(key);
  FileStamp now;
  if (it != c.entries.end() && StatFile(key, now) && now == it->stamp && !it->recent) {
    it->lastUse = ++c.clock;
    if (status) *status = ReadStatus::Ok;
    return it->doc;
  }

  QByteArray bytes;
  FileStamp stamp;
  ++c.fileReads;
  const ReadStatus st = ReadFile(key, bytes, stamp);
  if (status) *status = st;
  if (st != ReadStatus::Ok) {
    c.entries.remove(key);
    return emptyDocument();
  }
  it = c.entries.find(key);
  if (it != c.entries.end() && it->stamp == stamp && it->bytes == bytes) {
    // Same version, confirmed by content; once it is old enough, the stamp
    // alone will do from now on.
    if (!IsRecent(stamp)) {
      it->recent = false;
      it->bytes.clear();
    }
    it->lastUse = ++c.clock;
    return it->doc;
  }
  auto doc = std::make_shared<const Document>(Decode(bytes));
  store(key, doc, bytes, stamp);
  return doc;
}

void Remember(const QString& key, std::shared_ptr<const Document> doc, const QByteArray& bytes,
              const FileStamp& stamp) {
  store(key, std::move(doc), bytes, stamp);
}

void Forget(const QString& key) { cache().entries.remove(key); }

quint64 FileReads() {
  SingleLock lock(EngineLock());
  return cache().fileReads;
}

}  // namespace fw::ini
