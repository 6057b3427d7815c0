#include "models/common/NumericFunctionLists.h"

namespace models {

const std::vector<NumericFunctionRow>& NumericFunctionList(int family) {
  static const std::vector<NumericFunctionRow> none;
  switch (family) {
    case 0: return NumericFunctionListQX8500();
    case 2: return NumericFunctionListQX600();
    case 3: return NumericFunctionListQX410();
    case 4: return NumericFunctionListQX9600();
    default: return none;
  }
}

}  // namespace models
