#pragma once

#include <QString>

#include <array>

#include "models/common/ReadMark.h"

class CEquipment;
class CIniFileMap;

namespace qx9600 {

// The QX9600's harmonics group: two harmonic groups (order range, PLL
// source, THD formula, FFT points) and each element's group. While the
// update rate is automatic the instrument runs a fixed configuration: the
// group then keeps the user's values, last read outside that mode, in the
// saved twins, which the settings file holds.
class CHarmonics {
 public:
  static constexpr const char* kClassName = "CEqQX9600::CHarmonics";
  static constexpr int kElements = 7;

  std::array<int, kElements> Config{};  // 0 group 1, 1 group 2
  int Order00 = 0, Order01 = 0, Order10 = 0, Order11 = 0;
  // Group 1's and group 2's orders unread after a reply short of the highest
  // order: the load goes on, the orders are none the instrument reported
  // (records::ReadMark).
  std::array<records::ReadMark, 2> OrderMark{};
  int PllSource0 = 0, PllSource1 = 0;  // into the element count's PLL sources
  int Thd0 = 0, Thd1 = 0;              // "TOT", "FUND"
  int FftPoints0 = 0, FftPoints1 = 0;  // "8192", "1024"
  std::array<int, kElements> SavedConfig{};
  int SavedOrder00 = 0, SavedOrder01 = 0, SavedOrder10 = 0, SavedOrder11 = 0;
  int SavedPllSource0 = 0, SavedPllSource1 = 0;
  int SavedThd0 = 0, SavedThd1 = 0;

  int Load(CEquipment& eq, int id);
  // Bits 0x4 .. 0x100 elements 1 to 7; 0x1E000 orders, 0x1800 PLL source,
  // 0x60000 THD of group `index` (0 both); 0x80000, 0x100000 FFT points of
  // group 1, 2.
  int Save(CEquipment& eq, int id, int index, int mask);
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map);
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section);

  // Element 1 to 7 (the query also 0: every element); need the second group.
  int QueryConfig(CEquipment& eq, int id, int element);
  int SetConfig(CEquipment& eq, int id, int element);
  // Harmonic group 1 or 2; need the harmonics option.
  int QueryOrder(CEquipment& eq, int id, int group);
  int SetOrder(CEquipment& eq, int id, int group);
  int QueryPllSource(CEquipment& eq, int id, int group);
  int SetPllSource(CEquipment& eq, int id, int group);
  int QueryThd(CEquipment& eq, int id, int group);
  int SetThd(CEquipment& eq, int id, int group);
  int QueryFftPoints(CEquipment& eq, int id, int group);
  int SetFftPoints(CEquipment& eq, int id, int group);  // reads both groups back
};

// The PLL source token at `position` of the element count's list ("U1",
// "I1", ... "In", "EXT"); empty outside it.
QString PllSourceToken(int elementCount, int position);

}  // namespace qx9600
