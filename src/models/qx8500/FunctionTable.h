#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "models/common/FunctionRows.h"
#include "models/common/NumericFunctionLists.h"

// The QX8500 family's function table: one row per measurement function in
// the instrument's order (the row number is the function number of its item
// texts and numeric items). The item codec's list 0, the function lists the
// views ask for and the numeric function list the item pages use all read
// it. Rows use the shared row record: the item form says whether the item
// text carries an element (1) and an order (257).
namespace qx8500 {

// Option flags of the QX8500 rows beyond the shared ones.
constexpr std::uint32_t kFlagPlain = 0x20;
constexpr std::uint32_t kFlagOrder = 0x1000;  // with kFlagHarmonics: needs G5 or G6

// The 91 rows, "U" to "Irange". Urange and Irange are the element's range
// values; their token "NONE" is never sent.
std::span<const models::ModelFunctionRow> FunctionTable();
constexpr int kFunctionRows = 91;

// The numeric function list: the function table by display name, so that
// the item pages find a function at the row number the instrument's items
// carry.
const std::vector<models::NumericFunctionRow>& NumericFunctionList();

}  // namespace qx8500
