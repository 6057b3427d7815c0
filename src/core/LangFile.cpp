#include "core/LangFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "base/AppLog.h"
#include "base/BusyCursor.h"
#include "base/CIniFileMap.h"
#include "framework/Profile.h"
#include "framework/WorkFile.h"

namespace {

const QString kLangFileLogClass = QStringLiteral("CConfigData");
const QString kLangFileSystem = QStringLiteral("SYSTEM");
const QString kMenuKeyPrefix = QStringLiteral("HelpMenuChangeLanguage");
const QString kDemoKeyPrefix = QStringLiteral("DemoItemTitle");
const char* const kManualKeys[5] = {"ManualUsersConnectPage", "ManualUsersSettingPage", "ManualUsersMeasurePage",
                                    "ManualUsersFilePage", "ManualUsersExitPage"};

// A value read is at most 1025 characters; longer values are cut there.
constexpr fw::DWORD kLangFileValueBuffer = 1026;

QString ReadValue(const fw::ProfileSnapshot& file, const QString& section, const QString& key) {
  QString value;
  file.GetString(section, key, QString(), value, kLangFileValueBuffer);
  return value;
}

bool IsDefaultFile(const fw::ProfileSnapshot& file) {
  return file.GetInt(kLangFileSystem, QStringLiteral("LanguageDefault"), 0) != 0;
}

QString Quoted(const QString& text) { return u'"' + text + u'"'; }

// The key of a language menu text: the entry's name without its blanks.
QString MenuTextKey(const QString& language) {
  QString name = language;
  name.remove(u' ');
  return kMenuKeyPrefix + name;
}

struct IniWrite {
  QString section, key, value;
};

// Writes a new language file: the keys go, in order and through the batch INI
// writer, into a UTF-16LE file beside the target that is renamed over the
// target only when complete. A failure leaves an existing file as it was.
bool WriteLanguageDocument(const QString& path, const std::vector<IniWrite>& writes) {
  const QFileInfo target(path);
  // A work file of this writer's own: another instance saving the same
  // language file meanwhile writes its own.
  const QString temp = fw::workfile::Create(target.absoluteFilePath());
  if (temp.isEmpty()) {
    WriteAppLog(QString(), kLangFileLogClass, QStringLiteral("SaveLanguageFile"), QStringLiteral("Create Error"), path,
                LogError);
    return false;
  }
  auto fail = [&](const QString& why) {
    QFile::remove(temp);
    WriteAppLog(QString(), kLangFileLogClass, QStringLiteral("SaveLanguageFile"), why, path, LogError);
    return false;
  };

  {
    QFile file(temp);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write("\xFF\xFE", 2) != 2 || !file.flush())
      return fail(QStringLiteral("Create Error"));
  }
  {
    CIniFileMap map;
    for (const IniWrite& w : writes) {
      if (!map.WriteProfileString(w.section, w.key, w.value, temp))
        return fail(QStringLiteral("Write Error ") + w.section + u' ' + w.key);
    }
    if (!map.Unload()) return fail(QStringLiteral("Write Error"));
  }
  if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
    return fail(QStringLiteral("Rename Error"));
  return true;
}

// Editor texts may hold what a file line cannot: line ends of any kind become
// the line feed that the escapes carry, and NUL characters are dropped.
QString Storable(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  text.remove(QChar(u'\0'));
  return text;
}

