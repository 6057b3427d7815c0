/*
 * Describes the data layouts of four model families as lists of PrimeLayoutStep rows and ties each
 * list to the model kinds that share it. The Layout functions build the lists, and
 * SharedModelLayouts collects them once and hands out the table by reference. The rows are plain
 * data, filled by position, so a value put in the wrong place can still compile; fields that a row
 * leaves out keep their defaults.
 */
#include "models/common/SharedModelTables.h"

#include "instrument/EquipmentEntry.h"
#include "models/common/DataLayout.h"

namespace models {
namespace {

namespace L = layout;
using Op = PrimeLayoutStep::Op;
using When = PrimeLayoutStep::When;

// Stands where the other layouts give kListItemWordsSmall or kListItemWordsLarge.
constexpr int kListItemWordsQX8500 = 102;
// The QX8500 sends its harmonic list only above this update interval.
constexpr unsigned kQX8500ListMinIntervalMs = 250;

PrimeLayout LayoutQX410() {
  // The sixth values advance with the fourth: 3 from 0x1 puts the sigma row at 0x8, and 1 more
  // puts the numeric items at 0x10. The harmonic rows start again at 0x100 and reach 0x800 the
  // same way, so a changed fourth value also shifts the sixth values after it.
  return {
      {Op::Groups, When::Numbered, L::kUpdateCounter, 1, 1},
      {Op::Groups, When::Always, L::kVoltageRange, 1, 3},
      {Op::Groups, When::Always, L::kCurrentRange, 1, 3},
      {Op::Groups, When::Always, L::kElementValue, 3, 9, 0x1},
      {Op::Groups, When::Always, L::kSigmaValue, 1, 9, 0x8},
      {Op::NumericItems, When::Always, L::kNumericItem, 1, 0, 0x10},
      {Op::Groups, When::Harmonics, L::kHarmonic, 3, 4, 0x100},
      {Op::Groups, When::Harmonics, L::kHarmonicExtra, 1, 1, 0x800},
      {Op::HarmonicList, When::Harmonics, L::kHarmonicList, 1, kListItemWordsSmall, 0x1000},
  };
}

// The QX8500 numbers no updates in its block.
PrimeLayout LayoutQX8500() {
  // Here 4 from 0x1 gives 0x10 and 2 more give 0x40. Only the last row has a seventh value, the
  // interval limit.
  return {
      {Op::Groups, When::Always, L::kVoltageRange, 4, 3},
      {Op::Groups, When::Always, L::kCurrentRange, 4, 3},
      {Op::Groups, When::Always, L::kElementValue, 4, 19, 0x1},
      {Op::Groups, When::Always, L::kSigmaValue, 2, 19, 0x10},
      {Op::NumericItems, When::Always, L::kNumericItem, 1, 0, 0x40},
      {Op::Groups, When::Harmonics, L::kHarmonic, 4, 9, 0x100},
      {Op::Groups, When::Harmonics, L::kHarmonicExtra, 1, 1, 0x1000},
      {Op::HarmonicList, When::Harmonics, L::kHarmonicList, 1, kListItemWordsQX8500, 0x4000,
       kQX8500ListMinIntervalMs},
  };
}

PrimeLayout LayoutQX600() {
  // The Mask row takes 0x1000, so the harmonic list has 0x2000 here and not the 0x1000 of
  // LayoutQX410.
  return {
      {Op::Groups, When::Numbered, L::kUpdateCounter, 1, 1},
      {Op::Groups, When::Always, L::kVoltageRange, 3, 3},
      {Op::Groups, When::Always, L::kCurrentRange, 3, 3},
      {Op::Groups, When::MotorAuxLayout, L::kElementWord, 3, 1},
      {Op::Groups, When::Always, L::kElementValue, 3, 17, 0x1},
      {Op::Groups, When::Always, L::kSigmaValue, 1, 17, 0x8},
      {Op::NumericItems, When::Always, L::kNumericItem, 1, 0, 0x10},
      {Op::Groups, When::Harmonics, L::kHarmonic, 3, 3, 0x100},
      {Op::Groups, When::Harmonics, L::kHarmonicExtra, 1, 1, 0x800},
      {Op::Groups, When::Always, L::kElementStatus, 3, 7},
      {Op::Groups, When::Always, L::kSigmaStatus, 1, 5},
      {Op::Mask, When::Always, 0, 0, 0, 0x1000},
      {Op::HarmonicList, When::Harmonics, L::kHarmonicList, 1, kListItemWordsSmall, 0x2000},
  };
}

PrimeLayout LayoutQX9600() {
  // The 12 of each Reserved row equals the 4 times 3 of a MotorAsAux row, so these change
  // together. The second motor row begins at kMotor + 4, past the first row's four. Both
  // kHarmonicExtra rows share 0x80000.
  return {
      {Op::Groups, When::Numbered, L::kUpdateCounter, 1, 1},
      {Op::Groups, When::Always, L::kModuleStatus, 1, 2},
      {Op::Groups, When::Always, L::kVoltageRange, 7, 3},
      {Op::Groups, When::Always, L::kCurrentRange, 7, 3},
      {Op::MotorAsAux, When::MotorAuxMotor, L::kMotor, 4, 3},
      {Op::MotorAsAux, When::MotorAuxMotor2, L::kMotor + 4, 4, 3},
      {Op::Reserved, When::MotorAuxNoMotor, 0, 0, 12},
      {Op::Reserved, When::MotorAuxNoMotor2, 0, 0, 12},
      {Op::Groups, When::MotorAuxLayout, L::kElementWord, 7, 1},
      {Op::Groups, When::Always, L::kElementValue, 7, 17, 0x1},
      {Op::Groups, When::Always, L::kSigmaValue, 3, 17, 0x80},
      {Op::NumericItems, When::Always, L::kNumericItem, 1, 0, 0x400},
      {Op::Groups, When::Harmonics, L::kHarmonic, 7, 10, 0x1000},
      {Op::Groups, When::Harmonics, L::kHarmonicExtra, 1, 1, 0x80000},
      {Op::Groups, When::Harmonics, L::kHarmonicExtra + 1, 1, 1, 0x80000},
      {Op::Groups, When::Always, L::kElementStatus, 7, 7},
      {Op::Groups, When::Always, L::kSigmaStatus, 3, 5},
      {Op::Mask, When::Always, 0, 0, 0, 0x100000},
      {Op::HarmonicList, When::Harmonics, L::kHarmonicList, 1, kListItemWordsLarge, 0x400000},
      {Op::Groups, When::Always, L::kHighSpeed, 1, 5},
  };
}

}  // namespace

const std::vector<SharedModelLayout>& SharedModelLayouts() {
  using namespace modelkind;
  // Built on the first call, which C++ makes thread-safe, and kept until the program ends, so a
  // caller may hold on to the reference.
  static const std::vector<SharedModelLayout> layouts = {
      {{QX410, QX410HC, QX422, QX423, QX410E, QX410EH, QX422E, QX423E}, LayoutQX410()},
      {{QX8500, QX8500E}, LayoutQX8500()},
      {{QX600, QX600E}, LayoutQX600()},
      {{QX9600}, LayoutQX9600()},
  };
  return layouts;
}

}  // namespace models
