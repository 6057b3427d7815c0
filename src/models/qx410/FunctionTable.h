#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "models/common/NumericFunctionLists.h"

// The QX410 family's function table: the 58 measurement functions in the
// instrument's order. The row number is the function index of a numeric
// item; the item codec of the QX410 driver and the numeric function list of
// the item pages both read it.
namespace qx410 {

struct FunctionRow {
  const char* name;     // display name
  const char* token;    // the instrument's command token ("NONE": never sent)
  const char* unit;     // unit text ("" none)
  std::uint32_t flags;  // kFlag... bits
};

constexpr std::uint32_t kFlagNumeric = 0x20;  // a numeric item (rows 0 to 46)
constexpr std::uint32_t kFlagVoltage = 0x200;
constexpr std::uint32_t kFlagCurrent = 0x400;
constexpr std::uint32_t kFlagPower = 0x800;  // power and frequency
constexpr std::uint32_t kFlagPeak = 0x1000;
constexpr std::uint32_t kFlagIntegration = 0x2000;
constexpr std::uint32_t kFlagHarmonic1 = 0x4000;        // the first group of harmonic functions
constexpr std::uint32_t kFlagHarmonic2 = 0x8000;        // the second group
constexpr std::uint32_t kFlagListFunction = 0x10000;    // harmonic-list functions (rows 47 to 55)
constexpr std::uint32_t kFlagListDistortion = 0x20000;  // harmonic-list distortion rows (56, 57)
constexpr std::uint32_t kFlagNoElement = 0x80000;       // the item text is the token alone
constexpr std::uint32_t kFlagWithOrder = 0x100000;      // the item carries a harmonic order

std::span<const FunctionRow> FunctionTable();
constexpr int kFunctionRows = 58;
constexpr int kNumericRows = 47;

// The numeric-item rows (rows 0 to 46, the rows that carry the numeric-item
// flag; the harmonic-list rows after them are not numeric items), so that
// every row keeps its position. "Time" is the item tree's spelling of the
// table's "TIME".
const std::vector<models::NumericFunctionRow>& NumericFunctionList();

}  // namespace qx410
