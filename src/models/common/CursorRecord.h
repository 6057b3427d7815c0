#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <span>

#include "models/common/GroupReply.h"

class CEquipment;
class CIniFileMap;

namespace records {

// The three measurement cursors, in this order: waveform, trend, bar. Each
// has two cursor positions; the waveform and trend cursors sit on traces.
struct CursorRecord {
  // The group's name in log lines, the same for every model that embeds it.
  static constexpr const char* kClassName = "CEqQX7300::CCursor";

  enum : int { kWave = 0, kTrend = 1, kBar = 2 };
  static constexpr int kTraceCount = 16;  // waveform traces "U1" .. "AUX2"
  static constexpr int kPathCount = 3;    // "MAX", "MIN", "MID"

  struct Entry {
    int State = 0;   // on/off
    int Trace1 = 0;  // waveform: position in the trace list; trend: item number
    int Trace2 = 0;
    double Position1 = 0.0;
    double Position2 = 0.0;
    int Path = 0;  // waveform: position in the path list "MAX", "MIN", "MID"
    int Link = 0;  // cursor linkage on/off
  };

  std::array<Entry, 3> Entries{};
};

// The cursor operations other models share. Each handles both cursors of a
// pair; the bar operations do nothing (0) without the harmonics option.
// They throw their error texts.
namespace cursor {
int QueryWaveState(CEquipment& eq, int id, CursorRecord& r);
int QueryWavePath(CEquipment& eq, int id, CursorRecord& r);
int QueryWaveTrace(CEquipment& eq, int id, CursorRecord& r);
// A cursor on an AUX trace without the AUX option, or on a speed or torque
// trace without the motor option, is not sent.
int SetWaveTrace(CEquipment& eq, int id, CursorRecord& r);
// The same over a model's own trace list; `skipFor` (a Save's group name):
// a trace with no place in the list is skipped with a warning instead of
// refused. `readBack` reads both traces back.
int SetWaveTraceOf(CEquipment& eq, int id, CursorRecord& r, groups::Tokens traces, const char* skipFor,
                   int (*readBack)(CEquipment&, int, CursorRecord&));
int QueryWavePosition(CEquipment& eq, int id, CursorRecord& r);
int QueryWaveLinkage(CEquipment& eq, int id, CursorRecord& r);
int QueryTrendState(CEquipment& eq, int id, CursorRecord& r);
int QueryTrendTrace(CEquipment& eq, int id, CursorRecord& r);
int QueryTrendPosition(CEquipment& eq, int id, CursorRecord& r);
int QueryTrendLinkage(CEquipment& eq, int id, CursorRecord& r);
int QueryBarState(CEquipment& eq, int id, CursorRecord& r);
int SetBarState(CEquipment& eq, int id, CursorRecord& r);
int QueryBarPosition(CEquipment& eq, int id, CursorRecord& r);
int SetBarPosition(CEquipment& eq, int id, CursorRecord& r);
int QueryBarLinkage(CEquipment& eq, int id, CursorRecord& r);
// Load and Save catch, log and report a failure once (answer 1). Save
// sends every cursor setting whatever the mask.
int Load(CEquipment& eq, int id, CursorRecord& r);
int Save(CEquipment& eq, int id, CursorRecord& r, int mask);
// Section "EQCURSOR" + n: for the cursors wave, trend, bar (numbered 0 to
// 2) "State", "Path", "Trace1", "Trace2", "Position1", "Position2", "Link",
// each followed by the cursor's number.
void EquipmentToFile(CursorRecord& r, const QString& file, const QString& section, CIniFileMap* map);
void FileToEquipment(CursorRecord& r, const QString& file, const QString& section);
}  // namespace cursor

}  // namespace records
