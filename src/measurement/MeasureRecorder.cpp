#include "measurement/MeasureRecorder.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QtEndian>

#include <bit>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "core/CConfigData.h"
#include "framework/Archive.h"
#include "framework/TextFile.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentEntry.h"
#include "measurement/CMeasure.h"
#include "measurement/CMeasureData.h"
#include "measurement/RegisteredEquipment.h"
#include "models/common/ModelRegistry.h"

namespace {

constexpr int kArchiveBuffer = 4096;
// The traces of a wave set, written as one record each in slot order.
constexpr int kWaveTraceSlots = 22;

fw::CriticalSection& RecordingLock() { return AppState::Get().LockTable[measurelock::kRecording]; }

std::mutex& SeamLock() {
  static std::mutex lock;
  return lock;
}
MeasureRecorder::Clock& ClockSeam() {
  static MeasureRecorder::Clock clock;
  return clock;
}
MeasureRecorder::DeviceOpener& OpenerSeam() {
  static MeasureRecorder::DeviceOpener opener;
  return opener;
}

QDateTime Now() {
  std::lock_guard lock(SeamLock());
  return ClockSeam() ? ClockSeam()() : QDateTime::currentDateTime();
}

std::unique_ptr<QIODevice> OpenDevice(const QString& path) {
  MeasureRecorder::DeviceOpener opener;
  {
    std::lock_guard lock(SeamLock());
    opener = OpenerSeam();
  }
  if (opener) return opener(path);
  // Unbuffered: the archive already collects small records, and a large
  // prime block goes to the file in one write.
  auto file = std::make_unique<QFile>(path);
  if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) return nullptr;
  return file;
}

// The recording switch ([SYSTEM] "CreateBinary"): 1 records. Read and
// written under the recording lock.
int* Switch() {
  CConfigData* config = AppServices::Get().Config();
  return config ? &config->Settings.CreateBinary : nullptr;
}
bool SwitchOn() {
  const int* s = Switch();
  return s && *s == 1;
}
void SwitchOff() {
  if (int* s = Switch()) *s = 0;
}

// The setup image the model's driver gives the recording's end; empty when
// its kind records none.
std::vector<std::uint8_t> SetupImageOf(const EquipmentEntry& entry) {
  const std::shared_ptr<const models::ModelTables> tables = models::ModelTablesOf(entry.EqID);
  if (!tables || !tables->recordingSetupImage) return {};
  return tables->recordingSetupImage(*entry.Equipment);
}

void LogRecorder(const QString& className, const QString& method, const QString& description, const QString& details,
                 LogLevel level) {
  WriteAppLog(QString(), className, method, description, details, level);
}

}  // namespace

void MeasureRecorder::SetClock(Clock clock) {
  std::lock_guard lock(SeamLock());
  ClockSeam() = std::move(clock);
}

void MeasureRecorder::SetDeviceOpener(DeviceOpener opener) {
  std::lock_guard lock(SeamLock());
  OpenerSeam() = std::move(opener);
}

MeasureRecorder::MeasureRecorder() = default;

MeasureRecorder::~MeasureRecorder() {
  std::lock_guard lock(RecordingLock());
  if (archive_) {
    try {
      archive_->Close();
    } catch (const fw::ArchiveException&) {
    }
  }
  discard();
}

bool MeasureRecorder::SwitchIsOn() {
  std::lock_guard lock(RecordingLock());
  return SwitchOn();
}

bool MeasureRecorder::IsOpen() const {
  std::lock_guard lock(RecordingLock());
  return file_ != nullptr;
}

QString MeasureRecorder::DataFileName() const {
  std::lock_guard lock(RecordingLock());
  return dataFile_;
}

QString MeasureRecorder::SettingsFileName() const {
  std::lock_guard lock(RecordingLock());
  return settingsFile_;
}

void MeasureRecorder::discard() {
  archive_.reset();
  if (file_) file_->close();
  file_.reset();
}

