#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

class CEquipment;

// What the configuration store asks of a model object beyond its connection
// members and its setting groups: the registry's questions, the numeric
// items and bounds the view settings need, and the range lists of the
// element range look-ups. The setting groups travel in the model's own group
// records, straight to the model object's Get and Set operations.
//
// The store never calls a model object directly for these; it goes through
// the one ConfigModelAccess of the process. The default object forwards each
// operation to the model object's operation of the same name; the answers
// of this class's own bodies are the model interface's base answers. Tests
// install an object of their own to see and script the calls.

// Field masks of the group records (SettingRecordsGroups.h) as the store
// sets and asks them: the models' own bits.
namespace groupmask {
constexpr int kAll = -1;        // every field
constexpr int kGroup = 0xFFFF;  // every field of a group asked whole
// Setup (element from 1): measure mode, wiring, update rate, sync source,
// math, max hold. Null goes with the record, never flagged.
constexpr int kSetupFields = 0x11F;
constexpr int kAveragingFields = 0x7;
constexpr int kFilterFields = 0x3;
// Scaling (element from 1): on/off; the ratio fields of most models, VT,
// CT, SF and SC (the ratio itself travels in RatioValue).
constexpr int kScaling = 0x1;
constexpr int kRatios[4] = {0x80, 0x800, 0x8000, 0x80000};
// The QX410 family has one ratio field per element e (from 0).
constexpr int ElementVTRatio(int e) { return 1 << (4 + e); }
constexpr int ElementCTRatio(int e) { return 1 << (8 + e); }
constexpr int ElementSFRatio(int e) { return 1 << (16 + e); }
// Display: the page-independent fields go with page -1; item n of a page
// is kDisplayItems[n - 1] (function, element and, for the first, order).
constexpr int kPageless = -1;
constexpr int kDispSetting = 0x1, kDispMode = 0x2000, kResolution = 0x4000;
constexpr int kDisplayItems[4] = {0xE, 0x30, 0x180, 0xC00};
// Harmonics: order, PLL source and element, THD formula.
constexpr int kHarmonicsFields = 0xE;
// D/A output: the rated time; an output's number and its two values.
constexpr int kRatedTime = 0x1C, kOutputNumber = 0x20, kOutputValues = 0xC0;
constexpr int kCrestFactor = 0x1;
// Range (element from 1).
constexpr int kVoltageRange = 0x1, kVoltageAuto = 0x2, kCurrentRange = 0x4, kCurrentSensor = 0x8, kCurrentAuto = 0x10;
// Integrate: the whole instrument is element -1. The state is 0 reset,
// 1 ready, 2 started, 3 stopped, 4 error, 5 time-up.
constexpr int kWholeInstrument = -1;
constexpr int kIntegMode = 0x1, kIntegTimer = 0x2, kIntegReset = 0x10, kIntegState = 0x20;
constexpr int kTimeDiv = 0x1;
// Numeric: the count and an item (ItemIndex from 0) of the numeric items
// and of the numeric list.
constexpr int kNumericCount = 0x1, kNumericItem = 0x2, kListCount = 0x4, kListItem = 0x8;
}  // namespace groupmask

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

  // ---- The transfer file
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
  virtual bool IsBarRangeEnable(CEquipment&) { return false; }
};
