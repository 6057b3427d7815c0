#pragma once

#include <vector>

// The numeric function lists of the instrument families whose drivers are
// not part of the program yet: the position of a row is the function number
// the family's item codec and the numeric items store. The item pages and
// the numeric view resolve their function names against them. (The QX7300
// family keeps its own lists with its driver.)
namespace models {

struct NumericFunctionRow {
  const char* name;   // the function's display name, as its item rows name it
  bool takesElement;  // measured per element (and per sigma group)
  bool takesOrder;    // measured per harmonic order
};

// By function-table index: 0 the QX8500 family, 2 the QX600 family, 3 the
// QX410 family and the base, 4 the QX9600. Empty for the QX7300 family (1)
// and unknown indexes.
const std::vector<NumericFunctionRow>& NumericFunctionList(int family);

// The lists, one per family (each in its own file).
const std::vector<NumericFunctionRow>& NumericFunctionListQX8500();
const std::vector<NumericFunctionRow>& NumericFunctionListQX600();
const std::vector<NumericFunctionRow>& NumericFunctionListQX410();
const std::vector<NumericFunctionRow>& NumericFunctionListQX9600();

}  // namespace models
