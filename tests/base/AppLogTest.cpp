/*
 * Drives the process-wide application log through its free functions and compares the bytes of the
 * files it leaves. A test opens the log on a folder below the test root, writes entries, closes or
 * finishes the log and reads the files back. The fixture puts a clock with a settable second in
 * place of the real one, because file names and entry stamps come from it. Log and clock outlive a
 * test, so both are reset afterwards. The last test goes back to the real clock and lets several
 * threads write at once.
 */
#include "base/AppLog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "../support/TestEnv.h"
#include "base/ReplyWait.h"

namespace {

// A settable clock, so that file names and stamps are known in advance.
std::atomic<int> g_second{9};
// Everything but the second is constant: with g_second at 9 a file is named
// Pelmora_20260131_140509.log and an entry starts with 2026/01/31 14:05:09.120. The second is
// atomic because entries are also written from threads other than the test's own.
fw::SYSTEMTIME FixedClock() {
  fw::SYSTEMTIME t;
  t.wYear = 2026;
  t.wMonth = 1;
  t.wDay = 31;
  t.wHour = 14;
  t.wMinute = 5;
  t.wSecond = static_cast<fw::WORD>(g_second.load());
  t.wMilliseconds = 120;
  return t;
}

class AppLogTest : public testing::Test {
 protected:
  void SetUp() override {
    // The roll-over tests leave the second at 42, and the expected file names rely on 9.
    g_second = 9;
    SetAppLogClock(&FixedClock);
    // Just a path: the fixture does not create the folder, so the log has to make it when it opens
    // its first file.
    folder_ = QDir(testenv::root()).filePath(QStringLiteral("logs"));
  }
  void TearDown() override {
    InitAppLog(5, QString());  // leaves the log off for any later test in this process
    SetAppLogClock(nullptr);
  }

