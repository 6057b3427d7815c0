// The display group in settings files and in the setup-block image.
#include <algorithm>

#include "core/IniFields.h"
#include "models/common/GroupOps.h"
#include "models/common/SettingLimits.h"
#include "models/common/SetupBlock.h"
#include "models/common/SetupBlockOffsets.h"
#include "models/common/SpecialValues.h"
#include "models/qx7300/BlockLimits.h"
#include "models/qx7300/CDisplay.h"
#include "models/qx7300/CDisplayRows.h"
#include "models/qx7300/CEqQX7300.h"
#include "models/qx7300/FunctionLists.h"

namespace qx7300 {

namespace {

using Item = CDisplay::Item;

// ---- Settings file ---------------------------------------------------------

template <class IO>
void ItemKeys(IO& io, const char* function, const char* element, const char* order, int k, Item& item, int def) {
  io.Int({function, k}, item.function, def);
  io.Int({element, k}, item.element, def);
  io.Int({order, k}, item.order, def);
}

// The keys in the order a new file gets them: mode, bar, numeric, trend,
// vector, waveform. Numeric, list and trend items absent from a file are no
// item (-1); every other absent key reads 0.
template <class IO>
void IniFields(IO& io, CDisplay& r) {
  io.Int("Mode", r.Mode, 0);

  io.Int("BarFormat", r.BarFormat, 0);
  io.Int({"BarOrder", 1}, r.BarOrderStart, 0);
  io.Int({"BarOrder", 2}, r.BarOrderEnd, 0);
  for (int k = 0; k < 3; ++k)
    ItemKeys(io, "MeasBarFunction", "MeasBarElement", "MeasBarOrder", k, r.BarItem[static_cast<std::size_t>(k)], 0);
  for (int k = 0; k < 3; ++k) {
    const auto b = static_cast<std::size_t>(k);
    io.Int({"MeasBarScalingMode", k}, r.BarScalingMode[b], 0);
    io.Int({"MeasBarScalingVert", k}, r.BarScalingVertical[b], 0);
    io.Int({"MeasBarScalingXaxis", k}, r.BarScalingXaxis[b], 0);
    io.Real({"MeasBarScalingValue", k}, r.BarScalingValue[b], "0.0", "%f");
  }

  io.Int("MathNumericFormat", r.NumericFormat, 0);
  for (int k = 0; k < CDisplay::kNumericItems; ++k)
    ItemKeys(io, "MathNumericFunction", "MathNumericElement", "MathNumericOrder", k,
             r.NumericItem[static_cast<std::size_t>(k)], -1);
  io.Int("MathNumericPage", r.NumericPage, 0);
  for (int k = 0; k < 2; ++k)
    ItemKeys(io, "MathNumericListFunction", "MathNumericListElement", "MathNumericListOrder", k,
             r.NumericListItem[static_cast<std::size_t>(k)], -1);
  io.Int("MathNumericCustomPerPage", r.NumericCustomPerPage, 0);
  io.Int("MathNumericCustomTotal", r.NumericCustomTotal, 0);

  io.Int("TrendFormat", r.TrendFormat, 0);
  groups::MarkedInts(io, {"TrendTdiv"}, std::span<int>(&r.TrendTdiv, 1), r.TrendTdivMark);  // unread: left out
  for (int k = 0; k < CDisplay::kTrendItems; ++k)
    ItemKeys(io, "TrendFunction", "TrendElement", "TrendOrder", k, r.TrendItem[static_cast<std::size_t>(k)], -1);
  for (int k = 1; k <= CDisplay::kTrendItems; ++k)
    io.Int({"TrendScaleMode", k}, r.TrendScaleMode[static_cast<std::size_t>(k - 1)], 0);
  for (int k = 1; k <= CDisplay::kTrendItems; ++k) {
    CDisplay::Pair& v = r.TrendScaleValue[static_cast<std::size_t>(k - 1)];
    io.Real({"TrendScaleValue0", k}, v[0], "0.0", "%f");
    io.Real({"TrendScaleValue1", k}, v[1], "0.0", "%f");
  }
  for (int k = 1; k <= CDisplay::kTrendItems; ++k)
    io.Int({"TrendTrace", k}, r.TrendTrace[static_cast<std::size_t>(k - 1)], 0);

  io.Int("VectorFormat", r.VectorFormat, 0);
  io.Int("VectorNumeric", r.VectorNumeric, 0);
  for (int k = 0; k < 2; ++k) io.Int({"VectorObject", k}, r.VectorObject[static_cast<std::size_t>(k)], 0);
  for (int k = 0; k < 2; ++k) {
    CDisplay::Pair& m = r.VectorMag[static_cast<std::size_t>(k)];
    io.Real({"VectorMag0", k}, m[0], "0.0", "%f");
    io.Real({"VectorMag1", k}, m[1], "0.0", "%f");
  }

  io.Int("WaveFormat", r.WaveFormat, 0);
  io.Int("WaveGraticule", r.WaveGraticule, 0);
  io.Int("WaveLabel", r.WaveTraceLabel, 0);
  io.Int("WaveInterpolate", r.WaveInterpolate, 0);
  io.Int("WaveSValue", r.WaveScaleValue, 0);
  io.Int("WaveMapMode", r.WaveMappingMode, 0);
  for (int k = 1; k <= CDisplay::kWaveTraces; ++k)
    io.Int({"WaveMapItem", k}, r.WaveMapping[static_cast<std::size_t>(k - 1)], 0);
  for (int e = 1; e <= 6; ++e) {
    CDisplay::Pair& p = r.WavePosition[static_cast<std::size_t>(e - 1)];
    io.Real({"WavePosition0", e}, p[0], "0.0", "%f");
    io.Real({"WavePosition1", e}, p[1], "0.0", "%f");
  }
  io.Int("WaveTdiv", r.WaveTdiv, 0);
  io.Real(CDisplay::kTriggerLevelKey, r.WaveTriggerLevel, "0.0", "%f");
  // Files keep the user's mode, not the one an automatic rate forces.
  io.Int(CDisplay::kTriggerModeKey, r.SavedWaveTriggerMode, 0);
  io.Int(CDisplay::kTriggerSlopeKey, r.WaveTriggerSlope, 0);
  io.Int(CDisplay::kTriggerSourceKey, r.WaveTriggerSource, 0);
  for (int k = 1; k <= CDisplay::kWaveTraces; ++k)
    io.Int({"WaveItem", k}, r.WaveItem[static_cast<std::size_t>(k - 1)], 0);
  for (int e = 1; e <= 6; ++e) {
    CDisplay::Pair& z = r.WaveVzoom[static_cast<std::size_t>(e - 1)];
    io.Real({"WaveVZoom0", e}, z[0], "0.0", "%f");
    io.Real({"WaveVZoom1", e}, z[1], "0.0", "%f");
  }
}

// ---- Setup block -------------------------------------------------------------

constexpr std::size_t kModeOffset = 0x0E00;

constexpr std::size_t kBarFormatOffset = 25762;
constexpr std::size_t kBarScalingOffset = 25772;  // + 56 per bar
constexpr std::size_t kBarOrderOffset = 26004;

constexpr std::size_t kNumericFormatOffset = 12944;
constexpr std::size_t kNumericFirstItemOffset = 12948;  // + 4 per format VAL4 .. MATR
constexpr std::size_t kNumericItemOffset = 12964;       // + 1152 per format, + 6 per item
constexpr std::size_t kNumericAllPageOffset = 17606;
constexpr std::size_t kCustomTotalOffset = 17680;
constexpr std::size_t kCustomPerPageOffset = 17684;
constexpr std::size_t kCustomFirstItemOffset = 17688;
constexpr int kItemsPerRow[4] = {4, 8, 16, 9};  // VAL4, VAL8, VAL16, MATR
// The item number the block stores for each page of the ALL format.
constexpr int kNumericAllPageTable[13] = {0, 9, 20, 28, 37, 57, 65, 74, 83, 92, 100, 109, 117};

constexpr std::size_t kTrendFormatOffset = 26178;
constexpr std::size_t kTrendOffset = 26184;  // + 48 per trend
constexpr std::size_t kTrendTdivOffset = 26952;

constexpr std::size_t kVectorFormatOffset = 26114;
constexpr std::size_t kVectorNumericOffset = 26116;
constexpr std::size_t kVectorMagOffset = 26124;  // + 16 per vector

constexpr std::size_t kElementOffset = 244;  // + 128 per element
constexpr std::size_t kMotorTraceOffset = 2944;
constexpr std::size_t kAuxTraceOffset = 3246;
constexpr std::size_t kWaveTdivOffset = 25472;
constexpr std::size_t kTriggerModeOffset = 25480;
constexpr std::size_t kTriggerSourceOffset = 25482;
constexpr std::size_t kTriggerSlopeOffset = 25486;
constexpr std::size_t kTriggerLevelOffset = 25488;
constexpr std::size_t kWaveFormatOffset = 25568;
constexpr std::size_t kWaveInterpolateOffset = 25570;
constexpr std::size_t kWaveGraticuleOffset = 25574;
constexpr std::size_t kWaveScaleValueOffset = 25578;
constexpr std::size_t kWaveTraceLabelOffset = 25580;
constexpr std::size_t kWaveMappingModeOffset = 25590;
constexpr std::size_t kWaveMappingOffset = 25592;  // + 4 per trace

constexpr int kSourceExtCode = 12;  // EXT in the block, whatever the element count

std::size_t At(std::size_t base, int k, std::size_t stride) { return base + static_cast<std::size_t>(k) * stride; }

// An item of the block (setup function code, element, order - 1): a code
// the numeric function list does not hold is no item, and a nonzero one
// marks the load.
Item BlockItem(CEquipment& eq, const CEqQX7300& model, const groups::BlockReader& io, std::size_t at) {
  const int code = io.Word16(at);
  int found = -1;
  if (code >= 0 && code < kSetupFunctionCodes) {
    const QString name = SetupFunctionName(code, 0);
    if (!name.isEmpty()) found = model.FindFunctionIndex(name, 0, false);
  }
  if (found >= 0) return Item{found, io.Word16(at + 2), io.Word16(at + 4) + 1};
  if (code != 0) eq.SetLoadFlag(1);
  return Item{};
}

// The high-speed group shows the same trigger, the user's mode (the one
// the block and files keep) included.
void CopyTrigger(const CDisplay& d, CHspeed& hs) {
  hs.TriggerLevel = d.WaveTriggerLevel;
  hs.TriggerMode = d.WaveTriggerMode;
  hs.SavedTriggerMode = d.SavedWaveTriggerMode;
  hs.TriggerSlope = d.WaveTriggerSlope;
  hs.TriggerSource = d.WaveTriggerSource;
}

}  // namespace

void CDisplay::EquipmentToFile(CEquipment&, const QString& file, const QString& section, CIniFileMap* map) {
  groups::ToFile("CDisplay", true, "", file, section, map, [this](inifields::FieldWriter& io) { IniFields(io, *this); });
}

void CDisplay::FileToEquipment(CEquipment& eq, const QString& file, const QString& section) {
  groups::FromFile("CDisplay", true, "", file, section, [&](inifields::FieldReader& io) {
    IniFields(io, *this);
    // The mode in effect follows the update rate at reading time.
    WaveTriggerMode = display::IsUpdateRateAutoOn(eq) ? 2 : SavedWaveTriggerMode;
  });
}

int CDisplay::LoadSetup(CEquipment& eq, int id, CHspeed& hs, std::span<const std::uint8_t> block) {
  const auto& model = dynamic_cast<const CEqQX7300&>(eq);
  const groups::BlockReader io(block);
  const int n = eq.GetElementNum(false);
  // A list word beyond its command's list names no choice: the record keeps
  // its own and the skip is logged (the save side's limits).
  const auto listed = [&](std::size_t at, int& value, const char* field, blockfield::Limits l) {
    blockfield::I16(io, kClassName, at, value, field, l);
  };
  const auto positions = [](const auto& row) { return blockfield::LimitsOf(row, 0, {0, 0}); };

  listed(kModeOffset, Mode, "Mode", positions(display::kPages.mode));

  // The bar graph is a setting of the harmonics: without them its words
  // are no setting of the instrument, and the record keeps its own.
  if (eq.IsHarmonicsEnable()) {
    listed(kBarFormatOffset, BarFormat, "BarFormat", blockfield::Positions(3));
    blockfield::I32(io, kClassName, kBarOrderOffset, BarOrderStart, "BarOrderStart", {0, 490});
    blockfield::I32(io, kClassName, kBarOrderOffset + 4, BarOrderEnd, "BarOrderEnd", {10, 500});
  }
  for (int b = 0; b < 3; ++b) {
    const auto k = static_cast<std::size_t>(b);
    const std::size_t at = At(kBarScalingOffset, b, 56);
    BarItem[k] = Item{-1, 0, 0};
    io.I16(at, BarScalingMode[k]);
    io.I16(at + 2, BarScalingVertical[k]);
    io.I16(at + 4, BarScalingXaxis[k]);
    io.F32(at + 8, BarScalingValue[k]);
  }

  listed(kNumericFormatOffset, NumericFormat, "NumericFormat", positions(display::kPages.numericFormat));
  if (NumericFormat >= 0 && NumericFormat <= 3) {
    for (int k = 0; k < kNumericItems; ++k)
      NumericItem[static_cast<std::size_t>(k)] =
          BlockItem(eq, model, io, kNumericItemOffset + 1152 * static_cast<std::size_t>(NumericFormat) + 6 * static_cast<std::size_t>(k));
  }
  if (NumericFormat >= 0 && NumericFormat <= 3) {
    const int first = static_cast<int>(io.Word32(At(kNumericFirstItemOffset, NumericFormat, 4)));
    NumericPage = (first - 1) / kItemsPerRow[NumericFormat] + 1;
  } else if (NumericFormat == 4) {
    const int item = io.Word16(kNumericAllPageOffset);
    NumericPage = 0;
    for (int i = 0; i < 13; ++i) {
      if (kNumericAllPageTable[i] >= item) {
        NumericPage = i;
        break;
      }
    }
  } else if (NumericFormat == 5 || NumericFormat == 6) {
    NumericPage = 0;
  } else if (NumericFormat == 7) {
    // A per-page count below 1 would divide by nothing: it counts as one.
    const int perPage = std::max(1, static_cast<int>(io.Word32(kCustomPerPageOffset)));
    NumericPage = (static_cast<int>(io.Word32(kCustomFirstItemOffset)) - 1) / perPage + 1;
  }
  NumericListItem.fill(Item{-1, 0, 0});
  io.I32(kCustomPerPageOffset, NumericCustomPerPage);
  io.I32(kCustomTotalOffset, NumericCustomTotal);

  listed(kTrendFormatOffset, TrendFormat, "TrendFormat", positions(display::kPages.trendFormat));
  io.I16(kTrendTdivOffset, TrendTdiv);
  TrendTdivMark.MarkRead();
  for (int j = 0; j < kTrendItems; ++j) {
    const auto k = static_cast<std::size_t>(j);
    const std::size_t at = At(kTrendOffset, j, 48);
    TrendItem[k] = BlockItem(eq, model, io, at + 12);
    io.I16(at + 18, TrendScaleMode[k]);
    io.F32(at + 20, TrendScaleValue[k][0]);
    io.F32(at + 32, TrendScaleValue[k][1]);
    io.I16(at, TrendTrace[k]);
  }

  listed(kVectorFormatOffset, VectorFormat, "VectorFormat", positions(display::kVectorFormat));
  listed(kVectorNumericOffset, VectorNumeric, "VectorNumeric", positions(display::kPages.vectorNumeric));
  for (int v = 0; v < 2; ++v) {
    const auto k = static_cast<std::size_t>(v);
    const std::size_t at = At(kVectorMagOffset, v, 16);
    VectorMag[k][0] = static_cast<std::int32_t>(io.Word32(at)) / 1000.0;
    VectorMag[k][1] = static_cast<std::int32_t>(io.Word32(at + 4)) / 1000.0;
    VectorObject[k] = 0;
  }

  listed(kWaveFormatOffset, WaveFormat, "WaveFormat", positions(display::kPages.waveFormat));
  listed(kWaveGraticuleOffset, WaveGraticule, "WaveGraticule", positions(display::kPages.waveGraticule));
  listed(kWaveTraceLabelOffset, WaveTraceLabel, "WaveTraceLabel", positions(display::kPages.waveTraceLabel));
  listed(kWaveInterpolateOffset, WaveInterpolate, "WaveInterpolate", positions(display::kPages.waveInterpolate));
  listed(kWaveScaleValueOffset, WaveScaleValue, "WaveScaleValue", positions(display::kPages.waveScaleValue));
  io.I16(kWaveMappingModeOffset, WaveMappingMode);
  for (int row = 0; row < kWaveTraces; ++row) {
    const auto k = static_cast<std::size_t>(row);
    io.I32(At(kWaveMappingOffset, row, 4), WaveMapping[k]);
    WaveItem[k] = -1;
    if (!records::display::IsWaveTraceAvailable(eq, row)) continue;
    std::size_t at = 0;
    if (row < 12) {
      at = At(kElementOffset, row / 2, 128) + (row % 2 == 0 ? 2 : 66);
    } else if (row < 14) {
      at = kMotorTraceOffset + 2 * static_cast<std::size_t>(row - 12);
    } else {
      at = kAuxTraceOffset + 2 * static_cast<std::size_t>(row - 14);
    }
    io.I16(at, WaveItem[k]);
  }
  for (int e = 0; e < n && e < 6; ++e) {
    const auto k = static_cast<std::size_t>(e);
    const std::size_t at = At(kElementOffset, e, 128);
    WavePosition[k][0] = static_cast<std::int32_t>(io.Word32(at + 8)) / 1000.0;
    WavePosition[k][1] = static_cast<std::int32_t>(io.Word32(at + 72)) / 1000.0;
    // A code beyond the factor table names no factor: the one held stays.
    const int zoomU = io.Word16(at);
    const int zoomI = io.Word16(at + 64);
    if (zoomU >= 0 && zoomU < records::display::kVzoomCodes) WaveVzoom[k][0] = records::display::VzoomFactor(zoomU);
    if (zoomI >= 0 && zoomI < records::display::kVzoomCodes) WaveVzoom[k][1] = records::display::VzoomFactor(zoomI);
  }
  listed(kWaveTdivOffset, WaveTdiv, "WaveTdiv", positions(display::kPages.waveTdiv));
  QueryWaveTdiv(eq, id);
  WaveTriggerLevel = static_cast<std::int32_t>(io.Word32(kTriggerLevelOffset)) / 10.0;
  listed(kTriggerModeOffset, SavedWaveTriggerMode, "WaveTriggerMode", positions(display::kTrigger.mode));
  WaveTriggerMode = io.Word16(records::setupoffset::kRateAuto) != 0 ? 2 : SavedWaveTriggerMode;
  listed(kTriggerSlopeOffset, WaveTriggerSlope, "WaveTriggerSlope", positions(display::kTrigger.slope));
  const int source = io.Word16(kTriggerSourceOffset);
  WaveTriggerSource = source < kSourceExtCode ? source : source + 2 * n - kSourceExtCode;
  CopyTrigger(*this, hs);
  return 0;
}

namespace {
constexpr blockfield::Limits kCustomItems{1, 192};
}  // namespace

int CDisplay::SaveSetup(CEquipment& eq, int, CHspeed& hs, std::span<std::uint8_t> block) {
  return groups::Guard(kClassName, "Save", groups::Post::No, [&] {
    groups::BlockWriter io(block);
    const int n = eq.GetElementNum(false);

    // Each list position goes in only as its set command takes it (a row of
    // the command's list); the block keeps the instrument's word otherwise.
    const auto listed = [&](std::size_t at, int& value, const char* field, blockfield::Limits l) {
      if (blockfield::Takes(kClassName, field, value, l)) io.I16(at, value);
    };
    const auto positions = [](const auto& row) { return blockfield::LimitsOf(row, 0, {0, 0}); };
    listed(kModeOffset, Mode, "Mode", positions(display::kPages.mode));

    // The bar graph's format (single, dual, triad) and orders (first 0 to
    // 490, last 10 to 500, each by itself) go in only as their commands take them.
    if (blockfield::Takes(kClassName, "BarFormat", BarFormat, blockfield::Positions(3)))
      io.I16(kBarFormatOffset, BarFormat);
    if (blockfield::Takes(kClassName, "BarOrderStart", BarOrderStart, {0, 490}) &&
        blockfield::Takes(kClassName, "BarOrderEnd", BarOrderEnd, {10, 500})) {
      io.I32(kBarOrderOffset, BarOrderStart);
      io.I32(kBarOrderOffset + 4, BarOrderEnd);
    }

    listed(kNumericFormatOffset, NumericFormat, "NumericFormat", positions(display::kPages.numericFormat));
    // (1 to 192 items each; the instrument's own goes back as it came.)
    const groups::BlockReader held(block);
    if (NumericCustomPerPage == static_cast<std::int32_t>(held.Word32(kCustomPerPageOffset)) ||
        blockfield::Takes(kClassName, "NumericCustomPerPage", NumericCustomPerPage, kCustomItems))
      io.I32(kCustomPerPageOffset, NumericCustomPerPage);
    if (NumericCustomTotal == static_cast<std::int32_t>(held.Word32(kCustomTotalOffset)) ||
        blockfield::Takes(kClassName, "NumericCustomTotal", NumericCustomTotal, kCustomItems))
      io.I32(kCustomTotalOffset, NumericCustomTotal);
    // A page its format does not have (from 1; ALL from 0) names no first
    // item: the block keeps the instrument's own.
    if (NumericFormat >= 0 && NumericFormat <= 3) {
      const int perRow = kItemsPerRow[NumericFormat];
      if (blockfield::Takes(kClassName, "NumericPage", NumericPage, {1, static_cast<double>(NumericPageCount(eq, NumericFormat))}))
        io.I32(At(kNumericFirstItemOffset, NumericFormat, 4), NumericPage * perRow - (perRow - 1));
    } else if (NumericFormat == 4) {
      // A page beyond the ALL table names no item: the block keeps its own.
      if (NumericPage >= 0 && NumericPage < 13) io.I16(kNumericAllPageOffset, kNumericAllPageTable[NumericPage]);
    } else if (NumericFormat == 7) {
      if (blockfield::Takes(kClassName, "NumericPage", NumericPage, {1, static_cast<double>(std::max(1, NumericPageCount(eq, 7)))}))
        io.I32(kCustomFirstItemOffset, (NumericPage - 1) * NumericCustomPerPage + 1);
    }

    listed(kTrendFormatOffset, TrendFormat, "TrendFormat", positions(display::kPages.trendFormat));
    // A division no reply named keeps the instrument's word.
    if (!TrendTdivMark.Unread() &&
        blockfield::CommandTakes(kClassName, [&] { display::kPages.trendTdiv.command(groups::Ctx(eq, 0), *this, 0); }))
      io.I16(kTrendTdivOffset, TrendTdiv);

    listed(kVectorFormatOffset, VectorFormat, "VectorFormat", positions(display::kVectorFormat));
    listed(kVectorNumericOffset, VectorNumeric, "VectorNumeric", positions(display::kPages.vectorNumeric));

    listed(kWaveFormatOffset, WaveFormat, "WaveFormat", positions(display::kPages.waveFormat));
    listed(kWaveGraticuleOffset, WaveGraticule, "WaveGraticule", positions(display::kPages.waveGraticule));
    listed(kWaveInterpolateOffset, WaveInterpolate, "WaveInterpolate", positions(display::kPages.waveInterpolate));
    listed(kWaveTraceLabelOffset, WaveTraceLabel, "WaveTraceLabel", positions(display::kPages.waveTraceLabel));
    listed(kWaveScaleValueOffset, WaveScaleValue, "WaveScaleValue", positions(display::kPages.waveScaleValue));
    listed(kWaveTdivOffset, WaveTdiv, "WaveTdiv", positions(display::kPages.waveTdiv));
    // Tenths, cut toward zero; a level the instrument does not take (from a
    // file) is skipped with its warning and leaves the block's own.
    if (groups::BlockTakes(kClassName, "WaveTriggerLevel", WaveTriggerLevel, models::limits::kLevelPercentLow,
                           models::limits::kLevelPercentHigh))
      io.I32(kTriggerLevelOffset, models::TruncInt(WaveTriggerLevel * 10));
    listed(kTriggerModeOffset, SavedWaveTriggerMode, "WaveTriggerMode", positions(display::kTrigger.mode));
    listed(kTriggerSlopeOffset, WaveTriggerSlope, "WaveTriggerSlope", positions(display::kTrigger.slope));
    // The element inputs, then "EXT".
    if (blockfield::Takes(kClassName, "WaveTriggerSource", WaveTriggerSource,
                          blockfield::Positions(2 * static_cast<std::size_t>(std::max(n, 0)) + 1)))
      io.I16(kTriggerSourceOffset,
             WaveTriggerSource < 2 * n ? WaveTriggerSource : WaveTriggerSource - 2 * n + kSourceExtCode);
    CopyTrigger(*this, hs);
  });
}

}  // namespace qx7300
