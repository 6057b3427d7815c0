#pragma once

#include "models/common/NumericTrees.h"

namespace qx7300 {

// The numeric view's item page of the family's function table: its tree
// rows and its functions grouped into sets.
models::NumericTree NumericItemTree();

}  // namespace qx7300
