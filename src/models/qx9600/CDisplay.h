#pragma once

#include <QString>

#include <array>

#include "models/common/ItemCodec.h"
#include "models/common/ReadMark.h"

class CEquipment;
class CIniFileMap;

namespace qx9600 {

// The QX9600's display group: the screen's configuration (one or two
// parts), the numeric, trend, bar, vector and waveform settings of two
// windows and four pages, the time bases and the waveform options, and the
// blocks a settings file carries for the program's own views. The bar and
// vector commands and the numeric list items need harmonic measurement.
class CDisplay {
 public:
  static constexpr const char* kClassName = "CEqQX9600::CDisplay";
  using Item = models::ItemCode;

  // What one part of the configuration shows.
  enum Kind { kNone = 0, kNumeric = 1, kWave = 2, kTrend = 3, kBar = 4, kVector = 5, kHighSpeed = 6 };

  struct Window {
    int BarGroup = 0;  // pages 0..3
    int MathNumericFormat = 0;
    int MathNumericPage = 1;  // a fresh record holds the instrument's own first page
    int TrendGroup = 0;
    int TrendValue = 0;
    int VectorGroup = 0;
    int WaveGroup = 0;
  };
  struct Page {
    int BarFormat = 0;
    std::array<int, 2> BarOrder{0, 10};  // first, last (the lowest last order until read)
    std::array<Item, 3> BarItem{Item{0, 0, 0}, Item{0, 0, 0}, Item{0, 0, 0}};
    std::array<int, 3> BarScalingMode{};
    std::array<int, 3> BarScalingVertical{};
    std::array<int, 3> BarScalingXaxis{};
    std::array<double, 3> BarScalingValue{};
    int TrendFormat = 0;
    std::array<Item, 16> TrendItem{};
    std::array<int, 16> TrendItemScaleMode{};
    std::array<std::array<double, 2>, 16> TrendItemScaleValue{};
    std::array<int, 16> TrendItemTrace{};
    int VectorFormat = 0;
    int VectorNumeric = 0;
    std::array<int, 2> VectorItemObject{};
    std::array<std::array<double, 2>, 2> VectorItemMagnitude{};
    int WaveFormat = 0;
    std::array<int, 30> WaveTrace{};
  };

  CDisplay();

  std::array<Window, 2> Windows{};
  std::array<Page, 4> Pages{};
  std::array<int, 2> Mode{};
  // Kept for the settings file only.
  std::array<Item, 3> MeasBar{};
  std::array<int, 3> MeasBarScalingMode{};
  std::array<int, 3> MeasBarScalingVert{};
  std::array<int, 3> MeasBarScalingXaxis{};
  std::array<double, 3> MeasBarScalingValue{};
  std::array<Item, 192> MathNumeric{};
  std::array<Item, 2> MathNumericList{};  // read from the instrument, kept in the file
  int MathNumericCustomPerPage = 192;
  int MathNumericCustomTotal = 192;
  int TrendTdiv = 0;
  // Unread while the last reply to the time per division named no
  // division (the load goes on past it; see records::ReadMark).
  records::ReadMark TrendTdivMark;
  std::array<Item, 16> Trend{};
  std::array<int, 16> TrendScaleMode{};
  std::array<std::array<double, 2>, 16> TrendScaleValue{};
  std::array<int, 16> TrendTrace{};
  std::array<int, 2> VectorObject{};
  std::array<std::array<double, 2>, 2> VectorMag{};
  int WaveGraticule = 0;
  int WaveTraceLabel = 0;
  int WaveInterpolate = 0;
  int WaveScaleValue = 0;
  int WaveMappingMode = 0;
  std::array<int, 30> WaveMapItem{};
  std::array<std::array<double, 2>, 7> WavePosition{};
  int WaveTdiv = 0;
  double WaveTriggerLevel = 0.0;
  int WaveTriggerSlope = 0;
  int WaveTriggerSource = 0;
  std::array<int, 30> WaveItem{};
  std::array<std::array<double, 2>, 7> WaveVZoom{};
  int WaveTriggerMode = 0;

