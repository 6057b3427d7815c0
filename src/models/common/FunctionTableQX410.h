#pragma once

#include <cstdint>
#include <span>

// The QX410 family's function table: the 58 measurement functions in the
// instrument's order. The row number is the function index of a numeric
// item; the item codec of the QX410 driver and the numeric function list of
// the item pages both read it.
namespace models {

struct QX410FunctionRow {
  const char* name;     // display name
  const char* token;    // the instrument's command token ("NONE": never sent)
  const char* unit;     // unit text ("" none)
  std::uint32_t flags;  // kQX410... bits
};

constexpr std::uint32_t kQX410Numeric = 0x20;        // a numeric item (rows 0 to 46)
constexpr std::uint32_t kQX410Voltage = 0x200;
constexpr std::uint32_t kQX410Current = 0x400;
constexpr std::uint32_t kQX410Power = 0x800;         // power and frequency
constexpr std::uint32_t kQX410Peak = 0x1000;
constexpr std::uint32_t kQX410Integration = 0x2000;
constexpr std::uint32_t kQX410Harmonic1 = 0x4000;    // the first group of harmonic functions
constexpr std::uint32_t kQX410Harmonic2 = 0x8000;    // the second group
constexpr std::uint32_t kQX410ListFunction = 0x10000;   // harmonic-list functions (rows 47 to 55)
constexpr std::uint32_t kQX410ListDistortion = 0x20000; // harmonic-list distortion rows (56, 57)
constexpr std::uint32_t kQX410NoElement = 0x80000;   // the item text is the token alone
constexpr std::uint32_t kQX410WithOrder = 0x100000;  // the item carries a harmonic order

std::span<const QX410FunctionRow> FunctionTableQX410();
constexpr int kQX410FunctionRows = 58;
constexpr int kQX410NumericRows = 47;

}  // namespace models
