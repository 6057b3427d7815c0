#pragma once

// The range panel's rows in the parameter tree: the 80-row table of items
// (item id, language id in group 3, parent id), the path of each row, which
// list index a configuration row stands for, and which rows a change of a
// record field refreshes.

#include <array>
#include <bitset>
#include <vector>

#include "panels/kit/PanelKit.h"
#include "panels/base/ParameterTree.h"

namespace rangetree {

// The tree's items beside the record's fields (panel::range, items 2 to
// 16, each the row of its field): the groups and the configuration blocks'
// rows. A block has its group row, its range rows from the highest range
// (first) to the lowest (last) and its peak-over-jump row.
enum Item : int {
  kCurrentGroup = 1,
  kVoltageGroup = 5,
  kConfiguration = 17,
  kVoltageBlock = 18,
  kVoltageFirst = 19,
  kVoltageLast = 30,
  kVoltageJumpRow = 31,
  kCurrentBlocks = 32,
  kHighCurrentBlock = 33,
  kHighCurrentFirst = 34,
  kHighCurrentLast = 45,
  kHighCurrentJumpRow = 46,
  kFiveAmpBlock = 47,
  kFiveAmpFirst = 48,
  kFiveAmpLast = 57,
  kFiveAmpJumpRow = 58,
  kSensorBlock = 59,
  kSensorFirst = 60,
  kSensorLast = 68,
  kSensorJumpRow = 69,
  kExternalBlock = 70,
  kExternalFirst = 71,
  kExternalLast = 78,
  kExternalJumpRow = 79,
};
// Whether an item is one of the sensor block's range or jump rows.
constexpr bool InSensorBlock(int item) { return item >= kSensorFirst && item <= kSensorJumpRow; }

// A row: item id (0: an empty row), language id (group 3), parent id (-1:
// straight under the panel's group).
using TreeRow = panelkit::TreeRow;

// The 80 rows, in the order they are added to the tree.
const std::vector<TreeRow>& Rows();
// The row of an item id; null for 0 or an id the table does not hold.
const TreeRow* FindRow(int itemId);
// The ancestors of a row from the top, as the tree's path calls take them.
ParameterTree::Path PathOf(int itemId);

// The items a refresh touches (bit t: item t; the table's 0 to 79 and the
// added range rows of the blocks, below 180).
using RefreshSet = std::bitset<640>;
// The rows a change of a record field refreshes (field 15 and 16: all).
RefreshSet RefreshSetOf(int field);
RefreshSet AllItems();

// Which configuration block a row belongs to.
enum class Block { None, Voltage, HighCurrent, FiveAmp, Sensor, External };
Block BlockOf(int itemId);
// The peak-over-jump row of a block (31, 46, 58, 69, 79).
bool IsJumpRow(int itemId);
// The list index of a configuration row: voltage 30 - t, high-current
// 45 - t, 5 A 57 - t, external 78 - t, sensor n + 61 - t where n is the
// number of direct rows of the element. -1 for other rows.
int ListIndexOf(int itemId, int directRowCount);
// The configuration row of a list index in a block (the inverse); 0 when
// the index has no row.
int RowOfListIndex(Block block, int index, int directRowCount);

// ---- The range rows of several instruments ----
//
// Instruments of different models have different range lists: the tree
// gives each range of any connected instrument one row, labelled with its
// name, and each instrument's column a tick only on the rows of its own
// ranges (its other rows stay blank). The voltage, high-current, 5 A and
// external-sensor blocks are laid out so; where every instrument has the
// same list the rows are the table's (the lowest range on the block's last
// row). A block with more ranges than the table's rows continues on the
// added ids below (100 to 179, 20 per block), in the same order.
inline constexpr int kMaxInstruments = 4;
struct PlannedRow {
  int item = 0;
  Block block = Block::None;
  // Per instrument index its list index of the row's range, -1 where the
  // instrument has no such range.
  std::array<int, kMaxInstruments> index{-1, -1, -1, -1};
  // The instrument whose range names label the row.
  int owner = -1;
};
// The layout of the blocks' range rows, top row first; empty: the table's
// positions for every instrument.
void SetRangePlan(std::vector<PlannedRow> rows);
const std::vector<PlannedRow>& RangePlan();
// The planned row of an item; null where the item is not a planned range
// row.
const PlannedRow* PlannedRowOf(int itemId);
// The list index of a configuration row for one instrument (the plan, else
// ListIndexOf), and the row of one instrument's list index (the plan, else
// RowOfListIndex); -1 and 0 where the instrument has none.
int IndexFor(int itemId, int equipment, int directRowCount);
int RowFor(Block block, int equipment, int index, int directRowCount);
// The item id of a block's range row at a position from its lowest range
// (0: the block's last table row); 0 past the rows a block can have.
int PlannedItemId(Block block, int position);
// Every item id in the order the tree adds the rows: the table's, each
// planned block's range rows in the place of the table's.
std::vector<int> ItemsInOrder();

}  // namespace rangetree
