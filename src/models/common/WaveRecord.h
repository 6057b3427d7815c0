#pragma once

#include <QString>

#include <cstdint>
#include <span>

#include "models/common/GroupReply.h"

class CEquipment;
class CIniFileMap;

namespace records {

// The waveform data output settings: data format, the sampling rate the
// instrument reports, the trace to output and its first and last point.
// The other models' drivers embed this record and use the settings-file
// mapping, the start and end operations and the sampling-rate query.
struct WaveRecord {
  // The group's name in log lines, the same for every model that embeds it.
  static constexpr const char* kClassName = "CEqQX7300::CWave";

  static constexpr int kPoints = 1602;  // waveform points per trace

  int Format = 0;  // 0 "ASC", 1 "FLO"
  double SamplingRate = 0.0;
  int Trace = 0;  // "U1", "I1", ... "U6", "I6", "SPE", "TORQ", "AUX1", "AUX2"
  int Start = 0;
  int End = 0;
  int Length = kPoints;
  // The highest point number the instrument takes as the first or last
  // point (its own trace length less one unless its driver says otherwise):
  // a start or end beyond it is refused before sending.
  int LastPoint = kPoints - 1;
};

// Query and set operations throw their error texts; Load catches, logs and
// reports the failure once (1); Save catches and logs but reports nothing:
// the wave output is fetched again on the next read anyway.
namespace wave {
// The command tokens of traces 0 to 15, in trace order; the waveform
// cursor's traces are numbered the same way.
inline constexpr groups::Token kTraceTokens[] = {{"U1"}, {"I1"}, {"U2"}, {"I2"}, {"U3"},  {"I3"},   {"U4"},   {"I4"},
                                                 {"U5"}, {"I5"}, {"U6"}, {"I6"}, {"SPE"}, {"TORQ"}, {"AUX1"}, {"AUX2"}};
// The command token of trace 0 to 15 ("U1" ... "AUX2"); null outside them.
const char* TraceToken(int trace);
// Motor and AUX traces exist only with their options (true for an index
// outside the list: its set is refused anyway).
bool TraceAvailable(const CEquipment& eq, int trace);
int QueryFormat(CEquipment& eq, int id, WaveRecord& r);
int SetFormat(CEquipment& eq, int id, WaveRecord& r);
int QuerySampleRate(CEquipment& eq, int id, WaveRecord& r);
int QueryTrace(CEquipment& eq, int id, WaveRecord& r);
// A motor or AUX trace the instrument lacks the option for is not sent (0).
int SetTrace(CEquipment& eq, int id, WaveRecord& r);
int QueryStart(CEquipment& eq, int id, WaveRecord& r);
int SetStart(CEquipment& eq, int id, WaveRecord& r);
int QueryEnd(CEquipment& eq, int id, WaveRecord& r);
int SetEnd(CEquipment& eq, int id, WaveRecord& r);
// The instrument's answer is not used: the length is always the full trace.
int QueryLength(CEquipment& eq, int id, WaveRecord& r);
int Load(CEquipment& eq, int id, WaveRecord& r);
// Sends format, trace, start and end whatever the mask.
int Save(CEquipment& eq, int id, WaveRecord& r, int mask);
void EquipmentToFile(WaveRecord& r, const QString& file, const QString& section, CIniFileMap* map);
void FileToEquipment(WaveRecord& r, const QString& file, const QString& section);
}  // namespace wave

}  // namespace records