  QStringList LogFiles() const {
    // Sorting by name also sorts by time, as the names hold date and time from year to second; the
    // roll-over test relies on the older file coming first.
    return QDir(folder_).entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name);
  }
  QByteArray Read(const QString& name) const {
    QFile f(QDir(folder_).filePath(name));
    // The marker tells a file that cannot be opened from an empty one. It also covers
    // LogFiles().value(0) with no log file: the empty name leads to the folder itself, which does
    // not open as a file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }

  QString folder_;
};

TEST_F(AppLogTest, LevelFilterAndEntryFormat) {
  // Indexed by the numeric LogLevel, 0 for Information up to 4 for Debug. The names are padded to
  // eleven characters, so the text after them starts in the same column at each level.
  const char* names[] = {"Information", "Warning    ", "Error      ", "Fatal      ", "Debug      "};
  // Configured level -> which entry levels reach the file.
  struct Case {
    int configured;
    // Empty means that the log is off altogether, as for 5 and 9, and not merely that its entries
    // are filtered out.
    std::vector<int> written;
  } cases[] = {{0, {0}}, {2, {0, 1, 2}}, {3, {0, 1, 2, 3}}, {4, {0, 1, 2, 3, 4}}, {5, {}}, {9, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.configured);
    // The clock stands still, so each case gets the same file name, and opening an existing file
    // continues it. Without the removal, a case would also find the entries of the cases before
    // it.
    QDir(folder_).removeRecursively();
    InitAppLog(c.configured, folder_);
    // What the per-update code asks before it makes an entry's text must
    // agree with what the filter writes.
    for (int level = 0; level < 5; ++level)
      EXPECT_EQ(AppLogPasses(static_cast<LogLevel>(level)),
                std::find(c.written.begin(), c.written.end(), level) != c.written.end())
          << "level " << level;
    for (int level = 0; level < 5; ++level)
      WriteAppLog(QStringLiteral("SN1"), QStringLiteral("CIniFileMap"), QStringLiteral("Load"),
                  QStringLiteral("Create File Error"), QString(), static_cast<LogLevel>(level));
    CloseAppLog();
    if (c.written.empty()) {
      EXPECT_FALSE(IsAppLogEnabled());
      EXPECT_TRUE(LogFiles().isEmpty()) << "a switched-off log creates no file";
      continue;
    }
    ASSERT_EQ(LogFiles(), QStringList{QStringLiteral("Pelmora_20260131_140509.log")});
    // The serial number stands directly before the bracket, and the empty detail still leaves its
    // tab before the line end.
    QByteArray expected;
    for (int level : c.written)
      expected += QByteArray("2026/01/31 14:05:09.120\tSN1[CIniFileMap::Load]\t(") + names[level] +
                  ")\tCreate File Error\t\r\n";
    EXPECT_EQ(Read(LogFiles().first()), expected);
  }
}

// What fails on a thread whose waits the operator cancelled is that cancel:
// its warnings and errors are kept at the Debug level; other threads' and
// the same thread's without a cancel keep their level.
TEST_F(AppLogTest, WarningsAndErrorsOfACancelledThreadAreDebugEntries) {
  struct Watch : ReplyWaitNotice {};
  // Level 4 is needed here: the entries lowered to Debug would be filtered out at any level from 0
  // to 3, and the test could not see them.
  InitAppLog(4, folder_);
  const auto write = [](const char* what, LogLevel level) {
    WriteAppLog({}, QStringLiteral("C"), QStringLiteral("M"), QString::fromLatin1(what), {}, level);
  };
  // Declared outside the block so that it outlives the scope object, which is given its address.
  Watch watch;
  {
    // Ties the notice to this thread for the length of the block. Until Cancel is called the
    // entries keep their level, which "before" shows.
    const ReplyWaitWatchScope scope(&watch);
    write("before", LogError);
    watch.Cancel();
    write("error", LogError);
    write("warning", LogWarning);
    write("information", LogInformation);
    // The new thread has no scope of its own. It is joined inside the block, so its entry is
    // written while this thread still counts as cancelled.
    std::thread other([&] { write("other thread", LogError); });
    other.join();
  }
  // The notice is still cancelled here, but the scope has ended, so the warning stays a warning.
  write("after", LogWarning);
  CloseAppLog();
  const QByteArray text = Read(LogFiles().value(0));
  EXPECT_TRUE(text.contains("(Error      )\tbefore\t")) << text.constData();
  EXPECT_TRUE(text.contains("(Debug      )\terror\t")) << text.constData();
  EXPECT_TRUE(text.contains("(Debug      )\twarning\t")) << text.constData();
  EXPECT_TRUE(text.contains("(Information)\tinformation\t")) << text.constData();
  EXPECT_TRUE(text.contains("(Error      )\tother thread\t")) << text.constData();
  EXPECT_TRUE(text.contains("(Warning    )\tafter\t")) << text.constData();
}

// The accented letter must take two bytes and the two Japanese characters three bytes each, with
// the detail and the line end following directly.
TEST_F(AppLogTest, TextIsWrittenAsUtf8) {
  InitAppLog(2, folder_);
  WriteAppLog(QString(), QStringLiteral("C"), QStringLiteral("M"), QString::fromUtf8("Mesure \u00e9 \u6e2c\u5b9a"),
              QStringLiteral("d"), LogInformation);
  CloseAppLog();
  EXPECT_TRUE(Read(LogFiles().value(0)).contains("Mesure \xc3\xa9 \xe6\xb8\xac\xe5\xae\x9a\td\r\n"));
}

// The clock does not move between the two opens, so both lead to the same name. The second open
// has to append: truncating would lose "first", and a new name would give two files.
TEST_F(AppLogTest, SecondOpenInTheSameSecondContinuesTheFile) {
  InitAppLog(2, folder_);
  WriteAppLog({}, QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("first"), {}, LogInformation);
  CloseAppLog();
  InitAppLog(2, folder_);  // e.g. a restart within the same second
  WriteAppLog({}, QStringLiteral("B"), QStringLiteral("b"), QStringLiteral("second"), {}, LogInformation);
  CloseAppLog();
  ASSERT_EQ(LogFiles().size(), 1);
  const QByteArray text = Read(LogFiles().first());
  EXPECT_TRUE(text.contains("[A::a]\t(Information)\tfirst"));
  EXPECT_TRUE(text.contains("[B::b]\t(Information)\tsecond"));
  EXPECT_LT(text.indexOf("first"), text.indexOf("second"));
}

// An existing CR LF must not grow a second CR, while a bare LF gets one. AppendAppLog adds its
// text as it stands, with no stamp and no line end of its own, so "raw" follows the entry
// directly.
TEST_F(AppLogTest, LineEndsInDetailsBecomeSingleCrLf) {
  InitAppLog(2, folder_);
  WriteAppLog({}, QStringLiteral("C"), QStringLiteral("M"), QStringLiteral("reply"),
              QStringLiteral("one\r\ntwo\nthree"), LogInformation);
  AppendAppLog(QStringLiteral("raw\r\n"));
  CloseAppLog();
  const QByteArray text = Read(LogFiles().value(0));
  EXPECT_TRUE(text.endsWith("reply\tone\r\ntwo\r\nthree\r\nraw\r\n")) << text.constData();
  EXPECT_FALSE(text.contains("\r\r\n"));
}

// The size is checked after an entry is written. With a maximum of two entries, the second fills
// the file exactly and it stays open; the third still goes into it, making three, and then closes
// it. The fourth opens the next file.
TEST_F(AppLogTest, RollsOverOnlyWhenStrictlyAboveTheMaximum) {
  auto write = [] {
    WriteAppLog({}, QStringLiteral("C"), QStringLiteral("M"), QStringLiteral("entry"), {}, LogInformation);
  };
  // Measure one entry, then allow exactly two.
  InitAppLog(2, QDir(testenv::root()).filePath(QStringLiteral("probe")));
  write();
  // Read while the log is still open, so an entry has to reach the file without waiting for a
  // close. Later entries have the same length, since the text is the same and the stamp has a
  // fixed width.
  const qint64 entrySize = QFileInfo(CurrentAppLogPath()).size();
  ASSERT_GT(entrySize, 0);

  InitAppLog(2, folder_, QStringLiteral("Pelmora"), 2 * entrySize);
  const QString first = CurrentAppLogPath();
  write();
  write();
  EXPECT_EQ(CurrentAppLogPath(), first) << "a file exactly at the maximum is kept open";
  write();
  EXPECT_TRUE(CurrentAppLogPath().isEmpty()) << "passing the maximum closes the file";
  // A new second gives the next file its own name; with the old one, the fourth entry would
  // continue the first file.
  g_second = 42;
  write();
  EXPECT_EQ(QFileInfo(CurrentAppLogPath()).fileName(), QStringLiteral("Pelmora_20260131_140542.log"));
  CloseAppLog();
  EXPECT_EQ(LogFiles(), (QStringList{QStringLiteral("Pelmora_20260131_140509.log"),
                                     QStringLiteral("Pelmora_20260131_140542.log")}));
  EXPECT_EQ(Read(LogFiles()[0]).count("\r\n"), 3);
  EXPECT_EQ(Read(LogFiles()[1]).count("\r\n"), 1);
  EXPECT_TRUE(Read(LogFiles()[1]).startsWith("2026/01/31 14:05:42.120\t"));
}

// With a maximum of one byte any entry closes its file at once. The log is then on but has no file
// open, and finishing it in a later second must not open one just to close it.
TEST_F(AppLogTest, FinishAfterARollOverLeavesNoEmptyFile) {
  InitAppLog(2, folder_, QStringLiteral("Pelmora"), 1);
  WriteAppLog({}, QStringLiteral("C"), QStringLiteral("M"), QStringLiteral("entry"), {}, LogInformation);
  ASSERT_TRUE(CurrentAppLogPath().isEmpty()) << "the entry passed the maximum";
  g_second = 42;
  FinishAppLog();
  EXPECT_EQ(LogFiles(), QStringList{QStringLiteral("Pelmora_20260131_140509.log")});
}

TEST_F(AppLogTest, UnwritableFolderTurnsTheLogOffSilently) {
  // A regular file where the folder should be: nothing can be created there
  // (also when the tests run as root).
  const QString blocker = QDir(testenv::root()).filePath(QStringLiteral("blocker"));
  {
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  InitAppLog(2, blocker + QStringLiteral("/logs"));
  // When the first open fails, the log goes off for good. The calls that follow must then do
  // nothing, and the blocking file must keep its zero bytes.
  EXPECT_FALSE(IsAppLogEnabled());
  WriteAppLog({}, QStringLiteral("C"), QStringLiteral("M"), QStringLiteral("lost"), {}, LogError);
  OpenAppLog();
  AppendAppLog(QStringLiteral("lost"));
  FinishAppLog();
  EXPECT_TRUE(CurrentAppLogPath().isEmpty());
  EXPECT_EQ(QFileInfo(blocker).size(), 0);
}

// Unlike a failure in InitAppLog, a failed open later on costs just the entry at hand: the log
// stays on and tries again at the next write.
TEST_F(AppLogTest, EntriesAreLostWhileNoFileOpensAndResumeAfterwards) {
  InitAppLog(2, folder_);
  // With the file closed, the next write has to open one, which is the step made to fail here.
  CloseAppLog();
  ASSERT_TRUE(QDir(folder_).removeRecursively());
  {
    QFile f(folder_);  // the folder is now a file
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  WriteAppLog({}, QStringLiteral("C"), QStringLiteral("M"), QStringLiteral("lost"), {}, LogError);
  EXPECT_TRUE(CurrentAppLogPath().isEmpty());
  ASSERT_TRUE(QFile::remove(folder_));
  ASSERT_TRUE(QDir().mkpath(folder_));
  WriteAppLog({}, QStringLiteral("C"), QStringLiteral("M"), QStringLiteral("kept"), {}, LogError);
  CloseAppLog();
  const QByteArray text = Read(LogFiles().value(0));
  EXPECT_TRUE(text.contains("kept"));
  EXPECT_FALSE(text.contains("lost"));
}

// Level 5 means two things: given to InitAppLog it switches the log off, given to SetAppLogLevel
// it holds entries back while the file stays open.
TEST_F(AppLogTest, RunTimeLevelOnlyFiltersAndFinishDisables) {
  InitAppLog(2, folder_);
  SetAppLogLevel(5);
  WriteAppLog({}, QStringLiteral("C"), QStringLiteral("M"), QStringLiteral("hidden"), {}, LogInformation);
  EXPECT_FALSE(CurrentAppLogPath().isEmpty()) << "level 5 at run time does not close the file";
  SetAppLogLevel(4);
  WriteAppLog({}, QStringLiteral("C"), QStringLiteral("M"), QStringLiteral("debug"), {}, LogDebug);
  FinishAppLog();
  EXPECT_FALSE(IsAppLogEnabled());
  WriteAppLog({}, QStringLiteral("C"), QStringLiteral("M"), QStringLiteral("after"), {}, LogInformation);
  const QByteArray text = Read(LogFiles().value(0));
  EXPECT_TRUE(text.contains("(Debug      )\tdebug"));
  EXPECT_FALSE(text.contains("hidden"));
  EXPECT_FALSE(text.contains("after"));

  // A log that was off from the start stays off whatever level is set later.
  InitAppLog(5, folder_);
  SetAppLogLevel(2);
  WriteAppLog({}, QStringLiteral("C"), QStringLiteral("M"), QStringLiteral("still off"), {}, LogInformation);
  EXPECT_FALSE(IsAppLogEnabled());
  // The file read here is the one from the first half of the test, as the log that was off made
  // none.
  EXPECT_FALSE(Read(LogFiles().value(0)).contains("still off"));
}

TEST_F(AppLogTest, ConcurrentWritersProduceWholeLines) {
  // Roll-overs under the fixed clock would all lead back to one file name. With real time the
  // number of files varies, so the test reads whatever files it finds.
  SetAppLogClock(nullptr);
  // 3200 entries of about 100 bytes come to roughly five times the maximum. Level 4 lets all five
  // entry levels through, so none is missing because of the filter.
  InitAppLog(4, folder_, QStringLiteral("Pelmora"), 64 * 1024);  // several roll-overs on the way
  constexpr int kThreads = 8;
  constexpr int kEntries = 400;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < kEntries; ++i)
        WriteAppLog(QStringLiteral("SN"), QStringLiteral("Worker"), QStringLiteral("Run"),
                    QStringLiteral("t%1 i%2").arg(t).arg(i), QStringLiteral("x").repeated(40),
                    static_cast<LogLevel>(i % 5));
    });
  for (auto& th : threads) th.join();
  CloseAppLog();

