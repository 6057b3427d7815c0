/*
 * Tests the profile functions against real files under the test root: each test puts exact bytes
 * on disk, calls the functions and compares the returned text or the bytes left behind. The cases
 * cover decoding, lookup, editing in place, encoding choice, caching, and access from several
 * threads and processes. For the process tests this program starts itself again with environment
 * variables that turn it into a small reader or writer. Files are shared between steps of a test,
 * so the order of calls inside a test matters.
 */
#include "framework/Profile.h"
#include "framework/TextFile.h"

#include "framework/IniFile.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include "../support/TestEnv.h"
#include "../support/TestFiles.h"

namespace {

// This test program doubles as "another process": started with
// PE_INI_CHILD set, it does one profile operation before any test runs and
// exits. "read" prints the value of [S] k; "write:<prefix>:<n>" writes the
// keys <prefix>0 .. <prefix>n-1 of [S].
[[maybe_unused]] const int g_childRun = [] {
  // Without the variable this is a normal test run and the initializer does nothing. It runs as
  // part of static initialization, so a child never gets as far as main.
  const char* mode = std::getenv("PE_INI_CHILD");
  if (!mode) return 0;
  const QString file = QString::fromUtf8(std::getenv("PE_INI_FILE"));
  const QString m = QString::fromUtf8(mode);
  int rc = 0;
  if (m == QLatin1String("read")) {
    std::fputs(fw::GetPrivateProfileString("S", "k", "<none>", file).toUtf8().constData(), stdout);
  } else if (m.startsWith(QLatin1String("write:"))) {
    const QStringList parts = m.split(QLatin1Char(':'));
    // "write:c:1" splits into "write", "c" and "1" and so writes c0=0. A missing count reads as an
    // empty string, converts to 0 and writes nothing.
    for (int i = 0; i < parts.value(2).toInt(); ++i)
      if (!fw::WritePrivateProfileString("S", parts.value(1) + QString::number(i), QString::number(i), file)) rc = 1;
  }
  // _Exit doesn't flush stdio buffers, so without this the value printed for the parent could be
  // lost.
  std::fflush(stdout);
  // Ends the child at once, without running destructors of static objects or going on to the
  // tests.
  std::_Exit(rc);
}();

QString path(const QString& name) { return QDir(testenv::root()).filePath(name); }

using testfiles::get;
using testfiles::put;

QByteArray utf16le(const QString& text) { return fw::EncodeText(text, fw::TextEncoding::Utf16LE); }

// Starts this same executable as a child and returns what it printed. A timeout or a nonzero exit
// code comes back as a marker text, so it fails the caller's comparison instead of passing for
// empty output.
QString runChild(const QString& mode, const QString& file) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("PE_INI_CHILD", mode);
  env.insert("PE_INI_FILE", file);
  p.setProcessEnvironment(env);
  p.start(QCoreApplication::applicationFilePath(), {});
  if (!p.waitForFinished(30000)) {
    p.kill();
    // Waits again after the kill so that the process has ended before p is destroyed.
    p.waitForFinished(5000);
    return "<timeout>";
  }
  if (p.exitCode() != 0) return "<failed>";
  return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(Profile, ReadsFilesOfEveryEncodingAndShape) {
  struct Case {
    const char* what;
    QByteArray bytes;
    const char* section;
    const char* key;
    QString expected;
  };
  const QString jp = QString::fromUtf8("日本語の設定");
  // The literal is split after \x7F because the E of ELF is a hex digit and would join the escape.
  // The bytes contain an opening bracket and an equals sign but no closing bracket, so no section
  // may come out of them.
  static const char kBinary[] = "\x7F" "ELF\x02\x01\x01\0\0\0[\xFF\xFE\0=\0\x01";
  // Lookup stops at the first matching section, even when the key stands only in a later one. One
  // pair of equal quotes is removed and the blanks inside stay: ""  x  "" gives "  x  ". A
  // character cut off at the end of the file is dropped and doesn't change the encoding: E6 97 A5
  // E6 9C still reads as UTF-8 with one character.
  const std::vector<Case> cases = {
      {"plain", "[A]\r\nk=v\r\n", "A", "k", "v"},
      {"names ignore case", "[System]\r\nLogLevel=2\r\n", "SYSTEM", "loglevel", "2"},
      {"blanks around names and values", "  [ A ]  \r\n\t k \t=  v  w \t\r\n", "A", "k", "v  w"},
      {"blank-padded request", "[A]\r\nk=v\r\n", " A ", " k ", "v"},
      {"double quotes stripped once", "[A]\r\nk=\"\"  x  \"\"\r\n", "A", "k", "\"  x  \""},
      {"single quotes stripped", "[A]\r\nk='x'\r\n", "A", "k", "x"},
      {"unmatched quotes kept", "[A]\r\nk=\"x'\r\n", "A", "k", "\"x'"},
      {"lone quote kept", "[A]\r\nk=\"\r\n", "A", "k", "\""},
      {"equals inside the value", "[A]\r\nk=a=b\r\n", "A", "k", "a=b"},
      {"LF line ends", "[A]\nj=1\nk=2\n", "A", "k", "2"},
      {"CR line ends", "[A]\rj=1\rk=2", "A", "k", "2"},
      {"no line end at the end", "[A]\r\nk=2", "A", "k", "2"},
      {"first of duplicate keys", "[A]\r\nk=1\r\nK=2\r\n", "A", "k", "1"},
      {"first of duplicate sections", "[A]\r\nk=1\r\n[B]\r\n[a]\r\nk=2\r\n", "A", "k", "1"},
      {"duplicate section's other keys unseen", "[A]\r\nk=1\r\n[A]\r\nj=2\r\n", "A", "j", "<def>"},
      {"lines without = or ] skipped", "[A]\r\ngarbage\r\n[B\r\nk=1\r\n", "A", "k", "1"},
      {"header without ] is no section", "[A]\r\n[B\r\nk=1\r\n", "B", "k", "<def>"},
      {"keys before any section unseen", "k=1\r\n[A]\r\n", "A", "k", "<def>"},
      {"missing key", "[A]\r\nk=1\r\n", "A", "x", "<def>"},
      {"missing section", "[A]\r\nk=1\r\n", "B", "k", "<def>"},
      {"UTF-8", "[A]\r\nk=" + jp.toUtf8() + "\r\n", "A", "k", jp},
      {"UTF-8 with mark", "\xEF\xBB\xBF[A]\r\nk=" + jp.toUtf8() + "\r\n", "A", "k", jp},
      {"UTF-16LE with mark", utf16le("[A]\r\nk=" + jp + "\r\n"), "A", "k", jp},
      {"UTF-16LE cut in a character", utf16le("[A]\r\nk=ab").append('\x63'), "A", "k", "ab"},
      {"Windows-1252 when not UTF-8", "[A]\r\nk=caf\xE9 cr\xE8me \x80\x92\x9F\xA0\r\n", "A", "k",
       QString::fromUtf8("café crème €’Ÿ\u00A0")},
      {"Windows-1252's undefined bytes", "[A]\r\nk=\x81\x8D\x8F\x90\x9D\xFF\r\n", "A", "k",
       QString::fromUtf8("\u0081\u008D\u008F\u0090\u009Dÿ")},
      {"UTF-8 cut in a character", "[A]\r\nk=\xE6\x97\xA5\xE6\x9C", "A", "k", QString::fromUtf8("日")},
      {"trailing zero bytes", QByteArray("[A]\r\nk=1", 8) + QByteArray(64, '\0'), "A", "k", "1"},
      {"empty file", "", "A", "k", "<def>"},
      {"UTF-16 mark only", "\xFF\xFE", "A", "k", "<def>"},
      {"UTF-8 mark only", "\xEF\xBB\xBF", "A", "k", "<def>"},
      {"binary", QByteArray(kBinary, sizeof kBinary - 1), "A", "k", "<def>"},
  };
  for (const Case& c : cases) {
    const QString file = path("read.ini");
    // All rows use the same path, so the reader must also notice that the content has changed
    // since the row before.
    put(file, c.bytes);
    EXPECT_EQ(fw::GetPrivateProfileString(c.section, c.key, "<def>", file), c.expected) << c.what;
  }
  EXPECT_EQ(fw::GetPrivateProfileString("A", "k", "<def>", path("missing.ini")), "<def>");
  // A path that exists but can't be read as a file gives the default, just like a missing one.
  EXPECT_EQ(fw::GetPrivateProfileString("A", "k", "<def>", testenv::root()), "<def>") << "a folder";
  EXPECT_EQ(fw::GetPrivateProfileString("A", "k", "dflt  ", path("missing.ini")), "dflt")
      << "trailing spaces of the default are dropped";
}

// The size counts UTF-16 units including the terminator, and the result is the length without it.
// Size 4 leaves room for 3 units, so "abcdef" becomes "abc" and 3 is returned. The default is cut
// in the same way: "def" with size 3 gives "de".
TEST(Profile, CutsValuesToTheCallersBuffer) {
  const QString file = path("buf.ini");
  // The emoji takes two UTF-16 units, so "wide" holds 4 and needs size 5. At size 4 only half of
  // the pair would fit, and it is left out whole.
  put(file, QString::fromUtf8("[A]\r\nk=abcdef\r\nwide=ab\U0001F600\r\n").toUtf8());
  struct Case {
    const char* key;
    fw::DWORD size;
    QString expected;
  } cases[] = {
      {"k", 0, ""}, {"k", 1, ""}, {"k", 4, "abc"}, {"k", 6, "abcde"}, {"k", 7, "abcdef"},
      {"k", 260, "abcdef"}, {"missing", 3, "de"},
      {"wide", 4, "ab"},  // the pair is not split
      {"wide", 5, QString::fromUtf8("ab\U0001F600")},
  };
  for (const Case& c : cases) {
    // Filled beforehand to show that the output is replaced even for size 0.
    QString out = "junk";
    const fw::DWORD n = fw::GetPrivateProfileString("A", c.key, "def", out, c.size, file);
    EXPECT_EQ(out, c.expected) << c.key << " size " << c.size;
    EXPECT_EQ(n, fw::DWORD(c.expected.size())) << c.key << " size " << c.size;
  }
}

// An empty value counts as absent and gives the default 99, while text without leading digits
// gives 0. Values above the int range wrap instead of clamping: 4294967295 is 2^32 - 1 and becomes
// -1.
TEST(Profile, ReadsIntegersWithSignAndLeadingDigits) {
  const QString file = path("int.ini");
  struct Case {
    const char* value;  // nullptr: key absent
    int expected;
  } cases[] = {
      {"12", 12},  {"-7", -7},  {"+5", 5},           {"12abc", 12},      {"abc", 0},
      {"- 5", 0},  {"", 99},    {nullptr, 99},       {"\"42\"", 42},     {"  42  ", 42},
      {"0x1F", 0}, {"007", 7},  {"4294967295", -1},  {"2147483647", 2147483647},
  };
  for (const Case& c : cases) {
    put(file, c.value ? QByteArray("[A]\r\nn=") + c.value + "\r\n" : QByteArray("[A]\r\n"));
    // Section and key are asked for in the other case than the file has them, so each row also
    // covers matching without regard to case.
    EXPECT_EQ(fw::GetPrivateProfileInt("a", "N", 99, file), c.expected) << (c.value ? c.value : "<absent>");
  }
}

TEST(Profile, WritesInPlaceAndKeepsEveryOtherLine) {
  const QString file = path("w.ini");
  put(file,
      "; settings\n"
      "[A]\n"
      "  Key1 = old  \n"
      "; about key2\n"
      "Key2=2\n"
      "\n"
      "[B]\n"
      "x=1\n");
  // The text up to the equals sign stays as it was, and everything after it is replaced. "  Key1 =
  // old  " therefore becomes "  Key1 =new", without the blanks around the old value.
  EXPECT_TRUE(fw::WritePrivateProfileString("a", "KEY1", "new", file));   // replaced, spelling kept
  // The new key goes after Key2 and before the blank line, so the gap between the sections is
  // kept.
  EXPECT_TRUE(fw::WritePrivateProfileString("A", "Key3", "3", file));     // after the section's last line
  EXPECT_TRUE(fw::WritePrivateProfileString("C", "y", "", file));         // new section at the end
  EXPECT_TRUE(fw::WritePrivateProfileString("B", "x", "1", file));        // unchanged
  // The file was put with bare LF line ends; the written file has CRLF on every line, including
  // those that were not edited.
  EXPECT_EQ(get(file),
            "; settings\r\n"
            "[A]\r\n"
            "  Key1 =new\r\n"
            "; about key2\r\n"
            "Key2=2\r\n"
            "Key3=3\r\n"
            "\r\n"
            "[B]\r\n"
            "x=1\r\n"
            "[C]\r\n"
            "y=\r\n");
  EXPECT_EQ(fw::GetPrivateProfileString("A", "key1", "", file), "new");

  const QString fresh = path("sub/fresh.ini");
  // The folder is made first because a write doesn't create missing folders.
  QDir().mkpath(path("sub"));
  EXPECT_TRUE(fw::WritePrivateProfileString("S", "k", "v", fresh));
  EXPECT_EQ(get(fresh), "[S]\r\nk=v\r\n");
  // Hidden entries are listed too, since a temporary file could have a name that starts with a
  // dot.
  EXPECT_EQ(QDir(path("sub")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"fresh.ini"})
      << "no temporary file is left behind";
}

TEST(Profile, KeepsUtf16FilesAndWritesOthersAsUtf8) {
  const QString jp = QString::fromUtf8("言語");
  const QString lang = path("English.lang");
  put(lang, utf16le("[SYSTEM]\r\nLanguage=\"English\"\r\n"));
  EXPECT_TRUE(fw::WritePrivateProfileString("SYSTEM", "Sign", jp, lang));
  EXPECT_EQ(get(lang), utf16le("[SYSTEM]\r\nLanguage=\"English\"\r\nSign=" + jp + "\r\n"));

  const QString empty = path("new.lang");
  // A file holding nothing but the two-byte mark is still UTF-16, so the first section written to
  // it must be UTF-16 as well.
  put(empty, "\xFF\xFE");
  EXPECT_TRUE(fw::WritePrivateProfileString("SYSTEM", "Language", jp, empty));
  EXPECT_EQ(get(empty), utf16le("[SYSTEM]\r\nLanguage=" + jp + "\r\n"));

}

TEST(Profile, KeepsTheBytesOfWindows1252FilesUntilATextDoesNotFit) {
  // Every byte from 0x80 to 0xFF reads as a character of its own and is
  // written back as the same byte.
  QByteArray high;
  // Gives 256 - 128 = 128 bytes, which is the length checked after reading.
  for (int b = 0x80; b <= 0xFF; ++b) high.append(static_cast<char>(b));
  const QByteArray original = "[A]\r\nall=" + high + "\r\n";
  const QString file = path("cp1252.ini");
  put(file, original);
  const QString all = fw::GetPrivateProfileString("A", "all", "", file);
  ASSERT_EQ(all.size(), 128);
  // The samples pick out different kinds of byte: 0x80 is the euro sign, 0x81 is undefined and
  // maps to the code point of the same number, 0x80 + 0x12 = 0x92 is a curly quote, and 0xFF is
  // the same in Latin-1.
  EXPECT_EQ(all.front(), QChar(0x20AC));
  EXPECT_EQ(all.at(1), QChar(0x81));
  EXPECT_EQ(all.at(0x12), QChar(0x2019));
  EXPECT_EQ(all.back(), QChar(0xFF));

  EXPECT_TRUE(fw::WritePrivateProfileString("A", "j", "1", file));
  EXPECT_EQ(get(file), original + "j=1\r\n");
  const QString price = QString::fromUtf8("5 € – café");
  EXPECT_TRUE(fw::WritePrivateProfileString("A", "price", price, file));
  // The euro sign, the en dash and é all exist in the code page, as 0x80, 0x96 and 0xE9, so the
  // file keeps its encoding.
  EXPECT_EQ(get(file), original + "j=1\r\nprice=5 \x80 \x96 caf\xE9\r\n");

  // A character outside the code page turns the whole file into UTF-8, text kept.
  const QString jp = QString::fromUtf8("言語");
  EXPECT_TRUE(fw::WritePrivateProfileString("A", "j", jp, file));
  EXPECT_EQ(get(file), ("[A]\r\nall=" + all + "\r\nj=" + jp + "\r\nprice=" + price + "\r\n").toUtf8());

  // So do bytes that would read back as UTF-8: "Ã©" stays "Ã©".
  put(file, "[A]\r\nk=\xE9\r\nm=\xC3\xA9\r\n");
  // The lone E9 is what makes this file invalid as UTF-8, so C3 A9 reads as two characters. Once
  // "e" replaces it, the remaining bytes would be valid UTF-8 and C3 A9 would read as a single é,
  // so the file has to be converted.
  EXPECT_TRUE(fw::WritePrivateProfileString("A", "k", "e", file));
  EXPECT_EQ(fw::GetPrivateProfileString("A", "m", "", file), QString::fromUtf8("Ã©"));
  EXPECT_EQ(get(file), QString::fromUtf8("[A]\r\nk=e\r\nm=Ã©\r\n").toUtf8());
}

TEST(Profile, DeletesKeysAndSections) {
  const QString file = path("d.ini");
  put(file, "[A]\r\nk=1\r\nj=2\r\nK=3\r\n[B]\r\nk=4\r\n[a]\r\nk=5\r\n");
  // No value means delete the key. Both k and K go from the first section, but the later [a] keeps
  // its own k.
  EXPECT_TRUE(fw::WritePrivateProfileString("A", "k", std::nullopt, file));
  EXPECT_EQ(get(file), "[A]\r\nj=2\r\n[B]\r\nk=4\r\n[a]\r\nk=5\r\n")
      << "every line of the key goes, so no duplicate surfaces";
  // The k=5 in the second [a] must not appear, because lookup ends at the first section of that
  // name.
  EXPECT_EQ(fw::GetPrivateProfileString("A", "k", "<def>", file), "<def>");
  // No key means delete the section, and here both [A] and [a] go, unlike the key deletion above.
  EXPECT_TRUE(fw::WritePrivateProfileString("A", std::nullopt, std::nullopt, file));
  EXPECT_EQ(get(file), "[B]\r\nk=4\r\n") << "every occurrence of the section goes";
  // Deleting what isn't there counts as success and leaves the file as it is.
  EXPECT_TRUE(fw::WritePrivateProfileString("Z", std::nullopt, std::nullopt, file));
  EXPECT_TRUE(fw::WritePrivateProfileString("B", "zz", std::nullopt, file));
  EXPECT_EQ(get(file), "[B]\r\nk=4\r\n");

  const QString missing = path("none.ini");
  EXPECT_TRUE(fw::WritePrivateProfileString("A", std::nullopt, std::nullopt, missing));
  EXPECT_FALSE(QFileInfo::exists(missing)) << "removing from a missing file creates nothing";
}

TEST(Profile, RefusesWritesThatWouldBreakTheFile) {
  const QString file = path("r.ini");
  const QByteArray before = "[A]\r\nk=1\r\n";
  put(file, before);
  // Each row would read back as something else if it were written. A line break in the value would
  // start new lines, "A]x" would end the header early, "k=x" would read as key k, and a key "[B]"
  // would look like a header.
  struct Case {
    QString section;
    QString key;
    QString value;
  } cases[] = {
      {"A", "k", "1\r\n[B]\r\nx=1"}, {"A", "k", "a\nb"},      {"A", "k", QString::fromLatin1("a\0b", 3)},
      {"A]x", "k", "1"},             {"A\r\n", "k", "1"},     {"A", "k=x", "1"},
      {"A", "[B]", "1"},             {"A", "a\nb", "1"},
  };
  for (const Case& c : cases)
    EXPECT_FALSE(fw::WritePrivateProfileString(c.section, c.key, c.value, file)) << c.section.toStdString()
                                                                                 << "/" << c.key.toStdString();
  // A refused write must leave the old bytes untouched.
  EXPECT_EQ(get(file), before);
  EXPECT_FALSE(fw::WritePrivateProfileString("A", "k", "1", path("no/such/folder/x.ini")));
  EXPECT_FALSE(fw::WritePrivateProfileString("A", "k", "1", testenv::makeDir("adir")));
  EXPECT_FALSE(fw::WritePrivateProfileString("A", "k", "1", QString()));
}

TEST(Profile, KeepsTheFileModeAndWritesThroughLinks) {
  const QString file = path("target.ini");
  put(file, "[A]\r\nk=1\r\n");
  // 0640 differs from the usual mode of a new file, so a rewrite that forgets to carry the mode
  // over is noticed.
  ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
  const QString link = path("link.ini");
  ASSERT_TRUE(QFile::link(file, link));
  EXPECT_TRUE(fw::WritePrivateProfileString("A", "k", "2", link));
  // Renaming a new file over the given path would turn the link into a plain file and leave the
  // target at k=1.
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(get(file), "[A]\r\nk=2\r\n");
  struct stat st;
  ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(Profile, ListsSectionsAndKeysOnceInFileOrder) {
  const QString file = path("e.ini");
  // Holds what the lists must leave out: a key before any section, a line without an equals sign,
  // a repeated key in other case, and a second section [b].
  put(file, "x=0\r\n[B]\r\nk2 = \"v2\" \r\nnoise\r\nk1=v1\r\nK2=dup\r\n[A]\r\n[b]\r\nk3=3\r\n");
  EXPECT_EQ(fw::GetPrivateProfileSectionNames(file), (QStringList{"B", "A"}));
  // Only the first [B] is listed, so k3 from the later [b] is missing, and K2 counts as a repeat
  // of k2.
  EXPECT_EQ(fw::GetPrivateProfileKeyNames("b", file), (QStringList{"k2", "k1"}));
  // Blanks around the name and value are dropped here, but the quotes stay, unlike in a read of
  // the single value.
  EXPECT_EQ(fw::GetPrivateProfileSection("B", file), (QStringList{"k2=\"v2\"", "k1=v1"}));
  EXPECT_TRUE(fw::GetPrivateProfileKeyNames("A", file).isEmpty());
  EXPECT_TRUE(fw::GetPrivateProfileSectionNames(path("missing.ini")).isEmpty());
}

TEST(Profile, SeesEveryChangeMadeBehindItsBack) {
  const QString file = path("c.ini");
  // Rewrites in place with values of the same length, many within one
  // second, on a file system that keeps whole seconds: only the content
  // tells those versions apart.
  fw::ini::SetWholeSecondTimestamps(true);
  for (int i = 0; i < 40; ++i) {
    // 1000 to 1039 all have four digits, so the file size never changes between versions.
    const QByteArray value = QByteArray::number(1000 + i);
    put(file, "[S]\r\nk=" + value + "\r\n");
    EXPECT_EQ(fw::GetPrivateProfileString("S", "k", "", file), QString::fromLatin1(value)) << i;
  }
  // The switch isn't tied to this test, so it is turned off again for the calls that follow.
  fw::ini::SetWholeSecondTimestamps(false);
  // A file replaced by another (new inode), then removed.
  const QString other = path("c2.ini");
  put(other, "[S]\r\nk=9999\r\n");
  // QFile::rename doesn't overwrite an existing file, so the old one has to go first.
  ASSERT_TRUE(QFile::remove(file));
  ASSERT_TRUE(QFile::rename(other, file));
  EXPECT_EQ(fw::GetPrivateProfileString("S", "k", "", file), "9999");
  ASSERT_TRUE(QFile::remove(file));
  EXPECT_EQ(fw::GetPrivateProfileString("S", "k", "<def>", file), "<def>");
}

TEST(Profile, AReadScopePinsOneVersionForThisThreadOnly) {
  const QString file = path("pin.ini");
  put(file, "[S]\r\nk=1\r\nj=1\r\n");
  {
    // From here on, reads of this file on this thread answer from the version with k=1, whatever
    // is put on disk.
    const fw::ProfileReadScope pin(file);
    put(file, "[S]\r\nk=2\r\nj=2\r\n[T]\r\n");
    EXPECT_EQ(fw::GetPrivateProfileString("S", "k", "", file), "1");
    // The section list comes from the pinned version too, so the new [T] doesn't show.
    EXPECT_EQ(fw::GetPrivateProfileSectionNames(file), QStringList{"S"});
    // Another thread reads the file as it is on disk.
    QString other;
    std::thread([&] { other = fw::GetPrivateProfileString("S", "k", "", file); }).join();
    EXPECT_EQ(other, "2");
    {
      const fw::ProfileReadScope inner(file);
      // The end of the inner scope must not release the outer one, so the value is still 1 in the
      // check after it.
      EXPECT_EQ(fw::GetPrivateProfileString("S", "k", "", file), "1");
    }
    EXPECT_EQ(fw::GetPrivateProfileString("S", "k", "", file), "1");
    // This thread's own write is made to the file as it is on disk and is
    // read back at once.
    ASSERT_TRUE(fw::WritePrivateProfileString("S", QString("j"), QString("3"), file));
    EXPECT_EQ(fw::GetPrivateProfileString("S", "j", "", file), "3");
    // The write moved this thread's view to the version on disk, so k is now 2 even though the
    // scope is still open.
    EXPECT_EQ(fw::GetPrivateProfileString("S", "k", "", file), "2");
  }
  EXPECT_EQ(fw::GetPrivateProfileString("S", "j", "", file), "3");
  EXPECT_EQ(fw::GetPrivateProfileString("S", "k", "", file), "2");
}

TEST(Profile, AnotherProcessSeesAWriteAtOnceAndViceVersa) {
  const QString file = path("p.ini");
  // The second round overwrites a value that the first child has already read.
  for (const char* v : {"first", "second"}) {
    ASSERT_TRUE(fw::WritePrivateProfileString("S", "k", v, file));
    EXPECT_EQ(runChild("read", file), v);
  }
  // This process has the file cached; the other one changes it.
  EXPECT_EQ(fw::GetPrivateProfileString("S", "c0", "<def>", file), "<def>");
  // A write prints nothing, so an empty result means success; a failed write would return
  // "<failed>".
  ASSERT_EQ(runChild("write:c:1", file), "");
  EXPECT_EQ(fw::GetPrivateProfileString("S", "c0", "<def>", file), "0");
}

TEST(Profile, ConcurrentWritersLoseNothing) {
  const QString file = path("t.ini");
  constexpr int kThreads = 6, kKeys = 40;
  // Another process writes its own keys into the same file meanwhile.
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The child writes p0 to p79, twice as many keys as one thread, to keep it busy while the
  // threads run.
  env.insert("PE_INI_CHILD", QString("write:p:%1").arg(kKeys * 2));
  env.insert("PE_INI_FILE", file);
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(), {});
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kKeys; ++i) {
        const QString key = QString("t%1_%2").arg(t).arg(i);
        EXPECT_TRUE(fw::WritePrivateProfileString("S", key, QString::number(i), file));
        // Each thread must read back its own write at once, even if other writers have changed the
        // file in between.
        EXPECT_EQ(fw::GetPrivateProfileInt("S", key, -1, file), i);
      }
    });
  // All threads are joined before the next ASSERT, because returning with a joinable std::thread
  // would end the program.
  for (auto& th : threads) th.join();
  ASSERT_TRUE(child.waitForFinished(60000));
  EXPECT_EQ(child.exitCode(), 0);
  const QStringList keys = fw::GetPrivateProfileKeyNames("S", file);
  // 6 * 40 + 80 = 320 keys. A writer that saved over another's change would leave fewer.
  EXPECT_EQ(keys.size(), kThreads * kKeys + kKeys * 2);
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kKeys; ++i) EXPECT_TRUE(keys.contains(QString("t%1_%2").arg(t).arg(i)));
  for (int i = 0; i < kKeys * 2; ++i) EXPECT_EQ(fw::GetPrivateProfileInt("S", QString("p%1").arg(i), -1, file), i);
}

}  // namespace
