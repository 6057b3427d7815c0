#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <span>

class CEquipment;
class CIniFileMap;

namespace records {

// The settings of the two auxiliary analogue inputs AUX1 and AUX2 of the
// AUX option; entry k is AUX k + 1.
struct AuxRecord {
  // The group's name in log lines, the same for every model that embeds it.
  static constexpr const char* kClassName = "CEqQX7300::CAux";
  // The linear scaling the instrument takes: A from kAvalueLow to
  // kLscaleLimit, B within kLscaleLimit either way, the calculation points
  // within kPointLimit.
  static constexpr double kAvalueLow = 0.001;
  static constexpr double kLscaleLimit = 1.0e6;
  static constexpr double kPointLimit = 1.0e12;

  static constexpr int kInputCount = 2;
  static constexpr int kRangeCount = 9;       // AUX ranges 50 mV to 20 V
  static constexpr int kLineFilterCount = 3;  // line filter off, 100 Hz, 1 kHz

  struct Entry {
    QString Name;  // input name shown by the instrument
    QString Unit;  // unit text of the scaled value
    double Scaling = 0.0;
    int Auto = 0;                       // auto range: 1 on
    int Range = 0;                      // position in the AUX range list (0 = 50 mV .. 8 = 20 V)
    double Avalue = 0.0;                // linear-scale coefficient A
    double Bvalue = 0.0;                // linear-scale coefficient B
    std::array<double, 4> Calculate{};  // P1X, P1Y, P2X, P2Y
    int FilterLine = 0;                 // position in the line-filter list
  };

  std::array<Entry, kInputCount> Entries{};
};

// The operations on the AUX record. Every one that talks to the instrument
// is gated by the AUX option (nothing sent, nothing changed, 0 without it).
// The queries, SetAvalue, SetBvalue and SetCalculate take AUX 1, 2 or 0
// (both); the other sets 1 or 2 (0 sends both, then reads both back). Query
// and set operations throw their error texts; Load and Save catch, log and
// report the failure once (answer 1).
namespace aux {
int QueryName(CEquipment& eq, int id, AuxRecord& r, int index);
int SetName(CEquipment& eq, int id, AuxRecord& r, int index);
int QueryUnit(CEquipment& eq, int id, AuxRecord& r, int index);
int SetUnit(CEquipment& eq, int id, AuxRecord& r, int index);
int QueryScaling(CEquipment& eq, int id, AuxRecord& r, int index);
int SetScaling(CEquipment& eq, int id, AuxRecord& r, int index);
int QueryAuto(CEquipment& eq, int id, AuxRecord& r, int index);
int SetAuto(CEquipment& eq, int id, AuxRecord& r, int index);
int QueryRange(CEquipment& eq, int id, AuxRecord& r, int index);
int SetRange(CEquipment& eq, int id, AuxRecord& r, int index);
int QueryAvalue(CEquipment& eq, int id, AuxRecord& r, int index);
int SetAvalue(CEquipment& eq, int id, AuxRecord& r, int index);
int QueryBvalue(CEquipment& eq, int id, AuxRecord& r, int index);
int SetBvalue(CEquipment& eq, int id, AuxRecord& r, int index);
int QueryCalculate(CEquipment& eq, int id, AuxRecord& r, int index);
int SetCalculate(CEquipment& eq, int id, AuxRecord& r, int index);
int QueryLineFilter(CEquipment& eq, int id, AuxRecord& r, int index);
int Load(CEquipment& eq, int id, AuxRecord& r);
// Mask bits: 0x2/0x4 name of AUX1/AUX2, 0x20/0x40 unit, 0x8/0x10 scaling,
// 0x80/0x100 auto range, 0x200/0x400 range, 0x800 line filter (AUX1),
// 0x4000 A value, 0x8000 B value, 0xF0000 calculation points; `index` is
// used by the last three only.
int Save(CEquipment& eq, int id, AuxRecord& r, int index, int mask);
}  // namespace aux

}  // namespace records
