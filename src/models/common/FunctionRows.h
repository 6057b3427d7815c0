#pragma once

#include <cstdint>

// The row record of the function tables the QX600, QX8500 and QX9600
// drivers keep (each in its own folder): one row per measurement function in
// the instrument's order, the row number being the function number of the
// model's item texts and numeric items.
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
// its option. A model adds flags of its own beside these.
constexpr std::uint32_t kFlagHarmonics = 0x40;
constexpr std::uint32_t kFlagDelta = 0x80;
constexpr std::uint32_t kFlagMotor = 0x2000000;
constexpr std::uint32_t kFlagAux = 0x4000000;
constexpr std::uint32_t kFlagDualHarmonics = 0x8000000;
constexpr std::uint32_t kFlagMotor2 = 0x20000000;
constexpr std::uint32_t kFlagAux2 = 0x40000000;

}  // namespace models
