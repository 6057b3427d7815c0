/*
 * Checks how the language menu is built from a folder of .lang files and how one of its entries
 * becomes the selected one. Tests write the files and, where needed, the settings, then call
 * LoadLanguageList, which fills a LanguageList keyed by position and a LanguageSelection. The
 * selection refers to the list by position, so the two are passed on together. The settings file
 * outlives a load, which is how a saved choice reaches the next one.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "../support/TestEnv.h"
#include "core/LangFile.h"
#include "core/LanguageList.h"
#include "framework/Profile.h"
#include "framework/TextFile.h"

namespace language_list_test {

namespace {

QString folder() { return testenv::makeDir(QStringLiteral("Language")); }
QString path(const QString& name) { return QDir(folder()).filePath(name); }
// Lies in the test root and not in the language folder, so the folder scan does not meet it.
QString settingsFile() { return QDir(testenv::root()).filePath(QStringLiteral("Pelmora.ini")); }

// A failed ASSERT leaves only this helper and not the calling test, which then goes on and fails
// at its own checks.
void writeLang(const QString& name, const QString& system) {
  ASSERT_TRUE(fw::WriteTextFile(path(name), QStringLiteral("[SYSTEM]\n") + system, fw::TextEncoding::Utf16LE));
}

// Writes the two keys a saved selection consists of, the path and the name, as if an earlier run
// had left them.
void setLanguageFile(const QString& file, const QString& selected) {
  ASSERT_TRUE(
      fw::WritePrivateProfileString(QStringLiteral("SYSTEM"), QStringLiteral("LanguageFile"), file, settingsFile()));
  ASSERT_TRUE(fw::WritePrivateProfileString(QStringLiteral("SYSTEM"), QStringLiteral("LanguageSelected"), selected,
                                            settingsFile()));
}

// English.lang and Japanese.lang as the program ships them, and a third
// default file.
void threeDefaultFiles() {
  ASSERT_TRUE(SaveDefaultLanguageFiles(folder()));
  writeLang(QStringLiteral("German.lang"), QStringLiteral("LanguageDefault=1\nLanguage=German\nLanguageSign=DE\n"));
}

struct Listed {
  const char* language;
  int menuId;
  int isDefault;
};

// Compares by position and in order. The size is checked first, and count() guards each at(), so a
// gap in the positions is reported as a failure and does not throw.
void expectList(const LanguageList& list, std::initializer_list<Listed> expected) {
  ASSERT_EQ(list.size(), expected.size());
  unsigned p = 0;
  for (const Listed& e : expected) {
    SCOPED_TRACE(p);
    ASSERT_EQ(list.count(p), 1u);
    EXPECT_EQ(list.at(p).Language, QString::fromLatin1(e.language));
    EXPECT_EQ(list.at(p).MenuId, e.menuId);
    EXPECT_EQ(list.at(p).LanguageDefault, e.isDefault);
    ++p;
  }
}

TEST(LanguageList, DefaultFilesComeFirstThenOtherDefaultFilesThenTheCustomPlaceholder) {
  threeDefaultFiles();
  // An editor file lying in the folder is not listed by itself: the last entry stays a placeholder
  // without a file name.
  writeLang(QStringLiteral("Mine.lang"), QStringLiteral("LanguageDefault=0\nLanguage=Mine\nLanguageSign=MI\n"));
  // This file and the next are marked as default files and would be listed if their names did not
  // begin with a dot or a bracket.
  writeLang(QStringLiteral(".Hidden.lang"), QStringLiteral("LanguageDefault=1\nLanguage=Hidden\n"));
  writeLang(QStringLiteral("[Draft].lang"), QStringLiteral("LanguageDefault=1\nLanguage=Draft\n"));
  LanguageList list;
  LanguageSelection selection;
  LoadLanguageList(folder(), settingsFile(), false, list, selection);
  // The menu id is 29000 plus the position, so German at position 2 has 29002.
  expectList(list, {{"English", 29000, 1}, {"Japanese", 29001, 1}, {"German", 29002, 1}, {"Custom", 29003, 0}});
  EXPECT_EQ(list.at(2).LanguageSign, QStringLiteral("DE"));
  EXPECT_EQ(list.at(2).FileName, path(QStringLiteral("German.lang")));
  EXPECT_TRUE(list.at(3).FileName.isEmpty());
  // No selection was saved and the locale argument is false, so position 0 is chosen.
  EXPECT_EQ(selection.SelectedLanguage, 0);
  EXPECT_EQ(selection.CurrentLanguageFile, path(QStringLiteral("English.lang")));
}

TEST(LanguageList, AnEditorFileNamedInTheSettingsTakesThePlaceholderAndIsSelected) {
  threeDefaultFiles();
  writeLang(QStringLiteral("Mine.lang"), QStringLiteral("LanguageDefault=0\nLanguage=Mine\nLanguageSign=MI\n"));
  setLanguageFile(path(QStringLiteral("Mine.lang")), QStringLiteral("Custom"));
  LanguageList list;
  LanguageSelection selection;
  LoadLanguageList(folder(), settingsFile(), false, list, selection);
  // The file calls itself Mine, but the entry keeps the name Custom; only its path and sign are
  // taken over.
  expectList(list, {{"English", 29000, 1}, {"Japanese", 29001, 1}, {"German", 29002, 1}, {"Custom", 29003, 0}});
  EXPECT_EQ(list.at(3).FileName, path(QStringLiteral("Mine.lang")));
  EXPECT_EQ(list.at(3).LanguageSign, QStringLiteral("MI"));
  EXPECT_EQ(selection.SelectedLanguage, 3);
  EXPECT_EQ(selection.CurrentLanguageFile, path(QStringLiteral("Mine.lang")));
  EXPECT_EQ(SelectedLanguageName(list, selection), QStringLiteral("Custom"));
}

TEST(LanguageList, FirstStartChoosesJapaneseOnAJapaneseLocaleOnly) {
  struct Case {
    bool japaneseLocale;
    bool bothFiles;
    int selected;
    const char* currentFile;
  } cases[] = {
      {true, true, 1, "Japanese.lang"},
      {false, true, 0, "English.lang"},
      // Only English.lang: position 1 is the placeholder, so the built-in texts.
      {true, false, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.japaneseLocale << c.bothFiles);
    // Starts each row with an empty folder, so that no file from the row before takes part in the
    // scan.
    QDir(folder()).removeRecursively();
    ASSERT_TRUE(SaveDefaultLanguageFiles(folder()));
    if (!c.bothFiles) {
      ASSERT_TRUE(QFile::remove(path(QStringLiteral("Japanese.lang"))));
    }
    LanguageList list;
    LanguageSelection selection;
    // No selection is written here, so the locale argument decides. It picks a position and not a
    // language: with Japanese.lang removed, position 1 is the placeholder, whose file name is
    // empty.
    LoadLanguageList(folder(), settingsFile(), c.japaneseLocale, list, selection);
    EXPECT_EQ(selection.SelectedLanguage, c.selected);
    EXPECT_EQ(selection.CurrentLanguageFile, *c.currentFile ? path(QString::fromLatin1(c.currentFile)) : QString());
  }
}

TEST(LanguageList, ASavedSelectionOfAMissingOrUnlistedFile) {
  threeDefaultFiles();
  LanguageList list;
  LanguageSelection selection;
  // The saved path leads nowhere, so the choice falls back to the one made on a first start:
  // position 0 without a Japanese locale.
  setLanguageFile(path(QStringLiteral("Gone.lang")), QStringLiteral("Gone"));
  LoadLanguageList(folder(), settingsFile(), false, list, selection);
  EXPECT_EQ(selection.SelectedLanguage, 0);

  // A default file outside the folder is not in the list: no selection.
  const QString elsewhere = QDir(testenv::makeDir(QStringLiteral("other"))).filePath(QStringLiteral("French.lang"));
  ASSERT_TRUE(fw::WriteTextFile(elsewhere, QStringLiteral("[SYSTEM]\nLanguageDefault=1\nLanguage=French\n"),
                                fw::TextEncoding::Utf16LE));
  // This file exists and is a default file, unlike the missing one above, so there is no fallback
  // to position 0. The position becomes -1, and the name lookup has to answer that with an empty
  // text.
  setLanguageFile(elsewhere, QStringLiteral("French"));
  LoadLanguageList(folder(), settingsFile(), false, list, selection);
  EXPECT_EQ(selection.SelectedLanguage, -1);
  EXPECT_TRUE(selection.CurrentLanguageFile.isEmpty());
  EXPECT_TRUE(SelectedLanguageName(list, selection).isEmpty());
}

TEST(LanguageList, AFolderWithoutLanguageFilesLeavesTheSelectionAlone) {
  LanguageList list;
  list[0] = LanguageEntry{1, 29000, QStringLiteral("English"), QStringLiteral("EN"), QStringLiteral("/x/English.lang")};
  LanguageSelection selection{0, QStringLiteral("/x/English.lang")};
  // Carries the mark of a default file, but its extension keeps it out of the scan.
  writeLang(QStringLiteral("notes.txt"), QStringLiteral("LanguageDefault=1\n"));
  // The locale argument is true, so a first-start choice would move the selection to position 1;
  // it has to stay at 0.
  LoadLanguageList(folder(), settingsFile(), true, list, selection);
  EXPECT_TRUE(list.empty());  // emptied before the folder is looked at
  EXPECT_EQ(selection.SelectedLanguage, 0);
  EXPECT_EQ(selection.CurrentLanguageFile, QStringLiteral("/x/English.lang"));
}

TEST(LanguageList, AddedFilesAreNamedByTheirKind) {
  writeLang(QStringLiteral("Nameless.lang"), QStringLiteral("LanguageDefault=1\n"));
  writeLang(QStringLiteral("Editor.lang"), QStringLiteral("LanguageDefault=0\nLanguage=Klingon\nLanguageSign=KL\n"));
  LanguageList list;
  AddLanguage(list, path(QStringLiteral("Nameless.lang")));
  // With no placeholder to take it, an editor file gets a position of its own.
  AddLanguage(list, path(QStringLiteral("Editor.lang")));
  // The default file gives no Language and is listed as English. The editor file gives Klingon and
  // is listed as Custom all the same, though its own sign is kept.
  expectList(list, {{"English", 29000, 1}, {"Custom", 29000, 0}});
  EXPECT_EQ(list.at(1).LanguageSign, QStringLiteral("KL"));
}

TEST(LanguageList, FindComparesWholePathsWithoutRegardToCase) {
  LanguageList list;
  list[0] =
      LanguageEntry{1, 29000, QStringLiteral("English"), QStringLiteral("EN"), QStringLiteral("/opt/L/English.lang")};
  EXPECT_EQ(FindLanguageIndex(list, QStringLiteral("/OPT/l/english.LANG")), 0);
  // The same file name in another folder is a different file.
  EXPECT_EQ(FindLanguageIndex(list, QStringLiteral("/tmp/English.lang")), -1);
  EXPECT_EQ(FindLanguageIndex(LanguageList{}, QStringLiteral("/opt/L/English.lang")), -1);
}

TEST(LanguageList, RegisteringAnEditorFileFillsThePlaceholderOnce) {
  threeDefaultFiles();
  LanguageList list;
  LanguageSelection selection;
  LoadLanguageList(folder(), settingsFile(), false, list, selection);
  const QString mine = QDir(testenv::makeDir(QStringLiteral("user"))).filePath(QStringLiteral("Mine.lang"));
  ASSERT_TRUE(fw::WriteTextFile(mine, QStringLiteral("[SYSTEM]\nLanguageDefault=0\nLanguageSign=MI\n"),
                                fw::TextEncoding::Utf16LE));
  RegisterLanguageFile(list, mine);
  // The second call finds the path in the list already. Otherwise it would add a fifth entry, as
  // the placeholder is taken by then.
  RegisterLanguageFile(list, mine);
  expectList(list, {{"English", 29000, 1}, {"Japanese", 29001, 1}, {"German", 29002, 1}, {"Custom", 29003, 0}});
  EXPECT_EQ(list.at(3).FileName, mine);
  EXPECT_EQ(list.at(3).LanguageSign, QStringLiteral("MI"));
  EXPECT_EQ(FindLanguageIndex(list, mine), 3);
}

TEST(LanguageList, MenuCommandsSelectListedPositionsOnly) {
  threeDefaultFiles();
  LanguageList list;
  LanguageSelection selection;
  LoadLanguageList(folder(), settingsFile(), false, list, selection);
  // 29002 less the base 29000 is position 2.
  EXPECT_TRUE(SelectLanguageCommand(29002, list, selection));
  EXPECT_EQ(selection.SelectedLanguage, 2);
  EXPECT_EQ(selection.CurrentLanguageFile, path(QStringLiteral("German.lang")));
  EXPECT_EQ(SelectedLanguageSign(list, selection), QStringLiteral("DE"));
  // Position 4 is one past the last entry, and 28999 below would be position -1. Both are refused
  // and leave the selection as it was.
  EXPECT_FALSE(SelectLanguageCommand(29004, list, selection));
  EXPECT_FALSE(SelectLanguageCommand(28999, list, selection));
  EXPECT_EQ(selection.SelectedLanguage, 2);

  ASSERT_TRUE(SaveLanguageSelection(settingsFile(), list, selection));
  EXPECT_EQ(
      fw::GetPrivateProfileString(QStringLiteral("SYSTEM"), QStringLiteral("LanguageSelected"), {}, settingsFile()),
      QStringLiteral("German"));
  LanguageSelection reread;
  // The locale argument is true this time and would choose position 1 on a first start, so
  // position 2 can only come from the saved selection.
  LoadLanguageList(folder(), settingsFile(), true, list, reread);
  EXPECT_EQ(reread.SelectedLanguage, 2);
}

}  // namespace

}  // namespace language_list_test
