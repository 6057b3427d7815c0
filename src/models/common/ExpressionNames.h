#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

#include "instrument/ExpressionChecker.h"

// The name table a model's user-defined-function check runs on, generated
// from the command tokens of its function table.
namespace models {

struct ExpressionName {
  QByteArray token;  // upper case
  int row = 0;       // the function table's row (the code carries it with the measurement bit)
  bool element = false;
  bool order = false;
};

// One row per token (the first of equal tokens; "NONE", empty and long
// tokens left out), taking `elementBits` (elements and sum groups) where
// the function takes an element and orders where it takes one; then the
// mathematical functions and the operators. Longer names stand first, so a
// name is never read as a shorter one it begins with.
std::vector<ExpressionFunctionRow> BuildExpressionNameTable(const std::vector<ExpressionName>& names,
                                                            std::uint32_t elementBits);

}  // namespace models
