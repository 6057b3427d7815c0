#pragma once

#include <span>

#include "models/common/FunctionTableQX9600.h"

// The QX600's function table: 68 rows in the instrument's order (the row is
// the function number of its item texts and numeric items). The driver's
// item codec and option tests read it; the numeric function list the item
// pages use is its projection.
namespace models {

// Rows offered without an option (the others carry kFlagHarmonics, G5, or
// kFlagDelta, DT).
constexpr std::uint32_t kFlagQX600Normal = 0x20;

// "Urms" (URMS) to "Irange"; Urange and Irange carry the token "NONE",
// which is never sent.
std::span<const ModelFunctionRow> FunctionTableQX600();
constexpr int kQX600FunctionRows = 68;

}  // namespace models
