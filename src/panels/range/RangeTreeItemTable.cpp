/*
 * Holds the arithmetic between tree item ids, configuration blocks and positions in an
 * instrument's range list. Two sources answer: the fixed table built once by buildRows, and an
 * optional plan that SetRangePlan stores for the whole process. IndexFor, RowFor and ItemsInOrder
 * ask the plan first and fall back on the table's positions for blocks the plan leaves out, so
 * setting a plan changes their answers for every caller at once. RefreshSetOf works on ids alone
 * and covers a block's added rows whether or not they are planned.
 */
#include "panels/range/RangeTreeItemTable.h"

#include <algorithm>

namespace rangetree {

namespace {

// The order of the calls is the order of display, not of the ids, and a parent comes before its
// children. The ids 8, 9 and 10 have no row; one empty row in front and three at the end bring the
// 76 items to 80 rows.
std::vector<TreeRow> buildRows() {
  std::vector<TreeRow> rows;
  rows.push_back({});
  auto add = [&](int item, int text, int parent) { rows.push_back({item, text, parent}); };
  add(5, 257, -1);
  add(12, 259, 5);
  add(6, 262, 5);
  add(7, 257, 5);
  add(1, 258, -1);
  add(11, 260, 1);
  add(2, 262, 1);
  add(4, 258, 1);
  add(3, 263, 1);
  add(14, 134, 1);
  add(13, 135, 1);
  add(17, 271, -1);
  add(15, 199, 17);
  add(16, 285, 17);
  add(18, 272, 17);
  for (int t = 19; t <= 30; ++t) add(t, 266, 18);
  add(31, 270, 18);
  add(32, 274, 17);
  add(33, 275, 32);
  for (int t = 34; t <= 45; ++t) add(t, 275, 33);
  add(46, 270, 33);
  add(47, 277, 32);
  for (int t = 48; t <= 57; ++t) add(t, 277, 47);
  add(58, 270, 47);
  add(59, 279, 32);
  for (int t = 60; t <= 68; ++t) add(t, 279, 59);
  add(69, 270, 59);
  add(70, 281, 32);
  for (int t = 71; t <= 78; ++t) add(t, 281, 70);
  add(79, 270, 70);
  rows.push_back({});
  rows.push_back({});
  rows.push_back({});
  return rows;
}

// The added range rows of a block, past the table's.
constexpr int kExtraRows = 20;
// The sensor block gets 0, which setRange reads as having no added rows.
int ExtraBase(Block block) {
  switch (block) {
    case Block::Voltage: return 100;
    case Block::HighCurrent: return 120;
    case Block::FiveAmp: return 140;
    case Block::External: return 160;
    default: break;
  }
  return 0;
}
bool IsExtra(int itemId) { return itemId >= 100 && itemId < 100 + 4 * kExtraRows; }

// The block is taken from the first id alone: 34 to 46 also sets 120 to 139, while 60 to 69 sets
// nothing further.
void setRange(RefreshSet& s, int first, int last) {
  for (int t = first; t <= last; ++t) s.set(static_cast<std::size_t>(t));
  // A block's rows include its added ones.
  if (const int base = IsExtra(first) ? 0 : ExtraBase(BlockOf(first)))
    for (int t = base; t < base + kExtraRows; ++t) s.set(static_cast<std::size_t>(t));
}

std::vector<PlannedRow>& Plan() {
  static std::vector<PlannedRow> plan;
  return plan;
}

}  // namespace

const std::vector<TreeRow>& Rows() {
  static const std::vector<TreeRow> rows = buildRows();
  return rows;
}

// Without the check on 0 the search would return the table's empty first row.
const TreeRow* FindRow(int itemId) {
  if (itemId <= 0) return nullptr;
  for (const TreeRow& row : Rows())
    if (row.itemId == itemId) return &row;
  return nullptr;
}

// An added row borrows the path of its block's first table row. The fallback at the end knows only
// the direct parent, so rows two or more levels deep need their own branch: item 33 gives 17, 32,
// where the table alone would give 32. An unknown id gives the same empty path as a top row.
ParameterTree::Path PathOf(int itemId) {
  if (IsExtra(itemId)) {
    const Block b = BlockOf(itemId);
    return PathOf(b == Block::Voltage ? 19 : b == Block::HighCurrent ? 34 : b == Block::FiveAmp ? 48 : 71);
  }
  if (itemId >= 19 && itemId <= 31) return {17, 18};
  if (itemId == 33 || itemId == 47 || itemId == 59 || itemId == 70) return {17, 32};
  if (itemId >= 34 && itemId <= 46) return {17, 32, 33};
  if (itemId >= 48 && itemId <= 58) return {17, 32, 47};
  if (itemId >= 60 && itemId <= 69) return {17, 32, 59};
  if (itemId >= 71 && itemId <= 79) return {17, 32, 70};
  const TreeRow* row = FindRow(itemId);
  if (!row || row->parentId == -1) return {};
  return {row->parentId};
}

RefreshSet AllItems() {
  RefreshSet s;
  s.set();
  return s;
}

// A field normally refreshes the row with its own number. Fields 8, 9 and 10 have no such row and
// refresh whole blocks instead, together with row 4 or 7. A negative field or one from 80 up gives
// an empty set.
RefreshSet RefreshSetOf(int field) {
  RefreshSet s;
  switch (field) {
    case 2:
    case 4:
      s.set(2).set(4);
      break;
    case 3:
      s.set(3).set(4).set(13).set(14);
      setRange(s, 60, 69);
      break;
    case 6:
    case 7:
      s.set(6).set(7);
      break;
    case 8:
      s.set(4);
      setRange(s, 34, 46);
      setRange(s, 48, 58);
      setRange(s, 60, 69);
      break;
    case 9:
      s.set(4);
      setRange(s, 71, 79);
      break;
    case 10:
      s.set(7);
      setRange(s, 19, 31);
      break;
    case 11:
    case 12:
      s.set(11).set(12);
      break;
    case 13:
      s.set(4).set(13);
      break;
    case 14:
      s.set(3).set(4).set(13).set(14);
      break;
    case 15:
    case 16:
    case 0:
      return AllItems();
    default:
      if (field > 0 && field < 80) s.set(static_cast<std::size_t>(field));
      break;
  }
  return s;
}

// Jump rows count as part of their block, but the group rows (18, 33, 47, 59, 70) give None. The
// order of the array must match the bases in ExtraBase: item 145 gives 45 / 20 = 2, the 5 A block.
Block BlockOf(int itemId) {
  if (IsExtra(itemId)) {
    static const Block blocks[] = {Block::Voltage, Block::HighCurrent, Block::FiveAmp, Block::External};
    return blocks[(itemId - 100) / kExtraRows];
  }
  if (itemId >= 19 && itemId <= 31) return Block::Voltage;
  if (itemId >= 34 && itemId <= 46) return Block::HighCurrent;
  if (itemId >= 48 && itemId <= 58) return Block::FiveAmp;
  if (itemId >= 60 && itemId <= 69) return Block::Sensor;
  if (itemId >= 71 && itemId <= 79) return Block::External;
  return Block::None;
}

bool IsJumpRow(int itemId) {
  return itemId == 31 || itemId == 46 || itemId == 58 || itemId == 69 || itemId == 79;
}

// Index 0 sits on the lowest row, so voltage row 30 gives 0 and row 19 gives 11. Sensor rows are
// filled from 62 down: with three direct rows, row 62 gives 2, row 64 gives 0 and row 65 gives -1.
int ListIndexOf(int itemId, int directRowCount) {
  if (IsJumpRow(itemId) || IsExtra(itemId)) return -1;
  switch (BlockOf(itemId)) {
    case Block::Voltage: return 30 - itemId;
    case Block::HighCurrent: return 45 - itemId;
    case Block::FiveAmp: return 57 - itemId;
    case Block::External: return 78 - itemId;
    case Block::Sensor: {
      // Rows 60 and 61 never stand for a sensor range.
      if (itemId < 62) return -1;
      const int index = directRowCount + 61 - itemId;
      return index >= 0 && index < directRowCount ? index : -1;
    }
    case Block::None: break;
  }
  return -1;
}

// The lower bounds keep an index that is too large from landing on a row above the block: voltage
// index 12 would give 18, the group row, and so gives 0.
int RowOfListIndex(Block block, int index, int directRowCount) {
  if (index < 0) return 0;
  int row = 0;
  switch (block) {
    case Block::Voltage: row = 30 - index; return row >= 19 ? row : 0;
    case Block::HighCurrent: row = 45 - index; return row >= 34 ? row : 0;
    case Block::FiveAmp: row = 57 - index; return row >= 48 ? row : 0;
    case Block::External: row = 78 - index; return row >= 71 ? row : 0;
    case Block::Sensor: row = directRowCount + 61 - index; return row >= 62 && row <= 68 ? row : 0;
    case Block::None: break;
  }
  return 0;
}

// Replaces the whole plan, so a pointer got from PlannedRowOf must not be kept across this call.
void SetRangePlan(std::vector<PlannedRow> rows) { Plan() = std::move(rows); }

const std::vector<PlannedRow>& RangePlan() { return Plan(); }

const PlannedRow* PlannedRowOf(int itemId) {
  for (const PlannedRow& row : Plan())
    if (row.item == itemId) return &row;
  return nullptr;
}

// An instrument number out of range gives -1 on a planned row, but plays no part where the table's
// positions apply.
int IndexFor(int itemId, int equipment, int directRowCount) {
  if (Plan().empty()) return ListIndexOf(itemId, directRowCount);
  if (const PlannedRow* row = PlannedRowOf(itemId))
    return equipment >= 0 && equipment < kMaxInstruments ? row->index[static_cast<std::size_t>(equipment)] : -1;
  // A planned block's row that is not in the plan stands for no range.
  for (const PlannedRow& row : Plan())
    if (row.block == BlockOf(itemId)) return -1;
  return ListIndexOf(itemId, directRowCount);
}

// Once a block is planned, an index without a match gives 0 and not the table's row, because that
// row may now stand for another instrument's range.
int RowFor(Block block, int equipment, int index, int directRowCount) {
  bool planned = false;
  for (const PlannedRow& row : Plan()) {
    if (row.block != block) continue;
    planned = true;
    if (equipment >= 0 && equipment < kMaxInstruments && index >= 0 &&
        row.index[static_cast<std::size_t>(equipment)] == index)
      return row.item;
  }
  return planned ? 0 : RowOfListIndex(block, index, directRowCount);
}

// Counts upwards from the block's last table row, then on through the added ids. For voltage,
// position 0 is 30, 11 is 19, 12 is 100, 31 is 119, and 32 gives 0.
int PlannedItemId(Block block, int position) {
  int last = 0, rows = 0;
  switch (block) {
    case Block::Voltage: last = 30, rows = 12; break;
    case Block::HighCurrent: last = 45, rows = 12; break;
    case Block::FiveAmp: last = 57, rows = 10; break;
    case Block::External: last = 78, rows = 8; break;
    default: return 0;
  }
  if (position < 0) return 0;
  if (position < rows) return last - position;
  return position - rows < kExtraRows ? ExtraBase(block) + position - rows : 0;
}

std::vector<int> ItemsInOrder() {
  std::vector<int> out;
  std::vector<Block> placed;
  for (const TreeRow& row : Rows()) {
    const int t = row.itemId;
    if (t == 0) continue;
    const Block block = BlockOf(t);
    bool planned = false;
    for (const PlannedRow& p : Plan())
      if (p.block == block && block != Block::None) planned = true;
    // A plan replaces range rows only, so the jump row keeps its table place behind them.
    if (!planned || IsJumpRow(t)) {
      out.push_back(t);
      continue;
    }
    // The first table row of a planned block brings in all its planned rows, in the plan's own
    // order; the block's other range rows are then skipped.
    if (std::find(placed.begin(), placed.end(), block) != placed.end()) continue;
    placed.push_back(block);
    for (const PlannedRow& p : Plan())
      if (p.block == block) out.push_back(p.item);
  }
  return out;
}

}  // namespace rangetree
