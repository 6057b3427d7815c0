/*
 * Checks how the configuration store turns the text of its settings file into fields and back. The
 * common path is readStore, which writes the given lines as the whole file and runs
 * ReadConfigData; a test then compares fields or, after WriteConfigData, the keys on disk. The
 * user named in the file decides whether the administrator's values apply. Wave acquisition lists,
 * the file location and the manual names also have tests that call their readers directly. Hooks
 * have to be set before the call that uses them.
 */
#include <gtest/gtest.h>

#include <QDirIterator>

#include "ConfigTestSupport.h"
#include "base/AppLog.h"
#include "base/SystemSettings.h"
#include "core/CConfigData.h"

namespace config_system_settings_test_names {

using namespace configtest;

namespace {

// One row of the defaults table. The field is reached through a plain function pointer, so members
// of different structs, even one read with load(), can be compared as int in a single loop.
struct KeyCase {
  const char* key;
  int operatorValue;  // [SYSTEM] User is not the administrator word
  int adminValue;     // it is
  int (*field)(const CConfigData&);
};

// The lambda captures nothing, which is what lets it convert to the function pointer in KeyCase;
// expr can therefore name only members of c.
#define FIELD(expr) [](const CConfigData& c) { return int(c.expr); }

// Every [SYSTEM] and [DEBUG] integer with its default, for an operator and
// for the administrator, read from a file that holds none of them.
const KeyCase kDefaults[] = {
    {"IsAdmin", 0, 1, FIELD(Settings.IsAdmin)},
    {"LogLevel", 2, 2, FIELD(Settings.LogLevel)},
    {"ConnectMsg", 0, 0, FIELD(Settings.ConnectMsg)},
    {"CreateBinary", 0, 0, FIELD(Settings.CreateBinary)},
    {"StartDemo", 0, 0, FIELD(Settings.StartDemo)},
    {"DemoActive", 0, 0, FIELD(Settings.DemoActive)},
    {"MeasureWarningRange", 30, 30, FIELD(Settings.MeasureWarningRange)},
    {"MeasureWarningMessage", 1, 1, FIELD(Settings.MeasureWarningMessage)},
    {"MeasureWarningMessageMask", 3, 3, FIELD(Settings.MeasureWarningMessageMask)},
    {"GetWaveDataTime", 150, 150, FIELD(Settings.GetWaveDataTime)},
    {"SearchOption", 0, 0, FIELD(Settings.SearchOption)},
    {"MeasureNextMargin", 30, 30, FIELD(DisplayRateSetting.MeasureNextMargin)},
    {"MeasureMinDispRate", 100, 100, FIELD(DisplayRateSetting.MeasureMinDispRate)},
    {"MeasureMaxDispRate", 1000, 1000, FIELD(DisplayRateSetting.MeasureMaxDispRate)},
    {"MeasureDispRateStrideUp", 100, 100, FIELD(DisplayRateSetting.MeasureDispRateStrideUp)},
    {"MeasureDispRateStrideDown", 200, 200, FIELD(DisplayRateSetting.MeasureDispRateStrideDown)},
    {"MeasureStoreRangeTop", 2, 2, FIELD(DisplayRateSetting.MeasureStoreRangeTop)},
    {"MeasureStoreRangeBottom", 2, 2, FIELD(DisplayRateSetting.MeasureStoreRangeBottom)},
    {"CpuDispAdjustRate", 500, 500, FIELD(DisplayRateSetting.CpuDispAdjustRate)},
    {"CpuMaxDispRate", 500, 500, FIELD(DisplayRateSetting.CpuMaxDispRate)},
    {"EmulateModeExclusion", 0, 0, FIELD(DebugSetting.EmulateModeExclusion)},
    {"Equipment", 19, 19, FIELD(DebugSetting.Equipment)},
    {"EqNumber", 0, 0, FIELD(DebugSetting.EqNumber)},
    {"IntegSleep", 300, 300, FIELD(DebugSetting.IntegSleep)},
    {"DisplayOut", 0, 0, FIELD(DebugSetting.DisplayOut)},
    {"TrendCompNum", -1, -1, FIELD(DebugSetting.TrendCompNum)},
    {"PingCommandNumber", 1, 1, FIELD(DebugSetting.PingCommandNumber)},
    {"PingCommandTimeout", 150, 150, FIELD(DebugSetting.PingCommandTimeout)},
    {"DisplayRates", 100, 100, FIELD(DisplayRates[5].load())},
};
#undef FIELD

// initStore has to come first because it sets SettingsFilePath. Stores prepared this way share one
// program folder, so the file of an earlier store is removed before the new lines are written. A
// failed ASSERT_TRUE leaves only this helper, not the calling test.
void readStore(CConfigData& cfg, const QStringList& lines) {
  initStore(cfg);
  QFile::remove(cfg.SettingsFilePath);
  QFile f(cfg.SettingsFilePath);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
  // QFile buffers its writes, so the file is closed before the store reads it.
  f.close();
  cfg.ReadConfigData();
}

TEST(ConfigSystemSettings, EveryKeyHasItsDefaultForOperatorAndAdministrator) {
  CConfigData op, admin;
  // Both stores use the same settings path one after the other. The first keeps its values because
  // they were copied into its fields before the file was replaced.
  readStore(op, {});
  readStore(admin, {"[SYSTEM]", "User=qorbltek"});
  for (const KeyCase& k : kDefaults) {
    EXPECT_EQ(k.field(op), k.operatorValue) << k.key;
    EXPECT_EQ(k.field(admin), k.adminValue) << k.key;
  }
  EXPECT_EQ(op.Settings.Version, "1.01");
  for (const QString& c : op.Settings.CalcConstVal) EXPECT_EQ(c, "1");
}

// The same keys are read for three users. For an operator StartDemo=1 still gives 0, and the
// warning message and mask stay at their defaults 1 and 3, while the range 50 and the search
// option 1 are taken from the file for everyone.
TEST(ConfigSystemSettings, OnlyTheAdministratorGetsDemoModeAndTheWarningSettings) {
  const QStringList keys = {"StartDemo=1", "MeasureWarningRange=50", "MeasureWarningMessage=0",
                            "MeasureWarningMessageMask=9", "SearchOption=1"};
  struct Case {
    const char* user;
    int admin, startDemo, range, message, mask, searchOption;
  } cases[] = {
      {"operation", 0, 0, 50, 1, 3, 1},
      {"QORBLTEK", 0, 0, 50, 1, 3, 1},  // the word is compared with its case
      {"qorbltek", 1, 1, 50, 0, 9, 3},  // demo mode forces search option 3
  };
  for (const Case& c : cases) {
    CConfigData cfg;
    readStore(cfg, QStringList{"[SYSTEM]", QStringLiteral("User=%1").arg(c.user)} + keys);
    EXPECT_EQ(cfg.Settings.IsAdmin, c.admin) << c.user;
    EXPECT_EQ(cfg.Settings.StartDemo, c.startDemo) << c.user;
    // The file has no DemoActive key: the field follows the StartDemo value that was accepted, not
    // the one written in the file.
    EXPECT_EQ(cfg.Settings.DemoActive, c.startDemo) << c.user;
    EXPECT_EQ(cfg.Settings.MeasureWarningRange, c.range) << c.user;
    EXPECT_EQ(cfg.Settings.MeasureWarningMessage, c.message) << c.user;
    EXPECT_EQ(cfg.Settings.MeasureWarningMessageMask, c.mask) << c.user;
    EXPECT_EQ(cfg.Settings.SearchOption, c.searchOption) << c.user;
  }
}

TEST(ConfigSystemSettings, AdministratorWordAndSimulatorPasswordAreSettings) {
  CConfigData cfg;
  // The word that User is compared with is itself a key of the same section, so a file can replace
  // the built-in one.
  readStore(cfg, {"[SYSTEM]", "User=letmein", "AdministratorWord=letmein", "SimulatorPassword=123"});
  EXPECT_EQ(cfg.Settings.IsAdmin, 1);
  EXPECT_EQ(systemsettings::SimulatorPassword(cfg.SettingsFilePath), "123");
  EXPECT_EQ(systemsettings::SimulatorPassword(path("missing.ini")), "40617395");

  CConfigData emptied;
  // User and AdministratorWord are equal here, so a plain comparison would grant the rights; the
  // empty word has to be ruled out separately.
  readStore(emptied, {"[SYSTEM]", "User=", "AdministratorWord="});
  EXPECT_EQ(emptied.Settings.IsAdmin, 0) << "an emptied word grants nothing";
}

TEST(ConfigSystemSettings, TheSecretsNeverReachTheLog) {
  CConfigData cfg;
  initStore(cfg);
  // The log is opened before the read, so that whatever reading and writing record ends up in the
  // files searched below. It needs LogFolder, hence the initStore call ahead of readStore's own.
  InitAppLog(LogDebug, cfg.LogFolder);
  readStore(cfg, {"[SYSTEM]", "User=qorbltek", "StartDemo=1"});
  cfg.WriteConfigData();
  WriteAppLog(QString(), "test", "test", "marker", QString(), LogInformation);
  // The log is finished before its files are read, so that the marker and everything before it can
  // be found in them.
  FinishAppLog();
  QString all;
  for (QDirIterator it(cfg.LogFolder, {"*.log"}); it.hasNext();) {
    QFile f(it.next());
    f.open(QIODevice::ReadOnly);
    all += QString::fromUtf8(f.readAll());
  }
  // Without the marker the two absence checks would also pass on an empty or missing log.
  EXPECT_TRUE(all.contains("marker"));
  EXPECT_FALSE(all.contains("qorbltek"));
  EXPECT_FALSE(all.contains("40617395"));
}

TEST(ConfigSystemSettings, ForeignAndDamagedFilesReadAsDefaults) {
  CConfigData junk;
  initStore(junk);
  QFile f(junk.SettingsFilePath);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  QByteArray bytes;
  // Repeatable junk: 7919 is odd, so each run of 256 steps yields every byte value once, zero
  // bytes and line breaks included. The first bytes are 0, 239 and 222, and 4096 bytes make 16
  // such runs.
  for (int i = 0; i < 4096; ++i) bytes.append(char((i * 7919) & 0xFF));
  f.write(bytes);
  f.close();
  junk.ReadConfigData();
  EXPECT_EQ(junk.Settings.LogLevel, 2);
  EXPECT_EQ(junk.GetEquipmentCount(), 0);
  EXPECT_TRUE(junk.NoSavedEquipment);

  // A file cut off in the middle of its second section.
  CConfigData cut;
  // The cut falls inside the Kind key. What stands before it is still read, so LogLevel is 4, but
  // the entry has only its EqID and is not registered.
  readStore(cut, {"[SYSTEM]", "LogLevel=4", "[EQUIPMENT1]", "EqID=7", "Ki"});
  EXPECT_EQ(cut.Settings.LogLevel, 4);
  EXPECT_EQ(cut.GetEquipmentCount(), 0) << "an entry without its interface is none";

  CConfigData saved;
  // The counterpart of the cut file: with Kind complete, the same entry counts.
  readStore(saved, {"[EQUIPMENT1]", "EqID=7", "Kind=1"});
  EXPECT_EQ(saved.GetEquipmentCount(), 1);
  EXPECT_FALSE(saved.NoSavedEquipment);
}

TEST(ConfigSystemSettings, ConnectMsgKeepsBitZeroAndCalcConstIsSplitIntoFive) {
  CConfigData cfg;
  // ConnectMsg=3 is binary 11, of which bit 0 leaves 1. The constants are split by position and
  // kept as text: "x" is not rejected, the empty third part stays empty and the missing fifth
  // becomes empty. Only an absent key gives "1" in all five places.
  readStore(cfg, {"[SYSTEM]", "ConnectMsg=3", "CalcConstVal=2.5,x,,4"});
  EXPECT_EQ(cfg.Settings.ConnectMsg, 1);
  const QString expected[5] = {"2.5", "x", "", "4", ""};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(cfg.Settings.CalcConstVal[i], expected[i]) << i;
}

// A missing part and an unreadable one differ: in "5,,7," the gap becomes 1, whereas "x" holds no
// digits and becomes 0. A twelfth value is dropped, since the output has room for eleven.
TEST(ConfigSystemSettings, WaveAcquisitionListsFillElevenElements) {
  struct Case {
    const char* list;
    int expected[11];
  } cases[] = {
      {"100,200,300", {100, 200, 300, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"5,,7,", {5, 1, 7, 1, 1, 1, 1, 1, 1, 1, 1}},  // empty parts count as missing
      {"1,2,3,4,5,6,7,8,9,10,11,12", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {"12ms,-4,x", {12, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1}},  // leading digits; never below 0
  };
  for (const Case& c : cases) {
    // Left uninitialised, so ParseWaveDataTimes has to write every element, also for a short list.
    int out[11];
    systemsettings::ParseWaveDataTimes(c.list, out);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(out[i], c.expected[i]) << c.list << " element " << i;
  }
}

TEST(ConfigSystemSettings, WaveAcquisitionDefaultsAndFileValues) {
  CConfigData cfg;
  readStore(cfg, {"[QX9600]", "GetWaveDataTimeLAN=7,8", "[QX8500]", "GetWaveDataTimeGPIB=90"});
  // A section of a model's own: the file's list where it has one, else the
  // built-in list, both filled to eleven update rates.
  const WaveReadSection own = {"QX9600", {"55,20", "55,20", "55,55,50", "1300"}};
  const WaveReadTimes t = cfg.WaveDataTimes(&own);
  // A list from the file replaces the built-in one as a whole: after 7 and 8 the LAN times
  // continue with the filler 1. The file names no USB list for this section, so the built-in 55,20
  // applies there.
  EXPECT_EQ(t[WaveDataLAN][0], 7);
  EXPECT_EQ(t[WaveDataLAN][1], 8);
  EXPECT_EQ(t[WaveDataLAN][2], 1);
  EXPECT_EQ(t[WaveDataUSB][1], 20);
  EXPECT_EQ(t[WaveDataUSB][2], 1);
  EXPECT_EQ(t[WaveDataRS232][0], 1300);
  // The general section, read where the model names none.
  const WaveReadTimes general = cfg.WaveDataTimes(nullptr);
  // Only the GPIB list is in the file, under [QX8500], which is therefore the section read for a
  // null argument. USB and RS232 show the built-in values, and the single GPIB value 90 is
  // followed by the filler 1.
  EXPECT_EQ(general[WaveDataUSB][0], 260);
  EXPECT_EQ(general[WaveDataRS232][10], 1400);
  EXPECT_EQ(general[WaveDataGPIB][0], 90);
  EXPECT_EQ(general[WaveDataGPIB][1], 1);
}

TEST(ConfigSystemSettings, WriteConfigDataWritesItsKeysAndAlwaysVersion101) {
  CConfigData cfg;
  readStore(cfg, {"[SYSTEM]", "Version=1.20", "LogLevel=4", "LanguageFile=/x/German.lang"});
  cfg.Settings.ConnectMsg = 1;
  cfg.Settings.CalcConstVal[4] = "9";
  cfg.FileLocation = cfg.DataFolder;
  cfg.AutoNaming = 1;
  cfg.ColumnWidths[9] = 77;
  cfg.WriteConfigData();
  const QString f = cfg.SettingsFilePath;
  EXPECT_EQ(ini(f, "SYSTEM", "Version"), "1.01");
  EXPECT_EQ(ini(f, "SYSTEM", "ConnectMsg"), "1");
  EXPECT_EQ(ini(f, "SYSTEM", "Simulator"), "PelmoraEfree");
  // Four constants still hold the default 1 from reading; only index 4 was changed, and all five
  // are written back as one list.
  EXPECT_EQ(ini(f, "SYSTEM", "CalcConstVal"), "1,1,1,1,9");
  EXPECT_EQ(ini(f, "SYSTEM", "LogLevel"), "4") << "keys the program does not own stay";
  EXPECT_EQ(ini(f, "SYSTEM", "LanguageFile"), "/x/German.lang") << "no language service: the choice stays";
  EXPECT_EQ(ini(f, "FILESETUP", "Location"), cfg.DataFolder);
  EXPECT_EQ(ini(f, "FILESETUP", "AutoNaming"), "1");
  // Column keys count from 1 and the array from 0, so ColumnWidths[9] is saved as ColumnWidth10.
  EXPECT_EQ(ini(f, "FILESETUP", "ColumnWidth10"), "77");
}

// The list hook chooses the file and the file hook receives that choice, so the list has to run
// first; in the other order the path passed on would not yet be the chosen one.
TEST(ConfigSystemSettings, LanguageHooksRunInOrderAndWriteTheChoice) {
  CConfigData cfg;
  QStringList calls;
  cfg.LanguageHooks.LoadLanguageList = [&](CConfigData& c) {
    calls << "list";
    c.Settings.CurrentLanguageFile = "/lang/Japanese.lang";
  };
  cfg.LanguageHooks.LoadLanguageFile = [&](CConfigData&, const QString& f) { calls << "file " + f; };
  cfg.LanguageHooks.SelectedLanguageName = [](const CConfigData&) { return QStringLiteral("Japanese"); };
  readStore(cfg, {});
  EXPECT_EQ(calls, QStringList({"list", "file /lang/Japanese.lang"}));
  cfg.WriteConfigData();
  EXPECT_EQ(ini(cfg.SettingsFilePath, "SYSTEM", "LanguageSelected"), "Japanese");
  EXPECT_EQ(ini(cfg.SettingsFilePath, "SYSTEM", "LanguageFile"), "/lang/Japanese.lang");
}

TEST(ConfigSystemSettings, FileLocationIsTakenOnlyWhenTheFolderExists) {
  CConfigData cfg;
  initStore(cfg);
  const QString other = testenv::makeDir("elsewhere");
  const QString f = writeIni("loc.ini", {"[FILESETUP]", "Location=" + other});
  // A marker value that no call below could produce, so the first check proves that the location
  // was replaced.
  cfg.FileLocation = "before";
  cfg.LoadFileLocation(f);
  EXPECT_EQ(cfg.FileLocation, other);
  // A file that names a missing folder leaves the location alone, while a file without the key, as
  // in the next call, resets it to the data folder. That default passes the folder check because
  // InitFolders has created DataFolder.
  cfg.LoadFileLocation(writeIni("gone.ini", {"[FILESETUP]", "Location=/no/such/folder"}));
  EXPECT_EQ(cfg.FileLocation, other);
  cfg.LoadFileLocation(path("missing.ini"));  // default: the data folder
  EXPECT_EQ(cfg.FileLocation, cfg.DataFolder);
}

TEST(ConfigSystemSettings, ManualNamesFallBackToEnglishAndEmptyWhenMissing) {
  CConfigData cfg;
  initStore(cfg);
  QDir().mkpath(cfg.ManualFolder);
  auto touch = [&](const QString& name) {
    QFile f(cfg.ManualFolder + name);
    f.open(QIODevice::WriteOnly);
  };
  // The files cover the three outcomes: the users manual exists in both languages and the selected
  // sign JP wins, the alterations exist only in English, and the third manual exists in neither,
  // which leaves its name empty.
  touch("JP_PelmoraEfree Users Manual.pdf");
  touch("EN_PelmoraEfree Users Manual.pdf");
  touch("EN_PelmoraEfree Alterations.pdf");
  cfg.LanguageHooks.SelectedLanguageSign = [](const CConfigData&) { return QStringLiteral("JP"); };
  const QString lang = writeIni("lang.ini", {"[MANUAL]", "ManualUsersMeasurePage=42"});
  cfg.LoadManualNames(lang);
  EXPECT_EQ(cfg.ManualFiles[0], "JP_PelmoraEfree Users Manual.pdf");
  EXPECT_EQ(cfg.ManualFiles[1], "EN_PelmoraEfree Alterations.pdf");
  EXPECT_EQ(cfg.ManualFiles[2], "");
  // The one page key in the language file lands at index 2 as 42. The other pages keep their
  // defaults, which are 1 except for index 3, where it is 0.
  const int pages[6] = {1, 1, 42, 0, 1, 1};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(cfg.ManualPages[i], pages[i]) << i;
}

}  // namespace

}  // namespace config_system_settings_test_names
