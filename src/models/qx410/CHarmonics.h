#pragma once

#include <QString>

#include "models/common/ReadMark.h"

class CEquipment;
class CIniFileMap;

namespace qx410 {

// Harmonic measurement (option G5): upper order, PLL source, THD formula.
class CHarmonics {
 public:
  static constexpr const char* kClassName = "CEqQX410::CHarmonics";
  int Spare1 = 0;
  int Order = 0;  // upper order minus 1
  // Unread after a reply of the orders without the upper one: the load goes
  // on, the order is no value of the instrument's (records::ReadMark).
  records::ReadMark OrderMark;
  int PllSource = 0;
  int PllElement = 0;
  int Thd = 0;  // 0 "TOT", 1 "FUND"
  int Spare6 = 0;

  int Load(CEquipment& eq, int id);
  int Save(CEquipment& eq, int id, int mask);  // 0x8 order, 0x2 PLL source, 0x10 THD
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map) const;
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section);

  void QueryOrder(CEquipment& eq, int id);
  void SetOrder(CEquipment& eq, int id);
  void QueryPllSource(CEquipment& eq, int id);
  void SetPllSource(CEquipment& eq, int id);
  void QueryThd(CEquipment& eq, int id);
  void SetThd(CEquipment& eq, int id);
};

// The crest factor (3 or 6) and the extended mode ("A6").
class CUtility {
 public:
  static constexpr const char* kClassName = "CEqQX410::CUtility";
  int CrestFactor = 0;
  bool ExpandMode = false;

  int Load(CEquipment& eq, int id);
  int Save(CEquipment& eq, int id);
  void EquipmentToFile(const QString& file, const QString& section, CIniFileMap* map) const;
  void FileToEquipment(const QString& file, const QString& section);
  void QueryCrestFactor(CEquipment& eq, int id);
  // After the read-back matched, the range and input settings are read again.
  void SetCrestFactor(CEquipment& eq, int id);
};

}  // namespace qx410
