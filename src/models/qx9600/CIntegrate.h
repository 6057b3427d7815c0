#pragma once

#include <QString>

#include <array>

#include "framework/WinTypes.h"
#include "models/common/DateLimits.h"

class CEquipment;
class CIniFileMap;

namespace qx9600 {

// The QX9600's integration group: settings and states of seven elements,
// and the start, stop and reset of integration with their checks. AutoCal,
// AutoMode and WPType have saved twins, which keep the user's value while
// the automatic update rate overrides them; the settings file holds the
// twins.
class CIntegrate {
 public:
  static constexpr const char* kClassName = "CEqQX9600::CIntegrate";
  static constexpr int kElements = 7;

  // Why a start, stop or reset was refused or what the instrument answered.
  enum Result {
    kDone = 0,
    kInstrumentError762 = 3,  // the instrument's error text is in the application state
    kRealTimeOrder = 4,       // real-time mode, start not before end (or a date no calendar has)
    kTimeUp = 6,
    kRunning = 7,
    kNotRunning = 9,
    kResetRunning = 10,
    kPeakOver = 11,  // peak over-range in progress, or instrument error 846
    kZeroTimer = 12,
    kPastEnd = 13,
    kInstrumentError887 = 15,
    kInstrumentError88 = 17,
  };

  CIntegrate() { ElementSelect.fill(true); }

  int AutoCal = 0;
  int AutoMode = 0;  // "NORM", "CONT", "RNOR", "RCON"
  std::array<int, kElements> State{};  // "RES", "READ", "STAR", "STOP", "ERR", "TIM"
  std::array<std::array<fw::SYSTEMTIME, 2>, kElements> RTime = [] {  // start, end
    std::array<std::array<fw::SYSTEMTIME, 2>, kElements> all{};
    all.fill(groups::FirstDates<2>());
    return all;
  }();
  std::array<fw::SYSTEMTIME, kElements> Timer{};  // wHour, wMinute, wSecond
  int Independent = 0;
  std::array<int, kElements> WPType{};  // "CHAR", "SOLD"
  std::array<int, kElements> QMode{};   // "RMS", "MEAN", "DC", "RMEAN", "AC"
  std::array<bool, kElements> ElementSelect{};
  int SavedAutoCal = 0;
  int SavedAutoMode = 0;
  std::array<int, kElements> SavedWPType{};

  int Load(CEquipment& eq, int id);
  // `index`: element 1 to the element count, 0 every element. Bits: 0x2
  // independent mode, 0x1E0 real-time window, 0x10 timer, 0x8 auto
  // calibration, 0x4 mode, 0x200 WP type, 0x400 q mode.
  int Save(CEquipment& eq, int id, int index, int mask);
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map);
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section);

  int QueryIndependent(CEquipment& eq, int id);
  // Nothing while the display shows the high-speed page. `reread`: the
  // real-time windows and timers are read again.
  int SetIndependent(CEquipment& eq, int id, bool reread);
  // `index` 0 (or independent mode off): every element's state.
  int QueryState(CEquipment& eq, int id, int index);
  int QueryAutoCal(CEquipment& eq, int id);
  int SetAutoCal(CEquipment& eq, int id);
  int QueryMode(CEquipment& eq, int id);
  int SetMode(CEquipment& eq, int id);
  int QueryRtime(CEquipment& eq, int id, int index);
  int SetRtime(CEquipment& eq, int id, int index);
  int QueryTimer(CEquipment& eq, int id, int index);
  int SetTimer(CEquipment& eq, int id, int index);
  // `index` 0: every element at once.
  int QueryWPType(CEquipment& eq, int id, int index);
  int SetWPType(CEquipment& eq, int id, int index);
  int QueryQMode(CEquipment& eq, int id, int index);
  int SetQMode(CEquipment& eq, int id, int index);

  // `kind` 0 start, 1 stop, 2 reset: 0 or the refusal (reads the state
  // first).
  int CheckCommand(CEquipment& eq, int id, int element, int kind);
  int Start(CEquipment& eq, int id);
  int Stop(CEquipment& eq, int id);
  int Reset(CEquipment& eq, int id);

 private:
  int Control(CEquipment& eq, int id, int kind);
  void RereadWindows(CEquipment& eq, int id);
};

}  // namespace qx9600
