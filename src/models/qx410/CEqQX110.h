#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "instrument/CEquipment.h"
#include "models/qx410/Qx110Groups.h"

// The settings-only drivers of the QX110 (model kind 0) and of the QX130
// series (QX132 and QX133, kind 1): they identify the instrument and its
// options and answer the capability questions and name lists; they take no
// measured data. The element limit stays 1 for both classes, so every
// element loop covers element 1 only (settings files cover element 1).
class CEqQX110 : public CEquipment {
 public:
  static constexpr const char* kClassName = "CEqQX110";
  CEqQX110() = default;

  int ElementLimit = 1;
  int MaxHarmonicOrder = 50;
  int DisplayCount = 3;
  int FileCount = 4;
  int DAChannelCount = 0;
  int OptionEX = 0;  // 1 "EXT1", 2 "EXT2"
  bool OptionHarmonics = false;
  bool OptionComparator = false;

  // --- Setting groups ------------------------------------------------------------
  using CSetup = qx110::CSetup;
  using CAveraging = qx110::CAveraging;
  using CFilter = qx110::CFilter;
  using CScaling = qx110::CScaling;
  using CDisplay = qx110::CDisplay;
  using CMemory = qx110::CMemory;
  using CHarmonics = qx110::CHarmonics;
  using CDAOutput = qx110::CDAOutput;
  using CUtility = qx110::CUtility;
  using CRange = qx110::CRange;
  CSetup Setup;
  CAveraging Averaging;
  CFilter Filter;
  CScaling Scaling;
  CDisplay Display;
  CMemory Memory;
  CHarmonics Harmonics;
  CDAOutput DAOutput;
  CUtility Utility;
  CRange Range;

  int Initialize(int flag) override;
  // The family's option words (CEqQX410::kOptionWords).
  OptionWordList OptionWords() const override;
  // Every group in turn; a failed group is logged by itself and the others
  // still load.
  int Load() override;
  int Save() override { return 0; }
  // The settings-only models' views take the general numeric functions.
  int GetFunctionTableIndex() const override { return kGeneralFunctionTable; }

  // --- Group exchange ------------------------------------------------------------
  int GetSetup(SetupGroup* r) override;
  int SetSetup(SetupGroup* r) override;
  int GetAveraging(AveragingGroup* r) override;
  int SetAveraging(AveragingGroup* r) override;
  int GetFilter(FilterGroup* r) override;
  int SetFilter(FilterGroup* r) override;
  int GetScaling(ScalingGroup* r) override;
  int SetScaling(ScalingGroup* r) override;
  int GetDisplay(DisplayGroup* r, int page) override;
  int SetDisplay(DisplayGroup* r, int page) override;
  int GetMemory(MemoryGroup* r) override;
  int SetMemory(MemoryGroup* r) override;
  int GetHarmonics(HarmonicsGroup* r) override;
  int SetHarmonics(HarmonicsGroup* r) override;
  int GetDAOutput(DAOutputGroup* r) override;
  int SetDAOutput(DAOutputGroup* r) override;
  int GetUtility(UtilityGroup* r) override;
  int SetUtility(UtilityGroup* r) override;
  int GetRange(RangeGroup* r) override;
  int SetRange(RangeGroup* r) override;
  // The range panel's record (auto ranges, input, ranges) over the Range
  // group: a range is the row id of the range lists, the group's row.
  int GetRangeParam(RangeParam* r, int element, int, int) override;
  int SetRangeParam(RangeParam* r, int element, int, int) override;
  // The range panel is the only one this driver fills.
  bool IsSettingPanelEnable(int settingKey) const override;
  // A settings file carries the instrument's identity, so that a file made
  // with it fits it in the file list, and the settings of its groups, which
  // a load gives back through the group set operations.
  void EquipmentToFile_EqVersion(CIniFileMap* file, int index, const QString& path) override;
  bool EquipmentToFile(int index, const QString& path) override;
  bool FileToEquipment(int registryKey, int fileIndex, const QString& path, bool showMessages,
                       fw::HWND progress) override;

  int GetMaxHarmonicOrder() const override { return MaxHarmonicOrder; }
  int GetDisplayNum() const override { return DisplayCount; }
  int GetFileNum() const override { return FileCount; }
  int GetDAOutputNum() const override { return DAChannelCount; }
  bool IsHarmonicsEnable() const override { return OptionHarmonics; }
  bool IsDAOutputEnable() const override { return DAChannelCount != 0; }
  bool IsOptionEX() const override { return OptionEX != 0; }
  int GetCrestFactor() const override { return Utility.CrestFactor; }
  virtual int GetElementLimit() const { return ElementLimit; }

  void GetWiringName(QStringList& out) const override;
  void GetItemName189(QStringList& out) const override;
  void GetItemName190(QStringList& out) const override;
  void GetItemName192(QStringList& out) const override;
  void GetItemName193(QStringList& out) const override;
  void GetItemName207(QStringList& out) const override;
  void GetItemNameList(QStringList& names, QStringList& units, int area, int mask) const override;
  void GetElementSigmaNameList(QStringList& out, bool withSigma) const override;
  void GetOrderNameList(QStringList& out, bool withTotal) const override;
  void GetFileName(QStringList& out) const override;
  void GetElementUIName(QStringList& out) const override;
  void GetVoltageRangeList(std::vector<RangeEntry>& rows, std::vector<int>& indexes) const override;
  void GetCurrentRangeList(std::vector<RangeEntry>& rows, std::vector<int>& indexes, bool external) const override;

  static const std::vector<RangeEntry>& VoltageRangeTable();
  static const std::vector<RangeEntry>& CurrentRangeTable();

 protected:
  void ReadOptions();
};

class CEqQX130 : public CEqQX110 {
 public:
  CEqQX130() = default;
  int SeriesMember = 1;  // 1 QX132, 2 QX133
  int SecondWord = 3;
  int Initialize(int flag) override;
};
