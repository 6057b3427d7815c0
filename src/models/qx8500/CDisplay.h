#pragma once

#include <QString>

#include <array>

#include "models/common/ItemCodec.h"
#include "models/common/ReadMark.h"

class CEquipment;
class CIniFileMap;

namespace qx8500 {

// The display settings of a QX8500: the display mode, the numeric, bar,
// trend and vector screens, the waveform screen with its trigger, the FFT
// and math screens and the cycle-by-cycle screen. Most members are only
// read from the instrument and kept in the settings file; Save sends the
// mode, bar, numeric format and page, trend format and time base, vector
// numeric and the waveform settings. An item is {function, element, order}
// of the codec's list, -1, -1, -1 for none.
class CDisplay {
 public:
  static constexpr const char* kClassName = "CEqQX8500::CDisplay";
  using Item = models::ItemCode;
  using Pair = std::array<double, 2>;

  // The blocks of Save; 0 runs every block.
  enum Part : int {
    kAllParts = 0,
    kModePart = 1,
    kNumericPart = 2,
    kWavePart = 3,
    kTrendPart = 4,
    kBarPart = 5,
    kVectorPart = 6,
    kWaveMeasurePart = 7  // time per division and trigger
  };
  static constexpr int kModes = 19;
  static constexpr int kModeCycle = 17;
  static constexpr int kModeFlicker = 18;
  static constexpr int kNumericItems = 144;
  static constexpr int kTrendItems = 16;
  static constexpr int kWaveTraces = 12;

  CDisplay();

  int Mode = 0;
  int BarFormat = 0;
  std::array<int, 2> BarOrder{0, 10};  // first, last (the lowest last order until read)
  std::array<Item, 3> MeasBar{};
  int CbcCursor = 0;
  int CbcPage = 1;
  std::array<Item, 5> Cbc{};
  std::array<QString, 2> FftLabel{};
  std::array<int, 2> FftObject{};
  std::array<int, 2> FftState{};
  int FftFormat = 0;
  int FftPoint = 0;
  std::array<int, 2> FftScope{};
  int FftSpectrum = 0;
  int FftScale = 0;
  int FftWindow = 0;
  std::array<double, 8> MathConstant{};
  std::array<QString, 2> MathExpression{};
  std::array<QString, 2> MathLabel{};
  std::array<double, 2> MathScaleCenter{};
  std::array<int, 2> MathScaleMode{};
  std::array<double, 2> MathScaleSdiv{};
  std::array<QString, 2> MathScaleUnit{};
  int MathNumericFormat = 0;
  std::array<Item, kNumericItems> MathNumeric{};
  int MathNumericPage = 1;  // a fresh record holds the instrument's own first page
  std::array<Item, 2> MathNumericList{};
  int TrendFormat = 0;
  int TrendTdiv = 0;
  // Unread while the last reply to the time per division named no
  // division (the load goes on past it; see records::ReadMark).
  records::ReadMark TrendTdivMark;
  std::array<Item, kTrendItems> Trend{};
  std::array<int, kTrendItems> TrendScaleMode{};
  std::array<Pair, kTrendItems> TrendScaleValue{};
  std::array<int, kTrendItems> TrendTrace{};
  int VectorFormat = 0;  // kept in the settings file only
  int VectorNumeric = 0;
  int VectorObject = 0;
  std::array<double, 2> VectorMag{};
  int WaveFormat = 0;
  int WaveGraticule = 0;
  int WaveTraceLabel = 0;
  int WaveInterpolate = 0;
  int WaveScaleValue = 0;
  int WaveMappingMode = 0;
  std::array<int, kWaveTraces> WaveMapItem{};
  std::array<Pair, 4> WavePosition{};  // voltage, current of elements 1..4
  int WaveTdiv = 0;
  double WaveTriggerLevel = 0.0;  // the trigger level (the settings file spells its key "WaveTriggerLavel")
  int WaveTriggerMode = 0;        // 0 AUTO, 1 NORM, 2 OFF
  int WaveTriggerSlope = 0;
  int WaveTriggerSource = 0;      // position in the element count's source row
  std::array<int, kWaveTraces> WaveItem{};  // kept in the settings file only
  std::array<Pair, 4> WaveVZoom{};

