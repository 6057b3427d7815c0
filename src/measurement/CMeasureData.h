#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "framework/WinTypes.h"

// One measurement snapshot: the words one query of one instrument returned,
// stamped with the local time they were stored at, and the status words the
// engine knew then. The values stay the raw 32-bit words the instrument
// sent (no-data, infinity and error patterns included): positions inside
// them come from the controller's data layout. Every member an acquisition
// does not fill is 0.
//
// Numeric snapshots of the prime read carry the update statistics: the
// sample count of the update is `warningCount`, the measure step
// `displayMode`, the rate class `updateRate` and the block's data number
// `primeNo`. Waveform snapshots carry the samples of one trace with
// `dataNo` (the set) and `trace` (the trace code selected when read).
class CMeasureData {
 public:
  static constexpr int kElements = 7;
  static constexpr int kUpdateStatusWords = 5;

  CMeasureData() = default;
  virtual ~CMeasureData();
  // Deep copies: the value array is duplicated bit for bit; assignment
  // reuses the array it has when it is large enough.
  CMeasureData(const CMeasureData& other);
  CMeasureData& operator=(const CMeasureData& other);
  CMeasureData(CMeasureData&& other) noexcept = default;
  CMeasureData& operator=(CMeasureData&& other) noexcept = default;

  bool empty() const { return values.empty(); }

  // The five update-status words from the block order (power, motor,
  // auxiliary, waveform, harmonics) into the member order (power, motor,
  // auxiliary, harmonics, waveform).
  void SetUpdateStatusFromBlock(const std::array<std::uint32_t, kUpdateStatusWords>& blockOrder);

  std::vector<float> values;
  fw::SYSTEMTIME time;
  std::int32_t updateIndex = 0;
  std::int32_t hasData = 0;
  std::uint32_t maskCount = 0;
  std::uint32_t warningCount = 0;
  std::uint32_t warningCountMax = 0;
  std::uint32_t warningCountMin = 0;
  std::uint32_t waitTime = 0;
  std::uint32_t waitTimeMax = 0;
  std::uint32_t waitTimeMin = 0;
  std::int32_t measureMode = 0;
  std::int32_t displayMode = 0;
  std::int32_t integrateMode = 0;
  std::int32_t updateRate = 0;
  std::int32_t hasElementModes = 0;
  std::array<std::int32_t, kElements> elementMeasureMode{};
  std::array<std::int32_t, kElements> elementIntegrateMode{};
  std::int32_t primeNo = 0;
  std::int32_t dataNo = 0;
  std::int32_t trace = 0;
  std::array<std::uint32_t, kUpdateStatusWords> updateStatus{};
};

// The engine's own 16-bit data numbers: 1, 2, ... 65535, 0, 1, ...
inline int NextDataNumber(int number) { return (number & 0xFFFF) == 0xFFFF ? 0 : (number & 0xFFFF) + 1; }

// The local wall-clock time now, to the millisecond. It reads the zone's
// rules at most every 10 seconds, so a change of the machine's time zone
// shows within that time.
fw::SYSTEMTIME LocalTimeNow();
// Reads the zone's rules again now (the zone changed, or TZ was set).
void RefreshLocalTimeZone();
// A local time as milliseconds on one continuous scale (ordering and
// differences only); 0 for the all-zero time.
std::uint64_t TimeToMilliseconds(const fw::SYSTEMTIME& time);
