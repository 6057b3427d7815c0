#pragma once

#include <array>

namespace qx7300 {

// Harmonic measurement settings: the element assignment to harmonic group 1
// or 2 and each group's order range, PLL source, THD formula and FFT points.
// The Saved fields keep the user's values while the automatic update rate
// fixes the ones in effect.
class CHarmonics {
 public:
  std::array<int, 6> Config{};     // element 1-6: 0 group 1, 1 group 2
  std::array<int, 2> OrderMin{};   // group 1, 2
  std::array<int, 2> OrderMax{};
  std::array<int, 2> PllSource{};  // U1 = 0, I1 = 1, ..., EXT = 2n
  std::array<int, 2> Thd{};        // 0 "TOT", 1 "FUND"
  std::array<int, 2> FftPoints{};  // 0 "8192", 1 "1024"
  std::array<int, 6> SavedConfig{};
  std::array<int, 2> SavedOrderMin{};
  std::array<int, 2> SavedOrderMax{};
  std::array<int, 2> SavedPllSource{};
  std::array<int, 2> SavedThd{};
};

}  // namespace qx7300
