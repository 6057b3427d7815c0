/*
 * Fills the configuration store's language hooks with functions that call the language list and
 * language file code. Each hook works on the store passed to it and captures nothing, so it holds
 * no reference to the store it was installed on.
 */
#include "core/ConfigLanguage.h"

#include "core/CConfigData.h"
#include "core/LangFile.h"
#include "core/LanguageList.h"
#include "framework/Locale.h"

namespace {

LanguageSelection selectionOf(const CConfigData& cfg) {
  LanguageSelection s;
  s.SelectedLanguage = cfg.Settings.SelectedLanguage;
  s.CurrentLanguageFile = cfg.Settings.CurrentLanguageFile;
  return s;
}

}  // namespace

void UseLanguageServices(CConfigData& cfg) {
  cfg.LanguageHooks.LoadLanguageList = [](CConfigData& c) {
    // The list loader works on a copy of the selection, so its result has to be written back to
    // Settings below.
    LanguageSelection s = selectionOf(c);
    LoadLanguageList(c.LanguageFolder, c.SettingsFilePath, IsJapaneseLocale(), c.Languages, s);
    c.Settings.SelectedLanguage = s.SelectedLanguage;
    c.Settings.CurrentLanguageFile = s.CurrentLanguageFile;
  };
  cfg.LanguageHooks.LoadLanguageFile = [](CConfigData& c, const QString& file) {
    LoadLanguageFile(file, false, c.Languages);
    // Manual names and toolkit texts follow the same file, keeping all three in one language.
    c.LoadManualNames(file);
    // The toolkit's own texts (a message box's Yes and No) in the same language.
    fw::SetToolkitLanguage(LanguageFileSign(file));
  };
  cfg.LanguageHooks.SelectedLanguageName = [](const CConfigData& c) {
    return SelectedLanguageName(c.Languages, selectionOf(c));
  };
  cfg.LanguageHooks.SelectedLanguageSign = [](const CConfigData& c) {
    return SelectedLanguageSign(c.Languages, selectionOf(c));
  };
}
