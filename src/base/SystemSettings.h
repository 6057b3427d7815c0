#pragma once

#include <QString>

#include <array>

// The [SYSTEM] and [DEBUG] values of the application settings file that the
// configuration store reads at start-up, and the readers other parts share.

// Columns of the wave-acquisition time table: the instrument's interface.
enum WaveDataInterface : int {
  WaveDataUSB = 0,
  WaveDataLAN = 1,
  WaveDataGPIB = 2,
  WaveDataRS232 = 3,
  WaveDataInterfaceCount = 4,
};

constexpr int kWaveDataElements = 11;

// A section of the application settings file with a model's wave-acquisition
// times: its name and, per interface (WaveDataInterface), the built-in list
// of times by update rate. A model's driver names its section
// (ModelAbilities); a model that names none reads the general one.
struct WaveReadSection {
  const char* name;
  const char* defaults[WaveDataInterfaceCount];
};
// The times of a section: per interface, per update rate (ms).
using WaveReadTimes = std::array<std::array<int, kWaveDataElements>, WaveDataInterfaceCount>;
constexpr int kCalcConstCount = 5;

struct SystemSettings {
  int IsAdmin = 0;                 // 1 when [SYSTEM] User equals the administrator word
  QString Version;                 // [SYSTEM] Version
  QString CurrentLanguageFile;     // language file in use; empty: the built-in texts
  int SelectedLanguage = 0;        // position of the selected language entry
  int LogLevel = 0;                // most detailed level the application log writes
  int ConnectMsg = 0;              // bit 0: the connect pane's hint box is not shown again
  int DemoActive = 0;              // the program runs in demo mode (copy of StartDemo)
  int SearchOption = 0;            // device search options; 3 in demo mode
  int CreateBinary = 0;            // the measurement recording writes binary data files
  int StartDemo = 0;               // start in demo mode with the simulator
  QString CalcConstVal[kCalcConstCount];  // calculator constants K1 to K5, as texts
  int MeasureWarningRange = 0;
  int MeasureWarningMessage = 0;
  int MeasureWarningMessageMask = 0;
  int GetWaveDataTime = 0;         // default waveform acquisition time, ms
};

// The display-rate keys of [SYSTEM]: read at start-up and again by the main
// window whenever measurement starts.
struct DisplayRateSettings {
  int MeasureNextMargin = 0;
  int MeasureMinDispRate = 0;
  int MeasureMaxDispRate = 0;
  int MeasureDispRateStrideUp = 0;
  int MeasureDispRateStrideDown = 0;
  int MeasureStoreRangeTop = 0;
  int MeasureStoreRangeBottom = 0;
  int CpuDispAdjustRate = 0;
  int CpuMaxDispRate = 0;
};

// [SYSTEM] EmulateModeExclusion and the [DEBUG] integers.
struct DebugSettings {
  int EmulateModeExclusion = 0;
  int Equipment = 0;  // ModelKind forced by the debug registration
  int EqNumber = 0;   // number of EQUIPMENT sections the debug registration reads
  int IntegSleep = 0;
  int DisplayOut = 0;
  int TrendCompNum = 0;
  int PingCommandNumber = 0;
  int PingCommandTimeout = 0;
};

namespace systemsettings {

// The built-in administrator word and simulator password. Each is read from
// the application settings file ([SYSTEM] AdministratorWord and
// SimulatorPassword) with this value as the default, and neither is ever
// written to the log.
QString AdministratorWord(const QString& settingsFile);
QString SimulatorPassword(const QString& settingsFile);

// Reads the [SYSTEM] keys from User to SearchOption with the administrator
// rule from `file`. The language fields are left as they are.
void Read(SystemSettings& s, const QString& file);
void ReadDisplayRates(DisplayRateSettings& d, const QString& file);
void ReadDebug(DebugSettings& d, const QString& file);

// The general wave-acquisition section ("QX8500", as the settings files
// name it).
extern const WaveReadSection kGeneralWaveSection;
// The wave-acquisition times of a section (null: the general one) from
// `file`, each interface's list read with ParseWaveDataTimes over the
// section's built-in list.
WaveReadTimes ReadWaveDataTimes(const WaveReadSection* section, const QString& file);
// One list "a,b,c" into `out`: element i is the i-th comma-separated part
// (its leading number, never below 0); an element the list lacks, or whose
// part is empty, is 1.
void ParseWaveDataTimes(const QString& list, int (&out)[kWaveDataElements]);

// "a,b,c,d,e" into the five calculator constants: a missing part is empty,
// parts after the fifth are ignored.
void SplitCalcConst(const QString& text, QString (&out)[kCalcConstCount]);
QString JoinCalcConst(const QString (&in)[kCalcConstCount]);

}  // namespace systemsettings
