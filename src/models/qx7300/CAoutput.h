#pragma once

#include <vector>

#include "framework/WinTypes.h"

namespace qx7300 {

// D/A output settings: the integration rated time that scales integrated
// values on the analogue outputs, and per output channel its item, rate mode
// and rate limits. Entry k is output channel k + 1.
class CAoutput {
 public:
  static constexpr int kChannelCount = 20;

  struct Channel {
    int Function = 0;      // position in the D/A item function list + 1; 0 = no item
    int Element = 0;       // element index from 0, sum groups after the last element
    int Order = 0;         // harmonic order as the item codec gives it
    int Mode = 0;          // 0 "FIX", 1 "MAN"
    double RateMax = 0.0;  // upper end of the output range
    double RateMin = 0.0;  // lower end of the output range
  };

  CAoutput() : Channels(kChannelCount) {}

  fw::SYSTEMTIME IrTime{};        // only hour, minute and second are used
  std::vector<Channel> Channels;  // exactly 20 entries
};

}  // namespace qx7300
