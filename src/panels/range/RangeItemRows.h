#pragma once

// The range panel's items as rows: for every item of its tree branch, how
// its cell reads (the text of an instrument's column), how a text typed into
// the cell goes into the record, which record field that writes and which
// rows show the change. The configuration blocks (voltage, high current,
// 5 A, sensor, external) are a row each, for their range rows and their
// peak-over-jump row together. A new item is a row here; the panel's cell
// text and typed-text road only look the row up.

#include <QString>

#include <vector>

#include "instrument/RangeEntry.h"
#include "instrument/SettingRecords.h"
#include "panels/kit/PanelKit.h"
#include "panels/range/RangeTreeItemTable.h"
#include "panels/range/RangeViews.h"

class CEquipment;

namespace rangerows {

// One column of an instrument as its cells read it.
struct Column {
  const RangeInstrumentView& eq;
  const RangeElementView& view;
  int element = 0;     // 0: the common column
  bool value = false;  // the model's value column (the ranges' cells)
  // The element's module code in the record and the model's module type of
  // the element (-1 for the common column).
  int moduleCode = 0;
  int moduleType = -1;
};
Column ColumnOf(const RangeInstrumentView& eq, const RangeElementView& view, int element);

// A text typed into one cell, read into the record of its element.
struct Typed {
  RangeParam& record;
  RangeElementView& lists;  // the element's rows and enabled masks
  int equipment = 0;
  int element = 0;
  int kind = 0;
  panelkit::PendingInput& pending;
  // Set when the text was refused: nothing is written.
  bool refused = false;
};

// An item outside the configuration blocks.
struct ItemRow {
  int item = 0;
  // Whether the model has the item's cells at all (null: every model).
  bool (*offered)(int kind) = nullptr;
  // The cell's text in a column; an empty text where the column shows none.
  QString (*text)(const Column&) = nullptr;
  // Puts a typed text into the record.
  void (*read)(Typed&, const QString&) = nullptr;
  // The rows a typed change shows again besides the field's own; every
  // row where the change reaches every list (the crest factor, the link).
  std::vector<int> shows;
  bool showsEverything = false;
};

// A configuration block: its range rows and its jump row.
struct BlockRow {
  rangetree::Block block = rangetree::Block::None;
  int jumpRow = 0;
  // The record field a typed change writes (its enabled list and jump).
  int field = 0;
  // The row that shows the range the change may move (the voltage or the
  // current range).
  int rangeRow = 0;
  // The block's list and its enabled mask in the element's view, its
  // enabled ranges and its jump in the record.
  std::vector<RangeEntry> RangeElementView::*rows = nullptr;
  int RangeElementView::*mask = nullptr;
  QStringList RangeParam::*enabled = nullptr;
  int RangeParam::*jump = nullptr;
  // The block's range names in the crest factor's column (the labels).
  QStringList (*names)(const RangeInstrumentView&, int crestIndex) = nullptr;
  // The label's position among the names of a range row.
  int (*nameIndex)(int item) = nullptr;
  // Whether an element's input (by its module code) has the block's ranges
  // (null: always).
  bool (*fitsInput)(CEquipment* model, int moduleCode) = nullptr;
  // The block's rows as the tree edits them: a list of the ranges (with
  // "OFF") for the jump row, a tick for a range row.
  bool IsJump(int item) const { return item == jumpRow; }
};

// The row of an item; null where the item is in a block or has no row.
const ItemRow* FindItem(int item);
// The block of a range or jump row; null for any other item.
const BlockRow* FindBlock(int item);
// A block row's cell: its label in the label column, else its tick or the
// jump's range ("---" where the input has no such ranges).
bool BlockText(const BlockRow& block, const Column& column, int item, QString& text, bool& isLabel);
// A typed tick, untick or jump range into the block's enabled ranges and
// jump; the change writes the block's field.
void ReadBlock(const BlockRow& block, Typed& typed, int item, const QString& text, rangetree::RefreshSet& marks);

// The measuring modes' names of a model, in the order of their indexes.
QStringList ModeNames(int kind);

}  // namespace rangerows
