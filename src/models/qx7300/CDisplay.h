#pragma once

#include <array>

#include "models/common/ItemCodec.h"

namespace qx7300 {

// Display settings: the display mode and the numeric, bar, trend, vector and
// waveform pages with the waveform trigger. Items are stored as the item
// codec gives them (function position from 0, -1 for no item).
class CDisplay {
 public:
  using Item = models::ItemCode;
  using Pair = std::array<double, 2>;  // voltage value, then current value

  static constexpr int kNumericItems = 192;
  static constexpr int kTrendItems = 16;
  static constexpr int kWaveTraces = 16;

  CDisplay() {
    NumericItem.fill(Item{});
    NumericListItem.fill(Item{});
    TrendItem.fill(Item{});
    BarItem.fill(Item{0, 0, 0});
  }

  int Mode = 0;  // position in the display-mode table

  int BarFormat = 0;
  int BarOrderStart = 0;
  int BarOrderEnd = 0;
  std::array<Item, 3> BarItem{};
  std::array<int, 3> BarScalingMode{};
  std::array<int, 3> BarScalingVertical{};
  std::array<int, 3> BarScalingXaxis{};
  std::array<double, 3> BarScalingValue{};

  int NumericFormat = 0;
  std::array<Item, kNumericItems> NumericItem{};
  int NumericPage = 0;
  std::array<Item, 2> NumericListItem{};
  int NumericCustomPerPage = 192;
  int NumericCustomTotal = 192;

  int TrendFormat = 0;
  int TrendTdiv = 0;  // position in the trend time-per-division table
  std::array<Item, kTrendItems> TrendItem{};
  std::array<int, kTrendItems> TrendScaleMode{};
  std::array<Pair, kTrendItems> TrendScaleValue{};
  std::array<int, kTrendItems> TrendTrace{};

  int VectorFormat = 0;
  int VectorNumeric = 0;
  std::array<int, 2> VectorObject{};
  std::array<Pair, 2> VectorMag{};

  int WaveFormat = 0;
  int WaveGraticule = 0;
  int WaveTraceLabel = 0;
  int WaveInterpolate = 0;
  int WaveScaleValue = 0;
  int WaveMappingMode = 0;
  std::array<int, kWaveTraces> WaveMapping{};  // -1 = trace not available
  std::array<Pair, 6> WavePosition{};
  int WaveTdiv = 0;  // position in the waveform time-per-division table
  double WaveTriggerLevel = 0.0;
  int WaveTriggerMode = 0;  // in effect
  int WaveTriggerSlope = 0;
  int WaveTriggerSource = 0;
  std::array<int, kWaveTraces> WaveItem{};  // -1 = trace not available
  std::array<Pair, 6> WaveVzoom{};
  int SavedWaveTriggerMode = 0;  // kept while the update rate is automatic
};

}  // namespace qx7300
