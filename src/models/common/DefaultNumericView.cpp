/*
 * Works out which items a numeric view shows by default. ResetDefaultView sets the selection, and
 * DefaultViewItems then walks the model's table, dropping rows the instrument lacks options for
 * and combining the rest with the chosen elements and orders. The limit is checked at each level,
 * so a full list ends the walk early.
 */
#include "models/common/DefaultNumericView.h"

#include <QStringList>

#include <algorithm>
#include <iterator>

#include "core/NumericViewSetting.h"
#include "instrument/CEquipment.h"

namespace models {
namespace {

constexpr int kItemCounts[] = {12, 24, 48, 200, 900};
constexpr int kNeedsMotor = 0x2000000;
constexpr int kNeedsAux = 0x4000000;

// The range check comes first because shifting an int by 32 or more, or by a negative count, is
// undefined.
bool Bit(int mask, int bit) { return bit >= 0 && bit < 32 && ((mask >> bit) & 1) != 0; }

bool RowOffered(const CEquipment& eq, const DisplayTableRow& row) {
  if (row.group >= 20 && row.group <= 29) return eq.IsHarmonicsEnable();
  if (row.group >= 39 && row.group <= 41) return eq.IsDeltaEnable();
  if (row.group >= 35 && row.group <= 37) {
    const int needs = eq.GetFunctionNameByIndex(row.function);
    if ((needs & kNeedsMotor) != 0 && !eq.IsMotorEnable()) return false;
    if ((needs & kNeedsAux) != 0 && !eq.IsAuxEnable()) return false;
  }
  return true;
}

}  // namespace

// A choice outside the list falls back to the first count, 12.
int DefaultViewItemCount(int itemsChoice) {
  return itemsChoice >= 0 && itemsChoice < int(std::size(kItemCounts)) ? kItemCounts[itemsChoice] : kItemCounts[0];
}

void ResetDefaultView(NumericViewSetting& view, ItemsAllocation allocation) {
  view.ElementMode = 1;
  // -1 has every bit set, which selects all elements; Sigmat does the same for the sum groups.
  view.Element = -1;
  view.Sigmat = -1;
  view.OrderMode = 1;
  view.StartOrder = 0;
  view.EndOrder = 0;
  view.Items = 0;
  if (allocation == ItemsAllocation::Reset) view.ItemsAllocated = 0;
}

std::vector<ItemCode> DefaultViewItems(const CEquipment& eq, const NumericViewSetting& view,
                                       std::span<const DisplayTableRow> rows, int limit) {
  std::vector<ItemCode> items;
  QStringList elements;
  eq.GetElementSigmaNameList(elements, true);
  QStringList orders;
  eq.GetOrderNameList(orders, true);
  const int count = eq.GetElementNum(false);
  const auto full = [&] { return int(items.size()) >= limit; };
  for (const DisplayTableRow& row : rows) {
    if (full()) break;
    if (row.function < 0 || !RowOffered(eq, row)) continue;
    const int elementRuns = row.elementMode == 0 ? 1 : int(elements.size());
    for (int n = 0; n < elementRuns && !full(); ++n) {
      // Positions from `count` on are sum groups: with six elements, n 7 is bit 1 of Sigmat.
      const bool sigma = n >= count;
      if (row.elementMode != 0) {
        const bool chosen = view.ElementMode != 0 ? (sigma ? Bit(view.Sigmat, n - count) : Bit(view.Element, n))
                                                  : eq.IsElementValid(n, true) != 0;
        if (!chosen || !Bit(row.elementMode, sigma ? 1 : 0)) continue;
      }
      const int orderRuns = row.orderBits == 0 ? 1 : int(orders.size());
      for (int j = 0; j < orderRuns && !full(); ++j) {
        if (row.orderBits != 0) {
          if (view.OrderMode == 1 && (j < view.StartOrder || j > view.EndOrder)) continue;
          // Order position 5 is capped to 3, so an element tests bit 19 (0x80000) and a sum group
          // bit 3.
          if (!Bit(row.orderBits, (sigma ? 0 : 16) + std::min(j, 3))) continue;
        }
        items.push_back(ItemCode{row.function, row.elementMode == 0 ? -1 : n, row.orderBits == 0 ? -1 : j});
      }
    }
  }
  return items;
}

}  // namespace models
