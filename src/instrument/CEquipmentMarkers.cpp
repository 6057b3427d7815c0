// In-use marker files: an empty file per connected instrument in the
// [DEBUG] UsedQXPath folder, so that other computers' searches skip it.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cstring>
#include <vector>
#include <map>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

#include "base/AppState.h"
#include "framework/Profile.h"
#include "instrument/CEquipment.h"

namespace {

constexpr int kMaxMarkerRecords = 127;

struct MarkerRegistry {
  std::mutex mutex;
  QStringList created;          // every name created, in order; never cleared
  std::map<QString, int> held;  // names held by open objects, with their number
};

MarkerRegistry& Markers() {
  static MarkerRegistry* registry = new MarkerRegistry;
  return *registry;
}

QString MarkerFolder() {
  const QString settings = AppState::Get().SettingsFilePath();
  if (settings.isEmpty()) return QString();
  QString folder;
  fw::GetPrivateProfileString(QStringLiteral("DEBUG"), QStringLiteral("UsedQXPath"), QString(), folder, 260, settings);
  return folder;
}

// A text that becomes part of a file name keeps letters, digits, '-' and
// '.'; everything else (path separators, blanks, '_' which divides the
// name's fields) becomes '-', and it is cut to 64 characters. Without a
// separator no part can leave the folder, and the name always begins with
// the address's digits.
QString SafeNamePart(const QString& text) {
  QString out;
  for (QChar c : text.left(64)) {
    const ushort u = c.unicode();
    const bool plain = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' || u == '.';
    out.append(plain ? c : QLatin1Char('-'));
  }
  return out.isEmpty() ? QStringLiteral("-") : out;
}

QString HostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return QString();
  return QString::fromLocal8Bit(name);
}

}  // namespace

QString CEquipment::InUseMarkerName(const QString& ipText, const QString& serial, const QString& modelName,
                                    const QString& hostName) {
  return QStringLiteral("%1_%2_%3.%4").arg(SafeNamePart(ipText), SafeNamePart(serial), SafeNamePart(modelName),
                                          SafeNamePart(hostName));
}

QStringList CEquipment::InUseMarkerList() {
  std::lock_guard lock(Markers().mutex);
  return Markers().created;
}

void CEquipment::CreateInUseMarker(const QString& ipText, const QString& serial, const QString& modelName) {
  const QString folder = MarkerFolder();
  if (folder.isEmpty()) return;
  const QString name = InUseMarkerName(ipText, serial, modelName, HostName());
  {
    std::lock_guard lock(Markers().mutex);
    Markers().created.append(name);
    ++Markers().held[name];
  }
  ownMarkers_.append(name);
  // Created when missing, never truncated; a failure is silent.
  const QByteArray path = QFile::encodeName(QDir(folder).filePath(name));
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd >= 0) ::close(fd);
}

void CEquipment::DeleteInUseMarker() {
  if (ownMarkers_.isEmpty()) return;
  const QString folder = MarkerFolder();
  QStringList release;
  release.swap(ownMarkers_);
  for (const QString& name : release) {
    bool lastHolder = false;
    {
      std::lock_guard lock(Markers().mutex);
      auto it = Markers().held.find(name);
      if (it != Markers().held.end() && --it->second <= 0) {
        Markers().held.erase(it);
        lastHolder = true;
      }
    }
    if (lastHolder && !folder.isEmpty()) QFile::remove(QDir(folder).filePath(name));
  }
}

int CEquipment::ListInUseMarkers(char table[][64], int count) {
  const QString folder = MarkerFolder();
  if (folder.isEmpty()) return count;
  const QDir dir(folder);
  if (!dir.exists() || !QFileInfo(folder).isReadable()) return 0;
  const int n = qBound(0, count, kMaxMarkerRecords);
  std::vector<std::array<char, 64>> copy(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    std::memcpy(copy[static_cast<std::size_t>(i)].data(), table[i], 64);
    copy[static_cast<std::size_t>(i)][63] = '\0';
  }
  int remaining = count;
  for (const QString& entry : dir.entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
    if (entry.startsWith(QLatin1Char('.')) || entry.startsWith(QLatin1Char('['))) continue;
    const QString base = QFileInfo(entry).completeBaseName().toLower();
    const qsizetype underscore = base.indexOf(QLatin1Char('_'));
    const QByteArray address = underscore >= 0 ? base.left(underscore).toLocal8Bit() : QByteArray();
    for (int i = 0; i < n; ++i) {
      char* record = copy[static_cast<std::size_t>(i)].data();
      if (record[0] != '\0' && address == QByteArray(record)) {
        record[0] = '\0';
        --remaining;
      }
    }
  }
  for (int i = 0; i < n; ++i) std::memset(table[i], 0, 64);
  int out = 0;
  for (int i = 0; i < n; ++i) {
    const char* record = copy[static_cast<std::size_t>(i)].data();
    if (record[0] != '\0') std::memcpy(table[out++], record, 64);
  }
  return remaining;
}
