#pragma once

#include "models/common/NumericTrees.h"

namespace qx9600 {

// The numeric view's item page of the family's function table: its tree
// rows and its functions grouped into sets.
models::NumericTree NumericItemTree();

}  // namespace qx9600
