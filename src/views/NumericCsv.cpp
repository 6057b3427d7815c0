/*
 * Formats CSV lines, decides when one is due, and writes queued lines to disk. SaveSchedule::Next
 * yields a store number and moves currentFile on; a Record carrying both the number and the file
 * name goes through Writer::Enqueue, and Pass later opens the file named in the record and appends
 * the line. The queue and the file have separate locks, so adding a record does not wait for disk
 * work. HeaderLine and DataLine must keep the same column order: store number and time, values,
 * modes of all instruments, status words, comment.
 */
#include "views/NumericCsv.h"

#include <QFileInfo>

#include "base/AppLog.h"
#include "measurement/ValueText.h"

namespace numcsv {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

}  // namespace

QString CsvFunctionName(const QString& name, bool japanese) {
  if (japanese) return name;
  QString out = name;
  out.replace(QChar(0x03BB), QStringLiteral("PF"));     // lambda
  out.replace(QChar(0x03C6), QStringLiteral("Phi"));    // phi
  out.replace(QChar(0x03B7), QStringLiteral("Eta"));    // eta
  out.replace(QChar(0x22BF), QStringLiteral("Delta"));  // right triangle
  out.replace(QChar(0x03A3), QStringLiteral("S"));      // capital sigma
  return out;
}

QString HeaderLine(const std::vector<QString>& itemNames, const std::vector<InstrumentColumns>& instruments,
                   bool manual, const fw::UserNumberFormat& format) {
  QStringList cells = {QStringLiteral("StoreNo"), QStringLiteral("Date"), QStringLiteral("Time"),
                       QStringLiteral("Millisecond")};
  for (const QString& name : itemNames) cells << CsvFunctionName(name, format.japanese);
  static const char* const kModes[] = {"MeasureMode", "DisplayMode", "IntegrateMode", "UpdateRate"};
  for (const InstrumentColumns& in : instruments) {
    if (in.elementModes) {
      // Columns are grouped by element, so the four modes of element 1 come before those of
      // element 2.
      for (int e = 1; e <= in.elementCount; ++e)
        for (const char* m : kModes) cells << QString::asprintf("%s-%d", m, e);
    } else {
      for (const char* m : kModes) cells << QString::fromLatin1(m);
    }
  }
  // A second loop on purpose: the status columns of all instruments follow the modes of all
  // instruments, as in DataLine.
  for (const InstrumentColumns& in : instruments)
    if (in.updateStatus)
      cells << QStringLiteral("UpdateStsPwr") << QStringLiteral("UpdateStsMtr") << QStringLiteral("UpdateStsAux")
            << QStringLiteral("UpdateStsWave") << QStringLiteral("UpdateStsHrm");
  if (manual) cells << QStringLiteral("Comment");
  return cells.join(format.listSeparator);
}

QString DataLine(const Record& r, const fw::UserNumberFormat& format) {
  // Numbers are printed in the C locale; only the file's own decimal point
  // replaces '.', so no other thread's number texts change.
  QStringList cells;
  cells << QString::asprintf("%d", r.storeNo)
        << QString::asprintf("%04d/%02d/%02d", r.time.wYear, r.time.wMonth, r.time.wDay)
        << QString::asprintf("%02d:%02d:%02d", r.time.wHour, r.time.wMinute, r.time.wSecond)
        << QString::asprintf("%03d", r.time.wMilliseconds);
  for (const QString& value : r.values) {
    // An empty value still takes a cell, otherwise the later columns would shift against the
    // header.
    if (value.isEmpty()) {
      cells << kNoData;
      continue;
    }
    QString text = value;
    if (format.decimalPoint != QStringLiteral(".")) text.replace(QLatin1Char('.'), format.decimalPoint);
    ToExponentText(text);
    cells << text;
  }
  for (const std::vector<int>& modes : r.modes)
    for (int m : modes) cells << QString::asprintf("%d", m);
  for (const auto& words : r.status)
    for (std::uint32_t w : words) cells << QString::asprintf("0x%08x", w);
  if (r.manual) cells << r.comment;
  return cells.join(format.listSeparator);
}

QString NumberedFileName(const QString& base, int number) {
  return base + QString::asprintf("_%04d.", number) + QStringLiteral("CSV");
}

std::optional<int> SaveSchedule::Next(std::int64_t elapsedMs, int n, bool hasRecords) {
  if (saveMode == 0) return std::nullopt;
  // One update gives at most one line however often it is polled, except that update 1 is let
  // through even when it repeats.
  if (n != 1 && n == lastStored) return std::nullopt;
  lastStored = n;
  if (saveMode == 1 && intervalMode == 1) {
    if (elapsedMs / 1000 < nextDue) return std::nullopt;
    // Advances by one interval from the due time, not from now, so delays do not add up: with an
    // interval of 5 and a line due at 10, an update at 12.3 s stores it and the next is due at 15.
    nextDue += customInterval;
  }
  if (!hasRecords) return std::nullopt;
  // The counter is only read here and advances at the end, once the line is certain.
  const int s = OwnNumbering() ? storeCounter + 1 : n;
  const int lines = lineCount > 0 ? lineCount : 1;
  if (s > lines) {
    int t = s / lines;
    if (t > 0 && (s % lines == 1 || lines == 1)) {
      if (lines == 1) t = s - 1;
      // The writer renames the first file and creates this one when it
      // gets the first line of it.
      currentFile = NumberedFileName(baseName, t + 1);
    }
  }
  if (OwnNumbering()) ++storeCounter;
  return s;
}

