#pragma once

#include <QString>

#include <memory>
#include <vector>

// The rows the numeric-list setup offers for choosing custom harmonic orders,
// one table per function table (CEquipment::GetFunctionTableIndex: its
// harmonic order range). Each driver registers the table of its function
// table from its own folder with its tables (Register...Tables), next to its
// function list and numeric tree; the dialog asks the registry and knows no
// family. Every row is a tick row; a row's cells are its orders.
namespace models {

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

// Registers the table of a function table; a later registration replaces it.
void RegisterOrderCustomTable(int tableIndex, OrderCustomTable table);
// The table of a function table: the registered one, else an empty table
// (the dialog offers no custom orders). Never null.
std::shared_ptr<const OrderCustomTable> OrderCustomTableOf(int tableIndex);

// The shapes the drivers pick their tables from.
namespace orders {

// "Total,DC", then `blocks` blocks of a hundred orders, each in rows of ten.
OrderCustomTable Hundreds(int blocks);
// "Total,DC" (or "Total" without a DC row), then the orders 1 to 50 in rows
// of ten.
OrderCustomTable Fifty(bool withDc);

}  // namespace orders

}  // namespace models
