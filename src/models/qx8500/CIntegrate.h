#pragma once

#include <QString>

#include "framework/WinTypes.h"
#include "models/common/DateLimits.h"

class CEquipment;
class CIniFileMap;

namespace qx8500 {

// The integration settings and state, and the controls reset, start and
// stop, which answer a refusal code instead of sending when the control
// makes no sense now.
class CIntegrate {
 public:
  static constexpr const char* kClassName = "CEqQX8500::CIntegrate";
  enum State : int { kReset = 0, kReady = 1, kStarted = 2, kStopped = 3, kError = 4, kTimeUp = 5 };
  enum Control : int { kStart = 0, kStop = 1, kResetControl = 2 };

  int AutoCal = 0;
  int Mode = 0;  // 0 "NORM", 1 "CONT", 2 "RNOR", 3 "RCON"
  fw::SYSTEMTIME RtimeStart = groups::kFirstDate;
  fw::SYSTEMTIME RtimeEnd = groups::kFirstDate;
  fw::WORD TimerHour = 0, TimerMinute = 0, TimerSecond = 0;
  int State = kReset;

  int QueryAutoCal(CEquipment& eq, int id);
  int SetAutoCal(CEquipment& eq, int id);
  int QueryMode(CEquipment& eq, int id);
  int SetMode(CEquipment& eq, int id);
  int QueryRtime(CEquipment& eq, int id);
  int SetRtime(CEquipment& eq, int id);
  int QueryTimer(CEquipment& eq, int id);
  int SetTimer(CEquipment& eq, int id);
  int QueryState(CEquipment& eq, int id);
  // 0 when the control may be sent, else its refusal code (4, 6, 7, 9, 10,
  // 11, 12, 13).
  int CheckOperation(CEquipment& eq, int id, int control);
  int Reset(CEquipment& eq, int id);
  int Start(CEquipment& eq, int id);  // 11 also when the instrument reports error 846
  int Stop(CEquipment& eq, int id);
  int Load(CEquipment& eq, int id);
  // 0x8 auto calibration, 0x4 mode, 0x20-0x100 real time, 0x10 timer;
  // nothing while the FFT band is wide.
  int Save(CEquipment& eq, int id, int mask);
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map);
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section);
};

}  // namespace qx8500
