#pragma once

// Where the numeric display items sit in the two setup images. Each item is
// a triple of 16-bit words (function code, element code, order code).
namespace qx7300 {

// The numeric setup block: 3013 words with the extended item numbering
// (1000 items), 776 words otherwise (255 items). Words 0 and 1 hold the item
// count; the words 767 to 775, 1799 and 2247 between the item stretches
// belong to the instrument and travel unchanged.
constexpr int kNumericSetupWordsExtended = 3013;
constexpr int kNumericSetupWordsBasic = 776;

// The first word of item `item` (0 to 999) in the numeric setup block.
constexpr int NumericSetupItemWord(int item) {
  if (item < 255) return 2 + 3 * item;
  if (item < 596) return 11 + 3 * item;
  if (item < 745) return 12 + 3 * item;
  return 13 + 3 * item;
}

// The byte offset of item `item` (0 to 999) in the whole-setup image. The
// last two stretches share their bytes with the per-format item lists of
// the display settings.
constexpr int SystemSetupItemOffset(int item) {
  if (item < 255) return 0x9b68 + 6 * item;
  if (item < 596) return 0x6ce0 + 6 * (item - 255);
  if (item < 745) return 0xba80 + 6 * (item - 596);
  if (item < 889) return 0x33c4 + 6 * (item - 745);
  return 0x420a + 6 * (item - 889);
}

static_assert(NumericSetupItemWord(255) == 776 && NumericSetupItemWord(596) == 1800 &&
              NumericSetupItemWord(745) == 2248 && NumericSetupItemWord(999) + 3 == kNumericSetupWordsExtended);

}  // namespace qx7300
