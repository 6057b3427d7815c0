#pragma once

#include <QString>

#include <array>

class CEquipment;
class CIniFileMap;

namespace qx8500 {

// The measurement cursors: wave, trend, bar (G5 or G6) and FFT (G6), each
// with its state, what cursors 1 and 2 are placed on and their positions.
class CCursor {
 public:
  static constexpr const char* kClassName = "CEqQX8500::CCursor";
  enum Kind : int { kWave = 0, kTrend = 1, kBar = 2, kFft = 3 };

  struct Cursor {
    int State = 0;
    std::array<int, 2> Trace{};  // wave and FFT: "U1" .. "FFT2"; trend: a number
    std::array<double, 2> Position{};
    int Path = 0;  // wave: 0 "MAX", 1 "MIN", 2 "MID"
  };
  std::array<Cursor, 4> Cursors{};

  int Load(CEquipment& eq, int id);
  // Every cursor setting the options allow, each read back; no mask.
  int Save(CEquipment& eq, int id);
  // Keys "State", "Path", "Trace1", "Trace2", "Position1", "Position2", each
  // followed by the record number 0 to 3.
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map);
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section);
};

}  // namespace qx8500
