#pragma once

#include <span>
#include <vector>

#include "models/common/FunctionRows.h"
#include "models/common/NumericFunctionLists.h"

// The QX9600 family's function table: one row per measurement function, in
// the instrument's order (the row number is the function number of its item
// texts and numeric items). The driver's item codec and option tests read it;
// the numeric function list the item pages use is its projection.
namespace qx9600 {

// The 172 rows, "Urms" (URMS) to "TSSubsec" (TSS).
std::span<const models::ModelFunctionRow> FunctionTable();

// The name the measurement-item tree gives a row whose display name is a
// symbol or carries a sign ("PF" for λ, "WPp" for WP+ ...); null for a row
// that keeps its display name.
const char* FunctionTreeName(int row);

// The numeric function list: the function table as the item tree names it.
const std::vector<models::NumericFunctionRow>& NumericFunctionList();

}  // namespace qx9600
