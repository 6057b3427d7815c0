#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <span>

#include "models/common/DisplayRecords.h"
#include "models/common/ItemCodec.h"
#include "models/common/ReadMark.h"

class CEquipment;
class CIniFileMap;

namespace qx7300 {

class CHspeed;

// Display settings: the display mode and the numeric, bar, trend, vector and
// waveform pages with the waveform trigger. Items are stored as the item
// codec gives them (function position from 0, -1 for no item). The trigger
// is one instrument setting that the high-speed capture group shows too: the
// trigger operations keep that group's trigger fields in step.
class CDisplay : public records::BarOrderRecord {
 public:
  using Item = models::ItemCode;
  using Pair = std::array<double, 2>;  // voltage value, then current value

  static constexpr const char* kClassName = "CEqQX7300::CDisplay";
  static constexpr int kNumericItems = 192;
  static constexpr int kTrendItems = 16;
  static constexpr int kWaveTraces = records::display::kWaveTraces;

  CDisplay() {
    NumericItem.fill(Item{});
    NumericListItem.fill(Item{});
    TrendItem.fill(Item{});
    BarItem.fill(Item{0, 0, 0});
  }

  int Mode = 0;  // position in the display-mode table

  int BarFormat = 0;  // 0 "SING", 1 "DUAL", 2 "TRI"
  std::array<Item, 3> BarItem{};
  std::array<int, 3> BarScalingMode{};      // 0 "FIX", 1 "MAN"
  std::array<int, 3> BarScalingVertical{};  // 0 "LIN", 1 "LOG"
  std::array<int, 3> BarScalingXaxis{};     // 0 "BOTT", 1 "CENT"
  std::array<double, 3> BarScalingValue{};

  // 0 "VAL4", 1 "VAL8", 2 "VAL16", 3 "MATR", 4 "ALL", 5 "SING", 6 "DUAL", 7 "CUST"
  int NumericFormat = 0;
  std::array<Item, kNumericItems> NumericItem{};
  int NumericPage = 1;  // a fresh record holds the instrument's own first page
  std::array<Item, 2> NumericListItem{};
  int NumericCustomPerPage = 192;
  int NumericCustomTotal = 192;

  int TrendFormat = 0;  // 0 "SING" .. 3 "QUAD"
  int TrendTdiv = 0;    // position in the trend time-per-division table
  // Unread while the last reply to the time per division named no
  // division (the load goes on past it; see records::ReadMark).
  records::ReadMark TrendTdivMark;
  std::array<Item, kTrendItems> TrendItem{};
  std::array<int, kTrendItems> TrendScaleMode{};  // 0 "AUTO", 1 "MAN"
  std::array<Pair, kTrendItems> TrendScaleValue{};
  std::array<int, kTrendItems> TrendTrace{};

  int VectorFormat = 0;  // 0 "SING", 1 "DUAL"
  int VectorNumeric = 0;
  std::array<int, 2> VectorObject{};  // "1" .. "6", "SIGMA", "SIGMB", "SIGMC"
  std::array<Pair, 2> VectorMag{};

  int WaveFormat = 0;       // 0 "SING" .. 4 "HEX"
  int WaveGraticule = 0;    // 0 "GRID", 1 "FRAM", 2 "CROS"
  int WaveTraceLabel = 0;
  int WaveInterpolate = 0;  // 0 "OFF", 1 "LINE"
  int WaveScaleValue = 0;
  int WaveMappingMode = 0;  // 0 "AUTO", 1 "FIX", 2 "USER"
  std::array<int, kWaveTraces> WaveMapping{};  // -1 = trace not available
  std::array<Pair, 6> WavePosition{};
  int WaveTdiv = 0;  // position in the waveform time-per-division table
  double WaveTriggerLevel = 0.0;
  int WaveTriggerMode = 0;  // in effect: 0 "AUTO", 1 "NORM", 2 "OFF"
  int WaveTriggerSlope = 0;   // 0 "RISE", 1 "FALL", 2 "BOTH"
  int WaveTriggerSource = 0;  // U1, I1, ... Un, In, EXT = 2n
  std::array<int, kWaveTraces> WaveItem{};  // -1 = trace not available
  std::array<Pair, 6> WaveVzoom{};
  int SavedWaveTriggerMode = 0;  // the user's mode, kept while the update rate is automatic

