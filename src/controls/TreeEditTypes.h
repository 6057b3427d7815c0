#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "framework/WinTypes.h"
#include "framework/ui/UiTypes.h"

struct EquipmentEntry;

// The edit record of one parameter-tree cell: what the setting panel behind
// the cell says about editing it (GetControlEditMode).
struct ControlEditMode {
  int kind = 0;               // ControlEditKind, also the panel's answer
  QStringList choices;        // the list kinds' entries
  QStringList suffixes;       // integer cells: the first entry is the unit put back after a commit
  std::vector<int> intValues; // switch cells: value, lower limit, upper limit
  std::vector<double> realValues;
  fw::SYSTEMTIME dateTime{};      // date and time-of-day cells: the value the picker opens with
  int textLimit = 0;          // text cells: maximum number of characters
  int editColumn = 0;         // column-text cells: the one column that may be edited
};

// Which editor a cell gets.
enum ControlEditKind : int {
  kEditNone = 0,
  kEditSwitch = 1,          // drop-down list of OFF/ON
  kEditList = 2,            // drop-down list of the choices
  kEditEditableList = 3,    // combo with an edit field, no minus sign
  kEditTwoLineList = 4,     // owner-drawn list of two-line choices
  kEditText = 5,            // printable characters up to the text limit
  kEditInteger = 6,         // digits and a leading sign; the unit is put back on commit
  kEditReal = 7,            // digits, a leading sign and a point; 10 significant digits on commit
  kEditDate = 8,            // date picker (short date with century)
  kEditTimeOfDay = 9,       // picker in time format
  kEditTimeSpan = 10,       // masked "HHHHH:MM:SS"
  kEditExponent = 11,       // digits, signs, point and exponent letter
  kEditColumnText = 12,     // as text, in the edit column only, also when empty
  kEditCheckBox = 13,       // no editor: the check zone toggles the cell
  kEditSignedEditableList = 14,
};

// The colours of one tree-list cell.
struct CellColor {
  fw::COLORREF text = 0;
  fw::COLORREF back = 0xFFFFFF;
};

// A tree-list carries at most this many columns: the label and 32 values,
// so that four instruments of seven elements each (a common column and
// seven element columns apiece) all get their cells.
constexpr int kTreeMaxColumns = 33;

// Cell texts of a tree-list item are joined into the item text with this
// separator; a cell of kTreeCellTicked or kTreeCellUnticked shows a check box.
constexpr QChar kTreeCellSeparator = QChar(0x1F);
constexpr QChar kTreeCellTicked = QChar(0x11);
constexpr QChar kTreeCellUnticked = QChar(0x12);
// A cell in this text colour is disabled.
constexpr fw::COLORREF kTreeDisabledColor = fw::RGB(128, 128, 128);

// What the parameter tree asks of the setting window it sits in; the
// setting window implements it over its created panels.
class TreeEditHost {
 public:
  virtual ~TreeEditHost() = default;
  // The edit kind of one cell from the first created panel (pages in the
  // host's order, panels in creation order) whose setting key is the
  // item's; the panel fills mode. Empty when no panel has that key.
  virtual std::optional<int> GetControlEditMode(int equipment, int element, int settingKey, int itemId,
                                                ControlEditMode& mode) = 0;
  // A copy of the registry entry of the equipment being set; false when
  // there is none.
  virtual bool GetSettingEquipment(EquipmentEntry& entry) = 0;
};
