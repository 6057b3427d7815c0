#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "framework/WinTypes.h"
#include "models/common/DateLimits.h"
#include "models/common/ReadMark.h"

class CEquipment;
class CIniFileMap;

namespace records {

// Integration settings and states, per element number 1 to 6 (entry e - 1).
// AutoCal, Mode and WPType are live/kept pairs: while the automatic update
// rate is in force the instrument reports its own value (the live one) and
// the user's value is kept (Saved...) to be written to files and setup
// blocks.
struct IntegrateRecord {
  // The group's name in log lines, the same for every model that embeds it.
  static constexpr const char* kClassName = "CEqQX7300::CIntegrate";

  static constexpr int kElements = 6;

  // States, in this order of the state tokens.
  enum State { Reset, Ready, Started, Stopped, Error, TimeUp };

  struct Timer {
    std::uint16_t Hour = 0;
    std::uint16_t Minute = 0;
    std::uint16_t Second = 0;
  };

  IntegrateRecord() { Selected.fill(1); }

  int AutoCal = 0;             // live
  int Mode = 0;                // live: "NORM", "CONT", "RNOR", "RCON"
  std::array<int, 6> State{};  // "RES", "READ", "STAR", "STOP", "ERR", "TIM"
  std::array<fw::SYSTEMTIME, 6> RealTimeStart = groups::FirstDates<6>();
  std::array<fw::SYSTEMTIME, 6> RealTimeEnd = groups::FirstDates<6>();
  std::array<Timer, 6> Timers{};
  // A timer the setup block gave beyond a time's limits is none the
  // instrument holds: it stays unread until a reply, a file or the operator
  // gives one (ReadMark).
  std::array<ReadMark, 6> TimerMark{};
  int Independent = 0;
  std::array<int, 6> WPType{};              // live: "CHAR", "SOLD"
  std::array<int, 6> QMode{};               // "RMS", "MEAN", "DC", "RMEAN", "AC"
  std::array<unsigned char, 6> Selected{};  // elements an independent start, stop or reset applies to
  int SavedAutoCal = 0;
  int SavedMode = 0;
  std::array<int, 6> SavedWPType{};
  // A list word the setup block gave outside its list is none the
  // instrument holds: the record keeps its value, unread, until a reply, a
  // file or the operator gives one (ReadMark). The marks stand for the
  // user's values (Saved...) where the setting is a live/kept pair.
  ReadMark IndependentMark;
  ReadMark AutoCalMark;
  ReadMark ModeMark;
  std::array<ReadMark, 6> WPTypeMark{};
  std::array<ReadMark, 6> QModeMark{};
};

// Why a start, stop or reset was not sent (0: sent, or nothing selected).
enum IntegrateRefusal {
  kIntegOk = 0,
  kIntegRealTimeOrder = 4,  // real-time mode, start not before end
  kIntegTimeUp = 6,         // start after the timer ran out
  kIntegRunning = 7,        // start while running or ready
  kIntegNotRunning = 9,     // stop while neither running nor ready
  kIntegResetRunning = 10,  // reset while running
  kIntegPeakOver = 11,      // peak over-range (status bit or instrument error)
  kIntegZeroTimer = 12,     // continuous mode with a zero timer
  kIntegPastEnd = 13,       // real-time mode after its end point
  kIntegInstrumentError887 = 15,
  kIntegInstrumentError88 = 17,
};

// The instrument's clock as a start check reads it: 0 with the time, or
// nonzero when it could not be read (the computer's local time is taken
// then). An empty clock means the instrument's own (":SYST:DATE?" and
// ":SYST:TIME?"), asked only in a real-time mode.
using InstrumentClock = std::function<int(fw::SYSTEMTIME& now)>;

// Query and set operations throw their error texts; a per-element operation
// takes 1 to the element count ("::Element Num Error" otherwise), 0 where
// it allows every element. Load and Save catch, log and report the failure
// once (answer 1).
namespace integrate {
int QueryIndependent(CEquipment& eq, int id, IntegrateRecord& r);
// Nothing is sent while the display shows the high-speed mode. `reread`:
// then the real-time points and timers are read again.
int SetIndependent(CEquipment& eq, int id, IntegrateRecord& r, bool reread);
// Element 0 (or independent integration off): the state of every element.
int QueryState(CEquipment& eq, int id, IntegrateRecord& r, int element);
int QueryAutoCal(CEquipment& eq, int id, IntegrateRecord& r);
int SetAutoCal(CEquipment& eq, int id, IntegrateRecord& r);
int QueryMode(CEquipment& eq, int id, IntegrateRecord& r);
int SetMode(CEquipment& eq, int id, IntegrateRecord& r);
int QueryRtime(CEquipment& eq, int id, IntegrateRecord& r, int element);
int SetRtime(CEquipment& eq, int id, IntegrateRecord& r, int element);
int QueryTimer(CEquipment& eq, int id, IntegrateRecord& r, int element);
int SetTimer(CEquipment& eq, int id, IntegrateRecord& r, int element);
int QueryWPType(CEquipment& eq, int id, IntegrateRecord& r, int element);
int SetWPType(CEquipment& eq, int id, IntegrateRecord& r, int element);
int QueryQMode(CEquipment& eq, int id, IntegrateRecord& r, int element);
int SetQMode(CEquipment& eq, int id, IntegrateRecord& r, int element);
// Whether the instrument can take a start (kind 0), stop (1) or reset (2)
// of the element now: 0 or an IntegrateRefusal. Reads the state first.
int CheckIntegrationCommand(CEquipment& eq, int id, IntegrateRecord& r, int element, int kind,
                            const InstrumentClock& clock = {});
// Start, stop or reset the integration (the selected elements when
// elements integrate independently): 0 or an IntegrateRefusal; a refused
// command is not sent. The states are read again afterwards.
int Start(CEquipment& eq, int id, IntegrateRecord& r, const InstrumentClock& clock = {});
int Stop(CEquipment& eq, int id, IntegrateRecord& r);
int Reset(CEquipment& eq, int id, IntegrateRecord& r);
int Load(CEquipment& eq, int id, IntegrateRecord& r);
// Mask bits: 0x2 independent, 0x1e0 real-time points, 0x10 timer, 0x8 auto
// calibration, 0x4 mode, 0x200 watt-hour type, 0x400 ampere-hour mode.
int Save(CEquipment& eq, int id, IntegrateRecord& r, int element, int mask);
// The setup-block image. LoadSetup also reads each element's state (not in
// the image); a failure of that query throws.
int SaveSetup(CEquipment& eq, IntegrateRecord& r, std::span<std::uint8_t> block);
int LoadSetup(CEquipment& eq, int id, IntegrateRecord& r, std::span<const std::uint8_t> block);
void EquipmentToFile(IntegrateRecord& r, const QString& file, const QString& section, CIniFileMap* map);
void FileToEquipment(CEquipment& eq, IntegrateRecord& r, const QString& file, const QString& section);
}  // namespace integrate

}  // namespace records
