#pragma once

#include <QString>

class CEquipment;
class CIniFileMap;

namespace qx410 {

// The waveform observation setting (option G5 only).
class CWave {
 public:
  static constexpr const char* kClassName = "CEqQX410::CWave";
  // The observation time in milliseconds; the wave view shows a tenth of
  // it as the time per division.
  int Observe = 0;

  int Load(CEquipment& eq, int id);
  int Save(CEquipment& eq, int id);
  void EquipmentToFile(const QString& file, const QString& section, CIniFileMap* map) const;
  void FileToEquipment(const QString& file, const QString& section);
  void QueryObserve(CEquipment& eq, int id);
  void SetObserve(CEquipment& eq, int id);
};

}  // namespace qx410
