#include "models/common/FunctionTableQX410.h"
#include "models/common/NumericFunctionLists.h"

#include <string_view>

namespace models {

// The numeric-item rows of the QX410 function table (rows 0 to 46, the
// rows that carry the numeric-item flag; the harmonic-list rows after them
// are not numeric items), projected from the table so that every row keeps
// its position. "Time" is the item tree's spelling of the table's "TIME".
const std::vector<NumericFunctionRow>& NumericFunctionListQX410() {
  static const std::vector<NumericFunctionRow> rows = [] {
    std::vector<NumericFunctionRow> out;
    for (const QX410FunctionRow& row : FunctionTableQX410()) {
      if ((row.flags & kQX410Numeric) == 0) continue;
      const bool time = std::string_view(row.token) == "TIME";
      out.push_back({time ? "Time" : row.name, (row.flags & kQX410NoElement) == 0,
                     (row.flags & kQX410WithOrder) != 0});
    }
    return out;
  }();
  return rows;
}

}  // namespace models
