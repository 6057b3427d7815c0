// The vector views' values: one quantity of the newest measured record,
// found by the controller's layout, with the text of the numeric views.
#include <array>
#include <cmath>
#include <vector>

#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "models/common/DataLayout.h"
#include "models/common/MeasuredRecord.h"
#include "models/common/SpecialValues.h"
#include "models/qx7300/CEqQX7300.h"

namespace {

// The vector quantities' functions of the main table, by row: U(k) to
// PF(k), then the five phase differences of a unit.
constexpr std::array<int, 11> kVectorFunctions = {67, 68, 69, 70, 71, 72, 94, 95, 96, 97, 98};

// Per element seven words (its own U-I angle, then U, I, P, S, Q and PF of
// the fundamental); per wiring unit five words (its phase differences).
constexpr int kElementBlocks = 7;
constexpr int kUnitBlocks = 3;

// The start a layout word holds; -1 for a word outside the layout.
long long LayoutWord(const models::DataLayout& layout, int word) {
  if (word < 0 || word >= static_cast<int>(layout.size())) return -1;
  return layout[static_cast<std::size_t>(word)];
}

// The record's value at `at`; none (false) outside the record.
bool RecordValueAt(const std::vector<float>& values, long long at, float* value) {
  if (at < 0 || at >= static_cast<long long>(values.size())) return false;
  *value = values[static_cast<std::size_t>(at)];
  return true;
}

// A range word of the record: 0 where the record has none.
float RangeWord(const std::vector<float>& values, long long at) {
  float v = 0.0f;
  return RecordValueAt(values, at, &v) ? v : 0.0f;
}

}  // namespace

double CEqQX7300::GetDisplayValue(int itemCode, int element, int unit, int firstElement, QString* text, int dataSide,
                                  int recordIndex) {
  const double noValue = static_cast<double>(models::FloatFromBits(models::kNaNBits));
  if (itemCode < 0 || itemCode > 12) return noValue;
  CConfigData* config = AppServices::Get().Config();
  if (config == nullptr) return noValue;
  const bool analyze = dataSide != 0;
  const int index = analyze ? config->AnalyzeEquipmentIndex() : config->MeasureEquipmentIndex();

  // Where the quantity lies in the record.
  namespace L = models::layout;
  const models::DataLayout layout = models::DataLayoutOf(index);
  long long position = -1;
  if (itemCode >= 7 && itemCode <= 11) {
    if (unit >= 0 && unit < kUnitBlocks) position = LayoutWord(layout, L::kSigmaStatus + unit);
    if (position >= 0) position += itemCode - 7;
  } else if (element >= 0 && element < kElementBlocks) {
    position = LayoutWord(layout, L::kElementStatus + element);
    if (position >= 0 && itemCode != 12) position += itemCode + 1;
  }
  if (position < 0) return noValue;

  // One copy of the record (taken under the engine's lock); the formatting
  // runs on the copy.
  std::vector<float> record;
  if (!models::MeasuredRecordOf(index, analyze, recordIndex, record)) return noValue;
  float value = 0.0f;
  if (!RecordValueAt(record, position, &value)) return noValue;

  // The ranges of the unit's first element, from the same record.
  ScaledRangeArgs args;
  const int voltageAt = models::DataOffset(layout, 0, firstElement, 0);
  const int currentAt = models::DataOffset(layout, 1, firstElement, 0);
  args.voltageRange = std::fabs(RangeWord(record, voltageAt + 2LL));
  args.currentRange = std::fabs(RangeWord(record, currentAt + 2LL));
  const float terminal = RangeWord(record, currentAt + 1LL);
  // Truncated toward zero; a word that is no small number is no terminal.
  args.terminal = models::BlockInt(terminal, 1.0e6f);

  const std::size_t row = itemCode <= 6    ? static_cast<std::size_t>(itemCode)
                          : itemCode <= 11 ? static_cast<std::size_t>(itemCode - 1)
                                           : 8;
  args.function = kVectorFunctions[row];
  args.element = itemCode >= 7 ? unit : element;
  args.order = 0;
  if (text) *text = GetValueText(value, args.function, args, 32);
  return static_cast<double>(value);
}
