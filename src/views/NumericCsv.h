#pragma once

#include <QFile>
#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "framework/Locale.h"
#include "framework/TimedMutex.h"
#include "framework/WinTypes.h"

// The numeric view's CSV recording: the header and data lines, when a line
// is due and which file it goes to, and the writing side that runs on the
// view's auto-save thread. Nothing here touches a window.

namespace numcsv {

// The text of a cell without data.
inline const QString kNoData = QStringLiteral("---------");

// What the header says of one registered instrument.
struct InstrumentColumns {
  bool elementModes = false;  // the model keeps modes per element
  int elementCount = 0;
  bool updateStatus = false;  // the five update-status columns follow
};

// The function name as the file shows it: outside a Japanese locale the
// Greek letters and symbols become ASCII.
QString CsvFunctionName(const QString& name, bool japanese);
// "StoreNo", "Date", ... `itemNames`: per row the item name, or kNoData.
QString HeaderLine(const std::vector<QString>& itemNames, const std::vector<InstrumentColumns>& instruments,
                   bool manual, const fw::UserNumberFormat& format);

// One line to write: everything is captured on the user-interface thread
// when the line is due, so the writer needs no model and no snapshot.
struct Record {
  int storeNo = 0;
  QString fileName;  // full path with extension
  QString baseName;  // full path without extension, of the measurement
  std::shared_ptr<const QString> header;
  fw::SYSTEMTIME time{};                             // instrument 0's snapshot time
  std::vector<QString> values;                       // per row: the value text, or empty (no data)
  std::vector<std::vector<int>> modes;               // per instrument with a snapshot: its mode columns
  std::vector<std::array<std::uint32_t, 5>> status;  // power, motor, aux, wave, harmonics
  bool manual = false;
  QString comment;
};
QString DataLine(const Record& record, const fw::UserNumberFormat& format);

// "<base>_%04d.CSV".
QString NumberedFileName(const QString& base, int number);

// When a line is due and under which number and file name (the view's
// bookkeeping between a measurement's start and its end).
class SaveSchedule {
 public:
  int saveMode = 0;        // 0 off, 1 automatic, 2 manual
  int intervalMode = 0;    // 0 every update, 1 custom
  int customInterval = 1;  // seconds
  int lineCount = 100000;  // lines per file

  QString currentFile;  // full path with extension
  QString baseName;     // without extension
  int lastStored = -1;
  int storeCounter = 0;
  std::int64_t nextDue = 0;  // seconds since the start

  // The store number of the line due for the update `n` at `elapsedMs`,
  // or none. `hasRecords`: instrument 0 has data. Moves currentFile on to
  // the next file when the line begins one.
  std::optional<int> Next(std::int64_t elapsedMs, int n, bool hasRecords);
  bool OwnNumbering() const { return saveMode == 2 || (saveMode == 1 && intervalMode == 1); }
};

// The writing side: the queue the user-interface thread fills and the file
// the auto-save thread writes. Shared by the view and its thread.
class Writer {
 public:
  ~Writer();
  // Any thread.
  void Enqueue(Record record);
  std::size_t Pending() const;
  void RequestClose() { closeRequest_ = true; }
  void ClearCloseRequest() { closeRequest_ = false; }
  bool CloseRequested() const { return closeRequest_.load(); }

  // One wake-up of the thread: writes every queued record; with a close
  // request pending, writes what is queued and closes the file.
  void Pass();
  // The thread has ended: close the file (not waiting longer than `ms` for
  // a pass still running).
  void Finish(int ms);
  // The file open for writing ("" when none). Tests.
  QString OpenFileName() const;

 private:
  bool open(const Record& record);
  void close(const QString& details, int level);
  void log(const QString& description, const QString& details, int level) const;

  mutable std::mutex queueLock_;
  std::deque<Record> queue_;
  std::atomic<bool> closeRequest_{false};
  // The thread's side.
  mutable fw::TimedMutex fileLock_;
  QFile file_;
  QString openName_;
};

// Renames `from` to `to`; when that fails, removes `to` and tries once more.
bool RenameReplacing(const QString& from, const QString& to);

}  // namespace numcsv
