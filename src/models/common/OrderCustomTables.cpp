/*
 * Builds tick-row tables for harmonic orders and keeps them in a locked registry by function table
 * index. A row and its cells share a key, so keys must be unique within a table. Tables are
 * immutable once registered, and a reader's shared pointer outlives a replacement.
 */
#include "models/common/OrderCustomTables.h"

#include <map>
#include <mutex>

namespace models {

namespace {

// Language texts (group 4) of the range labels: the ranges in order from the
// first, and the fifty-order block's own.
constexpr int kOrderRangeFirstText = 647;
constexpr int kOrderFiftyBlockText = 702;

struct OrderCustomRegistry {
  std::mutex lock;
  std::map<int, std::shared_ptr<const OrderCustomTable>> tables;
};

OrderCustomRegistry& TheOrderCustomRegistry() {
  // Never deleted, so the registry stays usable while other statics are destroyed at exit.
  static OrderCustomRegistry* registry = new OrderCustomRegistry;
  return *registry;
}

// With first 11 this adds the row "11~20" and the cells 11 to 20, all under one key.
void AddOrderTen(OrderCustomTable& t, int key, int first, int textId) {
  t.rows.push_back({key, 1, textId, QStringLiteral("%1~%2").arg(first).arg(first + 9), false});
  for (int order = first; order < first + 10; ++order) t.subItems.push_back({key, QString::number(order)});
}

}  // namespace

void RegisterOrderCustomTable(int tableIndex, OrderCustomTable table) {
  auto shared = std::make_shared<const OrderCustomTable>(std::move(table));
  OrderCustomRegistry& r = TheOrderCustomRegistry();
  std::lock_guard guard(r.lock);
  r.tables[tableIndex] = std::move(shared);
}

std::shared_ptr<const OrderCustomTable> OrderCustomTableOf(int tableIndex) {
  {
    OrderCustomRegistry& r = TheOrderCustomRegistry();
    std::lock_guard guard(r.lock);
    const auto it = r.tables.find(tableIndex);
    if (it != r.tables.end()) return it->second;
  }
  static const std::shared_ptr<const OrderCustomTable> none = std::make_shared<const OrderCustomTable>();
  return none;
}

namespace orders {

OrderCustomTable Hundreds(int blocks) {
  OrderCustomTable t;
  t.rows.push_back({0, 0, 0, QStringLiteral("Total,DC"), false});
  t.subItems.push_back({0, QStringLiteral("Total")});
  t.subItems.push_back({0, QStringLiteral("DC")});
  int textId = kOrderRangeFirstText;
  for (int b = 0; b < blocks; ++b) {
    // A block uses eleven keys, its own and ten for its rows: the second has key 12, rows 13 to 22
    // and orders 101 to 200. Text ids advance in the same step, from 647 for "1~100" to 658 for
    // "101~200".
    const int block = 1 + b * 11;
    const int first = b * 100 + 1;
    t.rows.push_back({block, 0, textId++, QStringLiteral("%1~%2").arg(first).arg(first + 99), true});
    for (int r = 0; r < 10; ++r) AddOrderTen(t, block + 1 + r, first + r * 10, textId++);
  }
  return t;
}

OrderCustomTable Fifty(bool withDc) {
  OrderCustomTable t;
  t.rows.push_back({0, 0, 0, withDc ? QStringLiteral("Total,DC") : QStringLiteral("Total"), false});
  t.subItems.push_back({0, QStringLiteral("Total")});
  if (withDc) t.subItems.push_back({0, QStringLiteral("DC")});
  t.rows.push_back({1, 0, kOrderFiftyBlockText, QStringLiteral("1~50"), true});
  // Skips the first range text, which labels "1~100", so "1~10" to "41~50" get 648 to 652 as in
  // Hundreds.
  for (int r = 0; r < 5; ++r) AddOrderTen(t, 2 + r, r * 10 + 1, kOrderRangeFirstText + 1 + r);
  return t;
}

}  // namespace orders

}  // namespace models
