#pragma once

#include <array>

namespace qx7300 {

// The three cursors, in this order: waveform, trend, bar.
class CCursor {
 public:
  enum : int { kWave = 0, kTrend = 1, kBar = 2 };

  struct Entry {
    int State = 0;            // on/off
    int Trace1 = 0;           // waveform trace position, or trend item number
    int Trace2 = 0;
    double Position1 = 0.0;
    double Position2 = 0.0;
    int Path = 0;             // position in the path list "MAX", "MIN", "MID"
    int Link = 0;             // cursor linkage on/off
  };

  std::array<Entry, 3> Entries{};
};

}  // namespace qx7300
