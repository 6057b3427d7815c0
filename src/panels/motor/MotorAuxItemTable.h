#pragma once

// The items of the QX9600 Motor/AUX panel: its 313 tree rows and, per item,
// the record field behind it, its value text, the check of a typed text,
// whether it is editable and which cells a change of it rewrites.
//
// Numbering: MTR1's first motor 1 to 44, its second motor the same plus 51,
// the electrical angle 45 to 50, the AUX channels 201 to 262, the unit rows
// 2001 and 2002; MTR2's items are MTR1's plus 1000 (2004, 2005). Item 51,
// the harmonics trigger, belongs to neither unit and is kept in the MTR1
// record. An item number is also the number of its record field: a motor
// item's field is its first-motor number in the mask of its motor (mask word 1
// or 2), an AUX item's field is its Aux1 number minus 200 in the mask of
// its channel (mask words 3 to 6).

#include <QString>

#include <vector>

#include "instrument/SettingRecords.h"

namespace motoraux {

struct MotorAuxItemRow {
  int ItemId;
  int TextId;      // language group 3
  int ParentId;    // -1: top level
  bool OutsideMtr; // the harmonics trigger only
  bool HasValue;   // false: a group row
};

// The rows in tree order (313).
const std::vector<MotorAuxItemRow>& MotorAuxItemTable();
constexpr int kItemRows = 313;
// The row of an item; -1 for a number without one.
int RowOf(int itemId);
// The ancestors of a row's item from the top level down to its parent;
// {-1} for a top-level item.
std::vector<int> ItemPath(int row);

// The unit of an item: 2 for 1001 to 1999 and 2004 to 2006, else 1.
int UnitOf(int itemId);
// The record field and mask part of an item; false for a group row, the
// unit rows 2001 / 2004, the pulse-only sense types of Aux3 and Aux4 and
// numbers outside the table.
struct Field {
  int field = 0;
  int part = 0;
};
bool FieldOf(int itemId, Field* out);

// The value text of an item in its unit's record; false for an item
// without a value rule.
bool ValueText(int itemId, const MotorAuxParam& record, QString& out);
// The item behind a list or number; null for texts and groups.
const ParamItem* ItemOf(const MotorAuxParam& record, int itemId);
ParamItem* ItemOf(MotorAuxParam& record, int itemId);
// The name or unit text of an item; null for any other.
QString* TextOf(MotorAuxParam& record, int itemId);

// 0 unchanged, 1 accepted, 2 refused (with its box when show is 1).
int CheckItemValue(const MotorAuxParam& record, int itemId, const QString& text, const QString& current, int show);

// A tree text into the record by the item's conversion rule: a list takes
// the choice with exactly that text (choice 0 when none; the mode and the
// electrical-angle switch keep their choice instead), a number its value,
// a name or unit the text. False for an item without a rule.
bool StoreText(MotorAuxParam& record, int itemId, const QString& text);
// Whether an item has a checked (typed) value: numbers, names and units.
bool IsTypedItem(int itemId);

// Whether an item is editable in this record; `hasRule` false for rows no
// rule covers (groups).
bool IsEditable(int itemId, const MotorAuxParam& record, bool* hasRule);

// The items whose cells a change of `itemId` rewrites, the item itself
// last; null for groups and numbers outside the table.
const std::vector<int>* Dependents(int itemId);

// The compared value of an item: list index, text, integer or real (0 for
// a real without choices).
bool SameValue(const MotorAuxParam& a, const MotorAuxParam& b, int itemId);

// The value of a number: its first entry (0 when it has none).
double RealOf(const ParamItem& item);
int IntOf(const ParamItem& item);

// Copies the field behind one item (a list, number, name or unit) from one
// record into another, nothing else: the way a detail page hands one edit to
// its dialog without overwriting what others changed.
void CopyItem(MotorAuxParam& to, const MotorAuxParam& from, int itemId);

}  // namespace motoraux
