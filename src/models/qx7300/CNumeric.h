#pragma once

#include <array>

#include "models/common/ItemCodec.h"

namespace qx7300 {

// Numeric data output: the data format, the normal items, the high-speed
// items and the numeric-list items. Items are stored as the item codec gives
// them; no item is -1, -1, -1.
class CNumeric {
 public:
  using Item = models::ItemCode;

  static constexpr int kNormalItems = 1000;
  static constexpr int kHspeedItems = 30;
  static constexpr int kListItems = 64;

  CNumeric() {
    NormalItems.fill(Item{});
    HspeedItems.fill(Item{});
    ListItems.fill(Item{});
  }

  int Format = 0;                 // 0 "ASC", 1 "FLO"
  int NormalNumber = kNormalItems;  // 0 = all
  std::array<Item, kNormalItems> NormalItems{};
  std::array<Item, kHspeedItems> HspeedItems{};
  int HspeedNumber = kHspeedItems;
  int ListNumber = kListItems;    // 0 = all
  int ListOrder = 100;            // highest harmonic order output in the list
  std::array<Item, kListItems> ListItems{};
};

}  // namespace qx7300
