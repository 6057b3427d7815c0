#pragma once

namespace qx7300 {

// Update rate.
class CRate {
 public:
  int UpdateRate = 0;           // 0 "50.0E-03" .. 8 "20.00E+00"; 9 "AUTO" on a QX7300E/R
  int UpdateRateTimeout = 0;    // 0 "1" .. 3 "20" seconds
  int UpdateRateAutoOnOff = 0;  // 256 while the instrument reports the AUTO rate, else 0
};

}  // namespace qx7300
