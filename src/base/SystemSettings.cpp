/*
 * Reads the settings file into plain structs, giving each key its default at the place where it is
 * read. No values are kept here between calls, so a caller can refresh one struct by reading it
 * again. Read settles the administrator flag first because later keys depend on it. Wave times
 * come from a section's key per interface, or its built-in list, and both pass through
 * ParseWaveDataTimes. The calculator constants stay texts and are only split and joined.
 */
#include "base/SystemSettings.h"

#include "framework/Numbers.h"
#include "framework/Profile.h"

#include <QStringList>

#include <algorithm>
#include <iterator>

namespace systemsettings {
namespace {

const QString kSystem = QStringLiteral("SYSTEM");
const QString kDebug = QStringLiteral("DEBUG");

// The two built-in secrets, each in this one place.
const char* const kAdministratorWordDefault = "qorbltek";
const char* const kSimulatorPasswordDefault = "40617395";

int readInt(const QString& section, const char* key, int def, const QString& file) {
  return fw::GetPrivateProfileInt(section, QString::fromLatin1(key), def, file);
}

// Indexed by WaveDataInterface, like the defaults of a WaveReadSection; the three orders must stay
// the same or an interface gets another one's times.
const char* const kWaveKeys[WaveDataInterfaceCount] = {"GetWaveDataTimeUSB", "GetWaveDataTimeLAN",
                                                       "GetWaveDataTimeGPIB", "GetWaveDataTimeRS232"};

}  // namespace

QString AdministratorWord(const QString& settingsFile) {
  return fw::GetPrivateProfileString(kSystem, QStringLiteral("AdministratorWord"),
                                     QString::fromLatin1(kAdministratorWordDefault), settingsFile);
}

QString SimulatorPassword(const QString& settingsFile) {
  return fw::GetPrivateProfileString(kSystem, QStringLiteral("SimulatorPassword"),
                                     QString::fromLatin1(kSimulatorPasswordDefault), settingsFile);
}

// For example, "260,,-5,12" gives 260, 1, 0, 12 and then 1 for the remaining seven elements. Parts
// after the eleventh are ignored.
void ParseWaveDataTimes(const QString& list, int (&out)[kWaveDataElements]) {
  const QStringList parts = list.split(QLatin1Char(','));
  for (int i = 0; i < kWaveDataElements; ++i) {
    // A missing or empty part is not a time of 0 ms: it takes the value of
    // an element the list does not have.
    if (i >= parts.size() || parts[i].trimmed().isEmpty()) {
      out[i] = 1;
      continue;
    }
    out[i] = qMax(0, fw::atoi(parts[i]));
  }
}

// The lists stand in the order USB, LAN, GPIB, RS232 and hold eleven times each; a shorter list
// would leave its last elements at 1 ms.
const WaveReadSection kGeneralWaveSection = {
    "QX8500",
    {"260,260,260,210,150,150,150,150,150,150,150", "260,260,260,200,120,120,120,120,120,120,120",
     "160,160,130,110,95,95,95,95,95,95,95", "1300,1300,1300,1300,1300,1300,1400,1400,1400,1400,1400"}};

// A key found in the file replaces the whole built-in list, not single elements: an entry "200"
// gives 200 followed by ten times 1, with nothing filled in from the defaults.
WaveReadTimes ReadWaveDataTimes(const WaveReadSection* section, const QString& file) {
  if (!section) section = &kGeneralWaveSection;
  WaveReadTimes times{};
  for (int w = 0; w < WaveDataInterfaceCount; ++w) {
    QString text;
    fw::GetPrivateProfileString(QString::fromLatin1(section->name), QString::fromLatin1(kWaveKeys[w]),
                                QString::fromLatin1(section->defaults[w]), text, 260, file);
    int parsed[kWaveDataElements];
    ParseWaveDataTimes(text, parsed);
    std::copy(std::begin(parsed), std::end(parsed), times[std::size_t(w)].begin());
  }
  return times;
}

// Parts are not trimmed: "1, 2" gives "1", " 2" and three empty texts. All five elements are
// assigned, so no earlier content survives.
void SplitCalcConst(const QString& text, QString (&out)[kCalcConstCount]) {
  const QStringList parts = text.split(QLatin1Char(','));
  for (int i = 0; i < kCalcConstCount; ++i) out[i] = i < parts.size() ? parts[i] : QString();
}

// Four commas are written even when constants are empty, so each keeps its place and
// SplitCalcConst returns the same five, provided that no constant holds a comma itself.
QString JoinCalcConst(const QString (&in)[kCalcConstCount]) {
  return QStringList(std::begin(in), std::end(in)).join(QLatin1Char(','));
}

// The order of the steps matters: IsAdmin decides whether StartDemo and the warning message keys
// are read at all, and StartDemo then decides DemoActive and SearchOption.
void Read(SystemSettings& s, const QString& file) {
  // A missing User reads as "operation", which gives no administrator rights unless the word is
  // that same text. The comparison below is case-sensitive.
  const QString user = fw::GetPrivateProfileString(kSystem, QStringLiteral("User"), QStringLiteral("operation"), file);
  const QString word = AdministratorWord(file);
  // An emptied administrator word grants nothing.
  s.IsAdmin = !word.isEmpty() && user == word ? 1 : 0;
  s.Version = fw::GetPrivateProfileString(kSystem, QStringLiteral("Version"), QStringLiteral("1.01"), file);

  s.LogLevel = readInt(kSystem, "LogLevel", 2, file);
  // Only bit 0 is kept: a stored 3 reads as 1 and a stored 2 as 0.
  s.ConnectMsg = readInt(kSystem, "ConnectMsg", 0, file) & 1;
  s.CreateBinary = readInt(kSystem, "CreateBinary", 0, file);
  SplitCalcConst(fw::GetPrivateProfileString(kSystem, QStringLiteral("CalcConstVal"), QStringLiteral("1,1,1,1,1"), file),
                 s.CalcConstVal);
  // Demo mode and the warning message settings are the administrator's; an
  // operator always gets the fixed values. The warning range is read for both.
  s.StartDemo = s.IsAdmin ? readInt(kSystem, "StartDemo", 0, file) : 0;
  s.MeasureWarningRange = readInt(kSystem, "MeasureWarningRange", 30, file);
  s.MeasureWarningMessage = s.IsAdmin ? readInt(kSystem, "MeasureWarningMessage", 1, file) : 1;
  s.MeasureWarningMessageMask = s.IsAdmin ? readInt(kSystem, "MeasureWarningMessageMask", 3, file) : 3;
  s.GetWaveDataTime = readInt(kSystem, "GetWaveDataTime", 150, file);

  s.DemoActive = s.StartDemo;
  // In demo mode the stored SearchOption is not read. StartDemo is nonzero only for an
  // administrator, so an operator gets the file's value.
  s.SearchOption = s.StartDemo != 0 ? 3 : readInt(kSystem, "SearchOption", 0, file);
}

void ReadDisplayRates(DisplayRateSettings& d, const QString& file) {
  d.MeasureNextMargin = readInt(kSystem, "MeasureNextMargin", 30, file);
  d.MeasureMinDispRate = readInt(kSystem, "MeasureMinDispRate", 100, file);
  d.MeasureMaxDispRate = readInt(kSystem, "MeasureMaxDispRate", 1000, file);
  d.MeasureDispRateStrideUp = readInt(kSystem, "MeasureDispRateStrideUp", 100, file);
  d.MeasureDispRateStrideDown = readInt(kSystem, "MeasureDispRateStrideDown", 200, file);
  d.MeasureStoreRangeTop = readInt(kSystem, "MeasureStoreRangeTop", 2, file);
  d.MeasureStoreRangeBottom = readInt(kSystem, "MeasureStoreRangeBottom", 2, file);
  d.CpuDispAdjustRate = readInt(kSystem, "CpuDispAdjustRate", 500, file);
  d.CpuMaxDispRate = readInt(kSystem, "CpuMaxDispRate", 500, file);
}

// The zeros in the struct are not the defaults of the keys: Equipment is 0 before this call, but
// 19 after it when the file has no such key.
void ReadDebug(DebugSettings& d, const QString& file) {
  d.EmulateModeExclusion = readInt(kSystem, "EmulateModeExclusion", 0, file);
  d.Equipment = readInt(kDebug, "Equipment", 19, file);
  d.EqNumber = readInt(kDebug, "EqNumber", 0, file);
  d.IntegSleep = readInt(kDebug, "IntegSleep", 300, file);
  d.DisplayOut = readInt(kDebug, "DisplayOut", 0, file);
  d.TrendCompNum = readInt(kDebug, "TrendCompNum", -1, file);
  d.PingCommandNumber = readInt(kDebug, "PingCommandNumber", 1, file);
  d.PingCommandTimeout = readInt(kDebug, "PingCommandTimeout", 150, file);
}

}  // namespace systemsettings
