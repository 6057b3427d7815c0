#pragma once

#include "models/common/NumericTrees.h"

namespace qx8500 {

// The numeric view's item page of the family's function table: its tree
// rows and its functions grouped into sets.
models::NumericTree NumericItemTree();

}  // namespace qx8500
