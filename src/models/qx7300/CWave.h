#pragma once

namespace qx7300 {

// Waveform data output.
class CWave {
 public:
  static constexpr int kPoints = 1602;  // waveform points per trace

  int Format = 0;              // 0 "ASC", 1 "FLO"
  double SamplingRate = 0.0;
  int Trace = 0;               // "U1", "I1", ... "I6", "SPE", "TORQ", "AUX1", "AUX2"
  int Start = 0;
  int End = 0;
  int Length = kPoints;
};

}  // namespace qx7300
