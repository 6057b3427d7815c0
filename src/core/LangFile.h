#pragma once

#include <QString>

#include <vector>

#include "base/LangText.h"
#include "core/LanguageList.h"

// Language files: UTF-16LE INI files that begin with the byte-order mark and
// end their lines with CR LF. [SYSTEM] holds LanguageDefault (1 in the two
// default files, 0 in files written by the language editor), Language and
// LanguageSign; every text group has a section of its own (LangSectionTable)
// with one key per table row (LangKeyTable), its value the text in double
// quotes with four escapes (EscapeLangText). docs/languages.md describes the
// format and the rules below in full.

// The default language files in the program's Language folder.
inline const QString kEnglishLanguageFile = QStringLiteral("English.lang");
inline const QString kJapaneseLanguageFile = QStringLiteral("Japanese.lang");

// The escapes of text values, applied in this order: line feed -> "\n", tab
// -> "\t", backslash blank -> backslash backslash blank, blank quote blank ->
// blank backslash quote blank. UnescapeLangText applies the reverse in the
// same order. A backslash or quote elsewhere is kept as it is, so a text
// holding backslash n reads back with a line feed in its place.
QString EscapeLangText(QString text);
QString UnescapeLangText(QString value);

// The table a language file gives: every built-in row with the file's text
// over it (a missing, empty or blank value keeps the built-in text), the demo
// item titles of [DEMO], and one menu text per entry of `languages`. A
// missing or unreadable file gives the built-in texts.
LangTextMap ReadLanguageFile(const QString& path, const LanguageList& languages);

// True when the file is a default language file ([SYSTEM] LanguageDefault
// not 0); a missing file is not one.
bool IsDefaultLanguageFile(const QString& path);

// Returns IsDefaultLanguageFile(path). Unless `queryOnly`, replaces the texts
// of `store` by ReadLanguageFile(path, languages), showing the wait cursor
// meanwhile when called on the user-interface thread.
bool LoadLanguageFile(const QString& path, bool queryOnly, const LanguageList& languages,
                      LangTextStore& store = LangTextStore::Instance());

// Writes "English.lang" (English, EN) and "Japanese.lang" (Japanese, JA) from
// the built-in table into `folder`, each replacing the old file whole. False
// when either could not be written; the failure is logged.
bool SaveDefaultLanguageFiles(const QString& folder);

// The page of a manual chapter as a language file's [MANUAL] section holds
// it: the key ("ManualUsersConnectPage" ...) and the page, from 1.
struct ManualPage {
  QString Key;
  int Page = 1;
};
// Records the pages in the [MANUAL] section of `languageFile` (an existing
// file; its other keys stay). The default files that SaveDefaultLanguageFiles
// writes again keep the pages recorded in the files they replace.
bool WriteManualPages(const QString& languageFile, const std::vector<ManualPage>& pages);

// What an editor file records besides the texts.
struct LanguageFileContext {
  QString LanguageFolder;  // where the default files live (for an empty path)
  LanguageList Languages;  // the language list: keys of the menu texts
  QString Language;        // the selected entry's name and sign
  QString LanguageSign;
  int ManualPages[5] = {1, 1, 1, 1, 1};  // help pages: connect, setting, measure, file, exit
};

// An empty path regenerates both default files in context.LanguageFolder.
// Otherwise writes the texts of `store` as an editor file at `path`, then
// loads that file into `store`. Refuses (false, nothing written) when `path`
// names a default language file; false also when the file could not be
// written, in which case a file already there is left as it was.
bool SaveLanguageFile(const QString& path, const LanguageFileContext& context,
                      LangTextStore& store = LangTextStore::Instance());
