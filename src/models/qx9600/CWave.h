#pragma once

#include <QString>

#include "models/common/WaveRecord.h"

class CEquipment;
class CIniFileMap;

namespace qx9600 {

// The QX9600's waveform output group: the shared record (format, sampling
// rate, trace, first and last point, length) on the QX9600's traces: rows
// 0 to 13 the elements' voltages and currents, 14 to 17 the signals of
// motor units 1 and 2, 18 to 21 those of units 3 and 4; a motor pair set up
// as AUX inputs gives its rows the AUX tokens instead. Save sends format,
// trace, start and end whatever the mask, and logs a failure without
// reporting it.
class CWave : public records::WaveRecord {
 public:
  static constexpr const char* kClassName = "CEqQX9600::CWave";
  static constexpr int kLength = 2002;  // points of a full trace
  static constexpr int kTraceCount = 22;

  // The instrument takes first and last points of its trace: 0 to 2001.
  static constexpr int kLastPoint = kLength - 1;

  CWave() {
    Length = kLength;
    LastPoint = kLastPoint;
  }

  int Load(CEquipment& eq, int id);
  int Save(CEquipment& eq, int id, int mask);
  int QueryFormat(CEquipment& eq, int id);
  int QueryTrace(CEquipment& eq, int id);
  // A motor trace without its motor option is not sent (0); a trace
  // outside the rows is refused before anything is sent.
  int SetTrace(CEquipment& eq, int id);
  // A length of 0 (or no number) reads as the full trace.
  int QueryLength(CEquipment& eq, int id);

  // Section "EQWAVE" + n of a settings file.
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map);
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section);
};

}  // namespace qx9600
