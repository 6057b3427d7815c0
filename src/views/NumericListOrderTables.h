#pragma once

#include <QString>

#include <vector>

// The rows the numeric-list setup offers for choosing custom orders, one
// table per function-table index of the instrument (its harmonic order
// range). Every row is a tick row; a row's cells are its orders.
struct OrderCustomRow {
  int key = 0;         // row id, also the key of its tick mask
  int level = 0;       // 0 top level, 1 under the last top-level row
  int textId = 0;      // language text (group 4); 0 none
  QString text;        // the row's own label
  bool block = false;  // a top-level range row: its orders are its children's
};

struct OrderCustomSubItem {
  int key = 0;
  QString text;
};

struct OrderCustomTable {
  std::vector<OrderCustomRow> rows;
  std::vector<OrderCustomSubItem> subItems;
};

// The table of a function-table index; empty for an index without one.
const OrderCustomTable& OrderCustomTableFor(int functionTableIndex);
