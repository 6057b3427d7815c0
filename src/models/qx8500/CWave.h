#pragma once

#include <QString>

#include "models/common/WaveRecord.h"

class CEquipment;
class CIniFileMap;

namespace qx8500 {

// The waveform data output: format, sampling rate, trace, first and last
// point and record length, on the record the models of this command set
// share. The sampling rate and the length are only read, and not while the
// FFT band is wide.
class CWave : public records::WaveRecord {
 public:
  static constexpr const char* kClassName = "CEqQX8500::CWave";
  static constexpr int kDefaultLength = 1002;

  CWave() {
    Length = kDefaultLength;
    LastPoint = kDefaultLength - 1;
  }

  int QueryFormat(CEquipment& eq, int id);
  int QuerySampleRate(CEquipment& eq, int id);  // "NAN": unchanged, 1
  int QueryTrace(CEquipment& eq, int id);
  int QueryLength(CEquipment& eq, int id);      // 0 reads as 1002
  int Load(CEquipment& eq, int id);
  // Format, trace, start and end, every time; failures are logged only.
  int Save(CEquipment& eq, int id);
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map);
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section);
};

}  // namespace qx8500
