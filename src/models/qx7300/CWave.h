#pragma once

#include <QString>

#include <cstdint>
#include <span>

class CEquipment;
class CIniFileMap;

namespace qx7300 {

// The waveform data output settings: data format, the sampling rate the
// instrument reports, the trace to output and its first and last point.
// The other models' drivers embed this record and use the settings-file
// mapping, the start and end operations and the sampling-rate query.
struct WaveRecord {
  static constexpr int kPoints = 1602;  // waveform points per trace

  int Format = 0;  // 0 "ASC", 1 "FLO"
  double SamplingRate = 0.0;
  int Trace = 0;  // "U1", "I1", ... "U6", "I6", "SPE", "TORQ", "AUX1", "AUX2"
  int Start = 0;
  int End = 0;
  int Length = kPoints;
};

// Query and set operations throw their error texts; Load catches, logs and
// reports the failure once (1); Save catches and logs but reports nothing:
// the wave output is fetched again on the next read anyway.
namespace wave {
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

// The QX7300's wave output group.
class CWave : public WaveRecord {
 public:
  static constexpr const char* kClassName = "CEqQX7300::CWave";

  int Load(CEquipment& eq, int id) { return wave::Load(eq, id, *this); }
  int Save(CEquipment& eq, int id, int mask) { return wave::Save(eq, id, *this, mask); }
  // The setup-block image: SaveSetup writes format, trace, start and end
  // (never fails: 0); LoadSetup takes them back, sets the length from start
  // and end and asks the instrument for its sampling rate (a failure of
  // that query throws).
  int SaveSetup(CEquipment& eq, int id, std::span<std::uint8_t> block);
  int LoadSetup(CEquipment& eq, int id, std::span<const std::uint8_t> block);
  // Section "EQWAVE" + n of a settings file.
  void EquipmentToFile(CEquipment&, const QString& file, const QString& section, CIniFileMap* map) {
    wave::EquipmentToFile(*this, file, section, map);
  }
  void FileToEquipment(CEquipment&, const QString& file, const QString& section) {
    wave::FileToEquipment(*this, file, section);
  }
};

}  // namespace qx7300
