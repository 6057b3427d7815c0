#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class CMeasureData;
class QIODevice;
namespace fw {
class Archive;
}

// The recording of one measurement controller: while a continuous
// measurement runs with [SYSTEM] "CreateBinary" 1, every numeric snapshot
// and every complete wave set that reaches the controller's stores goes to
// "<data folder>/<yyyyMMddhhmmss>.fdt", and the instrument's settings at the
// start to the ".ini" of the same stem. The file holds little-endian 32-bit
// records (docs/recording.md):
//
//   numeric: 0x11111111, request mask, n, n words as received
//   wave:    0x22222222, trace 0-21, n, n samples (n 0: no trace)
//
// and, for the QX7300 kinds, the model's 48640-byte setup image appended at
// the close.
//
// Every operation takes the recording lock (LockTable element 5) itself;
// the writers are called with the acquisition lock and MeasureDataLock held
// (lock order 2 -> 1 -> 5). A failed open or write switches recording off
// ("CreateBinary" 0 until the settings are read again), cuts the file back
// to its last whole record and whole wave set (a full disk stops a write
// anywhere), closes it without the trailer and is logged; the measurement
// goes on.
class MeasureRecorder {
 public:
  static constexpr std::uint32_t kNumericTag = 0x11111111;
  static constexpr std::uint32_t kWaveTag = 0x22222222;
  static constexpr int kSetupImageBytes = 48640;

  // Test seams: the clock that names the files, and how a claimed file name
  // is opened for writing (default: an unbuffered QFile). Null restores the
  // default.
  using Clock = std::function<QDateTime()>;
  using DeviceOpener = std::function<std::unique_ptr<QIODevice>(const QString& path)>;
  static void SetClock(Clock clock);
  static void SetDeviceOpener(DeviceOpener opener);

  MeasureRecorder();
  ~MeasureRecorder();
  MeasureRecorder(const MeasureRecorder&) = delete;
  MeasureRecorder& operator=(const MeasureRecorder&) = delete;

  // At a continuous start of the controller of registry index
  // `equipmentIndex`: creates the pair when the switch is on. A name the
  // same second already took gets "_1", "_2", ... before ".fdt"; the ".ini"
  // shares the stem.
  void Open(int equipmentIndex);
  void WriteNumeric(int requestMask, const CMeasureData& data);
  void WriteWave(int trace, const CMeasureData& data);
  // At the stop: flushes, appends the setup image of a QX7300 and closes.
  void Close(int equipmentIndex);

  bool IsOpen() const;
  // Whether the recording switch is on, read under the recording lock (a
  // failed write turns it off on the thread that converts the data).
  static bool SwitchIsOn();
  // The names of the last opened pair (empty before the first).
  QString DataFileName() const;
  QString SettingsFileName() const;

 private:
  void writeRecord(std::uint32_t tag, std::uint32_t selector, const CMeasureData& data);
  // A whole record (numeric, or the last of a wave set) has been handed
  // to the archive: it goes to the file, and the file's length there is
  // where a later failure cuts it back to.
  void commit();
  // A failed open or write: cuts the file back to its last whole record,
  // closes it without the trailer, switches off, logs.
  void fail(const QString& method, const QString& details);
  void discard();

  std::unique_ptr<QIODevice> file_;
  std::unique_ptr<fw::Archive> archive_;
  QString dataFile_;
  QString settingsFile_;
  // Bytes handed to the archive and the file so far, and the length of the
  // file at its last whole record (and whole wave set).
  qint64 written_ = 0;
  qint64 committed_ = 0;
};

// The controller's list of memory-mapped recordings that the analyze views
// would read. Nothing fills it: it starts empty, its counters stay 0, and the
// controller empties it when it is destroyed.
class CMemMapData {
 public:
  void CloseMMDataFile();
};

class CMemMapList {
 public:
  // The record counts the analyze views read (always 0).
  long long RecordCount() const { return recordCount_; }
  long long RecordCountSub() const { return recordCountSub_; }
  bool IsEmpty() const { return true; }
  void DeleteMemMapList();

 private:
  long long recordCount_ = 0;
  long long recordCountSub_ = 0;
};
