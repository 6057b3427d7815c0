#include "models/common/NumericFunctionLists.h"

namespace models {

const std::vector<NumericFunctionRow>& NumericFunctionListQX9600() {
  static const std::vector<NumericFunctionRow> rows;
  return rows;
}

}  // namespace models
