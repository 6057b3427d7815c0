#pragma once

// The points in time the instruments hold (an integration's real-time
// start and end): 2001-01-01 00:00:00 to 2099-12-31 23:59:59.

#include <array>
#include <cstddef>

#include "framework/WinTypes.h"

namespace groups {

inline constexpr int kFirstYear = 2001;
inline constexpr int kLastYear = 2099;

// The earliest, which a reset instrument reports: a record holds it until
// it has read the instrument's own, so that a record never read is still
// one the instrument could hold.
inline constexpr fw::SYSTEMTIME kFirstDate{.wYear = kFirstYear, .wMonth = 1, .wDay = 1};

template <std::size_t N>
constexpr std::array<fw::SYSTEMTIME, N> FirstDates() {
  std::array<fw::SYSTEMTIME, N> all{};
  all.fill(kFirstDate);
  return all;
}

}  // namespace groups
