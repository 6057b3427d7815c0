/*
 * Checks the text file functions against the raw bytes on disk. The tests write through the
 * library and compare with get, or lay down bytes with put and read them through the library, so
 * an error that cancels itself out in a round trip still shows. Further tests cover the memory
 * that reading needs, replacing and appending through TextWriter, and finding free names. The
 * files live under testenv::root(), and the replace test lists that folder, so it needs a root
 * without files of other tests.
 */
#include "framework/TextFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "../support/TestEnv.h"
#include "../support/TestFiles.h"

namespace {

QString PathIn(const QString& name) { return QDir(testenv::root()).filePath(name); }

using testfiles::get;
using testfiles::put;

TEST(TextFile, WritesCrLfInTheChosenEncodingAndReadsItBack) {
  // Mixes a bare LF, a CR LF and a last line without an end. All three must come out as CR LF,
  // including one added after "Empty=".
  const QString text = QString::fromUtf8("[SYSTEM]\nName=\u00e9t\u00e9 \u6e2c\u5b9a\r\nEmpty=");
  const QStringList lines{QStringLiteral("[SYSTEM]"), QString::fromUtf8("Name=\u00e9t\u00e9 \u6e2c\u5b9a"),
                          QStringLiteral("Empty=")};
  // UTF-8 is written without a mark, UTF-16 with FF FE in front. The UTF-16 text is full of zero
  // bytes, so its length has to be given: 2 bytes of mark plus 31 characters of 2 bytes, which are
  // 10 for the first line with its end, 13 for the second and 8 for the third.
  struct Case {
    fw::TextEncoding encoding;
    QByteArray bytes;
  } cases[] = {
      {fw::TextEncoding::Utf8, QByteArray("[SYSTEM]\r\nName=\xc3\xa9t\xc3\xa9 \xe6\xb8\xac\xe5\xae\x9a\r\nEmpty=\r\n")},
      {fw::TextEncoding::Utf16LE,
       QByteArray("\xff\xfe[\0S\0Y\0S\0T\0E\0M\0]\0\r\0\n\0N\0a\0m\0e\0=\0\xe9\0t\0\xe9\0 \0\x2c\x6e\x9a\x5b\r\0\n\0E\0m\0p\0t\0y\0=\0\r\0\n\0",
                  2 + 2 * 31)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.encoding));
    const QString path = PathIn(QStringLiteral("out.ini"));
    ASSERT_TRUE(fw::WriteTextFile(path, text, c.encoding));
    EXPECT_EQ(get(path), c.bytes);
    // The same content as a list of lines must give the same bytes as the single text did.
    ASSERT_TRUE(fw::WriteTextLines(path, lines, c.encoding));
    EXPECT_EQ(get(path), c.bytes);
    QStringList back;
    fw::TextEncoding found{};
    ASSERT_TRUE(fw::ReadTextLines(path, &back, &found));
    EXPECT_EQ(back, lines);
    EXPECT_EQ(found, c.encoding);
    EXPECT_EQ(fw::ExistingEncoding(path), c.encoding);
  }
}

