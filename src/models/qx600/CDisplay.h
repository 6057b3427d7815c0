#pragma once

#include <QString>

#include <array>

#include "models/common/ItemCodec.h"
#include "models/common/ReadMark.h"

class CEquipment;
class CIniFileMap;

namespace qx600 {

// The display settings: mode, bar, numeric, trend, vector and wave
// displays with the trigger. Many are only read and kept in the settings
// file; Save sends the ones its parts name.
class CDisplay {
 public:
  static constexpr const char* kClassName = "CEqQX600::CDisplay";
  static constexpr int kNumericItems = 144;
  static constexpr int kTrendChannels = 8;

  using Item = models::ItemCode;
  struct Pair {
    double U = 0.0;
    double I = 0.0;
  };

  CDisplay() { BarItems.fill(Item{0, 0, 0}); }

  int Mode = 0;  // 0 NUM, 1 WAVE, 2 TREN, 3 BAR, 4 VECT
  int BarFormat = 0;
  int BarOrderFirst = 0;
  int BarOrderLast = 10;
  std::array<Item, 3> BarItems{};
  int NumericFormat = 0;  // 0 VAL4 .. 4 ALL, 5 SING, 6 DUAL (G5)
  std::array<Item, kNumericItems> NumericItems{};
  int NumericPage = 1;  // a fresh record holds the instrument's own first page
  std::array<Item, 2> ListItems{};
  int TrendFormat = 0;
  int TrendTdiv = 0;
  // Unread while the last reply to the time per division named no
  // division (the load goes on past it; see records::ReadMark).
  records::ReadMark TrendTdivMark;
  std::array<Item, kTrendChannels> TrendItems{};
  std::array<int, kTrendChannels> TrendScaleMode{};
  std::array<std::array<double, 2>, kTrendChannels> TrendScaleValue{};
  std::array<int, kTrendChannels> TrendTrace{};
  int VectorNumeric = 0;
  int VectorObject = 0;
  double VectorMagU = 0.0;
  double VectorMagI = 0.0;
  int WaveFormat = 0;
  int WaveGraticule = 0;
  int WaveTraceLabel = 0;
  int WaveInterpolate = 0;
  int WaveScaleValue = 0;
  int WaveMappingMode = 0;
  std::array<int, 6> WaveMapping{};
  std::array<Pair, 3> WavePosition{};
  int WaveTdiv = 0;
  double TriggerLevel = 0.0;
  int TriggerMode = 0;  // 0 AUTO, 1 NORM
  int TriggerSlope = 0;
  int TriggerSource = 0;
  std::array<int, 6> WaveItems{};  // settings file only
  std::array<Pair, 3> WaveVzoom{};

  // The items a numeric format holds (VAL4 36, VAL8 72, VAL16 144, MATR 81,
  // the others none).
  static int Capacity(int format);

  int QueryMode(CEquipment& eq, int id);
  int QueryNumericFormat(CEquipment& eq, int id);
  int QueryNumericItem(CEquipment& eq, int id, int format, int index);
  int QueryNumericPage(CEquipment& eq, int id, int format);
  int SetNumericPage(CEquipment& eq, int id, int format);
  // 1 when the reply is not three integers (the field stays).
  int QueryTrendTdiv(CEquipment& eq, int id);
  int QueryVectorMag(CEquipment& eq, int id);
  int QueryWaveTdiv(CEquipment& eq, int id);
  int SetWaveTdiv(CEquipment& eq, int id);
  int QueryTriggerSource(CEquipment& eq, int id);

  int Load(CEquipment& eq, int id);
  // Selector 0 every block; 1 mode, 2 numeric, 3 wave display, 4 trend, 5 bar,
  // 6 vector, 7 wave settings.
  int Save(CEquipment& eq, int id, int part, int mask);
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map);
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section);
};

}  // namespace qx600
