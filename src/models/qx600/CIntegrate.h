#pragma once

#include <QString>

#include <cstdint>

#include "framework/WinTypes.h"
#include "models/common/DateLimits.h"

class CEquipment;
class CIniFileMap;

namespace qx600 {

// The integration settings and the one integrator of a QX600: no command
// carries an element.
class CIntegrate {
 public:
  static constexpr const char* kClassName = "CEqQX600::CIntegrate";

  enum State { kReset, kReady, kStarted, kStopped, kError, kTimeUp };
  enum Mode { kNormal, kContinuous, kRealNormal, kRealContinuous };

  // Why a control was not sent (0: sent or allowed).
  enum Refusal {
    kOk = 0,
    kRealTimeOrder = 4,  // real-time mode, start not before end
    kTimeUpRefused = 6,  // timed out
    kRunning = 7,        // start while running or ready
    kNotRunning = 9,     // stop while neither running nor ready
    kResetRunning = 10,  // reset while running
    kPeakOver = 11,      // EESR bit 15, or error 846 after the start
    kZeroTimer = 12,     // continuous mode with a zero timer
    kPastEnd = 13,       // real-time mode after its end
  };

  struct Timer {
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
  };

  int AutoCal = 0;
  int Mode = 0;
  int State = 0;
  fw::SYSTEMTIME RealTimeStart = groups::kFirstDate;
  fw::SYSTEMTIME RealTimeEnd = groups::kFirstDate;
  Timer Timers;
  int WPType = 0;
  int QMode = 0;

  int QueryAutoCal(CEquipment& eq, int id);
  int SetAutoCal(CEquipment& eq, int id);
  int QueryMode(CEquipment& eq, int id);
  int SetMode(CEquipment& eq, int id);
  int QueryRtime(CEquipment& eq, int id);
  int SetRtime(CEquipment& eq, int id);
  int QueryTimer(CEquipment& eq, int id);
  int SetTimer(CEquipment& eq, int id);
  int QueryWPType(CEquipment& eq, int id);
  int SetWPType(CEquipment& eq, int id);
  int QueryQMode(CEquipment& eq, int id);
  int SetQMode(CEquipment& eq, int id);
  int QueryState(CEquipment& eq, int id);

  // Kind 0 start, 1 stop: 0 or a Refusal. Reads the state first; a start
  // also reads the event status and the instrument's clock.
  int CheckControl(CEquipment& eq, int id, int kind);
  int Start(CEquipment& eq, int id);
  int Stop(CEquipment& eq, int id);
  int Reset(CEquipment& eq, int id);

  int Load(CEquipment& eq, int id);
  // 0x8 auto calibration, 0x4 mode, 0x1e0 real-time points, 0x10 timer,
  // 0x200 WP type, 0x400 Q mode.
  int Save(CEquipment& eq, int id, int mask);
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map);
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section);
};

}  // namespace qx600