void MeasureRecorder::commit() {
  // What the archive still buffers goes now, so that the file never ends
  // inside a record at a later failure.
  archive_->Flush();
  committed_ = written_;
}

void MeasureRecorder::fail(const QString& method, const QString& details) {
  archive_.reset();
  // A write the device refused part of (a full disk) leaves a torn record,
  // or a wave set without its last traces: a reader would meet a count
  // that runs past the end. The file ends at its last whole record.
  if (auto* file = qobject_cast<QFileDevice*>(file_.get()); file && file->isOpen() && file->size() > committed_)
    file->resize(committed_);
  discard();
  SwitchOff();
  LogRecorder(QStringLiteral("CMeasure"), method, QStringLiteral("Error"), details, LogError);
}

void MeasureRecorder::Open(int equipmentIndex) {
  std::unique_lock lock(RecordingLock());
  if (!SwitchOn()) return;
  // A file left open by a start without a stop ends here, as at a stop.
  if (archive_) {
    try {
      archive_->Close();
    } catch (const fw::ArchiveException&) {
    }
  }
  discard();
  CConfigData* config = AppServices::Get().Config();
  const QString folder = config ? config->DataFolder : QString();
  const QString stamp = Now().toString(QStringLiteral("yyyyMMddHHmmss"));
  QString name;
  if (!folder.isEmpty() && QDir().mkpath(folder))
    name = fw::ClaimFreeFileName(QDir(folder).filePath(stamp + QStringLiteral(".fdt")));
  if (name.isEmpty()) {
    fail(QStringLiteral("openMeasureDataFile"), QStringLiteral("No free file name in \"%1\"").arg(folder));
    return;
  }
  try {
    file_ = OpenDevice(name);
    if (!file_) {
      QFile::remove(name);  // the name was claimed empty; nothing was recorded
      fail(QStringLiteral("openMeasureDataFile"), QStringLiteral("Cannot open \"%1\"").arg(name));
      return;
    }
    archive_ = std::make_unique<fw::Archive>(*file_, fw::Archive::Store, kArchiveBuffer);
    written_ = 0;
    committed_ = 0;
  } catch (const std::bad_alloc&) {
    fail(QStringLiteral("openMeasureDataFile"), QStringLiteral("Out of memory"));
    return;
  }
  dataFile_ = name;
  const QFileInfo info(name);
  settingsFile_ = info.dir().filePath(info.completeBaseName() + QStringLiteral(".ini"));
  // The companion belongs to this recording alone: an orphan of that stem
  // would otherwise lend it its keys.
  QFile::remove(settingsFile_);
  // The settings are written with the recording's lock let go: the model's
  // settings are read under CommLock, which is never taken under the
  // engine's locks (the measurement thread does not run yet).
  const QString settings = settingsFile_;
  lock.unlock();
  EquipmentEntry entry;
  const bool written = !RegisteredEntryAt(equipmentIndex, entry) || entry.Equipment->EquipmentToFile(0, settings);
  lock.lock();
  // A recording whose settings could not be written beside it cannot be
  // read back: it is not made.
  if (!written) {
    if (dataFile_ != name) return;  // closed meanwhile
    fail(QStringLiteral("openMeasureDataFile"), QStringLiteral("Cannot write \"%1\"").arg(settings));
    QFile::remove(settings);
    QFile::remove(name);  // nothing was recorded yet
    dataFile_.clear();
    settingsFile_.clear();
    return;
  }
  LogRecorder(QStringLiteral("CMeasure"), QStringLiteral("openMeasureDataFile"), QStringLiteral("Open"), name,
              LogDebug);
}

