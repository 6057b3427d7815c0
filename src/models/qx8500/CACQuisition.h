#pragma once

#include <QString>

class CEquipment;
class CIniFileMap;

namespace qx8500 {

// The waveform acquisition settings of an instrument with option G6, read
// and kept in the settings file, never sent.
class CACQuisition {
 public:
  static constexpr const char* kClassName = "CEqQX8500::CACQuisition";

  int ByteOrder = 0;  // 0 "LSBF", 1 "MSBF"
  int Start = 0;
  int End = 0;
  int Format = 0;  // 0 "ASC", 1 "FLO"
  int Hold = 0;
  int Length = 0;  // only kept in the settings file
  double SampleRate = 0.0;
  int Trace = 0;  // 0 "U1" .. 13 "FFT2"
  int DataAvailable = 0;

  // "NAN" leaves SampleRate and answers 1.
  int QuerySampleRate(CEquipment& eq, int id);
  int QueryTrace(CEquipment& eq, int id);
  // The sample rate only in the display modes with a computed waveform
  // (11 "MATH" to 15 "WFFT").
  int Load(CEquipment& eq, int id);
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map);
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section);
};

}  // namespace qx8500
