// The QX8500's user-function check, the functions its options offer, the
// numeric items emptied from a position on, and its option tokens.

#include <QString>

#include <algorithm>
#include <map>
#include <vector>

#include "models/common/DataLayout.h"
#include "models/qx8500/CEqQX8500.h"
#include "models/qx8500/FunctionTable.h"

namespace {

constexpr int kUserFunctions = 20;
constexpr int kLongestExpression = 60;
constexpr const char* kOptionTokens[] = {"G5", "G6", "DT", "FQ", "DA", "MTR"};

}  // namespace

// The instrument's own name table for expressions is not known here: an
// expression within the limits is accepted, and the instrument's error
// reply catches a wrong one. Only a function number the instrument lacks or
// a text it cannot hold is refused.
bool CEqQX8500::CheckUserFunction(int index, const QString& expression) const {
  return index >= 0 && index < kUserFunctions && expression.toLatin1().size() <= kLongestExpression;
}

void CEqQX8500::GetAvailableFunctionList(std::map<int, int>& codeToIndex, std::vector<int>& ids) const {
  const qx8500::ItemOptions options = ItemContextNow().options;
  const auto table = qx8500::FunctionTable();
  int position = 0;
  for (int row = 0; row < int(table.size()); ++row) {
    if (!qx8500::RowAllowed(table[std::size_t(row)].flags, options)) continue;
    codeToIndex[row] = position++;
    ids.push_back(row);
  }
}

// Nothing is sent: the items are the program's until the next setting.
void CEqQX8500::ResetItem(int first) {
  const int last = std::min(GetNumNormItemMax(), CNumeric::kItems);
  for (int i = std::max(first, 0); i < last; ++i) Numeric.NumericItem[std::size_t(i)] = models::ItemCode{};
}

void CEqQX8500::GetOptionText(const QString& option, QString* out) {
  if (out == nullptr) return;
  out->clear();
  for (const char* token : kOptionTokens) {
    if (!option.contains(QLatin1String(token))) continue;
    if (!out->isEmpty()) out->append(QLatin1Char(','));
    out->append(QLatin1String(token));
  }
}

// The layout of the instrument's own controller (its registry index): the
// element values lie in a block of four, the sum groups' in the block after.
// A word the layout lacks gives 0.
int CEqQX8500::GetDataOffset(int type, int index, int add) const {
  const models::DataLayout layout = models::DataLayoutOf(RegistryIndex);
  namespace L = models::layout;
  const auto word = [&](int at, int first, int count) {
    return at >= 0 && at < count && first + at < int(layout.size()) ? add + layout[std::size_t(first + at)] : 0;
  };
  switch (type) {
    case 2:
      return index < kMaxElements ? word(index, L::kElementValue, kMaxElements)
                                  : word(index - kMaxElements, L::kSigmaValue, kMaxElements / 2);
    case 4:
      if (add == 10) return models::DataOffset(layout, 4, index, add);
      return word(index, L::kHarmonic, L::kHarmonicExtra - L::kHarmonic);
    default: return models::DataOffset(layout, type, index, add);
  }
}
