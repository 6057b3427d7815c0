#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

class CEquipment;

// What the configuration store asks of a model object beyond its connection
// members: the registry's questions, the setting groups the equipment
// transfer file carries, the numeric items and bounds the view settings
// need, and the range and scaling values of the element range look-ups.
//
// The store never calls a model object directly for these; it goes through
// the one ConfigModelAccess of the process. The default object forwards each
// operation to the model object's operation of the same name (the group
// values into and out of the model's group records); the answers of this
// class's own bodies are the model interface's base answers. Tests install
// an object of their own to see and script the calls.

// The setting groups the store reads and applies.
enum class ConfigGroup {
  Setup,
  Averaging,
  Filter,
  Scaling,
  Display,
  Memory,
  Harmonics,
  DAOutput,
  Utility,
  Range,
  Input,
  Integrate,
  Wave,
  Numeric,
};

// A group record as the store sees it: the field mask (bit n = field n), a
// selector (the element, display page, D/A output or numeric item the call
// is for) and the field values by mask bit. A field of several numbers (the
// integration timer, a display item) holds them in [bit][0..2]. The fields
// of each group, by bit (cfgfield below), are the store's side of the
// contract; the adapter maps them onto the model's records.
struct ConfigGroupValues {
  unsigned Mask = 0;
  int Selector = 0;
  double Values[32][3] = {};

  ConfigGroupValues() = default;
  ConfigGroupValues(unsigned mask, int selector) : Mask(mask), Selector(selector) {}
  double& operator[](int bit) { return Values[bit][0]; }
  double operator[](int bit) const { return Values[bit][0]; }
};

// Field bits of the groups.
namespace cfgfield {
// Setup (selector: element from 1). Null goes with the record, never flagged.
constexpr int MeasureMode = 0, Wiring = 1, UpdateRate = 2, SyncSrc = 3, Math = 4, MaxHold = 8, Null = 31;
// Averaging
constexpr int Averaging = 0, AverageType = 1, AverageCount = 2;
// Filter (selector: element)
constexpr int LineFilter = 0, FreqFilter = 1;
// Scaling (selector: element). The ratio fields of most models; the QX410
// family has one ratio field per element: VT 4 + e, CT 8 + e, SF 16 + e.
constexpr int Scaling = 0, VTRatio = 7, CTRatio = 11, SFRatio = 15, SCRatio = 19;
// Display (selector: page, -1 for the page-independent fields). Item n of a
// page uses the bits DisplayItemBits[n - 1].
constexpr int DispSetting = 0, DispMode = 13, Resolution = 14;
constexpr int DisplayItemBits[4][3] = {{1, 2, 3}, {4, 5, -1}, {7, 8, -1}, {10, 11, -1}};
// Memory
constexpr int MemoryFile = 0;
// Harmonics: the PLL source and element share one bit ([2][0] and [2][1]).
constexpr int HarmElement = 0, HarmOrder = 1, PLLSource = 2, THD = 3;
// D/A output: rated time hours, minutes, seconds; an output's two values
// (selector: output number, from 0).
constexpr int RatedHour = 2, RatedMinute = 3, RatedSecond = 4, OutputNumber = 5, OutputValue1 = 6, OutputValue2 = 7;
// Utility
constexpr int CrestFactor = 0;
// Range (selector: element from 1)
constexpr int Voltage = 0, VoltageAuto = 1, Current = 2, CurrentExt = 3, CurrentAuto = 4;
// Input
constexpr int Config = 0, VolEnable = 1, CurEnable = 2, ExtEnable = 3, VolJump = 4, CurJump = 5, ExtJump = 6;
// Integrate: the timer holds hours, minutes, seconds in [1][0..2]; the state
// is the integration state: 0 reset, 1 ready, 2 started, 3 stopped,
// 4 error, 5 time-up.
constexpr int IntegMode = 0, IntegTimer = 1, IntegReset = 4, IntegState = 5;
// Numeric: the item's function, element and order in [bit][0..2]
// (selector: item index from 0).
constexpr int NumericCount = 0, NumericItem = 1, ListCount = 2, ListItem = 3;
}  // namespace cfgfield

// One row of a model's function list, as far as the store reads it.
struct ConfigFunctionRow {
  QString Name;
  unsigned Flags = 0;
};

class ConfigModelAccess {
 public:
  virtual ~ConfigModelAccess() = default;

  // The installed object (the default one until another is installed).
  static ConfigModelAccess& Get();
  // Installs `access` (not owned; null restores the default object).
  static void Install(ConfigModelAccess* access);

  // ---- Registry
  virtual int GetSyncMeasure(CEquipment&) { return 0; }
  virtual int GetNumNormItemMax(CEquipment&) { return 200; }

  // ---- Setting groups: 0 on success
  virtual int GetGroup(CEquipment&, ConfigGroup, ConfigGroupValues&) { return 0; }
  virtual int SetGroup(CEquipment&, ConfigGroup, const ConfigGroupValues&) { return 0; }
  virtual int GetDAOutputNum(CEquipment&) { return 1; }
  // Splits the model's option text into its three parts.
  virtual void SplitOption(CEquipment& eq, QString& extension, QString& g5, QString& da);

  // ---- Numeric items and view bounds
  virtual bool IsNumericItemExtend(CEquipment&) { return false; }
  virtual int GetNumNormItemLimit(CEquipment&) { return 255; }
  virtual bool IsNotKindQX7300R(CEquipment&) { return false; }
  virtual int SetNumericSetup(CEquipment&, const QByteArray& /*block*/, int /*count*/, int /*n*/) { return 0; }
  virtual int GetElementNum(CEquipment&, bool /*displayRows*/) { return 1; }
  virtual bool IsElementValid(CEquipment&, int /*index*/, bool /*flag*/) { return true; }
  virtual bool IsHarmonicsEnable(CEquipment&) { return false; }
  virtual int InitializeColor(CEquipment&, int /*equipmentIndex*/, int /*side*/) { return 0; }
  virtual int TrendToNumeric(CEquipment&, int /*equipmentIndex*/) { return 0; }
  virtual int SetNumericListParam(CEquipment&) { return 0; }
  virtual void GetFunctionList(CEquipment&, std::vector<ConfigFunctionRow>& /*list*/, int /*a*/, int /*b*/) {}
  virtual int GetFunctionIndex217(CEquipment&) { return 0; }
  virtual int GetFunctionIndex218(CEquipment&) { return 40; }
  virtual int GetFunctionIndex219(CEquipment&) { return 10; }
  virtual int GetFunctionIndex220(CEquipment&) { return 50; }

  // ---- Element ranges
  virtual int GetDataOffset(CEquipment&, int /*type*/, int /*element*/, int /*kind*/) { return 0; }
  virtual void GetVoltageRangeList(CEquipment&, std::vector<float>& /*values*/, std::vector<int>& /*indexes*/) {}
  virtual void GetCurrentRangeList(CEquipment&, std::vector<float>& /*values*/, std::vector<int>& /*indexes*/,
                                   bool /*external*/) {}
  virtual void GetElementCurrentRangeList(CEquipment&, int /*element*/, std::vector<float>& /*values*/,
                                          std::vector<int>& /*indexes*/, bool /*external*/) {}
  virtual bool IsPFFunctionName(CEquipment&) { return false; }
  virtual int GetSensorIndex(CEquipment&, int /*element*/) { return -1; }
};
