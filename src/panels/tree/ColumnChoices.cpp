/*
 * Turns one instrument's column mask into a choice record and back, and holds the four records
 * that the list dialog works on.
 */
#include "panels/tree/ColumnChoices.h"

std::array<ColumnChoice, 4> ColumnChoices{};

ColumnChoice ColumnChoiceFromMask(std::uint32_t mask, int maxElements) {
  const int n = maxElements < 0 ? 0 : (maxElements > 30 ? 30 : maxElements);
  const std::uint32_t elementBits = ((1u << n) - 1u) << 1;
  ColumnChoice choice;
  choice.common = static_cast<int>(mask & 1u);
  choice.elements = static_cast<int>(mask & elementBits);
  // With mask 14 and three elements, all of bits 1 to 3 are set, so elements becomes 15.
  if (n > 0 && (mask & elementBits) == elementBits) choice.elements |= 1;
  choice.extra = static_cast<int>((mask >> 7) & 1u);
  return choice;
}

std::uint32_t ColumnMaskFromChoice(const ColumnChoice& choice) {
  return (static_cast<std::uint32_t>(choice.extra & 1) << 7) | (static_cast<std::uint32_t>(choice.elements) & ~1u) |
         static_cast<std::uint32_t>(choice.common & 1);
}