bool SaveDefaultFile(const QString& folder, const QString& fileName, const QString& language, const QString& sign,
                     bool english) {
  std::vector<IniWrite> writes;
  writes.reserve(kLangTextRowCount + 3);
  writes.push_back({kLangFileSystem, QStringLiteral("LanguageDefault"), QStringLiteral("1")});
  writes.push_back({kLangFileSystem, QStringLiteral("Language"), language});
  writes.push_back({kLangFileSystem, QStringLiteral("LanguageSign"), sign});
  // The manual pages belong to the manuals beside the program, which
  // recorded them in the file replaced here.
  const QString path = QDir(folder).filePath(fileName);
  const fw::ProfileSnapshot old(path);
  const QString manual = LangSectionName(kLangGroupManual);
  for (const LangTextRow& row : LangTextTable) {
    const QString text = QString::fromUtf16(english ? row.English : row.Japanese);
    if (row.Group == kLangGroupManual) {
      const QString recorded = ReadValue(old, manual, LangKeyName(row.Id));
      if (!recorded.isEmpty()) {
        writes.push_back({manual, LangKeyName(row.Id), Quoted(recorded)});
        continue;
      }
    }
    writes.push_back({LangSectionName(row.Group), LangKeyName(row.Id), EscapeLangText(Quoted(text))});
  }
  return WriteLanguageDocument(path, writes);
}

}  // namespace

QString EscapeLangText(QString text) {
  text.replace(u'\n', QStringLiteral("\\n"));
  text.replace(u'\t', QStringLiteral("\\t"));
  text.replace(QStringLiteral("\\ "), QStringLiteral("\\\\ "));
  text.replace(QStringLiteral(" \" "), QStringLiteral(" \\\" "));
  return text;
}

QString UnescapeLangText(QString value) {
  value.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
  value.replace(QStringLiteral("\\t"), QStringLiteral("\t"));
  value.replace(QStringLiteral("\\\\ "), QStringLiteral("\\ "));
  value.replace(QStringLiteral(" \\\" "), QStringLiteral(" \" "));
  return value;
}

bool WriteManualPages(const QString& languageFile, const std::vector<ManualPage>& pages) {
  if (!QFileInfo(languageFile).isFile()) return false;
  // A default language file holds its pages as quoted texts, as its other
  // values; an editor-written file holds plain numbers.
  const bool quoted = IsDefaultLanguageFile(languageFile);
  CIniFileMap map;
  const QString manual = LangSectionName(kLangGroupManual);
  for (const ManualPage& p : pages) {
    const QString page = QString::number(p.Page);
    if (!map.WriteProfileString(manual, p.Key, quoted ? Quoted(page) : page, languageFile)) return false;
  }
  return map.Unload();
}

bool IsDefaultLanguageFile(const QString& path) { return IsDefaultFile(fw::ProfileSnapshot(path)); }

namespace {

// The texts of one version of the file: a load asks for some thousand keys,
// and a file written moments ago would be read whole for each of them.
LangTextMap ReadLanguageTexts(const fw::ProfileSnapshot* file, const LanguageList& languages) {
  LangTextMap map;
  for (const LangTextRow& row : LangTextTable) {
    const QString original = QString::fromUtf16(row.English);
    QString current =
        !file ? QString() : UnescapeLangText(ReadValue(*file, LangSectionName(row.Group), LangKeyName(row.Id)));
    // A value of blanks would blank out a caption: it counts as no value.
    if (current.trimmed().isEmpty()) current = original;
    map.emplace(MakeLangKey(row.Group, row.Id), LangText{original, current});
  }
  if (!file) {
    for (const auto& [position, entry] : languages)
      map.emplace(MakeLangKey(kLangGroupHelpMenu, kLangMenuTextBase + static_cast<int>(position)),
                  LangText{entry.Language, entry.Language});
    return map;
  }

  const QString demo = LangSectionName(kLangGroupDemo);
  for (int n = 1; n <= kLangDemoTitleMax; ++n) {
    const QString title = UnescapeLangText(ReadValue(*file, demo, kDemoKeyPrefix + QString::number(n)));
    if (title.isEmpty()) break;
    map.emplace(MakeLangKey(kLangGroupDemo, kLangDemoTitleBase + n), LangText{title, title});
  }

  const QString helpMenu = LangSectionName(kLangGroupHelpMenu);
  for (const auto& [position, entry] : languages) {
    const QString value = ReadValue(*file, helpMenu, MenuTextKey(entry.Language));
    map.emplace(MakeLangKey(kLangGroupHelpMenu, kLangMenuTextBase + static_cast<int>(position)),
                LangText{entry.Language, value.isEmpty() ? entry.Language : value});
  }
  return map;
}

}  // namespace

