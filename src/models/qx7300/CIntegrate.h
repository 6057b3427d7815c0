#pragma once

#include <array>
#include <cstdint>

#include "framework/WinTypes.h"

namespace qx7300 {

// Integration settings and states, per element number 1 to 6 (entry e - 1).
// AutoCal, Mode and WPType are also kept as the user set them (Saved...)
// while the automatic update rate overrides what the instrument reports.
class CIntegrate {
 public:
  struct Timer {
    std::uint16_t Hour = 0;
    std::uint16_t Minute = 0;
    std::uint16_t Second = 0;
  };

  CIntegrate() { Selected.fill(1); }

  int AutoCal = 0;                          // live
  int Mode = 0;                             // live: "NORM", "CONT", "RNOR", "RCON"
  std::array<int, 6> State{};               // "RES", "READ", "STAR", "STOP", "ERR", "TIM"
  std::array<fw::SYSTEMTIME, 6> RealTimeStart{};
  std::array<fw::SYSTEMTIME, 6> RealTimeEnd{};
  std::array<Timer, 6> Timers{};
  int Independent = 0;
  std::array<int, 6> WPType{};              // live: "CHAR", "SOLD"
  std::array<int, 6> QMode{};               // "RMS", "MEAN", "DC", "RMEAN", "AC"
  std::array<unsigned char, 6> Selected{};  // elements an independent start, stop or reset applies to
  int SavedAutoCal = 0;
  int SavedMode = 0;
  std::array<int, 6> SavedWPType{};
};

}  // namespace qx7300