  // True while either part of the configuration shows the high-speed page.
  bool ShowsHighSpeed() const { return Mode[0] == kHighSpeed || Mode[1] == kHighSpeed; }

  int Load(CEquipment& eq, int id);
  // `target`: 0 every block, 1 configuration, 2 numeric, 3 waveform, 4
  // trend, 5 bar, 6 vector, 7 waveform time/div; `window` 1, 2 (0 both);
  // `page` 1..4 (0 all).
  int Save(CEquipment& eq, int id, int target, int mask, int window, int page);
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map);
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section);

  int QueryMode(CEquipment& eq, int id);
  int SetMode(CEquipment& eq, int id);
  int ResetMode(CEquipment& eq, int id);

  // "USER" is replaced by "ALL" once; an instrument that keeps answering
  // "USER" fails the query.
  int QueryNumericFormat(CEquipment& eq, int id, int window);
  int SetNumericFormat(CEquipment& eq, int id, int window);
  // Nothing for the "SING" and "DUAL" formats.
  int QueryNumericPage(CEquipment& eq, int id, int window, int format);
  int SetNumericPage(CEquipment& eq, int id, int window, int format);
  int QueryNumericListItem(CEquipment& eq, int id, int item);
  int QueryTrendFormat(CEquipment& eq, int id, int page);
  int SetTrendFormat(CEquipment& eq, int id, int page);
  int QueryTrendNumeric(CEquipment& eq, int id, int window);
  int SetTrendNumeric(CEquipment& eq, int id, int window);
  // 1 (`TrendTdiv` kept and marked unread) when the reply names no division.
  int QueryTrendTdiv(CEquipment& eq, int id);
  int SetTrendTdiv(CEquipment& eq, int id);
  int QueryTrendItem(CEquipment& eq, int id, int page, int item);
  int QueryTrendScaleMode(CEquipment& eq, int id, int page, int item);
  int QueryTrendScaleValue(CEquipment& eq, int id, int page, int item);
  int QueryTrendTrace(CEquipment& eq, int id, int page, int item);
  int QueryBarFormat(CEquipment& eq, int id, int page);
  int SetBarFormat(CEquipment& eq, int id, int page);
  int QueryBarOrder(CEquipment& eq, int id, int page);
  int SetBarOrder(CEquipment& eq, int id, int page);
  int QueryBarItem(CEquipment& eq, int id, int page, int item);
  int QueryBarScalingMode(CEquipment& eq, int id, int page, int item);
  int QueryBarScalingVertical(CEquipment& eq, int id, int page, int item);
  int QueryBarScalingXaxis(CEquipment& eq, int id, int page, int item);
  int QueryBarScalingValue(CEquipment& eq, int id, int page, int item);
  int QueryVectorFormat(CEquipment& eq, int id, int page);
  int SetVectorFormat(CEquipment& eq, int id, int page);
  int QueryVectorNumeric(CEquipment& eq, int id, int page);
  int SetVectorNumeric(CEquipment& eq, int id, int page);
  int QueryVectorObject(CEquipment& eq, int id, int page, int item);
  int QueryVectorMag(CEquipment& eq, int id, int page, int item);
  int QueryWaveFormat(CEquipment& eq, int id, int page);
  int SetWaveFormat(CEquipment& eq, int id, int page);
  int QueryWaveItem(CEquipment& eq, int id, int page);
  int QueryWaveTdiv(CEquipment& eq, int id);
  int SetWaveTdiv(CEquipment& eq, int id);
  int QueryWaveGraticule(CEquipment& eq, int id);
  int SetWaveGraticule(CEquipment& eq, int id);
  int QueryWaveInterpolate(CEquipment& eq, int id);
  int SetWaveInterpolate(CEquipment& eq, int id);
  int QueryWaveScaleValue(CEquipment& eq, int id);
  int SetWaveScaleValue(CEquipment& eq, int id);
  int QueryWaveTraceLabel(CEquipment& eq, int id);
  int SetWaveTraceLabel(CEquipment& eq, int id);

  // The wave time/div of a row in seconds, as its token reads (0 outside).
  static double WaveTdivSeconds(int row);
};

}  // namespace qx9600