  // The whole line must match, so two entries mixed into one line fail. Group 2 is the text, such
  // as "t3 i17", which is unique to one entry.
  const QRegularExpression line(QStringLiteral(
      R"(^\d{4}/\d\d/\d\d \d\d:\d\d:\d\d\.\d{3}\tSN\[Worker::Run\]\t\((Information|Warning    |Error      |Fatal      |Debug      )\)\t(t\d+ i\d+)\tx{40}$)"));
  QSet<QString> seen;
  for (const QString& name : LogFiles()) {
    const QByteArray text = Read(name);
    ASSERT_TRUE(text.endsWith("\r\n"));
    for (const QByteArray& raw : text.split('\n')) {
      // The text ends with a line feed, so the split leaves an empty last piece.
      if (raw.isEmpty()) continue;
      ASSERT_TRUE(raw.endsWith('\r'));
      const QString s = QString::fromUtf8(raw.chopped(1));
      const auto m = line.match(s);
      ASSERT_TRUE(m.hasMatch()) << s.toStdString();
      EXPECT_FALSE(seen.contains(m.captured(2)));
      seen.insert(m.captured(2));
    }
  }
  // No text was met twice, so 8 * 400 = 3200 different texts mean that no entry was lost, at a
  // roll-over either.
  EXPECT_EQ(seen.size(), kThreads * kEntries);
}

}  // namespace