LangTextMap ReadLanguageFile(const QString& path, const LanguageList& languages) {
  if (path.isEmpty()) return ReadLanguageTexts(nullptr, languages);
  const fw::ProfileSnapshot file(path);
  return ReadLanguageTexts(&file, languages);
}

bool LoadLanguageFile(const QString& path, bool queryOnly, const LanguageList& languages, LangTextStore& store) {
  BusyCursor wait;
  // One version of the file answers both the question and the texts.
  const std::optional<fw::ProfileSnapshot> file =
      path.isEmpty() ? std::nullopt : std::optional<fw::ProfileSnapshot>(std::in_place, path);
  const bool isDefault = file && IsDefaultFile(*file);
  if (queryOnly) return isDefault;
  store.Replace(ReadLanguageTexts(file ? &*file : nullptr, languages));
  return isDefault;
}

bool SaveDefaultLanguageFiles(const QString& folder) {
  const bool english =
      SaveDefaultFile(folder, kEnglishLanguageFile, QStringLiteral("English"), QStringLiteral("EN"), true);
  const bool japanese =
      SaveDefaultFile(folder, kJapaneseLanguageFile, QStringLiteral("Japanese"), QStringLiteral("JA"), false);
  return english && japanese;
}

bool SaveLanguageFile(const QString& path, const LanguageFileContext& context, LangTextStore& store) {
  if (path.isEmpty()) return SaveDefaultLanguageFiles(context.LanguageFolder);

  // A default file is never overwritten by an editor file, whatever its
  // LanguageDefault value beyond 0 (the reader takes every such file as a
  // default one).
  if (QFileInfo::exists(path) && IsDefaultLanguageFile(path)) {
    WriteAppLog(QString(), kLangFileLogClass, QStringLiteral("SaveLanguageFile"),
                QStringLiteral("Original language file"), path, LogWarning);
    return false;
  }

  const std::shared_ptr<const LangTextMap> texts = store.Snapshot();
  std::vector<IniWrite> writes;
  writes.reserve(texts->size() + 8);
  writes.push_back({kLangFileSystem, QStringLiteral("Language"), context.Language});
  writes.push_back({kLangFileSystem, QStringLiteral("LanguageSign"), context.LanguageSign});
  const QString helpMenu = LangSectionName(kLangGroupHelpMenu);
  const QString demo = LangSectionName(kLangGroupDemo);
  for (const auto& [key, text] : *texts) {
    const int group = LangKeyGroup(key);
    const int id = LangKeyId(key);
    const QString value = Quoted(Storable(text.Current));
    if (group == kLangGroupHelpMenu && id >= kLangMenuTextBase) {
      const auto entry = context.Languages.find(static_cast<unsigned>(id - kLangMenuTextBase));
      if (entry == context.Languages.end()) continue;
      // Menu texts are written as they are: the reader does not unescape them.
      writes.push_back({helpMenu, MenuTextKey(entry->second.Language), value});
    } else if (group == kLangGroupDemo && id > kLangDemoTitleBase) {
      writes.push_back({demo, kDemoKeyPrefix + QString::number(id - kLangDemoTitleBase), EscapeLangText(value)});
    } else {
      const QString section = LangSectionName(group);
      const QString name = LangKeyName(id);
      if (section.isEmpty() || name.isEmpty()) continue;
      writes.push_back({section, name, EscapeLangText(value)});
    }
  }
  writes.push_back({kLangFileSystem, QStringLiteral("LanguageDefault"), QStringLiteral("0")});
  const QString manual = LangSectionName(kLangGroupManual);
  for (int i = 0; i < 5; ++i)
    writes.push_back({manual, QString::fromLatin1(kManualKeys[i]), QString::number(context.ManualPages[i])});

  if (!WriteLanguageDocument(path, writes)) return false;
  LoadLanguageFile(path, false, context.Languages, store);
  return true;
}