bool RenameReplacing(const QString& from, const QString& to) {
  // QFile::rename does not overwrite an existing target, hence the removal and second try.
  if (QFile::rename(from, to)) return true;
  QFile::remove(to);
  return QFile::rename(from, to);
}

Writer::~Writer() {
  std::lock_guard lock(fileLock_);
  if (file_.isOpen()) file_.close();
}

void Writer::Enqueue(Record record) {
  std::lock_guard lock(queueLock_);
  queue_.push_back(std::move(record));
}

std::size_t Writer::Pending() const {
  std::lock_guard lock(queueLock_);
  return queue_.size();
}

QString Writer::OpenFileName() const {
  std::lock_guard lock(fileLock_);
  // openName_ keeps its value after a close, so the name alone does not tell whether a file is
  // open.
  return file_.isOpen() ? openName_ : QString();
}

void Writer::log(const QString& description, const QString& details, int level) const {
  WriteAppLog(QString(), QStringLiteral("CAssistantMeasureNumeric"), QStringLiteral("AutoSaveFileThread_Numeric"),
              description, details, static_cast<LogLevel>(level));
}

// Callers hold fileLock_. openName_ is kept so that open can recognise the same file later and
// append to it.
void Writer::close(const QString& details, int level) {
  if (!file_.isOpen()) return;
  file_.close();
  log(QStringLiteral("CloseFile[%1]").arg(openName_), details, level);
}

bool Writer::open(const Record& r) {
  // A new name starts an empty file, while the same name after a close is reopened for appending,
  // which keeps the lines already written.
  if (r.fileName != openName_) {
    const QString closed = openName_;
    const bool wasOpen = file_.isOpen();
    close(QStringLiteral("Different File"), LogDebug);
    // The measurement's first file takes its number once the second begins.
    if (wasOpen && !closed.isEmpty() && closed == r.baseName + QStringLiteral(".CSV"))
      RenameReplacing(closed, NumberedFileName(r.baseName, 1));
    openName_ = r.fileName;
    file_.setFileName(r.fileName);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      log(QStringLiteral("Open Error[%1]").arg(r.fileName), QString(), LogError);
      return false;
    }
    log(QStringLiteral("OpenFile[%1]").arg(r.fileName), QString(), LogDebug);
  } else if (!file_.isOpen()) {
    file_.setFileName(r.fileName);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append)) {
      log(QStringLiteral("Open Error[%1]").arg(r.fileName), QStringLiteral("Re-Open"), LogError);
      return false;
    }
    log(QStringLiteral("OpenFile[%1]").arg(r.fileName), QStringLiteral("Re-Open"), LogDebug);
  }
  return true;
}

void Writer::Pass() {
  std::lock_guard fileLock(fileLock_);
  const fw::UserNumberFormat format = fw::GetUserNumberFormat();
  // A stop still writes what was queued before it: no line is lost.
  const bool closing = closeRequest_.load();
  // The close request was read once before this loop, so one that arrives during the loop is
  // served by the next pass.
  while (true) {
    Record r;
    {
      std::lock_guard lock(queueLock_);
      if (queue_.empty()) break;
      // The record is copied and stays queued until its line is written, so a failed open or write
      // leaves it at the front for the next pass. Enqueue adds at the back and fileLock_ keeps
      // passes apart, so the front removed below is the record just written.
      r = queue_.front();
    }
    if (!open(r)) break;
    QByteArray bytes;
    // Only an empty file gets the header, so a file reopened with lines in it does not receive a
    // second one.
    if (file_.size() == 0 && r.header) bytes += (*r.header + kCrLf).toUtf8();
    bytes += (DataLine(r, format) + kCrLf).toUtf8();
    if (file_.write(bytes) != bytes.size() || !file_.flush()) {
      // With the file closed, the next pass goes through the reopening branch of open.
      close(QStringLiteral("Exception"), LogError);
      break;
    }
    std::lock_guard lock(queueLock_);
    if (!queue_.empty()) queue_.pop_front();
  }
  if (closing) close(QStringLiteral("Measure Stop"), LogDebug);
}

void Writer::Finish(int ms) {
  std::unique_lock lock(fileLock_, std::chrono::milliseconds(ms));
  // After a timeout the file stays open here, and the destructor closes it once it gets the lock.
  if (!lock.owns_lock()) return;
  close(QStringLiteral("Stop"), LogDebug);
}

}  // namespace numcsv
