// The setting tree's keys of the settings files, through the hooks the
// setting window host installs for the application.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "StartupTestSupport.h"
#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "framework/Profile.h"

namespace setting_info_test_names {

using namespace startuptest;

TEST(SettingInfo, TheTreeStatesAndWidthsGoThroughASettingsFileAndBack) {
  CPelmoraApp app;
  CConfigData& cfg = app.GetConfigData();
  const QString file = QDir(testenv::makeDir(QStringLiteral("info"))).filePath(QStringLiteral("tree.cfg"));
  // The middle state differs from its neighbours, so a shifted or inverted index would show up in
  // the checks.
  cfg.TreeExpandStates = {true, false, true};
  cfg.TreeColumnWidths = {250, 80};
  AppServices::Get().SaveSettingInfo(file);
  const QString s = QStringLiteral("SETTINGINFO");
  // The fallback of -1 matches none of the expected values, so a missing key fails the check.
  EXPECT_EQ(fw::GetPrivateProfileInt(s, QStringLiteral("TreeItemNumber"), -1, file), 3);
  EXPECT_EQ(fw::GetPrivateProfileInt(s, QStringLiteral("TreeItemState1"), -1, file), 0);
  EXPECT_EQ(fw::GetPrivateProfileInt(s, QStringLiteral("TreeColumnWidth0"), -1, file), 250);

  // Emptied first, so the vectors compared below can only have been filled from the file.
  cfg.TreeExpandStates.clear();
  cfg.TreeColumnWidths.clear();
  AppServices::Get().LoadSettingInfo(file);
  EXPECT_EQ(cfg.TreeExpandStates, std::vector<bool>({true, false, true}));
  EXPECT_EQ(cfg.TreeColumnWidths, std::vector<int>({250, 80}));

  // Widths the file does not hold read 200 for the first column and 100 for
  // the others; any non-zero state is expanded.
  fw::WritePrivateProfileString(s, QStringLiteral("TreeColumnNumber"), QStringLiteral("3"), file);
  // Writing nullopt removes the key. With the count raised from 2 to 3, width 0 falls back to 200,
  // width 1 keeps its saved 80, and width 2, never written, reads 100.
  fw::WritePrivateProfileString(s, QStringLiteral("TreeColumnWidth0"), std::nullopt, file);
  fw::WritePrivateProfileString(s, QStringLiteral("TreeItemState1"), QStringLiteral("7"), file);
  AppServices::Get().LoadSettingInfo(file);
  EXPECT_EQ(cfg.TreeColumnWidths, std::vector<int>({200, 80, 100}));
  EXPECT_EQ(cfg.TreeExpandStates, std::vector<bool>({true, true, true}));
}

TEST(SettingInfo, UnsetPanelHooksDoNothing) {
  AppServices& services = AppServices::Get();
  services.SetSyncAllSettingDialogs(nullptr);
  services.SetActiveSettingTarget(nullptr);
  // With the hook empty this call must simply return, and the query below must answer 0, 0.
  services.SyncAllSettingDialogs(0, 1);
  EXPECT_EQ(services.ActiveSettingTarget(), std::make_pair(0, 0));
  int calls = 0;
  // The weighting checks argument order and call count together: one call with 2 and 3 gives 23,
  // swapped arguments would give 32, and a second call 46.
  services.SetSyncAllSettingDialogs([&](int equipment, int element) { calls += equipment * 10 + element; });
  services.SyncAllSettingDialogs(2, 3);
  // The hook captures the local calls by reference, so it must be taken out before this test
  // returns.
  services.SetSyncAllSettingDialogs(nullptr);
  EXPECT_EQ(calls, 23);
}

}  // namespace setting_info_test_names
