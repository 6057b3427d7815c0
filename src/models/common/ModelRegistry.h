#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CEquipment;

// What the measurement engine and the views need of a model, registered by
// its driver at start-up (RegisterModelDrivers) so that nothing above the
// drivers names one. A model kind registers its prime-block layout and what
// recording keeps of it; a function-table index (CEquipment::
// GetFunctionTableIndex) registers its numeric function list. The registry
// starts empty: every driver registers its own tables (Register...Tables).
namespace models {

// One step of a prime-block layout. The engine walks the steps in order;
// each group starts at the words counted so far.
struct PrimeLayoutStep {
  enum class Op {
    Groups,        // `count` groups of `words` at layout word `word` on, bits doubling from `bit` (0: none)
    Reserved,      // `words` words that no group reads
    NumericItems,  // the numeric items (CEquipment::GetNumNormItemLimit words) at `word`, with `bit`
    MotorAsAux,    // as Groups, each start also serving the aux group of the same channel
    HarmonicList,  // `words` per list item at `word` with `bit` (none: no bit); sets the list flag.
                   // With `minIntervalMs`, only above that update interval (else it clears the flag)
    Mask,          // `bit` in the request mask, no words
  };
  // When the step applies, by what the instrument answers at the start.
  enum class When {
    Always,
    Numbered,              // the instrument numbers its updates (IsMeasureSyncEnable)
    Harmonics,             // IsHarmonicsEnable
    MotorAuxLayout,        // HasMotorAuxLayout
    MotorAuxMotor,         // HasMotorAuxLayout and IsMotorEnable
    MotorAuxAux,           // HasMotorAuxLayout and IsAuxEnable
    MotorAuxNeither,       // HasMotorAuxLayout, neither motor nor aux
    MotorAuxMotor2,        // HasMotorAuxLayout and IsMotorEnable2
    MotorAuxNoMotor,       // HasMotorAuxLayout, no motor
    MotorAuxNoMotor2,      // HasMotorAuxLayout, no second motor
  };
  Op op = Op::Groups;
  When when = When::Always;
  int word = 0;  // models::layout word of the first group
  int count = 1;
  int words = 0;
  int bit = 0;
  unsigned minIntervalMs = 0;
};
using PrimeLayout = std::vector<PrimeLayoutStep>;

// Words per harmonic-list item of a layout: the small families, and the
// large ones (the QX7300 and the QX9600).
constexpr int kListItemWordsSmall = 52;
constexpr int kListItemWordsLarge = 502;

// What a model kind registers.
struct ModelTables {
  // The prime block's layout; empty: the model has no prime block (the
  // engine uses the plain reads).
  PrimeLayout primeLayout;
  // The setup image that a recording file ends with; null: none. Answers
  // an empty image when the model object holds none.
  std::function<std::vector<std::uint8_t>(const CEquipment&)> recordingSetupImage;
};

void RegisterModelTables(int kind, ModelTables tables);
// The tables of a model kind; null when none are registered.
std::shared_ptr<const ModelTables> ModelTablesOf(int kind);

// One measurement function of a numeric function list. Its position in the
// list is the function number that items store.
struct FunctionListRow {
  QString name;          // display name, as the views' item rows name it
  bool takesElement = false;
  bool takesOrder = false;
  int category = 0;      // 0 basic, 1 harmonic, 2 delta computation, 3 motor, 4 auxiliary input
};
using FunctionList = std::vector<FunctionListRow>;

void RegisterFunctionList(int tableIndex, FunctionList list);
// The list of a function-table index; null when none is registered.
std::shared_ptr<const FunctionList> FunctionListOf(int tableIndex);

}  // namespace models
