/*
 * Builds the list of languages the program offers, tracks which one is selected and stores that
 * choice in an INI file. The list maps positions, counted from 0 without gaps, to entries; a menu
 * command id is a base id plus the position. LoadLanguageList fills list and selection from a
 * folder and the settings, with one entry whose LanguageDefault is 0 as the slot for a custom
 * file. AddLanguage and RegisterLanguageFile later put files into that slot, and the selection
 * functions look entries up by position.
 */
#include "core/LanguageList.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include "base/CIniFileMap.h"
#include "framework/Profile.h"

namespace {

const QString kLanguageListSystem = QStringLiteral("SYSTEM");
const QString kEnglishFile = QStringLiteral("English.lang");
const QString kJapaneseFile = QStringLiteral("Japanese.lang");

// Values read from settings and language files are at most this long.
constexpr fw::DWORD kLanguageListValueBuffer = 1026;

QString ReadSystemString(const QString& key, const QString& file) {
  QString value;
  fw::GetPrivateProfileString(kLanguageListSystem, key, QString(), value, kLanguageListValueBuffer, file);
  return value;
}

// A missing file or key gives 0, so it counts as custom, not default.
int ReadLanguageDefault(const QString& file) {
  return fw::GetPrivateProfileInt(kLanguageListSystem, QStringLiteral("LanguageDefault"), 0, file);
}

QString ReadLanguageSign(const QString& file) {
  const QString sign = ReadSystemString(QStringLiteral("LanguageSign"), file);
  return sign.isEmpty() ? QStringLiteral("EN") : sign;
}

// The selected index may be -1, so negatives are turned away before the cast to unsigned. Callers
// must handle null.
const LanguageEntry* EntryAt(const LanguageList& list, int position) {
  if (position < 0) return nullptr;
  const auto it = list.find(static_cast<unsigned>(position));
  return it == list.end() ? nullptr : &it->second;
}

}  // namespace

void AddLanguage(LanguageList& list, const QString& path) {
  const int isDefault = ReadLanguageDefault(path);
  const unsigned n = static_cast<unsigned>(list.size());

  LanguageEntry entry;
  entry.LanguageDefault = isDefault;
  entry.MenuId = kLanguageMenuIdBase + static_cast<int>(n);
  // A custom file takes over the slot at the end of the list, so it needs that slot's menu id, not
  // the next one. With entries 0 to 2, n is 3 and the id becomes base + 2.
  if (isDefault == 0) {
    if (const LanguageEntry* last = EntryAt(list, static_cast<int>(n) - 1)) entry.MenuId = last->MenuId;
  }
  entry.Language = ReadSystemString(QStringLiteral("Language"), path);
  if (entry.Language.isEmpty())
    entry.Language = isDefault == 1 ? QStringLiteral("English") : QStringLiteral("Custom");
  else if (isDefault == 0)
    entry.Language = QStringLiteral("Custom");
  entry.LanguageSign = ReadLanguageSign(path);
  entry.FileName = path;

  if (isDefault == 1) {
    list.emplace(n, entry);  // an existing position is never overwritten
    return;
  }
  // The new entry replaces the slot in place, so the list does not grow and other positions stay
  // valid.
  for (auto& [position, existing] : list) {
    if (existing.LanguageDefault == 0) {
      existing = entry;
      return;
    }
  }
  // No placeholder to take the file (the folder held no language file at
  // start-up): the file gets a position of its own so that it can be chosen.
  list.emplace(n, entry);
}

// Compares whole paths, ignoring case. An empty path matches a custom slot that has no file yet.
int FindLanguageIndex(const LanguageList& list, const QString& path) {
  for (const auto& [position, entry] : list) {
    if (entry.FileName.compare(path, Qt::CaseInsensitive) == 0) return static_cast<int>(position);
  }
  return -1;
}

// A path already listed changes nothing, not even its sign. Otherwise the custom slot takes the
// file and sign but keeps its name and menu id.
void RegisterLanguageFile(LanguageList& list, const QString& path) {
  if (FindLanguageIndex(list, path) >= 0) return;
  const QString sign = ReadLanguageSign(path);
  for (auto& [position, entry] : list) {
    if (entry.LanguageDefault == 0) {
      entry.FileName = path;
      entry.LanguageSign = sign;
      return;
    }
  }
  AddLanguage(list, path);
}

