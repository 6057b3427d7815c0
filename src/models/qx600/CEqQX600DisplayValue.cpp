// The vector views' values and the bar and vector quantity names: one
// quantity of a measured record, found through the controller's layout and
// shown with the numeric views' text.
#include <array>
#include <cmath>
#include <vector>

#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "models/common/DataLayout.h"
#include "models/common/MeasuredRecord.h"
#include "models/common/SpecialValues.h"
#include "models/qx600/CEqQX600.h"
#include "models/qx600/FunctionTable.h"

namespace {

// The function tokens of the vector items 0 to 5 (the fundamental of an
// element) and 7 to 11 (the phase differences of the wiring unit).
constexpr std::array<const char*, 12> kVectorTokens = {"UK",       "IK",       "PK",       "SK",
                                                       "QK",       "LAMBDAK",  "",         "PHI_U1U2",
                                                       "PHI_U1U3", "PHI_U1I1", "PHI_U1I2", "PHI_U1I3"};

long long LayoutWord(const models::DataLayout& layout, int word) {
  if (word < 0 || word >= static_cast<int>(layout.size())) return -1;
  return layout[static_cast<std::size_t>(word)];
}

// A word of the record; 0 outside it.
float WordAt(const std::vector<float>& values, long long at) {
  return at >= 0 && at < static_cast<long long>(values.size()) ? values[static_cast<std::size_t>(at)] : 0.0f;
}

struct Quantity {
  const char* name;
  const char* unit;
  double lower;
  double upper;
};
constexpr Quantity kQuantities[] = {{"U", "V", 0.1, 1000},      {"I", "A", 0.0001, 1},    {"P", "W", 0.1, 1000},
                                    {"S", "VA", -1000, 100},    {"Q", "var", -1000, 100}, {"PF", "", -1, 1},
                                    {"Phi", "deg", -180, 180},  {"PhiU", "deg", -180, 180}, {"PhiI", "deg", -180, 180}};

}  // namespace

void CEqQX600::GetFunctionName(QStringList& names, QStringList& units) const {
  for (const Quantity& q : kQuantities) {
    names.append(QLatin1String(q.name));
    units.append(QLatin1String(q.unit));
  }
}

void CEqQX600::GetQuantityList(std::vector<QuantityRow>& out) const {
  for (const Quantity& q : kQuantities) {
    QuantityRow row;
    row.lower = q.lower;
    row.upper = q.upper;
    row.name = QLatin1String(q.name);
    row.unit = QLatin1String(q.unit);
    out.push_back(row);
  }
}

double CEqQX600::GetDisplayValue(int itemCode, int element, int order, int rangeElement, QString* text, int analyze,
                                 int record) {
  const double noValue = static_cast<double>(models::FloatFromBits(models::kNaNBits));
  CConfigData* config = AppServices::Get().Config();
  if (config == nullptr) return noValue;
  const int index = analyze != 0 ? config->AnalyzeEquipmentIndex() : config->MeasureEquipmentIndex();
  const models::DataLayout layout = models::DataLayoutOf(index);

  long long position = -1;
  if (itemCode >= 0 && itemCode <= 6) {
    const long long items = LayoutWord(layout, models::layout::kNumericItem);
    if (items >= 0 && element >= 0) position = items + VectorItemStart - 1 + itemCode + 6LL * element;
  } else if (itemCode >= 7 && itemCode <= 11) {
    const long long phases = order >= 0 ? LayoutWord(layout, models::layout::kSigmaStatus + order) : -1;
    if (phases >= 0) position = phases + itemCode - 7;
  }
  if (position < 0) return noValue;

  // One copy of the record, taken under the engine's lock; the text is made
  // from the copy.
  std::vector<float> values;
  if (!models::MeasuredRecordOf(index, analyze != 0, record, values)) return noValue;
  if (position >= static_cast<long long>(values.size())) return noValue;
  const float value = values[static_cast<std::size_t>(position)];

  ScaledRangeArgs args;
  const long long voltageAt = models::DataOffset(layout, 0, rangeElement, 0);
  const long long currentAt = models::DataOffset(layout, 1, rangeElement, 0);
  args.voltageRange = std::fabs(WordAt(values, voltageAt + 2));
  args.currentRange = std::fabs(WordAt(values, currentAt + 2));
  const float terminal = WordAt(values, currentAt + 1);
  // Truncated toward zero; a word that is no small number is no terminal.
  args.terminal = models::BlockInt(terminal, 1.0e6f);
  const int row = qx600::FunctionRowByToken(QLatin1String(kVectorTokens[std::size_t(itemCode)]));
  args.function = row < 0 ? 0 : row;
  args.element = itemCode <= 6 ? element : order;
  if (text != nullptr) *text = GetValueText(value, args.function, args, 32);
  return static_cast<double>(value);
}
