#pragma once

#include <cstddef>

// Byte offsets of the whole-setup image that more than one group reads, or
// that a group reads per element: each is named once here.
namespace records::setupoffset {

// The update-rate group: the rate's code (AUTO -1), the AUTO time-out's
// code, and the AUTO word as the bytes 0 and 1 (low byte first, on any
// host). Other groups test the AUTO word for zero.
constexpr std::size_t kRateCode = 3648;
constexpr std::size_t kRateTimeout = 3662;
constexpr std::size_t kRateAuto = 3668;

// The integration group: its mode, independent switch and auto-calibration
// words; one record of kIntegElementStride bytes per element (the timer's
// hour, minute and second words, then the real-time start and end as six
// words each: year, month, day, hour, minute, second); and one 16-bit word
// per element of the Q mode and of the WP type.
constexpr std::size_t kIntegMode = 27232;
constexpr std::size_t kIntegIndependent = 27234;
constexpr std::size_t kIntegAutoCal = 27740;
constexpr std::size_t kIntegElementStride = 80;
constexpr std::size_t kIntegTimerHour = 27236;
constexpr std::size_t kIntegTimerMinute = 27240;
constexpr std::size_t kIntegTimerSecond = 27244;
constexpr std::size_t kIntegRealTimeStart = 27252;
constexpr std::size_t kIntegRealTimeEnd = 27284;
constexpr std::size_t kIntegQMode = 27728;   // + 2 per element
constexpr std::size_t kIntegWPType = 27748;  // + 2 per element

}  // namespace records::setupoffset
