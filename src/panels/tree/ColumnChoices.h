#pragma once

#include <array>
#include <cstdint>

// Which parameter tree columns of one instrument the list dialog shows
// checked: the host fills the records from the tree's column masks before
// it opens the dialog, the dialog writes `common` and `elements` back on
// OK, and the host turns them into masks again.
struct ColumnChoice {
  int common = 0;    // 1: the common column is shown
  int elements = 0;  // bits 1..n: element columns shown; bit 0: all of them
  int extra = 0;     // 1: bit 7 of the column mask is set
};

// One record per instrument index 0..3 (user-interface thread).
extern std::array<ColumnChoice, 4> ColumnChoices;

// The record of a column mask, for elements 1..maxElements (the largest
// element count among the instruments).
ColumnChoice ColumnChoiceFromMask(std::uint32_t mask, int maxElements);
// The column mask of a record: extra as bit 7, the element bits without
// bit 0, and the common bit.
std::uint32_t ColumnMaskFromChoice(const ColumnChoice& choice);
