/*
 * Checks where the configuration store puts settings, logs, data and layouts once InitFolders has
 * the path of a program file. The deciding input is the INI file named after the program: a filled
 * Version in its [SYSTEM] section keeps settings and logs beside the program, otherwise they go to
 * the per-user folders. InitFolders reads that file during the call, so a test has to write it
 * first and use a fresh store for each variant.
 */
#include "core/CConfigData.h"
#include "framework/Folders.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include "ConfigTestSupport.h"

namespace config_folders_test_names {

using namespace configtest;

namespace {

// A program folder of its own (never the build's program folder).
QString programFolder() { return testenv::makeDir("prog") + "/"; }

// No test creates this file, so InitFolders has to manage with the path alone. The name has no
// extension and becomes the stem of the INI and layout files.
QString programFile() { return programFolder() + "PelmoraEfree"; }

QString xdgFolder(const QString& base) { return base + "/Ostrinel/PelmoraEfree/"; }

TEST(ConfigFolders, WithoutAPortableFileSettingsLiveInTheXdgFolders) {
  CConfigData cfg;
  cfg.InitFolders(programFile());
  const QString appData = xdgFolder(fw::GetAppDataFolder());
  const QString docs = xdgFolder(fw::GetDocumentsFolder());
  // Guards the user's real settings: the base folder has to lie inside the test's private root.
  EXPECT_TRUE(appData.startsWith(testenv::root())) << appData.toStdString();
  EXPECT_EQ(cfg.ProgramName, "PelmoraEfree");
  EXPECT_EQ(cfg.ProgramFolder, programFolder());
  EXPECT_EQ(cfg.LanguageFolder, programFolder() + "Language/");
  EXPECT_EQ(cfg.ManualFolder, programFolder() + "Manuals/");
  // Some folders end in a slash and some, like this one, do not. The comparisons are exact, so
  // code that appends a file name has to know which kind it holds.
  EXPECT_EQ(cfg.SampleFolder, programFolder() + "Samples");
  EXPECT_EQ(cfg.SettingsFilePath, appData + "PelmoraEfree.ini");
  EXPECT_EQ(cfg.LastConditionFilePath, appData + "PelmoraEfree_Last.ini");
  EXPECT_EQ(cfg.MeasureLayoutPath, appData + "PelmoraEfree.mvl");
  EXPECT_EQ(cfg.AnalyzeLayoutPath, appData + "PelmoraEfree.avl");
  EXPECT_EQ(cfg.LogFolder, appData + "LOG/");
  EXPECT_EQ(cfg.DataFolder, docs + "DATA");
  EXPECT_EQ(cfg.UserLanguageFolder, docs + "Language");
  EXPECT_EQ(cfg.LayoutFolder, cfg.DataFolder);
  EXPECT_EQ(cfg.SimDataFolder, docs + "SIMDATA/");
  for (const QString& made : {cfg.LogFolder, cfg.DataFolder, cfg.UserLanguageFolder})
    EXPECT_TRUE(QFileInfo(made).isDir()) << made.toStdString();
  EXPECT_FALSE(QFileInfo(cfg.SimDataFolder).exists()) << "made by the demo start, not here";
}

TEST(ConfigFolders, AProgramNamedFileWithAVersionKeepsEverythingBesideTheProgram) {
  writeIni("prog/PelmoraEfree.ini", {"[SYSTEM]", "Version=1.01"});
  CConfigData cfg;
  cfg.InitFolders(programFile());
  EXPECT_EQ(cfg.SettingsFilePath, programFolder() + "PelmoraEfree.ini");
  EXPECT_EQ(cfg.LastConditionFilePath, programFolder() + "PelmoraEfree_Last.ini");
  EXPECT_EQ(cfg.MeasureLayoutPath, programFolder() + "PelmoraEfree.mvl");
  EXPECT_EQ(cfg.AnalyzeLayoutPath, programFolder() + "PelmoraEfree.avl");
  EXPECT_EQ(cfg.LogFolder, programFolder() + "LOG/");
  EXPECT_TRUE(QFileInfo(cfg.LogFolder).isDir());
  EXPECT_EQ(cfg.DataFolder, xdgFolder(fw::GetDocumentsFolder()) + "DATA") << "data stays in the documents";
}

TEST(ConfigFolders, AProgramNamedFileWithoutAVersionIsNotPortable) {
  // Two ways to lack a version: the key is there but empty, or the section holds only another key.
  // The mere presence of the file must not move the settings.
  for (const QStringList& lines : {QStringList{"[SYSTEM]", "Version="}, QStringList{"[SYSTEM]", "LogLevel=4"}}) {
    writeIni("prog/PelmoraEfree.ini", lines);
    CConfigData cfg;
    cfg.InitFolders(programFile());
    EXPECT_EQ(cfg.SettingsFilePath, xdgFolder(fw::GetAppDataFolder()) + "PelmoraEfree.ini") << lines.join(' ').toStdString();
  }
}

TEST(ConfigFolders, SpecLogFolderIsCreatedAndAnUnusableOneLeavesTheDefault) {
  // The test makes none of these levels, so InitFolders has to create the parents too.
  const QString wanted = testenv::root() + "/logs/deep/here";
  writeIni("prog/PelmoraEfree.ini", {"[SYSTEM]", "Version=1.01", "SpecLogFolder=" + wanted});
  CConfigData cfg;
  cfg.InitFolders(programFile());
  EXPECT_EQ(cfg.LogFolder, wanted);
  EXPECT_TRUE(QFileInfo(wanted).isDir());

  // A path below a file can never be a folder.
  writeIni("blocker", {"x"});
  writeIni("prog/PelmoraEfree.ini", {"[SYSTEM]", "Version=1.01", "SpecLogFolder=" + path("blocker") + "/log"});
  CConfigData fallback;
  fallback.InitFolders(programFile());
  // The default is the one beside the program, because this file still carries a Version.
  EXPECT_EQ(fallback.LogFolder, programFolder() + "LOG/");
}

TEST(ConfigFolders, SystemCommentsMoveToFileSetup) {
  writeIni("prog/PelmoraEfree.ini", {"[SYSTEM]", "Version=1.01", "Comment=old note"});
  writeIni("prog/PelmoraEfree_Last.ini", {"[FILESETUP]", "Comment=keep me"});
  CConfigData cfg;
  cfg.InitFolders(programFile());
  EXPECT_EQ(ini(cfg.SettingsFilePath, "FILESETUP", "Comment"), "old note");
  EXPECT_EQ(ini(cfg.SettingsFilePath, "SYSTEM", "Comment"), "<none>");
  EXPECT_EQ(ini(cfg.LastConditionFilePath, "FILESETUP", "Comment"), "keep me") << "nothing to move: the comment stays";
}

TEST(ConfigFolders, LastIniExistsOnlyForAReadableFile) {
  CConfigData cfg;
  EXPECT_FALSE(cfg.LastIniExists());
  cfg.InitFolders(programFile());
  EXPECT_FALSE(cfg.LastIniExists());
  writeIni("last.ini", {"[SYSTEM]"});
  // The path is replaced after InitFolders, so LastIniExists has to look at the current path and
  // not at an earlier answer.
  cfg.LastConditionFilePath = path("last.ini");
  EXPECT_TRUE(cfg.LastIniExists());
}

}  // namespace

}  // namespace config_folders_test_names
