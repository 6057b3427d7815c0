/*
 * Builds the fixed sets of order rows offered for custom choice, with the sub items tied to each
 * row by key. The five tables are built together on the first lookup and then shared read-only.
 */
#include "views/NumericListOrderTables.h"

#include <array>

namespace {

constexpr int kFirstRangeText = 647;
constexpr int kFiftyBlockText = 702;

void addTen(OrderCustomTable& t, int key, int first, int textId) {
  // With first = 41 this adds the row "41~50" and ten sub items "41" to "50", all under the same
  // key.
  t.rows.push_back({key, 1, textId, QStringLiteral("%1~%2").arg(first).arg(first + 9), false});
  for (int order = first; order < first + 10; ++order) t.subItems.push_back({key, QString::number(order)});
}

// "Total,DC" (or "Total"), then blocks of a hundred orders (rows of ten).
OrderCustomTable hundreds(int blocks) {
  OrderCustomTable t;
  t.rows.push_back({0, 0, 0, QStringLiteral("Total,DC"), false});
  t.subItems.push_back({0, QStringLiteral("Total")});
  t.subItems.push_back({0, QStringLiteral("DC")});
  int textId = kFirstRangeText;
  for (int b = 0; b < blocks; ++b) {
    // A block takes eleven keys, its own and those of its ten child rows: b = 1 gives block 12,
    // orders from 101 and children 13 to 22.
    const int block = 1 + b * 11;
    const int first = b * 100 + 1;
    t.rows.push_back({block, 0, textId++, QStringLiteral("%1~%2").arg(first).arg(first + 99), true});
    for (int r = 0; r < 10; ++r) addTen(t, block + 1 + r, first + r * 10, textId++);
  }
  return t;
}

OrderCustomTable fifty(bool withDc) {
  OrderCustomTable t;
  t.rows.push_back({0, 0, 0, withDc ? QStringLiteral("Total,DC") : QStringLiteral("Total"), false});
  t.subItems.push_back({0, QStringLiteral("Total")});
  if (withDc) t.subItems.push_back({0, QStringLiteral("DC")});
  t.rows.push_back({1, 0, kFiftyBlockText, QStringLiteral("1~50"), true});
  // Text ids start one past the first range text, so "1~10" has id 648 here as it has in the
  // hundreds tables.
  for (int r = 0; r < 5; ++r) addTen(t, 2 + r, r * 10 + 1, kFirstRangeText + 1 + r);
  return t;
}

}  // namespace

const OrderCustomTable& OrderCustomTableFor(int functionTableIndex) {
  static const std::array<OrderCustomTable, 5> tables = {hundreds(1), hundreds(5), fifty(true), fifty(false),
                                                         hundreds(5)};
  static const OrderCustomTable none;
  if (functionTableIndex < 0 || functionTableIndex >= static_cast<int>(tables.size())) return none;
  return tables[static_cast<std::size_t>(functionTableIndex)];
}
