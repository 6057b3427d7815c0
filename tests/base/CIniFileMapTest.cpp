/*
 * Checks a map that gathers writes to one INI file in memory and puts them on disk together. The
 * usual path is to store known bytes, write through a CIniFileMap, unload it and compare the file
 * byte for byte, with the fw profile functions as a separate reader or a second writer. Order
 * matters: a write stays in memory until Unload, a removal, a write to another file or the
 * destructor brings it to disk. The last tests make loading or writing fail, partly through a disk
 * limit that stays set until it is cleared.
 */
#include "base/CIniFileMap.h"

#include "base/AppLog.h"
#include "framework/IniFile.h"
#include "framework/Profile.h"
#include "framework/TextFile.h"
#include "framework/WorkFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "../support/TestEnv.h"
#include "../support/TestFiles.h"

namespace {

QString path(const QString& name) { return QDir(testenv::root()).filePath(name); }

using testfiles::get;
using testfiles::put;

// Encodes both the stored and the expected bytes, so a comparison also fails when the map changes
// a file's encoding.
QByteArray utf16le(const QString& text) { return fw::EncodeText(text, fw::TextEncoding::Utf16LE); }

// One write that sets a value. Removals need std::nullopt and are tested by direct calls on the
// map.
struct Write {
  const char* section;
  const char* key;
  const char* value;
};

// Loads `before`, makes the writes through one map, unloads, returns the file.
QByteArray edit(const QByteArray& before, std::initializer_list<Write> writes) {
  const QString file = path("map.ini");
  put(file, before);
  // One map takes all the writes, so a later one meets what the earlier ones changed in memory,
  // not what is on disk.
  CIniFileMap map;
  for (const Write& w : writes) EXPECT_TRUE(map.WriteProfileString(w.section, w.key, w.value, file));
  // Has to come before the file is read, which until then still holds the old text.
  EXPECT_TRUE(map.Unload());
  return get(file);
}

TEST(CIniFileMap, EditsTheTextAsTheSettingsWritersExpect) {
  struct Case {
    const char* what;
    QByteArray before;
    // The list does not own its entries: they live as long as the table below, which is
    // initialized in place. A Case kept beyond the table would refer to entries that are gone.
    std::initializer_list<Write> writes;
    QByteArray after;
  };
  // In the duplicate-section case, j exists in the second [A] only. Writing j=3 therefore adds a
  // new key to the first [A] and leaves the later j=2 alone, while section "a" finds the same
  // first [A] and turns k=1 into k=4. In the last case a1 and b1 keep the place of their first
  // write and end with their last values, 4 and 3.
  const Case cases[] = {
      {"missing section appended at the end", "[A]\r\nk=1\r\n", {{"B", "x", "2"}}, "[A]\r\nk=1\r\n[B]\r\nx=2\r\n"},
      {"new key before the next header, after the blank lines",
       "[A]\r\nk=1\r\n\r\n[B]\r\nx=2\r\n",
       {{"A", "j", "3"}},
       "[A]\r\nk=1\r\n\r\nj=3\r\n[B]\r\nx=2\r\n"},
      {"new key in the last section", "[A]\r\nk=1\r\n", {{"A", "j", "3"}}, "[A]\r\nk=1\r\nj=3\r\n"},
      {"replacing removes blank lines after the key",
       "[A]\r\nk=1\r\n\r\n\r\n[B]\r\n",
       {{"A", "k", "22"}},
       "[A]\r\nk=22\r\n[B]\r\n"},
      {"blanks before = still the key, text up to = kept",
       "[A]\r\nkey  =1\r\nkeyX=2\r\n",
       {{"A", "key", "9"}},
       "[A]\r\nkey  =9\r\nkeyX=2\r\n"},
      {"another character after the key is another key",
       "[A]\r\nkeyX=2\r\n",
       {{"A", "key", "9"}},
       "[A]\r\nkeyX=2\r\nkey=9\r\n"},
      {"names compared without regard to case, header blanks ignored",
       "[ System ]\r\nLogLevel=1\r\n",
       {{"SYSTEM", "loglevel", "2"}},
       "[ System ]\r\nLogLevel=2\r\n"},
      {"only the first of a duplicate section is used",
       "[A]\r\nk=1\r\n[B]\r\n[A]\r\nj=2\r\n",
       {{"A", "j", "3"}, {"a", "k", "4"}},
       "[A]\r\nk=4\r\nj=3\r\n[B]\r\n[A]\r\nj=2\r\n"},
      {"a last line without line end is not glued to",
       "[A]\r\nk=1",
       {{"A", "j", "2"}, {"B", "x", "3"}},
       "[A]\r\nk=1\r\nj=2\r\n[B]\r\nx=3\r\n"},
      {"a key on the last line without line end", "[A]\r\nk=1", {{"A", "k", "2"}}, "[A]\r\nk=2\r\n"},
      {"empty file", "", {{"A", "k", "1"}, {"A", "j", "2"}, {"B", "k", ""}}, "[A]\r\nk=1\r\nj=2\r\n[B]\r\nk=\r\n"},
      {"sections and keys met again after others",
       "",
       {{"A", "a1", "1"}, {"B", "b1", "1"}, {"A", "a2", "2"}, {"B", "b1", "3"}, {"A", "a1", "4"}},
       "[A]\r\na1=4\r\na2=2\r\n[B]\r\nb1=3\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(edit(c.before, c.writes), c.after) << c.what;

  // Name and value are far longer than those in the table, and the new value is longer than the
  // 3000 characters it replaces. A length limit anywhere on the way would show as a cut line.
  const QString longSection(400, u'S'), longValue(5000, u'v');
  const QString file = path("long.ini");
  put(file, "[" + longSection.toUtf8() + "]\r\nk=" + QByteArray(3000, 'x') + "\r\n");
  CIniFileMap map;
  EXPECT_TRUE(map.WriteProfileString(longSection, "k", longValue, file));
  EXPECT_TRUE(map.Unload());
  EXPECT_EQ(get(file), "[" + longSection.toUtf8() + "]\r\nk=" + longValue.toUtf8() + "\r\n");
}

TEST(CIniFileMap, WritesTheFileOnceAtUnload) {
  const QString first = path("first.ini"), second = path("second.ini");
  put(first, "[A]\r\nk=1\r\n");
  // Makes the profile reader hold the old content, so that the reads after the map's write show
  // whether it notices the changed file.
  EXPECT_EQ(fw::GetPrivateProfileString("A", "k", "", first), "1");  // cached by the reader
  CIniFileMap map;
  EXPECT_TRUE(map.WriteProfileString("A", "k", "2", first));
  EXPECT_TRUE(map.WriteProfileString("A", "j", "3", first));
  EXPECT_EQ(get(first), "[A]\r\nk=1\r\n") << "nothing reaches the file before Unload";

  // Writing to another file unloads the first, which is then complete.
  EXPECT_TRUE(map.WriteProfileString("B", "x", "1", second));
  EXPECT_EQ(get(first), "[A]\r\nk=2\r\nj=3\r\n");
  EXPECT_EQ(fw::GetPrivateProfileString("A", "k", "", first), "2");
  EXPECT_EQ(fw::GetPrivateProfileString("A", "j", "", first), "3");
  EXPECT_FALSE(QFileInfo::exists(second)) << "a new file appears at Unload";
  // The map gives the absolute path of the file it holds now, and an empty name once it holds
  // none.
  EXPECT_EQ(map.FileName(), QFileInfo(second).absoluteFilePath());
  EXPECT_TRUE(map.Unload());
  EXPECT_EQ(get(second), "[B]\r\nx=1\r\n");
  EXPECT_TRUE(map.FileName().isEmpty());
  // Hidden files are listed too, as a temporary file may have a name that starts with a dot.
  EXPECT_EQ(QDir(testenv::root()).entryList({"*.tmp", ".*.tmp"}, QDir::Files | QDir::Hidden), QStringList())
      << "no temporary file is left behind";

  {
    CIniFileMap scoped;
    EXPECT_TRUE(scoped.WriteProfileString("B", "y", "2", second));
  }
  // The block has no Unload call, so y=2 can have come to the file only when the map was
  // destroyed.
  EXPECT_EQ(get(second), "[B]\r\nx=1\r\ny=2\r\n") << "the destructor unloads";
}

TEST(CIniFileMap, LoadAndUnloadWithoutWritesLeavesTheText) {
  const QString file = path("same.ini");
  const QByteArray text = "  odd =  text \n[A]\r\nk=\xE9\n";  // LF ends, Latin-1, no changes wanted
  put(file, text);
  // Comparing the bytes alone would not show a rewrite with the same content; the time of the last
  // change does.
  const QDateTime mtime = QFileInfo(file).lastModified();
  CIniFileMap map;
  EXPECT_TRUE(map.Load(file));
  EXPECT_TRUE(map.Unload());
  EXPECT_EQ(get(file), text);
  EXPECT_EQ(QFileInfo(file).lastModified(), mtime) << "the file is not rewritten";

  // The exception to leaving an unwritten file alone: zero bytes at the end count as a change, so
  // Unload rewrites the file without them.
  put(file, QByteArray("[A]\r\nk=1\r\n") + QByteArray(100, '\0'));
  EXPECT_TRUE(map.Load(file));
  EXPECT_TRUE(map.Unload());
  EXPECT_EQ(get(file), "[A]\r\nk=1\r\n") << "trailing zero bytes are cut";

  const QString missing = path("nofile.ini");
  // A file that does not exist loads as an empty one. With no write made, Unload has nothing to
  // store and must not create it.
  EXPECT_TRUE(map.Load(missing));
  EXPECT_TRUE(map.Unload());
  EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST(CIniFileMap, KeepsUtf16FilesAndWritesOthersAsUtf8) {
  const QString jp = QString::fromUtf8("日本語");
  const QString lang = path("Japanese.lang");
  put(lang, utf16le("[SYSTEM]\r\nLanguage=\"Japanese\"\r\n"));
  CIniFileMap map;
  EXPECT_TRUE(map.WriteProfileString("SYSTEM", "Language", jp, lang));
  EXPECT_TRUE(map.WriteProfileString("DEMO", "DemoItemTitle1", "\"" + jp + "\"", lang));
  EXPECT_TRUE(map.Unload());
  // Values are stored just as given: the new Language has no quotes although the old one had them,
  // and the DEMO title keeps its own.
  EXPECT_EQ(get(lang), utf16le("[SYSTEM]\r\nLanguage=" + jp + "\r\n[DEMO]\r\nDemoItemTitle1=\"" + jp + "\"\r\n"));
  // The reader takes the surrounding quotes off and finds section and key in lower case as well.
  EXPECT_EQ(fw::GetPrivateProfileString("demo", "demoitemtitle1", "", lang), jp);

  const QString latin = path("latin.ini");
  // The byte E9 alone is not valid UTF-8 and is read as Latin-1. Once a write changes the file,
  // all of it becomes UTF-8, so the old letter turns into two bytes as well; Latin-1 could not
  // hold the Japanese value.
  put(latin, "[A]\r\nname=caf\xE9\r\n");
  EXPECT_TRUE(map.WriteProfileString("A", "k", jp, latin));
  EXPECT_TRUE(map.Unload());
  EXPECT_EQ(get(latin), QString("[A]\r\nname=caf\u00E9\r\nk=" + jp + "\r\n").toUtf8());
}

TEST(CIniFileMap, RemovalsGoThroughTheProfileWriterInOrder) {
  const QString file = path("del.ini");
  put(file, "[A]\r\nk=1\r\n[B]\r\nx=1\r\n");
  CIniFileMap map;
  EXPECT_TRUE(map.WriteProfileString("A", "k", "2", file));
  EXPECT_TRUE(map.WriteProfileString("A", "j", "3", file));
  // No value means that the key is removed, and this goes to disk at once. The pending k=2 and j=3
  // have to be written before it; if k=2 came later, it would bring the key back.
  EXPECT_TRUE(map.WriteProfileString("A", "k", std::nullopt, file));
  EXPECT_EQ(get(file), "[A]\r\nj=3\r\n[B]\r\nx=1\r\n") << "earlier writes first, then the removal";
  EXPECT_TRUE(map.WriteProfileString("C", "y", "4", file));
  // Without key and value the whole section goes. The write of z after it makes a new [B] at the
  // end, behind [C], which shows that the three calls took effect in their order.
  EXPECT_TRUE(map.WriteProfileString("B", std::nullopt, std::nullopt, file));
  EXPECT_TRUE(map.WriteProfileString("B", "z", "5", file));
  EXPECT_TRUE(map.Unload());
  EXPECT_EQ(get(file), "[A]\r\nj=3\r\n[C]\r\ny=4\r\n[B]\r\nz=5\r\n");
}

// Unload has to put the map's writes onto what the file holds by then, not write back the text it
// loaded. The result shows it: [M] was written first but stands behind the [P] that the other
// writer added meanwhile.
TEST(CIniFileMap, KeepsWhatOthersWroteWhileLoaded) {
  const QString file = path("shared.ini");
  put(file, "[A]\r\nk=1\r\n");
  CIniFileMap map;
  EXPECT_TRUE(map.WriteProfileString("A", "k", "2", file));
  EXPECT_TRUE(map.WriteProfileString("M", "m", "1", file));
  EXPECT_TRUE(fw::WritePrivateProfileString("P", "p", "1", file));
  EXPECT_TRUE(fw::WritePrivateProfileString("A", "other", "1", file));
  EXPECT_TRUE(map.Unload());
  EXPECT_EQ(get(file), "[A]\r\nk=2\r\nother=1\r\n[P]\r\np=1\r\n[M]\r\nm=1\r\n");
}

TEST(CIniFileMap, FallsBackOrRefusesWhenItCannotLoad) {
  const QString logs = testenv::makeDir("logs");
  InitAppLog(4, logs);
  CIniFileMap map;
  const QString noFolder = path("no/such/folder/x.ini");
  EXPECT_FALSE(map.WriteProfileString("A", "k", "1", noFolder)) << "the profile writer's answer";
  EXPECT_FALSE(map.WriteProfileString("A", "j", "1", noFolder));
  // Unload also answers for earlier writes that failed, so a caller that checks nothing else still
  // learns of them. Reporting clears the failure, and the next Unload succeeds.
  EXPECT_FALSE(map.Unload()) << "writes that did not happen";
  EXPECT_TRUE(map.Unload()) << "reported once";
  // A folder in place of the file is the second way to make loading fail; here the path exists but
  // cannot be read as a file.
  const QString folder = testenv::makeDir("adir");
  EXPECT_FALSE(map.WriteProfileString("A", "k", "1", folder));
  EXPECT_FALSE(map.Unload());
  // Taken before the log is switched off, because a log that is off has no current path.
  const QString log = QString::fromUtf8(get(CurrentAppLogPath()));
  InitAppLog(5, QString());
  EXPECT_EQ(log.count("[CIniFileMap::Load]"), 4) << log.toStdString();
  EXPECT_EQ(log.count("\tCreate File Error\t"), 2) << log.toStdString();
  EXPECT_EQ(log.count("\tException\t"), 2) << log.toStdString();

  // A name or value that would break the file is refused, not written.
  const QString file = path("ok.ini");
  put(file, "[A]\r\nk=1\r\n");
  // Written as given, the value would start a section [B] on a line of its own, the section name
  // would end its header early, and the key would move the place where the value begins.
  EXPECT_FALSE(map.WriteProfileString("A", "k", "1\r\n[B]", file));
  EXPECT_FALSE(map.WriteProfileString("A]", "k", "1", file));
  EXPECT_FALSE(map.WriteProfileString("A", "k=", "1", file));
  // A refused write is told to its caller alone. Unlike the failed writes above, it does not make
  // Unload fail.
  EXPECT_TRUE(map.Unload());
  EXPECT_EQ(get(file), "[A]\r\nk=1\r\n");
}

// A full or read-only disk under the file (the file engine's stand-in, as a
// test run as root cannot make a folder read-only): the unload fails and the
// file keeps what it held, with no temporary file left beside it.
TEST(CIniFileMap, AFullOrReadOnlyDiskFailsTheUnloadAndKeepsTheOldFile) {
  const QString folder = testenv::makeDir("disk");
  const QString file = QDir(folder).filePath("s.ini");
  const QByteArray old = "[A]\r\nk=1\r\n[C]\r\nx=1\r\n";
  const fw::ini::DiskLimit limits[] = {{true, -1}, {false, 8}};
  for (const fw::ini::DiskLimit& limit : limits) {
    SCOPED_TRACE(limit.readOnly);
    // Each round starts from the old text and a new map, so the second kind of failure does not
    // depend on the first.
    put(file, old);
    CIniFileMap map;
    EXPECT_TRUE(map.WriteProfileString("A", "k", "2", file));
    EXPECT_TRUE(map.WriteProfileString("B", "j", "3", file));
    // Set after the writes, so the map has loaded the file normally and the failure falls on the
    // storing step alone.
    fw::ini::SetDiskLimit(limit);
    EXPECT_FALSE(map.Unload());
    // A write the map hands to the profile writer fails the same way.
    EXPECT_FALSE(map.WriteProfileString("C", "x", std::nullopt, file));
    EXPECT_FALSE(map.Unload());
    // Lifted before the file is checked, as the limit would otherwise also hold for the next round
    // and for later tests.
    fw::ini::SetDiskLimit({});
    EXPECT_EQ(get(file), old);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({"s.ini"}));
  }
}

// A work file (a save that takes its target's place at the end) is written
// in place by the map, with no file of its own beside it; an unload that
// fails part-way (a full disk) removes it, so that the save fails instead
// of renaming an incomplete file over its target.
TEST(CIniFileMap, WritesAWorkFileInPlaceAndDropsItWhenAWriteFails) {
  const QString folder = testenv::makeDir("work");
  const QString work = fw::workfile::Create(QDir(folder).filePath("Lang.ini"));
  ASSERT_FALSE(work.isEmpty());
  put(work, utf16le("[A]\r\nk=1\r\n"));
  // The work file lies in the folder of its target, and Lang.ini itself does not exist, so the
  // work file has to stay the sole entry.
  const QStringList alone = {QFileInfo(work).fileName()};
  CIniFileMap map;
  EXPECT_TRUE(map.WriteProfileString("A", "k", "2", work));
  EXPECT_TRUE(map.WriteProfileString("B", "j", "3", work));
  EXPECT_TRUE(map.Unload());
  EXPECT_EQ(get(work), utf16le("[A]\r\nk=2\r\n[B]\r\nj=3\r\n"));
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), alone);

  // This write is accepted because it changes just the text in memory; the limit set next meets
  // the unload.
  EXPECT_TRUE(map.WriteProfileString("C", "x", "4", work));
  fw::ini::SetDiskLimit({false, 8});
  EXPECT_FALSE(map.Unload());
  fw::ini::SetDiskLimit({});
  EXPECT_FALSE(QFileInfo::exists(work));
  // The work file is gone now, yet the write is accepted, as for any file that does not exist.
  // Unload then has to refuse to create it: a new file would hold [D] alone, and the save would
  // put that in place of its whole target.
  EXPECT_TRUE(map.WriteProfileString("D", "y", "5", work));
  EXPECT_FALSE(map.Unload());
  EXPECT_FALSE(QFileInfo::exists(work));
  EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

}  // namespace
