#pragma once

// The range panel's rows in the parameter tree: the 80-row table of items
// (item id, language id in group 3, parent id), the path of each row, which
// list index a configuration row stands for, and which rows a change of a
// record field refreshes.

#include <bitset>
#include <vector>

#include "panels/kit/PanelKit.h"
#include "panels/base/ParameterTree.h"

namespace rangetree {

// A row: item id (0: an empty row), language id (group 3), parent id (-1:
// straight under the panel's group).
using TreeRow = panelkit::TreeRow;

// The 80 rows, in the order they are added to the tree.
const std::vector<TreeRow>& Rows();
// The row of an item id; null for 0 or an id the table does not hold.
const TreeRow* FindRow(int itemId);
// The ancestors of a row from the top, as the tree's path calls take them.
ParameterTree::Path PathOf(int itemId);

// The items a refresh touches (bit t: item t; 0 to 79 used).
using RefreshSet = std::bitset<80>;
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

}  // namespace rangetree
