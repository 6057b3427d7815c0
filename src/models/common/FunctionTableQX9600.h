#pragma once

#include <cstdint>
#include <span>

// The QX9600 family's function table: one row per measurement function, in
// the instrument's order (the row number is the function number of its item
// texts and numeric items). The driver's item codec and option tests read it;
// the numeric function list the item pages use is its projection.
namespace models {

struct ModelFunctionRow {
  const char* name;     // display name
  const char* token;    // the instrument's command token
  const char* unit;     // unit text ("" none)
  int form;             // kFormNoElement, kFormElement or kFormElementOrder
  std::uint32_t flags;  // option flags (kFlag...)
};

// Item forms: the item text carries no element field, an element field, or
// element and order fields.
constexpr int kFormNoElement = 0;
constexpr int kFormElement = 1;
constexpr int kFormElementOrder = 257;

// Option flags of a row; a row is offered when every flag it carries has
// its option.
constexpr std::uint32_t kFlagHarmonics = 0x40;
constexpr std::uint32_t kFlagDelta = 0x80;
constexpr std::uint32_t kFlagMotor = 0x2000000;
constexpr std::uint32_t kFlagAux = 0x4000000;
constexpr std::uint32_t kFlagDualHarmonics = 0x8000000;
constexpr std::uint32_t kFlagMotor2 = 0x20000000;
constexpr std::uint32_t kFlagAux2 = 0x40000000;

// The 172 rows, "Urms" (URMS) to "TSSubsec" (TSS).
std::span<const ModelFunctionRow> FunctionTableQX9600();

// The name the measurement-item tree gives a row whose display name is a
// symbol or carries a sign ("PF" for λ, "WPp" for WP+ ...); null for a row
// that keeps its display name.
const char* FunctionTreeNameQX9600(int row);

}  // namespace models
