#pragma once

#include <QString>

class CEquipment;
class CIniFileMap;

namespace qx410 {

// The waveform observation setting (option G5 only).
class CWave {
 public:
  static constexpr const char* kClassName = "CEqQX410::CWave";
  int Observe = 0;
  // The observation settings the instrument takes.
  static constexpr int kObserveLowest = 0;
  static constexpr int kObserveHighest = 10;

  int Load(CEquipment& eq, int id);
  int Save(CEquipment& eq, int id);
  void EquipmentToFile(const QString& file, const QString& section, CIniFileMap* map) const;
  void FileToEquipment(const QString& file, const QString& section);
  void QueryObserve(CEquipment& eq, int id);
  void SetObserve(CEquipment& eq, int id);
};

}  // namespace qx410