  // ---- The group as a whole. Load and Save catch a failure: logged, the
  // communication failure posted once, answer 1. Save sends what the mask
  // bits select within the part (records::display::DisplayPart); a value that came
  // from a file and has no place in the instrument's lists is skipped with
  // a warning.
  int Load(CEquipment& eq, int id, CHspeed& hs);
  int Save(CEquipment& eq, int id, CHspeed& hs, int part, int mask);
  // The setup-block image. LoadSetup reads the time per division back from
  // the instrument (its failure throws); SaveSetup answers 1 on a caught
  // failure, never posting.
  int LoadSetup(CEquipment& eq, int id, CHspeed& hs, std::span<const std::uint8_t> block);
  int SaveSetup(CEquipment& eq, int id, CHspeed& hs, std::span<std::uint8_t> block);
  // Section "EQDISPLAY" + n of a settings file; reading sends nothing.
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map);
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section);
  // The waveform trigger's keys in that section (the level's spelling is
  // what existing files hold; "WaveTriggerMode" holds the user's mode).
  static constexpr const char* kTriggerLevelKey = "WaveTriggerLavel";
  static constexpr const char* kTriggerModeKey = "WaveTriggerMode";
  static constexpr const char* kTriggerSlopeKey = "WaveTriggerSlope";
  static constexpr const char* kTriggerSourceKey = "WaveTriggerSource";

  // ---- Display mode. QueryMode takes a mode only when its option is
  // installed (else 0, "NUM").
  int QueryMode(CEquipment& eq, int id);
  int SetMode(CEquipment& eq, int id);

  // ---- Bar page (harmonics option; bar 1 to 3, 0 all).
  int QueryBarFormat(CEquipment& eq, int id);
  int QueryBarOrder(CEquipment& eq, int id) { return records::display::QueryBarOrder(eq, id, *this); }
  int QueryBarItem(CEquipment& eq, int id, int bar);
  int QueryBarScalingMode(CEquipment& eq, int id, int bar);
  int QueryBarScalingVertical(CEquipment& eq, int id, int bar);
  int QueryBarScalingXaxis(CEquipment& eq, int id, int bar);
  int QueryBarScalingValue(CEquipment& eq, int id, int bar);

  // ---- Numeric page. The items exist in the formats VAL4, VAL8 and VAL16
  // (48, 96, 192 items; index 0 all); the page is asked in formats 0 to 4
  // and 7 (SING and DUAL have none: nothing sent).
  int QueryNumericFormat(CEquipment& eq, int id);
  int QueryNumericItem(CEquipment& eq, int id, int format, int index);
  int QueryNumericPage(CEquipment& eq, int id, int format);
  // The pages a numeric format has (formats without pages: 0); a page set
  // goes out only from 1 to this count.
  int NumericPageCount(const CEquipment& eq, int format) const;
  int SetNumericPage(CEquipment& eq, int id, int format);
  int QueryNumericListItem(CEquipment& eq, int id, int index);  // harmonics option; 1, 2 or 0 both
  int QueryNumericCustomPerPage(CEquipment& eq, int id);
  int QueryNumericCustomTotal(CEquipment& eq, int id);

  // ---- Trend page (trend 1 to 16, 0 all).
  int QueryTrendFormat(CEquipment& eq, int id);
  int QueryTrendTdiv(CEquipment& eq, int id);  // 1 when the reply names no division (records::display::ReadTrendTdiv)
  int QueryTrendItem(CEquipment& eq, int id, int trend);
  int QueryTrendScaleMode(CEquipment& eq, int id, int trend);
  int QueryTrendScaleValue(CEquipment& eq, int id, int trend);
  int QueryTrendTrace(CEquipment& eq, int id, int trend);

  // ---- Vector page (harmonics option; vector 1 or 2, 0 both).
  int QueryVectorFormat(CEquipment& eq, int id);
  int QueryVectorNumeric(CEquipment& eq, int id);
  int SetVectorNumeric(CEquipment& eq, int id);
  int QueryVectorObject(CEquipment& eq, int id, int vector);
  int QueryVectorMag(CEquipment& eq, int id, int vector);

  // ---- Waveform page. Mapping and trace on/off are asked for the
  // available traces (the others become -1), positions and zoom for every
  // element.
  int QueryWaveFormat(CEquipment& eq, int id);
  int QueryWaveGraticule(CEquipment& eq, int id);
  int SetWaveGraticule(CEquipment& eq, int id);
  int QueryWaveInterpolate(CEquipment& eq, int id);
  int SetWaveInterpolate(CEquipment& eq, int id);
  int QueryWaveMappingMode(CEquipment& eq, int id);
  int QueryWaveMapping(CEquipment& eq, int id);
  int QueryWavePosition(CEquipment& eq, int id);
  int QueryWaveScaleValue(CEquipment& eq, int id);
  int SetWaveScaleValue(CEquipment& eq, int id);
  int QueryWaveTdiv(CEquipment& eq, int id);
  int SetWaveTdiv(CEquipment& eq, int id);
  int QueryWaveTraceLabel(CEquipment& eq, int id);
  int SetWaveTraceLabel(CEquipment& eq, int id);
  int QueryWaveItem(CEquipment& eq, int id);
  int QueryWaveVzoom(CEquipment& eq, int id);

  // ---- Waveform trigger; each also writes the high-speed group's trigger
  // fields. While the update rate is automatic the instrument does not
  // trigger: the mode in effect reads "OFF" and the user's mode stays in
  // the saved copies.
  int QueryWaveTriggerLevel(CEquipment& eq, int id, CHspeed& hs);
  int SetWaveTriggerLevel(CEquipment& eq, int id, CHspeed& hs);
  int QueryWaveTriggerMode(CEquipment& eq, int id, CHspeed& hs);
  int SetWaveTriggerMode(CEquipment& eq, int id, CHspeed& hs);
  int QueryWaveTriggerSlope(CEquipment& eq, int id, CHspeed& hs);
  int SetWaveTriggerSlope(CEquipment& eq, int id, CHspeed& hs);
  int QueryTriggerSource(CEquipment& eq, int id, CHspeed& hs);
  int SetTriggerSource(CEquipment& eq, int id, CHspeed& hs);
};

}  // namespace qx7300
