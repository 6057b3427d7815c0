#pragma once

#include <vector>

#include "models/common/ModelRegistry.h"

// A numeric function list as a driver keeps it beside its function table:
// the position of a row is the function number the model's item codec and
// numeric items store. The item pages and the numeric view resolve their
// function names against the list the driver registers (RegisterFunctionList).
namespace models {

struct NumericFunctionRow {
  const char* name;   // the function's display name, as its item rows name it
  bool takesElement;  // measured per element (and per sigma group)
  bool takesOrder;    // measured per harmonic order
};

// The registry's form of a list: per-order functions are harmonic, the "⊿"
// functions delta computations, the others basic.
FunctionList ToFunctionList(const std::vector<NumericFunctionRow>& rows);

}  // namespace models
