#pragma once

#include <QString>

#include <cstdint>
#include <span>
#include <vector>

#include "models/common/FunctionRows.h"
#include "models/common/NumericFunctionLists.h"

// The QX600's measurement functions: 68 rows in the instrument's order (the
// row is the function number of its item texts and numeric items), with
// the harmonic display, bar and numeric-list tables the item codec and the
// views read.
namespace qx600 {

// Rows offered without an option (the others carry kFlagHarmonics, G5, or
// kFlagDelta, DT).
constexpr std::uint32_t kFlagNormal = 0x20;

// "Urms" (URMS) to "Irange"; Urange and Irange carry the token "NONE",
// which is never sent.
std::span<const models::ModelFunctionRow> FunctionTable();
constexpr int kFunctionRows = 68;

// The numeric function list the item pages use: the function table in row
// order, each row with the item tree's name, whether it is measured per
// element and per order.
const std::vector<models::NumericFunctionRow>& NumericFunctionList();

// Rows the fixed operations name.
constexpr int kRowUrms = 0;
constexpr int kRowTime = 23;
constexpr int kRowFirstHarmonic = 42;  // U(k)
constexpr int kRowLastHarmonic = 53;   // Phdf(k)
constexpr int kRowFirstPhase = 57;     // φUi-Uj
constexpr int kRowLastPhase = 61;      // φUi-Ik
constexpr int kRowUrange = 66;
constexpr int kRowIrange = 67;

// The harmonic display table: 12 basic harmonic functions ("U" .. "Phdf")
// then "Uthd", "Ithd", "Pthd", "FreqPLL".
std::span<const char* const> HarmonicDisplayNames();
// The nine bar function names ("U" .. "PhiI").
std::span<const char* const> BarFunctionNames();

// The numeric-list functions (12 rows): display name and command token.
struct ListFunctionRow {
  const char* name;
  const char* token;
  const char* unit;
};
std::span<const ListFunctionRow> ListFunctionTable();

// The row whose command token equals the text (exact comparison), -1 when
// none.
int FunctionRowByToken(const QString& token);

}  // namespace qx600
