#pragma once

// The display panel's rows in the parameter tree: one row per display
// setting, one value cell per instrument (its common column). A model with
// display rows has one list of 30 rows, or, where its rows are grouped per
// display area, 64 rows in two branches (one per area), every row named by
// its path.

#include <QString>

#include <bitset>
#include <initializer_list>
#include <vector>

#include "controls/TreeEditTypes.h"
#include "panels/display/CSettingDisplayShared.h"

namespace displaytree {

// The tree's items. A page has a heading row and one row per field of its
// record, at the heading's item plus the field's number (as
// panel::displaynumeric, ::displaywave, ::displaybar, ::displaytrend and
// ::displayvector number them); area 2's rows lie kArea2 past area 1's.
enum Item : int {
  kMode1 = 2,  // the display mode of area 1
  kMode2 = 3,  // of area 2
  kNumericRow = 4,
  kWaveRow = 7,
  kBarRow = 19,
  kTrendRow = 24,
  kVectorRow = 34,
  kArea2 = 34,
  kLastItem = kVectorRow + 3 + kArea2,
};
// The item of a page's field in a display area (1 or 2).
constexpr int ItemAt(int pageRow, int field, int area = 1) { return pageRow + field + (area == 2 ? kArea2 : 0); }
// Whether an item is one of area 2's page rows.
constexpr bool InArea2(int item) { return item >= kNumericRow + kArea2; }

// The items whose rows a refresh selects.
using ItemSet = std::bitset<kLastItem + 1>;
ItemSet Items(std::initializer_list<int> items);

struct TreeRow {
  int item = 0;
  int textId = 0;  // language group 3
  int parent = -1;
};

// The row list of a model that has display rows in the tree (one area's or
// grouped under each of two areas); empty for a model without.
const std::vector<TreeRow>& RowList(bool treeRows, bool perArea);
// The row list of an instrument's model (empty without an instrument).
const std::vector<TreeRow>& RowsOf(int equipment);

// Where a row's value lives: page -1 the display record, else the page
// kind; the page's field; the display area of the copy (1 or 2).
struct ItemField {
  int page = -1;
  int field = 0;
  int area = 1;
};
bool FieldOfItem(int item, ItemField* out);
// The record item a row shows; null for a row without a value.
ParamItem* ItemOf(DisplayRecordRefs records, int item);

// Reads the five pages' records of an instrument (both areas).
void ReadPages(DisplayRecordRefs records, int equipment);
// Writes one field of a page's record (the page kind) with the page's own
// write; its answer.
int WritePage(DisplayRecordRefs records, int page, int equipment, int area, int field, bool thisEquipmentOnly);

// The cell text of a row for an element column (false: a row without a
// value).
bool ValueText(int item, DisplayRecordRefs records, int element, QString* out);

// Whether a row is shown. rule1 gives the display record whose second-area
// list decides row 3, pages the display record whose page bits decide the
// bar and vector rows; the trigger rows are left out (hideTrigger) where the
// model sets no wave trigger.
bool Visible(int item, const DisplayParam& rule1, const DisplayParam& pages, const DisplayVectorParam& vector,
             bool waveTrigger, bool hideTrigger);
// Whether an instrument's cell of a row is greyed (and refuses editing); the
// vector format rows are where the model's vector format is fixed.
bool Greyed(int item, const DisplayWaveParam& wave, bool fixedVectorFormat);

// The rows and cells of every instrument, by the target's list.
void BuildRows(const DisplayParam& own, int target);
// The rows the update rate moves: area 1's Time/div and trigger rows and
// area 2's Time/div row.
ItemSet TimeDivAndTriggerRows();
// The rows a tree edit of an item reloads: its own, and the rows it moves
// (the numeric format's page, the trigger mode's trigger rows, the setting
// the wave and trend pages of an area share).
ItemSet RowsMovedBy(int item);
// The rows of a set of items, for one instrument.
void RefreshRows(DisplayRecordRefs records, const DisplayParam& own, int equipment, const ItemSet& items,
                 bool highlight);
// Every instrument's value cells, each from a fresh read.
void RefreshAll(const DisplayParam& own, bool highlight);
// The area-1 Time/div cells of every instrument.
void RefreshTimeDiv();
// The group's and the rows' labels.
void ApplyCaptions(const DisplayParam& own);

// The text typed into an instrument's cell of a row (false: no such cell).
bool ReadCell(int equipment, int item, QString* text);
// Puts a refused cell's text back and opens its editor again.
void ResetCell(int equipment, int item, const QString& text);
// The editor of an instrument's cell of a row; answers the edit kind (0:
// none).
int DescribeCell(DisplayRecordRefs records, int equipment, int item, ControlEditMode* mode);

}  // namespace displaytree
