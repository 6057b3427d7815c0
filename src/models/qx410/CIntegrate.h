#pragma once

#include <QString>

class CEquipment;
class CIniFileMap;

namespace qx410 {

// The integration group: mode, timer, and the start, stop and reset of the
// integration with its state.
class CIntegrate {
 public:
  static constexpr const char* kClassName = "CEqQX410::CIntegrate";
  enum State { kReset = 0, kStarted = 1, kStopped = 2, kError = 3, kTimeUp = 4 };
  // The instrument error the start reports separately (the start was
  // refused while the integration waits for a reset).
  static constexpr int kStartRefused = 886;
  static constexpr int kStartRefusedResult = 14;

  int Mode = 0;  // 0 "NORM", 1 "CONT"
  int TimerHour = 0;
  int TimerMinute = 0;
  int TimerSecond = 0;
  int State = kReset;

  int Load(CEquipment& eq, int id);
  // 0x04 the mode, 0x10 the timer.
  int Save(CEquipment& eq, int id, int mask);
  void EquipmentToFile(const QString& file, const QString& section, CIniFileMap* map) const;
  void FileToEquipment(const QString& file, const QString& section);

  void QueryIntegMode(CEquipment& eq, int id);
  void SetIntegMode(CEquipment& eq, int id);
  void QueryIntegTimer(CEquipment& eq, int id);
  void SetIntegTimer(CEquipment& eq, int id);
  // 0, 1 when the instrument reported an error, 14 for error 886.
  int SetIntegStart(CEquipment& eq, int id);
  void SetIntegStop(CEquipment& eq, int id);
  void SetIntegReset(CEquipment& eq, int id);
  void QueryIntegState(CEquipment& eq, int id);
};

}  // namespace qx410
