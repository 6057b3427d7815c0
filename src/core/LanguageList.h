#pragma once

#include <QString>

#include <map>

// The languages the language menus offer, and which language file is in use.
// The configuration store keeps the list and the two selection fields; these
// functions take them as arguments so that they work on any store.

// Menu command ids of the language entries: kLanguageMenuIdBase + position.
constexpr int kLanguageMenuIdBase = 29000;

// One offered language.
struct LanguageEntry {
  int LanguageDefault = 0;  // the file's [SYSTEM] LanguageDefault: 1 default file, 0 editor file or placeholder
  int MenuId = 0;           // kLanguageMenuIdBase + the position when the entry was added
  QString Language;         // the name shown in the menus ("English", "Japanese", "Custom" ...)
  QString LanguageSign;     // the file's [SYSTEM] LanguageSign, "EN" when it gives none
  QString FileName;         // full path of the language file; empty for the "Custom" placeholder
};

// Position (0, 1, 2 ...) -> entry; positions are consecutive from 0.
using LanguageList = std::map<unsigned, LanguageEntry>;

// The selection state the store keeps beside the list.
struct LanguageSelection {
  int SelectedLanguage = 0;     // position of the selected entry; -1: a default file not in the list
  QString CurrentLanguageFile;  // the language file in use; empty: the built-in texts
};

// Rebuilds `list` from the language files of `languageFolder`: "English.lang"
// and "Japanese.lang" first, then the other default files in name order, then
// the "Custom" placeholder. Then sets the selection from [SYSTEM]
// LanguageFile and LanguageSelected of `appSettingsFile`; on a first start
// with `japaneseLocale` the Japanese entry (position 1) is chosen. A folder
// without any language file leaves list and selection as they are.
void LoadLanguageList(const QString& languageFolder, const QString& appSettingsFile, bool japaneseLocale,
                      LanguageList& list, LanguageSelection& selection);

// Adds a default language file at the end of the list, or puts a non-default
// file into the list's non-default entry (the placeholder).
void AddLanguage(LanguageList& list, const QString& path);

// Position of the first entry whose FileName equals `path` without regard to
// case; -1 when there is none.
int FindLanguageIndex(const LanguageList& list, const QString& path);

// Makes an editor file selectable: the non-default entry takes its path and
// sign (its name and menu id stay). Nothing happens when the file is listed.
void RegisterLanguageFile(LanguageList& list, const QString& path);

// A language menu command: when the list has the position (commandId -
// kLanguageMenuIdBase), it becomes the selection and its file the current
// language file, and the result is true (the caller then loads the texts and
// relabels its windows). Any other command changes nothing.
bool SelectLanguageCommand(int commandId, const LanguageList& list, LanguageSelection& selection);

// Name and sign of the selected entry; empty when the selection names no
// entry.
QString SelectedLanguageName(const LanguageList& list, const LanguageSelection& selection);
QString SelectedLanguageSign(const LanguageList& list, const LanguageSelection& selection);
// The "LanguageSign" of a language file; "EN" when it has none.
QString LanguageFileSign(const QString& file);

// Writes [SYSTEM] LanguageSelected (the selected entry's name) and
// LanguageFile (the current language file) into an INI file. False when the
// file could not be written.
bool SaveLanguageSelection(const QString& iniFile, const LanguageList& list, const LanguageSelection& selection);

// True when the user's locale is Japanese.
bool IsJapaneseLocale();