TEST(TextFile, ReadingAcceptsLineEndsAndEncodingsFromElsewhere) {
  // A final line end closes the last line and does not start an empty one. In "a\r\n\r\n\nb" the
  // three ends close "a" and two empty lines, and "b" follows without an end, which makes four
  // lines. The byte E9 before a "t" is not valid UTF-8, so that file is taken as Latin-1.
  struct Case {
    const char* name;
    QByteArray bytes;
    QStringList lines;
    fw::TextEncoding encoding;
  } cases[] = {
      {"lf", "a\nb", {"a", "b"}, fw::TextEncoding::Utf8},
      {"crlf with final end", "a\r\nb\r\n", {"a", "b"}, fw::TextEncoding::Utf8},
      {"empty lines kept", "a\r\n\r\n\nb", {"a", "", "", "b"}, fw::TextEncoding::Utf8},
      {"lone cr is text", "a\rb\r\n", {"a\rb"}, fw::TextEncoding::Utf8},
      {"utf-8 mark skipped", "\xef\xbb\xbfk=v\r\n", {"k=v"}, fw::TextEncoding::Utf8},
      {"not utf-8 is latin-1", "k=\xe9t\xe9\r\n", {QString::fromUtf8("k=\u00e9t\u00e9")}, fw::TextEncoding::Latin1},
      {"utf-16 with mark", QByteArray("\xff\xfex\0\n\0y\0", 8), {"x", "y"}, fw::TextEncoding::Utf16LE},
      {"utf-16 mark only", "\xff\xfe", {}, fw::TextEncoding::Utf16LE},
      {"empty", "", {}, fw::TextEncoding::Utf8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = PathIn(QStringLiteral("in.txt"));
    put(path, c.bytes);
    // The old entry must be gone after reading, also for the files that have no lines: the list is
    // replaced, not added to.
    QStringList lines{QStringLiteral("stale")};
    fw::TextEncoding found{};
    ASSERT_TRUE(fw::ReadTextLines(path, &lines, &found));
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(found, c.encoding);
  }
  // A UTF-16 file cut in the middle of a character still reads.
  put(PathIn(QStringLiteral("odd.txt")), QByteArray("\xff\xfex\0y", 5));
  // Five bytes are the mark, a whole "x" and half a character. Only the start is compared, so the
  // test does not settle what becomes of the odd byte.
  QString text;
  EXPECT_TRUE(fw::ReadTextFile(PathIn(QStringLiteral("odd.txt")), &text));
  EXPECT_TRUE(text.startsWith(QLatin1Char('x')));

  QString error;
  EXPECT_FALSE(fw::ReadTextFile(PathIn(QStringLiteral("missing.txt")), &text, nullptr, &error));
  EXPECT_FALSE(error.isEmpty());
}

// Address space the process has mapped now, in bytes (0 when unknown).
qint64 MappedBytes() {
  std::ifstream status("/proc/self/status");
  // The line reads like "VmSize:   12345 kB". Cutting 7 characters removes the label, stoll skips
  // the blanks and stops before the unit, and 1024 turns the kilobytes into bytes.
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0) return std::stoll(line.substr(7)) * 1024;
  return 0;
}

