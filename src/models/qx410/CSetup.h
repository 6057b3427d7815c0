#pragma once

#include <QString>

class CEquipment;
class CIniFileMap;

namespace qx410 {

// The MATH table: {display text, token, element (0 none, 1 to 3, 4 the sigma)}.
struct MathRow {
  const char* name;
  const char* token;
  int element;
};
constexpr int kMathRows = 17;
const MathRow* MathTable();

// Measuring mode, wiring, update rate (with the E editions' auto-rate
// settings), synchronization source, MATH function and MAX HOLD.
class CSetup {
 public:
  static constexpr const char* kClassName = "CEqQX410::CSetup";
  int InputMode = 0;
  int Wiring = 0;
  int UpdateRate = 0;
  int UpdateRateSync = 0;
  int UpdateRateAutoTimeout = 0;
  int Synchronize = 0;
  int Spare7 = 0;
  int Spare8 = 0;
  int MathType = 0;
  int Spare10 = 0;
  int MaxHold = 0;

  int Load(CEquipment& eq, int id);
  // part 0 every panel, 1 wiring, 2 range, 3 synchronization source,
  // 4 update rate, 5 measure, 6 utility.
  int Save(CEquipment& eq, int id, int part, int mask);
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map) const;
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section);

  void QueryInputMode(CEquipment& eq, int id);
  void SetInputMode(CEquipment& eq, int id);
  void QueryWiring(CEquipment& eq, int id);
  void SetWiring(CEquipment& eq, int id);
  void QueryUpdateRate(CEquipment& eq, int id);
  void SetUpdateRate(CEquipment& eq, int id);
  void QueryUpdateRateAutoTimeout(CEquipment& eq, int id);
  void SetUpdateRateAutoTimeout(CEquipment& eq, int id);
  void QueryUpdateRateSync(CEquipment& eq, int id);
  void SetUpdateRateSync(CEquipment& eq, int id);
  void QuerySynchronize(CEquipment& eq, int id);
  void SetSynchronize(CEquipment& eq, int id);
  void QueryMathType(CEquipment& eq, int id);
  void SetMathType(CEquipment& eq, int id);
  void QueryMaxHold(CEquipment& eq, int id);
  void SetMaxHold(CEquipment& eq, int id);
};

class CAveraging {
 public:
  static constexpr const char* kClassName = "CEqQX410::CAveraging";
  int State = 0;
  int Type = 0;   // 0 "EXP", 1 "LIN"
  int Count = 0;  // "8", "16", "32", "64"

  int Load(CEquipment& eq, int id);
  int Save(CEquipment& eq, int id, int mask);  // 0x2 state, 0x4 type, 0x8 count
  void EquipmentToFile(const QString& file, const QString& section, CIniFileMap* map) const;
  void FileToEquipment(const QString& file, const QString& section);

  void QueryAveState(CEquipment& eq, int id);
  void SetAveState(CEquipment& eq, int id);
  void QueryAveType(CEquipment& eq, int id);
  void SetAveType(CEquipment& eq, int id);
  void QueryAveCount(CEquipment& eq, int id);
  void SetAveCount(CEquipment& eq, int id);
};

class CFilter {
 public:
  static constexpr const char* kClassName = "CEqQX410::CFilter";
  int LineFilter = 0;
  int FreqFilter = 0;

  int Load(CEquipment& eq, int id);
  int Save(CEquipment& eq, int id, int mask);  // 0x2 line, 0x4 frequency
  void EquipmentToFile(const QString& file, const QString& section, CIniFileMap* map) const;
  void FileToEquipment(const QString& file, const QString& section);

  void QueryLineFilter(CEquipment& eq, int id);
  void SetLineFilter(CEquipment& eq, int id);
  void QueryFreqFilter(CEquipment& eq, int id);
  void SetFreqFilter(CEquipment& eq, int id);
};

// Token lists shared with other groups: the wiring tokens and the source
// cells (the PLL source uses the same) of an element count.
const char* WiringToken(int elementCount, int row);
const char* SourceToken(int elementCount, int row);
constexpr int kSourceCells = 7;

}  // namespace qx410