void MeasureRecorder::writeRecord(std::uint32_t tag, std::uint32_t selector, const CMeasureData& data) {
  std::lock_guard lock(RecordingLock());
  if (!archive_ || !SwitchOn()) return;
  const std::vector<float>& values = data.values;
  try {
    archive_->WriteUInt32(tag);
    archive_->WriteUInt32(selector);
    archive_->WriteUInt32(static_cast<std::uint32_t>(values.size()));
    const qint64 bytes = static_cast<qint64>(values.size()) * 4;
    if constexpr (std::endian::native == std::endian::little) {
      if (bytes >= kArchiveBuffer) {
        // A large block bypasses the buffer: what is buffered goes first,
        // then the words in one write.
        archive_->Flush();
        if (file_->write(reinterpret_cast<const char*>(values.data()), bytes) != bytes)
          throw fw::ArchiveException(fw::ArchiveException::DeviceError);
      } else {
        archive_->WriteRaw(values.data(), bytes);
      }
    } else {
      for (float v : values) archive_->WriteUInt32(std::bit_cast<std::uint32_t>(v));
    }
    written_ += 12 + bytes;
    // A wave set is whole with its last trace.
    if (tag != kWaveTag || selector + 1 == static_cast<std::uint32_t>(kWaveTraceSlots)) commit();
  } catch (const fw::ArchiveException& e) {
    fail(QStringLiteral("writeMeasureData"),
         QStringLiteral("Write failed (%1): \"%2\"").arg(QString::fromLatin1(e.what()), dataFile_));
  } catch (const std::bad_alloc&) {
    fail(QStringLiteral("writeMeasureData"), QStringLiteral("Out of memory: \"%1\"").arg(dataFile_));
  }
}

void MeasureRecorder::WriteNumeric(int requestMask, const CMeasureData& data) {
  writeRecord(kNumericTag, static_cast<std::uint32_t>(requestMask), data);
}

void MeasureRecorder::WriteWave(int trace, const CMeasureData& data) {
  writeRecord(kWaveTag, static_cast<std::uint32_t>(trace), data);
}

void MeasureRecorder::Close(int equipmentIndex) {
  std::lock_guard lock(RecordingLock());
  if (!file_) return;
  try {
    if (archive_) archive_->Close();
    archive_.reset();
    EquipmentEntry entry;
    if (RegisteredEntryAt(equipmentIndex, entry)) {
      // The image as the model keeps it, in host order.
      if (const std::vector<std::uint8_t> image = SetupImageOf(entry);
          image.size() == static_cast<std::size_t>(kSetupImageBytes)) {
        if (!file_->seek(file_->size()) ||
            file_->write(reinterpret_cast<const char*>(image.data()), kSetupImageBytes) != kSetupImageBytes)
          throw fw::ArchiveException(fw::ArchiveException::DeviceError);
      }
    }
  } catch (const fw::ArchiveException& e) {
    fail(QStringLiteral("closeMeasureDataFile"),
         QStringLiteral("Write failed (%1): \"%2\"").arg(QString::fromLatin1(e.what()), dataFile_));
    return;
  } catch (const std::bad_alloc&) {
    fail(QStringLiteral("closeMeasureDataFile"), QStringLiteral("Out of memory: \"%1\"").arg(dataFile_));
    return;
  }
  discard();
  LogRecorder(QStringLiteral("CMeasure"), QStringLiteral("closeMeasureDataFile"), QStringLiteral("Close"), dataFile_,
              LogDebug);
}

// ---- The memory-mapped record list ------------------------------------------

void CMemMapData::CloseMMDataFile() {
  LogRecorder(QStringLiteral("CMemMapData"), QStringLiteral("CloseMMDataFile"), QStringLiteral("Start"), QString(),
              LogDebug);
  LogRecorder(QStringLiteral("CMemMapData"), QStringLiteral("CloseMMDataFile"), QStringLiteral("End"), QString(),
              LogDebug);
}

void CMemMapList::DeleteMemMapList() {
  LogRecorder(QStringLiteral("CMemMapList"), QStringLiteral("DeleteMemMapList"), QStringLiteral("Start"), QString(),
              LogDebug);
  recordCount_ = 0;
  recordCountSub_ = 0;
  LogRecorder(QStringLiteral("CMemMapList"), QStringLiteral("DeleteMemMapList"), QStringLiteral("End"),
              QStringLiteral("No data."), LogDebug);
}
