#pragma once

#include <QString>

#include <array>
#include <span>

class CEquipment;
class CEqQX110;

// The ten setting groups of the QX110 and the QX130. Each group loads its
// settings with one query per command and sends one setting per command. A
// failing query throws the command as written (with "?") followed by
// " Error", a failing set the command without its arguments followed by
// " Error"; a group's Load logs a failure under its own class name and
// answers 1, keeping the fields loaded before it.
namespace qx110 {

// One row of the display-function tables: display text, command token,
// unit and the mask of the display areas (0x1, 0x2, 0x4) and of the D/A
// output (0x10) that offer it.
struct FunctionRow {
  const char* display;
  const char* token;
  const char* unit;
  int mask;
};
std::span<const FunctionRow> NormalFunctionTable();
std::span<const FunctionRow> HarmonicFunctionTable();
constexpr int kAreaBits[3] = {0x1, 0x2, 0x4};
constexpr int kDAOutputBit = 0x10;
// The position of `token` among the rows of `table` with `bit`; a token no
// such row names fails the query that read it (throws `failure`).
int FunctionPosition(std::span<const FunctionRow> table, int bit, const QString& token, const QString& failure);
// The row at `position` among the rows with `bit`; null when there is none.
const FunctionRow* FunctionAt(std::span<const FunctionRow> table, int bit, int position);

// The token lists of the groups.
extern const std::array<const char*, 3> kModes;
extern const std::array<const char*, 5> kWirings;
extern const std::array<const char*, 6> kRates;  // the update-rate replies
extern const std::array<const char*, 3> kSyncs;
extern const std::array<const char*, 6> kArithmetic;
extern const std::array<const char*, 4> kAverageOf;
extern const std::array<const char*, 6> kCrestFactorOf;
extern const std::array<const char*, 4> kMathTypes;
extern const std::array<const char*, 2> kAverageTypes;
extern const std::array<const char*, 4> kAverageCounts;
extern const std::array<const char*, 3> kScalingKinds;
extern const std::array<const char*, 3> kDisplayModes;
extern const std::array<const char*, 2> kResolutions;
extern const std::array<const char*, 2> kThdFormulas;

class CSetup {
 public:
  static constexpr const char* kClassName = "CEqQX110::CSetup";
  int Mode = 0, Wiring = 0, RateRow = 0, SyncSource = 0;
  // The MATH fields in the instrument's order.
  int Arithmetic = 0, CrestFactorOf = 0, MathType = 0, AverageOf = 0;
  int MaxHold = 0;
  int Load(CEquipment& eq, int id);
  void SetMode(CEquipment& eq, int id);
  void SetWiring(CEquipment& eq, int id);
  void SetRate(CEquipment& eq, int id);
  void SetSync(CEquipment& eq, int id);
  void SetMathType(CEquipment& eq, int id);
  void SetArithmetic(CEquipment& eq, int id);
  void SetAverageOf(CEquipment& eq, int id);
  void SetCrestFactorOf(CEquipment& eq, int id);
  void SetMaxHold(CEquipment& eq, int id);
};

class CAveraging {
 public:
  static constexpr const char* kClassName = "CEqQX110::CAveraging";
  int State = 0, Type = 0, Count = 0;
  int Load(CEquipment& eq, int id);
  void SetState(CEquipment& eq, int id);
  void SetTypeCount(CEquipment& eq, int id);
};

class CFilter {
 public:
  static constexpr const char* kClassName = "CEqQX110::CFilter";
  int Line = 0, Frequency = 0;
  int Load(CEquipment& eq, int id);
  void SetLine(CEquipment& eq, int id);
  void SetFrequency(CEquipment& eq, int id);
};

class CScaling {
 public:
  static constexpr const char* kClassName = "CEqQX110::CScaling";
  int State = 0;
  // Per element (index 0 element 1): PT, CT, scaling factor, sensor scaling.
  std::array<std::array<double, 4>, 3> Values{};
  int Load(CEqQX110& eq, int id);
  void SetState(CEquipment& eq, int id);
  // kind 0 PT, 1 CT, 2 scaling factor, 3 sensor scaling; element from 0.
  void SetValue(CEquipment& eq, int id, int kind, int element);
};

class CDisplay {
 public:
  static constexpr const char* kClassName = "CEqQX110::CDisplay";
  int HarmonicMode = 0;
  // [mode: 0 normal, 1 harmonic][area]
  std::array<std::array<int, 3>, 2> Function{}, Element{}, Order{};
  int DisplayMode = 0, Resolution = 0;
  int ModeIndex() const { return HarmonicMode != 0 ? 1 : 0; }
  int Load(CEqQX110& eq, int id);
  void SetHarmonicMode(CEqQX110& eq, int id);
  void SetFunction(CEqQX110& eq, int id, int area);
  void SetElement(CEquipment& eq, int id, int area);
  void SetOrder(CEqQX110& eq, int id, int area);
  void SetDisplayMode(CEquipment& eq, int id);
  void SetResolution(CEquipment& eq, int id);

 private:
  void Query(CEqQX110& eq, int id);
};

class CMemory {
 public:
  static constexpr const char* kClassName = "CEqQX110::CMemory";
  int Panel = 0;  // from 0
  int StoreState = 0, Hour = 0, Minute = 0, Second = 0;
  int Load(CEquipment& eq, int id);
  void SetStoreState(CEquipment& eq, int id);
  void SetInterval(CEquipment& eq, int id);
};

class CHarmonics {
 public:
  static constexpr const char* kClassName = "CEqQX110::CHarmonics";
  int Element = 0, Order = 0, PllSource = 0, PllElement = 0, Thd = 0;
  int Load(CEqQX110& eq, int id);
  void SetElement(CEqQX110& eq, int id);
  void SetOrder(CEqQX110& eq, int id);
  void SetPll(CEqQX110& eq, int id);
  void SetThd(CEqQX110& eq, int id);
};

class CDAOutput {
 public:
  static constexpr const char* kClassName = "CEqQX110::CDAOutput";
  struct Channel {
    int channel = 0, function = 0, element = 0;  // function -1: the channel is off
  };
  int Hour = 0, Minute = 0, Second = 0;
  std::array<Channel, 12> Channels{};
  int Load(CEqQX110& eq, int id);
  void SetRatedTime(CEquipment& eq, int id);
  void SetChannel(CEqQX110& eq, int id, int row);
};

class CUtility {
 public:
  static constexpr const char* kClassName = "CEqQX110::CUtility";
  int CrestFactor = 3;
  int Load(CEquipment& eq, int id);
  void SetCrestFactor(CEquipment& eq, int id);
};

class CRange {
 public:
  static constexpr const char* kClassName = "CEqQX110::CRange";
  int CurrentAuto = 0, External = 0, CurrentRow = 0, VoltageAuto = 0, VoltageRow = 0;
  int Load(CEqQX110& eq, int id);
  void SetCurrentAuto(CEquipment& eq, int id);
  void SetVoltageAuto(CEquipment& eq, int id);
  void SetCurrentRange(CEquipment& eq, int id);
  void SetVoltageRange(CEquipment& eq, int id);
  // The bounds of the rows the crest factor and input allow.
  static int CurrentHighest(int crestFactor, int external, int optionEX);
  static int CurrentLowest(int crestFactor, int external, int optionEX);
  static int VoltageHighest(int crestFactor) { return crestFactor == 6 ? 12 : 5; }
  static int VoltageLowest(int crestFactor) { return crestFactor == 6 ? 7 : 0; }

 private:
  void QueryCurrent(CEqQX110& eq, int id);
};

}  // namespace qx110
