#include <QString>

#include <cstring>
#include <iterator>

#include "models/common/FunctionTableQX600.h"
#include "models/common/NumericFunctionLists.h"

namespace models {

namespace {

// The item tree spells a few functions apart from the instrument's table
// (symbols, signs, two-digit user functions); the tree's spelling is kept
// so that the tree's rows find their function.
struct TreeName {
  const char* table;
  const char* tree;
};
constexpr TreeName kTreeNames[] = {{"λ", "PF"},   {"φ", "Phi"},  {"WP+", "WPp"}, {"WP-", "WPm"}, {"q+", "qp"},
                                   {"q-", "qm"},  {"F1", "F01"}, {"F2", "F02"},  {"F3", "F03"},  {"F4", "F04"},
                                   {"F5", "F05"}, {"F6", "F06"}, {"F7", "F07"},  {"F8", "F08"}};

const char* TreeNameOf(const char* name) {
  for (const TreeName& t : kTreeNames)
    if (std::strcmp(t.table, name) == 0) return t.tree;
  return name;
}

}  // namespace

// The QX600 function table in row order (68 rows): each row with its tree
// name, whether it is measured per element and per order.
const std::vector<NumericFunctionRow>& NumericFunctionListQX600() {
  static const std::vector<NumericFunctionRow> rows = [] {
    std::vector<NumericFunctionRow> out;
    for (const ModelFunctionRow& row : FunctionTableQX600())
      out.push_back({TreeNameOf(row.name), row.form != kFormNoElement, row.form == kFormElementOrder});
    return out;
  }();
  return rows;
}

}  // namespace models
