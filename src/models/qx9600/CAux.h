#pragma once

#include <QString>

#include <array>
#include <cstdint>

class CEquipment;
class CIniFileMap;

namespace qx9600 {

// The QX9600's auxiliary inputs: up to eight, numbered 1 to 8; inputs 1 to
// 4 come with the first motor/AUX unit, 5 to 8 with the second. Every
// operation needs the first unit (nothing sent, nothing changed, 0
// without it) and takes an input from 1 to the instrument's AUX count, or
// 0 for all. Queries and sets throw their error texts; Load and Save catch,
// log and report a failure once (answer 1).
class CAux {
 public:
  static constexpr const char* kClassName = "CEqQX9600::CAux";
  static constexpr int kInputs = 8;

  struct Channel {
    QString Name;
    QString Unit;
    double Scaling = 0.0;
    int Auto = 0;        // auto range: 1 on
    int Range = 0;       // 0 "1V" .. 4 "20V"
    double Avalue = 0.0;  // linear-scale coefficient A
    double Bvalue = 0.0;  // linear-scale coefficient B
    std::array<double, 4> Calculate{};  // P1X, P1Y, P2X, P2Y
    int FilterLine = 0;   // 0 off, 100 Hz, 500 Hz, 1 kHz
    int Type = 0;         // 0 analog, 1 pulse
    int FilterNoise = 0;  // 0 off, 10 kHz, 100 kHz, 1 MHz
    double PulseRangeUpper = 0.0;
    double PulseRangeLower = 0.0;
  };
  std::array<Channel, kInputs> Channels{};

  int Load(CEquipment& eq, int id);
  // Mask bits (fields of the panel's record): 0x4 name, 0x10 unit,
  // 0x8 scaling, 0x20 type, 0x40 auto range, 0x80 range, 0x100 line filter,
  // 0x400 A, 0x800 B, 0xF000 the calculation points, 0x30000 the pulse
  // range, 0x200 noise filter, sent in this order.
  int Save(CEquipment& eq, int id, int index, std::uint64_t mask);

  int QueryName(CEquipment& eq, int id, int index);
  int SetName(CEquipment& eq, int id, int index);
  int QueryUnit(CEquipment& eq, int id, int index);
  int SetUnit(CEquipment& eq, int id, int index);
  int QueryScaling(CEquipment& eq, int id, int index);
  int SetScaling(CEquipment& eq, int id, int index);
  int QueryAuto(CEquipment& eq, int id, int index);
  // One input: reads the auto state and the range back, and with auto range
  // off sends the range just read once more.
  int SetAuto(CEquipment& eq, int id, int index);
  int QueryRange(CEquipment& eq, int id, int index);
  int SetRange(CEquipment& eq, int id, int index);
  int QueryAvalue(CEquipment& eq, int id, int index);
  int SetAvalue(CEquipment& eq, int id, int index);
  int QueryBvalue(CEquipment& eq, int id, int index);
  int SetBvalue(CEquipment& eq, int id, int index);
  int QueryCalculate(CEquipment& eq, int id, int index);
  int SetCalculate(CEquipment& eq, int id, int index);
  int QueryLineFilter(CEquipment& eq, int id, int index);
  int SetLineFilter(CEquipment& eq, int id, int index);
  int QueryType(CEquipment& eq, int id, int index);
  int SetType(CEquipment& eq, int id, int index);
  int QueryNoiseFilter(CEquipment& eq, int id, int index);
  int SetNoiseFilter(CEquipment& eq, int id, int index);
  int QueryPulseRange(CEquipment& eq, int id, int index);
  int SetPulseRange(CEquipment& eq, int id, int index);

  // Section "EQAUX" + n of a settings file: the keys of input k + 1 end in
  // k; texts are written with their double quotes doubled.
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map);
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section);
};

}  // namespace qx9600