TEST(TextFile, ReadingNeedsRoomForTheFileNotForTheLargestOneAccepted) {
  const QString small = PathIn(QStringLiteral("small.ini"));
  put(small, "[SYSTEM]\r\nA=1\r\n");
  // A sparse file one byte over the maximum costs no disk space.
  const QString huge = PathIn(QStringLiteral("huge.ini"));
  {
    QFile f(huge);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(fw::kMaxTextFileSize + 1));
  }
  // Measured before the fork: the child starts with the same mappings, so its limit can be built
  // on this number. With 0 for unknown the limit would be far too low, hence the check that
  // follows.
  const qint64 mapped = MappedBytes();
  ASSERT_GT(mapped, 0);
  // A child process gets half the maximum as spare address space: enough for
  // every read below, too little for a buffer of the maximum.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // A failed gtest check in the child would be recorded only in the child's copy of the test
  // program, so the result travels as the exit code: 0 for success, 10 to 14 for the step that
  // failed. _exit skips the exit handlers and the buffered output inherited from the parent.
  if (child == 0) {
    // RLIMIT_AS counts all the address space of a process, not just new allocations, so what is
    // already mapped has to be added to the spare room.
    const rlim_t limit = static_cast<rlim_t>(mapped + fw::kMaxTextFileSize / 2);
    const rlimit as{limit, limit};
    int code = 0;
    try {
      QString text;
      QString error;
      if (::setrlimit(RLIMIT_AS, &as) != 0)
        code = 10;
      else if (!fw::ReadTextFile(small, &text) || text != QStringLiteral("[SYSTEM]\r\nA=1\r\n"))
        code = 11;
      else if (!fw::ReadTextFile(QStringLiteral("/proc/self/status"), &text) || !text.contains(u"VmSize:"))
        code = 12;  // a file whose size the system does not tell
      else if (fw::ReadTextFile(huge, &text, nullptr, &error) || error != QStringLiteral("File too large"))
        code = 13;
    } catch (...) {
      // An allocation that fails under the limit can surface as std::bad_alloc. It must end here,
      // or the child would unwind into the test runner and go on as a second copy of it.
      code = 14;
    }
    ::_exit(code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(TextFile, ReplacingIsAtomicAndFailuresAreReported) {
  const QString path = PathIn(QStringLiteral("settings.ini"));
  ASSERT_TRUE(fw::WriteTextFile(path, QStringLiteral("old")));
  {
    // A writer that never commits (a crash half way) leaves the old file.
    fw::TextWriter writer;
    ASSERT_TRUE(writer.Open(path, fw::TextWriter::Mode::Replace));
    writer.WriteLine(u"new, half written");
    // The writer is still open here, so the new line must not show in the target before Commit.
    EXPECT_EQ(get(path), QByteArray("old\r\n"));
  }
  EXPECT_EQ(get(path), QByteArray("old\r\n"));
  ASSERT_TRUE(fw::WriteTextFile(path, QStringLiteral("new")));
  EXPECT_EQ(get(path), QByteArray("new\r\n"));
  EXPECT_EQ(QDir(testenv::root()).entryList(QDir::Files), QStringList{QStringLiteral("settings.ini")})
      << "no temporary file is left behind";

  // A folder where the file should be, and a missing folder: both fail and say why.
  const QString folder = PathIn(QStringLiteral("folder.ini"));
  ASSERT_TRUE(QDir().mkpath(folder));
  for (const QString& target : {folder, PathIn(QStringLiteral("nowhere/file.ini"))}) {
    SCOPED_TRACE(target.toStdString());
    QString error;
    EXPECT_FALSE(fw::WriteTextFile(target, QStringLiteral("x"), fw::TextEncoding::Utf8, &error));
    EXPECT_FALSE(error.isEmpty());
  }
  // The failed replace must not have removed the folder that stood in its way.
  EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST(TextFile, AppendingWritesTheUtf16MarkOnceAndCreateNewNeverOverwrites) {
  const QString path = PathIn(QStringLiteral("data.csv"));
  // Each line gets a writer of its own. The first creates the file and its mark; the second must
  // see that the file has content and leave the mark out.
  for (const char* line : {"a,b", "c,d"}) {
    fw::TextWriter writer(fw::TextEncoding::Utf16LE);
    ASSERT_TRUE(writer.Open(path, fw::TextWriter::Mode::Append));
    writer.WriteLine(QString::fromLatin1(line));
    ASSERT_TRUE(writer.Commit());
  }
  QStringList lines;
  ASSERT_TRUE(fw::ReadTextLines(path, &lines));
  EXPECT_EQ(lines, (QStringList{QStringLiteral("a,b"), QStringLiteral("c,d")}));
  EXPECT_EQ(get(path).count(QByteArray("\xff\xfe")), 1);

  fw::TextWriter again;
  EXPECT_FALSE(again.Open(path, fw::TextWriter::Mode::CreateNew));
  // Commit after a failed Open has to report failure too, so a caller who checks only Commit still
  // learns of it.
  EXPECT_FALSE(again.Commit());
  EXPECT_EQ(lines.size(), 2);
  // Read again from disk to show that the refused writer left both lines in place.
  ASSERT_TRUE(fw::ReadTextLines(path, &lines));
  EXPECT_EQ(lines.size(), 2);
}

TEST(TextFile, StampedNamesGetASuffixWhenTaken) {
  const QString folder = testenv::makeDir(QStringLiteral("out.d"));
  const QString stamped = QDir(folder).filePath(QStringLiteral("Data_20260131_140509.csv"));
  EXPECT_EQ(fw::FreeFileName(stamped), stamped);
  put(stamped, "x");
  // The suffix counts up to the first name not taken: with the plain name in use it is _1, and
  // with _1 in use as well it is _2.
  EXPECT_EQ(fw::FreeFileName(stamped), QDir(folder).filePath(QStringLiteral("Data_20260131_140509_1.csv")));
  put(QDir(folder).filePath(QStringLiteral("Data_20260131_140509_1.csv")), "x");
  EXPECT_EQ(fw::FreeFileName(stamped), QDir(folder).filePath(QStringLiteral("Data_20260131_140509_2.csv")));
  // No extension: the suffix goes at the end of the name, never into the folder's dot.
  const QString bare = QDir(folder).filePath(QStringLiteral("Shot"));
  put(bare, "x");
  EXPECT_EQ(fw::FreeFileName(bare), QDir(folder).filePath(QStringLiteral("Shot_1")));
  EXPECT_EQ(get(stamped), QByteArray("x"));

  // A claim that cannot succeed, here for want of the folder, gives an empty name.
  EXPECT_TRUE(fw::ClaimFreeFileName(PathIn(QStringLiteral("missing/x.csv"))).isEmpty());

  // Writers racing for one stamp each get a name of their own.
  const QString shot = QDir(folder).filePath(QStringLiteral("Screen_20260131_140509.png"));
  std::mutex m;
  QSet<QString> names;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      // Claimed before the mutex is taken. Under the mutex the threads would take turns and there
      // would be no race to test; it guards only the set.
      const QString name = fw::ClaimFreeFileName(shot);
      std::lock_guard<std::mutex> lock(m);
      names.insert(name);
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(names.size(), 8);
  // The count alone is not enough: seven good names and one failed claim, which gives an empty
  // name, would also make eight entries.
  EXPECT_FALSE(names.contains(QString()));
}

}  // namespace
