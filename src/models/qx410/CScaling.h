#pragma once

#include <QString>

#include <array>

#include "models/common/ReadMark.h"

class CEquipment;
class CIniFileMap;

namespace qx410 {

// The scaling switch and, per element, the VT ratio, CT ratio, scaling
// factor and external current-sensor ratio.
class CScaling {
 public:
  static constexpr const char* kClassName = "CEqQX410::CScaling";
  enum Kind { kVT = 0, kCT = 1, kFactor = 2, kSensor = 3 };
  // The instrument takes ratios (of every kind) from 0.001 to 9999.
  static constexpr double kRatioLow = 0.001;
  static constexpr double kRatioHigh = 9999.0;
  int State = 0;
  // [element slot][kind]; a fresh record holds the reset instrument's 1.0,
  // so that a save before the first read writes no ratio it refuses.
  std::array<std::array<double, 4>, 3> Values{{{1.0, 1.0, 1.0, 1.0}, {1.0, 1.0, 1.0, 1.0}, {1.0, 1.0, 1.0, 1.0}}};
  bool AllElements = false;

  int Load(CEquipment& eq, int id);
  // 0x2 state, 0x4 VT, 0x8 CT, 0x10 factor, 0x2000 sensor ratio of `slot`.
  int Save(CEquipment& eq, int id, int slot, int mask);
  void EquipmentToFile(const QString& file, const QString& section, CIniFileMap* map) const;
  void FileToEquipment(const QString& file, const QString& section);

  void QueryScalingState(CEquipment& eq, int id);
  void SetScalingState(CEquipment& eq, int id);
  void QueryScalingValue(CEquipment& eq, int id, int kind, int slot);
  // With the all-elements flag: the ALL form, then the whole group again
  // (its result); else the one value re-read.
  int SetScalingValue(CEquipment& eq, int id, int kind, int slot);
};

// What the display areas a to d show in the normal and the harmonic
// display, the display's harmonic order and its resolution.
class CDisplay {
 public:
  static constexpr const char* kClassName = "CEqQX410::CDisplay";
  struct Area {
    int function = 0;
    int element = 0;
    int order = 0;
  };
  int MeasureMode = 0;  // 0 normal, 1 harmonic display
  std::array<Area, 4> Harm{};
  std::array<Area, 4> Norm{};
  int FileMode = 0;
  int Resolution = 0;  // 0 five digits, 1 four digits
  // Unread while the last reply to the resolution's query named neither
  // five nor four digits (the load goes on past it; see records::ReadMark).
  records::ReadMark ResolutionMark;

  int Load(CEquipment& eq, int id);
  int Save(CEquipment& eq, int id, int mask);
  void EquipmentToFile(const QString& file, const QString& section, CIniFileMap* map) const;
  void FileToEquipment(const QString& file, const QString& section);

  void QueryMeasureMode(CEquipment& eq, int id);
  // Reads every area of both modes; a lost or garbled reply throws.
  void QueryAll(CEquipment& eq, int id);
  void SetMeasureMode(CEquipment& eq, int id);
  void QueryResolution(CEquipment& eq, int id);
  void SetResolution(CEquipment& eq, int id);
  void QueryDisplayItem(CEquipment& eq, int id, int area);
  void SetDisplayItem(CEquipment& eq, int id, int area);
  void QueryHarmDisplayOrder(CEquipment& eq, int id, int area);
  void SetHarmDisplayOrder(CEquipment& eq, int id, int area);
};

}  // namespace qx410