void LoadLanguageList(const QString& languageFolder, const QString& appSettingsFile, bool japaneseLocale,
                      LanguageList& list, LanguageSelection& selection) {
  const QDir folder(languageFolder);
  list.clear();

  for (const QString& name : {kEnglishFile, kJapaneseFile}) {
    const QString path = folder.filePath(name);
    if (ReadLanguageDefault(path) == 1) AddLanguage(list, path);
  }

  // Name order, so that the menu is the same on every start.
  const QStringList files =
      folder.entryList({QStringLiteral("*.lang")}, QDir::Files | QDir::Hidden | QDir::Readable, QDir::Name);
  // Without language files the list stays empty and the selection keeps the caller's values.
  if (files.isEmpty()) return;
  for (const QString& name : files) {
    if (name.isEmpty() || name.startsWith(u'.') || name.startsWith(u'[')) continue;
    // Both were tried above, which fixes their places at the front; taking them here would list
    // them twice.
    if (name.compare(kEnglishFile, Qt::CaseInsensitive) == 0 || name.compare(kJapaneseFile, Qt::CaseInsensitive) == 0)
      continue;
    const QString path = folder.filePath(name);
    if (ReadLanguageDefault(path) == 1) AddLanguage(list, path);
  }

  // The custom slot must come after the default files: with two of them it gets position 2 and id
  // base + 2.
  const unsigned n = static_cast<unsigned>(list.size());
  list.emplace(n, LanguageEntry{0, kLanguageMenuIdBase + static_cast<int>(n), QStringLiteral("Custom"),
                                QStringLiteral("EN"), QString()});

  const QString current = ReadSystemString(QStringLiteral("LanguageFile"), appSettingsFile);
  const QString language = current.isEmpty() ? QString() : ReadSystemString(QStringLiteral("Language"), current);
  if (language.isEmpty()) {
    selection.SelectedLanguage = 0;
  } else if (ReadLanguageDefault(current) != 0) {
    selection.SelectedLanguage = FindLanguageIndex(list, current);
  } else {
    AddLanguage(list, current);
    // AddLanguage has filled the slot, which is the last entry, so its position is size - 1.
    selection.SelectedLanguage = static_cast<int>(list.size()) - 1;
  }

  const QString selected = ReadSystemString(QStringLiteral("LanguageSelected"), appSettingsFile);
  // Position 1 is the Japanese file when both standard files were listed. The size test ensures
  // that the position exists.
  if ((selection.SelectedLanguage == -1 || selected.isEmpty() || language.isEmpty()) && japaneseLocale &&
      list.size() > 1)
    selection.SelectedLanguage = 1;

  const LanguageEntry* entry = EntryAt(list, selection.SelectedLanguage);
  selection.CurrentLanguageFile = entry ? entry->FileName : QString();
}

// An id outside the list returns false and leaves the selection untouched.
bool SelectLanguageCommand(int commandId, const LanguageList& list, LanguageSelection& selection) {
  const LanguageEntry* entry = EntryAt(list, commandId - kLanguageMenuIdBase);
  if (!entry) return false;
  selection.SelectedLanguage = commandId - kLanguageMenuIdBase;
  selection.CurrentLanguageFile = entry->FileName;
  return true;
}

QString SelectedLanguageName(const LanguageList& list, const LanguageSelection& selection) {
  const LanguageEntry* entry = EntryAt(list, selection.SelectedLanguage);
  return entry ? entry->Language : QString();
}

QString SelectedLanguageSign(const LanguageList& list, const LanguageSelection& selection) {
  const LanguageEntry* entry = EntryAt(list, selection.SelectedLanguage);
  return entry ? entry->LanguageSign : QString();
}

bool SaveLanguageSelection(const QString& iniFile, const LanguageList& list, const LanguageSelection& selection) {
  CIniFileMap map;
  bool ok = map.WriteProfileString(kLanguageListSystem, QStringLiteral("LanguageSelected"),
                                   SelectedLanguageName(list, selection), iniFile) != 0;
  // The write stands before `&& ok`, so it runs even after the first one failed; Unload below
  // comes first for the same reason.
  ok = map.WriteProfileString(kLanguageListSystem, QStringLiteral("LanguageFile"), selection.CurrentLanguageFile,
                              iniFile) != 0 &&
       ok;
  return map.Unload() && ok;
}

bool IsJapaneseLocale() { return QLocale::system().language() == QLocale::Japanese; }

QString LanguageFileSign(const QString& file) { return file.isEmpty() ? QStringLiteral("EN") : ReadLanguageSign(file); }
