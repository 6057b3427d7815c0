#pragma once

#include <QString>

#include "models/common/WaveRecord.h"

class CEquipment;
class CIniFileMap;

namespace qx600 {

// The command tokens of the waveform traces, in trace order.
inline constexpr const char* kWaveTraceTokens[] = {"U1", "I1", "U2", "I2", "U3", "I3"};

// The waveform data output: format, sampling rate, trace, start and end
// point and length (1002 points).
class CWave : public records::WaveRecord {
 public:
  static constexpr const char* kClassName = "CEqQX600::CWave";
  static constexpr int kPoints = 1002;

  CWave() {
    Length = kPoints;
    LastPoint = kPoints - 1;
  }

  int QueryTrace(CEquipment& eq, int id);
  int SetTrace(CEquipment& eq, int id);
  int Load(CEquipment& eq, int id);
  // Format, trace, start, end; a failure is logged, not reported.
  int Save(CEquipment& eq, int id);
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map);
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section);
};

}  // namespace qx600
