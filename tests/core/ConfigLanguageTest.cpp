/*
 * Runs the language services on generated language files: the saved choice is loaded at start-up,
 * then switched to English and written back. The services, the language files and the manual all
 * have to be in place before ReadConfigData, which uses them in that one call.
 */
#include "core/CConfigData.h"
#include "core/ConfigLanguage.h"
#include "core/LangFile.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "ConfigTestSupport.h"

namespace config_language_test_names {

using namespace configtest;

namespace {

TEST(ConfigLanguage, TheStartUpReadingSelectsAndLoadsTheSavedLanguage) {
  CConfigData cfg;
  initStore(cfg);
  UseLanguageServices(cfg);
  QDir().mkpath(cfg.LanguageFolder);
  ASSERT_TRUE(SaveDefaultLanguageFiles(cfg.LanguageFolder));
  const QString japanese = cfg.LanguageFolder + "Japanese.lang";
  fw::WritePrivateProfileString("SYSTEM", "LanguageFile", japanese, cfg.SettingsFilePath);
  fw::WritePrivateProfileString("SYSTEM", "LanguageSelected", "Japanese", cfg.SettingsFilePath);
  QDir().mkpath(cfg.ManualFolder);
  // An empty file is enough, since only its name is looked up.
  QFile(cfg.ManualFolder + "JA_PelmoraEfree Users Manual.pdf").open(QIODevice::WriteOnly);

  cfg.ReadConfigData();
  EXPECT_EQ(cfg.Settings.SelectedLanguage, 1);
  EXPECT_EQ(cfg.Settings.CurrentLanguageFile, japanese);
  EXPECT_EQ(cfg.ManualFiles[0], "JA_PelmoraEfree Users Manual.pdf") << "manuals follow the loaded language";
  EXPECT_NE(GetLangText(17, 945), "File version is different.");
  // The toolkit's own texts (a message box's buttons) follow the language.
  const auto yes = [] { return QCoreApplication::translate("QPlatformTheme", "&Yes"); };
  EXPECT_NE(yes(), "&Yes");
  EXPECT_TRUE(yes().contains(QString::fromUtf8("はい"))) << yes().toStdString();

  // Setting the fields switches no text by itself; LoadLanguageFile does that. Index and path have
  // to agree, because WriteConfigData saves the language's name and its file under separate keys.
  cfg.Settings.SelectedLanguage = 0;
  cfg.Settings.CurrentLanguageFile = cfg.LanguageFolder + "English.lang";
  cfg.LoadLanguageFile(cfg.Settings.CurrentLanguageFile);
  EXPECT_EQ(yes(), "&Yes");
  cfg.WriteConfigData();
  EXPECT_EQ(ini(cfg.SettingsFilePath, "SYSTEM", "LanguageSelected"), "English");
  EXPECT_EQ(ini(cfg.SettingsFilePath, "SYSTEM", "LanguageFile"), cfg.LanguageFolder + "English.lang");
}

}  // namespace

}  // namespace config_language_test_names
