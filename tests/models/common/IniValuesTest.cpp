/*
 * Writes one ini value without a map and one through a map, then reads both back as text from the
 * same file.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "base/CIniFileMap.h"
#include "framework/Profile.h"
#include "models/common/IniValues.h"
#include "support/TestEnv.h"

TEST(IniValues, WritesThroughTheMapOrStraightIntoTheFile) {
  const QString file = QDir(testenv::makeDir(QStringLiteral("ini"))).filePath(QStringLiteral("a.ini"));
  // With a null map the value can be read from the file at once, with no unload step.
  WriteIniString(nullptr, QStringLiteral("EQINPUT1"), QStringLiteral("CrestFactor"),
                 IntToText(6), file);
  EXPECT_EQ(fw::GetPrivateProfileString(QStringLiteral("EQINPUT1"), QStringLiteral("CrestFactor"),
                                        QString(), file),
            QStringLiteral("6"));
  {
    CIniFileMap map;
    // Index 2 joins the key as PtRatio2, and 2.5 is stored with six decimals.
    WriteIniString(&map, QStringLiteral("EQINPUT1"), KeyWithIndex(QStringLiteral("PtRatio"), 2),
                   RealToText(2.5), file);
    map.Unload();
  }
  EXPECT_EQ(fw::GetPrivateProfileString(QStringLiteral("EQINPUT1"), QStringLiteral("PtRatio2"),
                                        QString(), file),
            QStringLiteral("2.500000"));
}
