/*
 * Checks how language files are read, written and protected, mostly through real files in a test
 * folder. A read starts from the built-in table and overlays the values a file gives; the result
 * comes back as a map or goes into a LangTextStore. Saving takes the opposite path, from the store
 * and a LanguageFileContext to a UTF-16LE file. Expected texts come from literals or from the
 * table itself, under keys made of group and id. A file has to be written before the load that
 * reads it.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "../support/TestEnv.h"
#include "../support/TestFiles.h"
#include "core/LangFile.h"
#include "framework/IniCache.h"
#include "framework/IniFile.h"
#include "framework/Profile.h"
#include "framework/TextFile.h"

namespace lang_file_test {

namespace {

// Called again for each path, so makeDir has to leave existing files in place: tests write a file
// and then build its path anew.
QString folder() { return testenv::makeDir(QStringLiteral("lang")); }
QString path(const QString& name) { return QDir(folder()).filePath(name); }

using testfiles::get;
using testfiles::put;

// A language file as the program writes them: UTF-16LE with its mark, CR LF.
QByteArray utf16File(const QString& text) { return fw::EncodeText(fw::ToCrLf(text), fw::TextEncoding::Utf16LE); }

// Takes Original, the text a row starts with, so the expected value does not depend on what a test
// loaded. An unknown key makes at() throw instead of comparing against an empty text.
QString BuiltIn(int group, int id) { return BuiltInLangTextMap().at(MakeLangKey(group, id)).Original; }

// Builds a list as the loader would number it: positions count from 0 and the menu id is the base
// plus the position. Each entry is marked as a default file, has the sign EN and names no file,
// which is enough for the tests that need only the menu names.
LanguageList Languages(std::initializer_list<const char*> names) {
  LanguageList list;
  unsigned p = 0;
  for (const char* name : names) {
    list[p] = LanguageEntry{1, kLanguageMenuIdBase + static_cast<int>(p), QString::fromLatin1(name),
                            QStringLiteral("EN"), QString()};
    ++p;
  }
  return list;
}

TEST(LanguageFile, WithoutAFileTheBuiltInTextsStandAndAFileOverlaysOnlyWhatItGives) {
  LangTextStore store;
  // False does not mean that the store is unusable: the built-in texts are there afterwards. The
  // same goes for connect.lang below, which gives false although its texts are taken over. A
  // default file gives true, as the Japanese one does further down.
  EXPECT_FALSE(LoadLanguageFile(path(QStringLiteral("missing.lang")), false, {}, store));
  EXPECT_EQ(store.GetLangText(2, 13), QStringLiteral("Connect"));
  EXPECT_EQ(store.GetLangText(17, 949), BuiltIn(17, 949));

  put(path(QStringLiteral("connect.lang")),
      utf16File(QStringLiteral("[SYSTEM]\nLanguage=Deutsch\n"
                               "[CONNECT]\nTitle=\"Verbinden\"\n"
                               "[MESSAGE]\nMessageInfo_LanguageChange=\"Zeile 1\\nZeile 2\"\n")));
  EXPECT_FALSE(LoadLanguageFile(path(QStringLiteral("connect.lang")), false, {}, store));
  EXPECT_EQ(store.GetLangText(2, 13), QStringLiteral("Verbinden"));
  // The file holds a backslash and the letter n here; reading turns the pair into one line feed.
  EXPECT_EQ(store.GetLangText(17, 930), QStringLiteral("Zeile 1\nZeile 2"));
  // "Title" is also the key of five other sections, which keep their texts.
  for (int group : {3, 4, 12, 13, 14}) EXPECT_EQ(store.GetLangText(group, 13), BuiltIn(group, 13)) << group;
  // The section [CONNECT] is in the file but this key is not, so a section that is present does
  // not blank its other texts.
  EXPECT_EQ(store.GetLangText(2, 28), QStringLiteral("Connection Condition"));
}

TEST(LanguageFile, EmptyQuotedAndBlankValuesKeepTheBuiltInText) {
  put(path(QStringLiteral("blank.lang")), utf16File(QStringLiteral("[CONNECT]\nTitle=\"\"\nConnectCondition=\n"
                                                                   "ConnectNewCondition=   \n"
                                                                   "ConnectEquipmentList=\"   \"\n"
                                                                   "ConnectConnection=\" padded \"\n")));
  // Reads into a map of its own without a store. The empty language list means that no menu names
  // are added.
  const LangTextMap map = ReadLanguageFile(path(QStringLiteral("blank.lang")), {});
  EXPECT_EQ(map.at(MakeLangKey(2, 13)).Current, QStringLiteral("Connect"));
  EXPECT_EQ(map.at(MakeLangKey(2, 28)).Current, QStringLiteral("Connection Condition"));
  EXPECT_EQ(map.at(MakeLangKey(2, 29)).Current, QStringLiteral("New Connection"));
  // Three blanks inside quotes count as no value, while the next check shows that blanks around a
  // real text are kept. A reader that trimmed each value would pass here and fail there.
  EXPECT_EQ(map.at(MakeLangKey(2, 32)).Current, QStringLiteral("Equipment List"));
  EXPECT_EQ(map.at(MakeLangKey(2, 37)).Current, QStringLiteral(" padded "));
}

TEST(LanguageFile, EscapesAreWrittenAndReadInTheirFixedForms) {
  // Each row gives a text, its form in the file and what reading that form returns. The third
  // differs from the first only where the round trip loses something.
  struct Case {
    const char16_t* text;
    const char16_t* inFile;
    const char16_t* readBack;
  } cases[] = {
      {u"a\nb", u"a\\nb", u"a\nb"},
      {u"a\tb", u"a\\tb", u"a\tb"},
      {u"x \\ y", u"x \\\\ y", u"x \\ y"},
      {u"say \" now", u"say \\\" now", u"say \" now"},
      // Only those forms: other backslashes and quotes stay as they are...
      {u"C:\\data \"x\"", u"C:\\data \"x\"", u"C:\\data \"x\""},
      // ...so a backslash n in a text comes back as a line feed.
      {u"dir\\new", u"dir\\new", u"dir\new"},
  };
  for (const Case& c : cases) {
    const QString text = QString::fromUtf16(c.text);
    EXPECT_EQ(EscapeLangText(text), QString::fromUtf16(c.inFile)) << text.toStdString();
    EXPECT_EQ(UnescapeLangText(EscapeLangText(text)), QString::fromUtf16(c.readBack)) << text.toStdString();
  }
}

TEST(LanguageFile, DefaultFilesHoldTheWholeTableAndReadBackUnchanged) {
  ASSERT_TRUE(SaveDefaultLanguageFiles(folder()));
  const QString english = path(kEnglishLanguageFile);
  const QString japanese = path(kJapaneseLanguageFile);
  EXPECT_TRUE(IsDefaultLanguageFile(english));
  EXPECT_EQ(fw::GetPrivateProfileString(QStringLiteral("SYSTEM"), QStringLiteral("LanguageSign"), {}, japanese),
            QStringLiteral("JA"));

  // The file line of 17/949 carries all four escapes.
  QString text;
  // Reads the raw text instead of asking for the key, because the key's value would not show for
  // certain how the escapes stand in the file.
  ASSERT_TRUE(fw::ReadTextFile(english, &text));
  EXPECT_TRUE(
      text.contains(QStringLiteral("MessageError_FilenameCharactor=\"The next letter is not usable for a file "
                                   "name.\\n\\\\ / : * ? \\\" < > | and Reservation devices\"")));

  const LangTextMap fromEnglish = ReadLanguageFile(english, {});
  const LangTextMap builtIn = BuiltInLangTextMap();
  // With equal sizes, and at() throwing on a missing key, the loop below proves that both maps
  // have the same keys, with none added or lost.
  ASSERT_EQ(fromEnglish.size(), builtIn.size());
  for (const auto& [key, entry] : builtIn) EXPECT_EQ(fromEnglish.at(key).Current, entry.Original) << key;

  const LangTextMap fromJapanese = ReadLanguageFile(japanese, {});
  // Walks the table rows, since the expected Japanese text is a column there; the built-in map is
  // compared by its English original above.
  for (const LangTextRow& row : LangTextTable)
    EXPECT_EQ(fromJapanese.at(MakeLangKey(row.Group, row.Id)).Current, QString::fromUtf16(row.Japanese))
        << row.Group << "/" << row.Id;
}

TEST(LanguageFile, ALoadReadsAFileWrittenMomentsAgoOnce) {
  // A file written less than two seconds ago is confirmed only by reading it
  // whole; reading the some thousand keys one by one would read it as often.
  ASSERT_TRUE(SaveDefaultLanguageFiles(folder()));
  const QString japanese = path(kJapaneseLanguageFile);
  for (int load = 0; load < 2; ++load) {
    // A new store for each round, so that the second load cannot pass on texts left by the first.
    LangTextStore store;
    const quint64 before = fw::ini::FileReads();
    EXPECT_TRUE(LoadLanguageFile(japanese, false, Languages({"English", "Japanese"}), store));
    // At most one, not exactly one: the second load may be served from what the first one read.
    EXPECT_LE(fw::ini::FileReads() - before, 1u) << "load " << load;
    // The last row shows that the load went through the whole table and did not just stop early
    // with few reads.
    const LangTextRow& last = LangTextTable[kLangTextRowCount - 1];
    EXPECT_EQ(store.GetLangText(last.Group, last.Id), QString::fromUtf16(last.Japanese));
  }
}

TEST(LanguageFile, TheProgramFolderShipsBothDefaultFilesAsUtf16WithMark) {
  for (const QString& name : {kEnglishLanguageFile, kJapaneseLanguageFile}) {
    const QString file = QDir(testenv::binDir()).filePath(QStringLiteral("Language/") + name);
    const QByteArray bytes = get(file);
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE")) << file.toStdString();
    // UTF-16 units take two bytes, so an odd size would mean a file cut in the middle of a
    // character.
    EXPECT_EQ(bytes.size() % 2, 0);
    const QString text = fw::DecodeText(bytes);
    // Each CR LF also contains a line feed, so the two counts are equal only when no line feed
    // stands alone.
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), text.count(u'\n')) << "every line ends with CR LF";
    EXPECT_TRUE(IsDefaultLanguageFile(file));
    // SYSTEM and the 19 groups with rows (DEMO: the exit button and the demo
    // manual entry).
    EXPECT_EQ(fw::GetPrivateProfileSectionNames(file).size(), 20);
  }
  const QString japanese = QDir(testenv::binDir()).filePath(QStringLiteral("Language/Japanese.lang"));
  // The page of the connect chapter in the Japanese manual beside it, as
  // the build recorded it (test_manuals checks it against the layout): a
  // plain number past the contents page.
  const QString page =
      fw::GetPrivateProfileString(QStringLiteral("MANUAL"), QStringLiteral("ManualUsersConnectPage"), {}, japanese);
  bool number = false;
  // toInt gives 0 for text that is no number, which fails this check as well; the flag then tells
  // a wrong page from an unreadable one.
  EXPECT_GT(page.toInt(&number), 1);
  EXPECT_TRUE(number) << page.toStdString();
  EXPECT_TRUE(fw::DecodeText(get(japanese)).contains(QStringLiteral("ManualUsersConnectPage=\"%1\"\r\n").arg(page)))
      << "quoted, as in every default file";
  EXPECT_TRUE(
      QFile::exists(QDir(testenv::binDir()).filePath(QStringLiteral("Manuals/JA_PelmoraEfree Users Manual.pdf"))));
}

TEST(LanguageFile, EditorFileRoundTripsTextsMenuNamesAndManualPages) {
  LangTextStore store;
  const LanguageList languages = Languages({"English", "Chinese Simplified"});
  // With an empty file name the store gets the built-in texts and, from the list, one menu name
  // per language. The menu name of position 1 has the id kLangMenuTextBase + 1.
  LoadLanguageFile(QString(), false, languages, store);
  EXPECT_EQ(store.GetLangText(15, kLangMenuTextBase + 1), QStringLiteral("Chinese Simplified"));
  // Three texts with a difficulty each: 17/949 needs all the escapes, 2/13 has a CR LF inside, and
  // the menu name has characters outside Latin-1.
  store.SetCurrentTexts({{MakeLangKey(17, 949), BuiltIn(17, 949)},
                         {MakeLangKey(2, 13), QStringLiteral("Line one\r\nLine two")},
                         {MakeLangKey(15, kLangMenuTextBase + 1), QStringLiteral("中文(简体)")}});

  LanguageFileContext context;
  context.Languages = languages;
  context.Language = QStringLiteral("Custom");
  context.LanguageSign = QStringLiteral("ZH");
  // Entry 0 is the page written as ManualUsersConnectPage, checked below as 7.
  context.ManualPages[0] = 7;
  const QString file = path(QStringLiteral("Mine.lang"));
  ASSERT_TRUE(SaveLanguageFile(file, context, store));

  EXPECT_TRUE(get(file).startsWith("\xFF\xFE"));
  EXPECT_FALSE(IsDefaultLanguageFile(file));
  EXPECT_EQ(fw::GetPrivateProfileString(QStringLiteral("SYSTEM"), QStringLiteral("LanguageSign"), {}, file),
            QStringLiteral("ZH"));
  EXPECT_EQ(fw::GetPrivateProfileString(QStringLiteral("MANUAL"), QStringLiteral("ManualUsersConnectPage"), {}, file),
            QStringLiteral("7"));
  // The key lookup above would give 7 with or without quotes, so the form is checked in the text
  // of the file.
  EXPECT_TRUE(fw::DecodeText(get(file)).contains(QStringLiteral("ManualUsersConnectPage=7\r\n"))) << "a plain number";
  // The menu text of "Chinese Simplified" is the key of table row 15/882 too.
  EXPECT_EQ(fw::GetPrivateProfileString(QStringLiteral("HELPMENU"),
                                        QStringLiteral("HelpMenuChangeLanguageChineseSimplified"), {}, file),
            QStringLiteral("中文(简体)"));

  // The store now holds what the file gives.
  EXPECT_EQ(store.GetLangText(17, 949), BuiltIn(17, 949));
  // The CR LF given above was written as a single escaped line break, so it comes back as a line
  // feed alone. The store takes over this form on saving and does not keep what the caller had
  // set.
  EXPECT_EQ(store.GetLangText(2, 13), QStringLiteral("Line one\nLine two"));
  // Nobody set 15/882. It shares its key in the file with the menu name, so it picks up the text
  // written for that.
  EXPECT_EQ(store.GetLangText(15, 882), QStringLiteral("中文(简体)"));
  EXPECT_EQ(store.GetLangText(15, kLangMenuTextBase + 1), QStringLiteral("中文(简体)"));
}

TEST(LanguageFile, EditorNeverOverwritesADefaultFile) {
  ASSERT_TRUE(SaveDefaultLanguageFiles(folder()));
  const QString english = path(kEnglishLanguageFile);
  const QByteArray before = get(english);
  LangTextStore store;
  store.SetCurrentTexts({{MakeLangKey(2, 13), QStringLiteral("changed")}});
  LanguageFileContext context;
  // The refusal comes from the mark inside the existing file, so the file has to be there first.
  // The context is left at its defaults because nothing of it gets written.
  EXPECT_FALSE(SaveLanguageFile(english, context, store));
  EXPECT_EQ(get(english), before);
  // A refused save does not reload the store, so the edits are still there to be saved under
  // another name.
  EXPECT_EQ(store.GetLangText(2, 13), QStringLiteral("changed"));

  // Any LanguageDefault other than 0 marks a default file.
  const QString other = path(QStringLiteral("Other.lang"));
  put(other, utf16File(QStringLiteral("[SYSTEM]\nLanguageDefault=2\n")));
  EXPECT_FALSE(SaveLanguageFile(other, context, store));
  EXPECT_EQ(get(other), utf16File(QStringLiteral("[SYSTEM]\nLanguageDefault=2\n")));
}

TEST(LanguageFile, AnEditorFileThatCannotBeWrittenIsReportedAndTheOldOneKept) {
  LangTextStore store;
  LanguageFileContext context;
  EXPECT_FALSE(SaveLanguageFile(path(QStringLiteral("no/such/folder/Mine.lang")), context, store));

  // The new file is made beside the old one; when writing it fails the old
  // file stays and nothing is left beside it.
  const QString mine = path(QStringLiteral("Mine.lang"));
  const QByteArray old = utf16File(QStringLiteral("[SYSTEM]\nLanguageDefault=0\n[CONNECT]\nTitle=\"Old\"\n"));
  put(mine, old);
  // The limit stays in force until it is replaced, so it is lifted right after the save and before
  // any check can leave the test.
  fw::ini::SetDiskLimit({true, -1});
  EXPECT_FALSE(SaveLanguageFile(mine, context, store));
  fw::ini::SetDiskLimit({});
  EXPECT_EQ(get(mine), old);
  // Nothing was ever loaded into this store, so it answers with the built-in text. "Old" here
  // would mean that the failed save had read the old file back.
  EXPECT_EQ(store.GetLangText(2, 13), QStringLiteral("Connect"));
  // The pattern begins with a dot, and such names are listed only with QDir::Hidden. Without that
  // flag the check would pass even with a file left over.
  EXPECT_EQ(QDir(folder()).entryList({QStringLiteral(".Mine.lang*")}, QDir::Files | QDir::Hidden | QDir::Dirs),
            QStringList());

  // With no file name given, a language folder that does not exist makes the save fail too.
  context.LanguageFolder = path(QStringLiteral("no-such-folder"));
  EXPECT_FALSE(SaveLanguageFile(QString(), context, store));
}

TEST(LanguageFile, DemoTitlesStopAtTheFirstGap) {
  put(path(QStringLiteral("demo.lang")),
      utf16File(QStringLiteral("[DEMO]\nDemoItemTitle1=\"One\"\nDemoItemTitle2=\"Two\\nlines\"\n"
                               "DemoItemTitle3=\"Three\"\nDemoItemTitle5=\"Five\"\n")));
  // Title n gets the id 1041 + n, so titles 1 to 3 become 1042 to 1044. Number 4 is missing and
  // ends the reading there, which leaves title 5, with the id 1046, out of the map although the
  // file gives it.
  const LangTextMap map = ReadLanguageFile(path(QStringLiteral("demo.lang")), {});
  EXPECT_EQ(map.at(MakeLangKey(21, 1042)).Current, QStringLiteral("One"));
  EXPECT_EQ(map.at(MakeLangKey(21, 1043)).Current, QStringLiteral("Two\nlines"));
  // Checks Original and not Current: the file's text fills that field as well.
  EXPECT_EQ(map.at(MakeLangKey(21, 1044)).Original, QStringLiteral("Three"));
  EXPECT_EQ(map.count(MakeLangKey(21, 1045)), 0u);
  EXPECT_EQ(map.count(MakeLangKey(21, 1046)), 0u);
}

TEST(LanguageFile, QueryModeAnswersWithoutTouchingTheTexts) {
  ASSERT_TRUE(SaveDefaultLanguageFiles(folder()));
  LangTextStore store;
  store.SetCurrentTexts({{MakeLangKey(2, 13), QStringLiteral("kept")}});
  // The store holds a changed text at this point, so a query that reset it to the built-in texts
  // would show up just like one that loaded the file.
  const auto before = store.Snapshot();
  EXPECT_TRUE(LoadLanguageFile(path(kJapaneseLanguageFile), true, {}, store));
  EXPECT_EQ(store.Snapshot(), before);
  // The same call without query mode replaces "kept", which proves that the file did have a text
  // for this key.
  EXPECT_TRUE(LoadLanguageFile(path(kJapaneseLanguageFile), false, {}, store));
  EXPECT_EQ(store.GetLangText(2, 13), QStringLiteral("接続"));
}

// Damaged files are read as far as they are valid; whatever they lack keeps
// its built-in text.
TEST(LanguageFile, DamagedFilesAreReadAsFarAsTheyAreValid) {
  const QString good = QStringLiteral("[CONNECT]\nTitle=\"Verbinden\"\n");

  // The first column after the bytes is the title of a section at the start of the file, the
  // second a key at its end, so a row shows how far reading got. The garbage row gives its length
  // of 12 because its zero bytes would otherwise end the array early.
  struct Case {
    const char* name;
    QByteArray bytes;
    const char16_t* connectTitle;
    const char16_t* loadFailed;  // 17/960, the last key of the cut file
  } cases[] = {
      {"utf8-without-mark.lang", good.toUtf8(), u"Verbinden", u"Load failed."},
      {"utf16-without-mark.lang", utf16File(good).mid(2), u"Connect", u"Load failed."},
      // The half character at the cut is dropped; the value lost its closing quote.
      {"odd-length.lang", utf16File(good + QStringLiteral("[MESSAGE]\nMessageError_LoadFile=\"X\"")).chopped(1),
       u"Verbinden", u"\"X"},
      {"mark-only.lang", QByteArray("\xFF\xFE"), u"Connect", u"Load failed."},
      {"garbage.lang", QByteArray("\xFF\xFE\x00\xD8\x00\x00[\x00\x01\x02\xFE\x00", 12), u"Connect", u"Load failed."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put(path(QString::fromLatin1(c.name)), c.bytes);
    const LangTextMap map = ReadLanguageFile(path(QString::fromLatin1(c.name)), Languages({"English"}));
    // One more than the built-in table, for the menu name of the single language passed in. Damage
    // neither removes entries nor adds any.
    EXPECT_EQ(map.size(), BuiltInLangTextMap().size() + 1);
    EXPECT_EQ(map.at(MakeLangKey(2, 13)).Current, QString::fromUtf16(c.connectTitle));
    EXPECT_EQ(map.at(MakeLangKey(17, 960)).Current, QString::fromUtf16(c.loadFailed));
  }

  // An overlong value is cut at 1025 characters.
  put(path(QStringLiteral("long.lang")),
      utf16File(QStringLiteral("[CONNECT]\nTitle=") + QString(2000, u'x') + QStringLiteral("\n")));
  // The file gives 2000 characters, and the first 1025 of them are kept.
  EXPECT_EQ(ReadLanguageFile(path(QStringLiteral("long.lang")), {}).at(MakeLangKey(2, 13)).Current.size(), 1025);
}

}  // namespace

// The pages recorded with WriteManualPages are carried over when the default files are generated
// again, while pages nobody recorded come from the table. The order matters: the file must exist
// before pages can be recorded in it, and the second save is the one under test.
TEST(LanguageFile, TheManualPagesRecordedInADefaultFileOutliveItsRewrite) {
  ASSERT_TRUE(SaveDefaultLanguageFiles(folder()));
  const QString english = path(kEnglishLanguageFile);
  ASSERT_TRUE(WriteManualPages(
      english, {{QStringLiteral("ManualUsersConnectPage"), 3}, {QStringLiteral("ManualUsersExitPage"), 8}}));
  // The editor's "regenerate" writes the default files again.
  ASSERT_TRUE(SaveDefaultLanguageFiles(folder()));
  const fw::ProfileSnapshot file(english);
  const QString manual = QStringLiteral("MANUAL");
  // The fallback 1 differs from each expected page, so a missing key cannot pass as a recorded
  // one.
  EXPECT_EQ(file.GetInt(manual, QStringLiteral("ManualUsersConnectPage"), 1), 3);
  EXPECT_EQ(file.GetInt(manual, QStringLiteral("ManualUsersExitPage"), 1), 8);
  EXPECT_EQ(file.GetInt(manual, QStringLiteral("ManualUsersSettingPage"), 1), 38) << "not recorded: the table's";
  // A default file holds every value as a quoted text, the pages too.
  const QString text = fw::DecodeText(get(english));
  for (const char* line : {"ManualUsersConnectPage=\"3\"\r\n", "ManualUsersSettingPage=\"38\"\r\n",
                           "ManualUsersExitPage=\"8\"\r\n"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(line))) << line;
  // The pages were recorded in the English file only; the Japanese one keeps its own number.
  EXPECT_EQ(
      fw::ProfileSnapshot(path(kJapaneseLanguageFile)).GetInt(manual, QStringLiteral("ManualUsersConnectPage"), 1), 31);
  // Recording pages needs an existing file. It must not create one, which would hold a MANUAL
  // section and no texts.
  EXPECT_FALSE(WriteManualPages(path(QStringLiteral("absent.lang")), {{QStringLiteral("ManualUsersConnectPage"), 3}}));
  EXPECT_FALSE(QFile::exists(path(QStringLiteral("absent.lang"))));
}

}  // namespace lang_file_test