  int Load(CEquipment& eq, int id);
  // Sends the settings of one block (or all, part 0) whose mask bits are set.
  int Save(CEquipment& eq, int id, int part, int mask);
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map);
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section);

  // Display mode; a mode the instrument's options do not offer reads as NUM.
  int QueryMode(CEquipment& eq, int id);
  int SetMode(CEquipment& eq, int id);
  // Ends a flicker or cycle-by-cycle measurement unless it is reset already.
  static int ResetFlicker(CEquipment& eq, int id);
  static int ResetCycleByCycle(CEquipment& eq, int id);

  int QueryBarFormat(CEquipment& eq, int id);
  int QueryBarOrder(CEquipment& eq, int id);
  int QueryBarItem(CEquipment& eq, int id, int item);  // 1..3, 0 all
  int QueryNumericFormat(CEquipment& eq, int id);
  // Items 1..144 of a format, 0 the format's whole count (VAL4/8/16 only).
  int QueryNumericItem(CEquipment& eq, int id, int format, int item);
  // Nothing for the formats without pages (SING, DUAL).
  int QueryNumericPage(CEquipment& eq, int id, int format);
  int SetNumericPage(CEquipment& eq, int id, int format);
  int QueryNumericListItem(CEquipment& eq, int id, int item);  // 1..2, 0 all
  int QueryTrendFormat(CEquipment& eq, int id);
  // 1 (TrendTdiv kept and marked unread) when the reply names no division.
  int QueryTrendTdiv(CEquipment& eq, int id);
  int QueryTrendItem(CEquipment& eq, int id, int item);  // 1..16, 0 all
  int QueryTrendScaleMode(CEquipment& eq, int id, int item);
  int QueryTrendScaleValue(CEquipment& eq, int id, int item);
  int QueryTrendTrace(CEquipment& eq, int id, int item);
  int QueryVectorNumeric(CEquipment& eq, int id);
  int SetVectorNumeric(CEquipment& eq, int id);
  int QueryVectorObject(CEquipment& eq, int id);
  int QueryVectorMag(CEquipment& eq, int id);

  int QueryCbcCursor(CEquipment& eq, int id);
  int QueryCbcPage(CEquipment& eq, int id);
  int QueryCbcItem(CEquipment& eq, int id, int item);  // 1..5, 0 all
  int QueryFft(CEquipment& eq, int id);                 // every FFT setting
  int QueryMathConstant(CEquipment& eq, int id, int item);  // 1..8, 0 all
  int QueryMath(CEquipment& eq, int id);                // expressions, labels, scales, units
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
  // The time base, trigger level, mode, slope and source send nothing while
  // the FFT band is WIDE (and read nothing back).
  int SetWaveTdiv(CEquipment& eq, int id);
  int QueryWaveTraceLabel(CEquipment& eq, int id);
  int SetWaveTraceLabel(CEquipment& eq, int id);
  int QueryWaveTriggerLevel(CEquipment& eq, int id);
  int SetWaveTriggerLevel(CEquipment& eq, int id);
  int QueryWaveTriggerMode(CEquipment& eq, int id);
  int SetWaveTriggerMode(CEquipment& eq, int id);
  int QueryWaveTriggerSlope(CEquipment& eq, int id);
  int SetWaveTriggerSlope(CEquipment& eq, int id);
  int QueryTriggerSource(CEquipment& eq, int id);
  int SetTriggerSource(CEquipment& eq, int id);
  int QueryWaveVzoom(CEquipment& eq, int id);

  // The first view kind the mode shows (1 numeric, 2 waveform, ... 10
  // cycle-by-cycle, 11 flicker; 0 outside the table).
  static int FirstView(int mode);
  // The wave time/div of a row in seconds (0 outside the table).
  static double WaveTdivSeconds(int row);
};

}  // namespace qx8500
