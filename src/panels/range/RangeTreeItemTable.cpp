#include "panels/range/RangeTreeItemTable.h"

namespace rangetree {

namespace {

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

void setRange(RefreshSet& s, int first, int last) {
  for (int t = first; t <= last; ++t) s.set(static_cast<std::size_t>(t));
}

}  // namespace

const std::vector<TreeRow>& Rows() {
  static const std::vector<TreeRow> rows = buildRows();
  return rows;
}

const TreeRow* FindRow(int itemId) {
  if (itemId <= 0) return nullptr;
  for (const TreeRow& row : Rows())
    if (row.itemId == itemId) return &row;
  return nullptr;
}

ParameterTree::Path PathOf(int itemId) {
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

Block BlockOf(int itemId) {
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

int ListIndexOf(int itemId, int directRowCount) {
  if (IsJumpRow(itemId)) return -1;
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

}  // namespace rangetree
