#pragma once

#include <QString>

#include <span>

#include "models/common/FunctionTableQX600.h"

// The QX600's measurement functions: 68 rows in the instrument's order (the
// row is the function number of its item texts and numeric items), with
// the harmonic display, bar and numeric-list tables the item codec and the
// views read.
namespace qx600 {

constexpr int kFunctionRows = models::kQX600FunctionRows;

std::span<const models::ModelFunctionRow> FunctionTable();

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
