#pragma once

#include <span>
#include <vector>

#include "models/common/ItemCodec.h"

class CEquipment;
struct NumericViewSetting;

// The numeric view's default items, which a model lays out at the first
// connection: its numeric-display table walked in order, each row giving an
// item per element, sum group and order the view and the instrument allow.
namespace models {

// One row of a model's numeric-display table. Element mode: 0 no element,
// 1 per element, 2 per sum group, 3 both. Order bits: 0 no order; else bit
// 0x10000 << p allows order position p (0 to 3, positions above 3 use bit 3)
// for an element and bit 1 << p for a sum group.
struct DisplayTableRow {
  int group = 0;
  int function = 0;  // function-table row; negative: the row gives no item
  int elementMode = 0;
  int orderBits = 0;
};

// The item counts of the view's "Items" choice.
int DefaultViewItemCount(int itemsChoice);

// What the reset does with the view's record of the largest item count
// applied so far (ItemsAllocated).
enum class ItemsAllocation { Reset, Keep };

// Puts the view's element and order selection to their defaults ("all
// elements and sum groups, the first order") and the item count to its
// first choice; ItemsAllocated goes back to 0 unless `allocation` keeps it.
void ResetDefaultView(NumericViewSetting& view, ItemsAllocation allocation = ItemsAllocation::Reset);

// The items of the rows, in order, as the view selects them, at most
// `limit`. Rows of the display groups 20 to 29 need the harmonics option,
// 39 to 41 the delta option; in 35 to 37 a function that needs the motor
// (0x2000000) or aux (0x4000000) option is left out without it. An item
// without element or order carries -1 there.
std::vector<ItemCode> DefaultViewItems(const CEquipment& eq, const NumericViewSetting& view,
                                       std::span<const DisplayTableRow> rows, int limit);

}  // namespace models
