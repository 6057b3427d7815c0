#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <vector>

#include "models/common/NumericTrees.h"

class CEquipment;
struct NumericViewSetting;

// The model behind the numeric view's "Item Setting" page: which functions,
// elements, sigma groups and harmonic orders the view lists. No widget: the
// page's tree shows the items built here and hands check changes back as
// selection words.
//
// Each function table (the model's function-table index) has a table of
// tree rows (ItemRowTable) and a table of functions grouped into sets
// (FunctionGroupTable), as the table's driver registered them
// (models/common/NumericTrees.h). A set row of kind k owns columns named by the
// functions of group key k; its selection is one word: bit i (i >= 1) when
// column i is checked, bit 0 when all of its columns are checked. The view
// record keeps the same words shifted right by one ("FuctionColum1" ... in
// table order of the set rows, "Element", "Sigmat").

namespace numitems {

// Option words the rows depend on.
constexpr int kOptHarmonics = 0x40;
constexpr int kOptDelta = 0x80;
constexpr int kOptMotor = 0x2000000;
constexpr int kOptAux = 0x4000000;
constexpr int kOptMotor2 = 0x20000000;

// The kinds of the tree's rows (models/common/NumericTrees.h, where the
// drivers build their trees from them).
namespace rowkind = models::rowkind;

struct NumericItemRow {
  int kind = 0;       // row kind (rowkind)
  int columns = 0;    // check columns of a set row; summarised children of a parent row
  int level = 0;      // 0 top level, 1 child, 2 grandchild
  int checkKind = 0;  // models::NumericCheckKind
  int labelId = 0;    // language text (group 4) of the label
};

struct FunctionGroupRow {
  int groupKey = 0;
  QString name;          // display name
  int function = -1;     // function number in the table's numeric function list; negative: not measurable
  int elementFlags = 0;  // bit 0 per element, bit 1 per sigma group; 0: no element
  int orderFlags = 0;    // elements bits 16-19, sigma groups bits 0-3: Total, DC, order 1, orders 2 and up
};

// The rows of a function table in tree order; empty for a table without a tree.
const std::vector<NumericItemRow>& ItemRowTable(int tableIndex);
// The function rows of a function table in order; empty for a table without a tree.
const std::vector<FunctionGroupRow>& FunctionGroupTable(int tableIndex);

// True for the kinds of function set rows (one "FuctionColum" word each).
bool IsSetRowKind(int kind);

// Replaces field `index` of a ';'-separated text with value; a field that
// does not exist leaves the text's fields as they are.
void SetSubString(QString& text, const QString& value, int index);

// Row kind -> selection word (bit 0 all, bit i column i).
using SelectionMap = std::map<int, int>;

// One tree item as the page inserts it.
struct NumericTreeItem {
  int row = 0;  // index into ItemRowTable
  int kind = 0;
  int level = 0;
  int parent = -1;         // index of the parent in the item list; -1 at the root
  QString text;            // label;column1;column2...
  std::uint32_t data = 0;  // check kind << 28 | kind << 20 | n << 16 | selection word
  int image = 0;           // 0 none, 1 unchecked, 2 checked, 3 partly checked
};

class NumericItemSelection {
 public:
  // `model` is the equipment the measure views show; null: every operation
  // logs and does nothing.
  explicit NumericItemSelection(const CEquipment* model);

  int TableIndex() const { return tableIndex_; }

  // The ';'-prefixed names of the functions of a group, as the model offers them.
  QString BuildFunctionColumns(int groupKey) const;
  // The text of row `row` of the family's ItemRowTable; empty: not shown.
  QString BuildRowText(int row) const;

  // Reads the selection, the start position and the order range from the
  // record; a word of -1 ("all") is written back as the full word.
  void Load(NumericViewSetting& record);
  // Writes the selection words and modes into the record.
  void StoreSelection(NumericViewSetting& record) const;
  // Stores the page: the selection, then (when startPosition is between 1
  // and the largest item count allowed by maxNumericItems) the start
  // position and order range. Otherwise asks for a value in range in a
  // message box and returns false; the selection words stay written.
  bool Store(NumericViewSetting& record, int startPosition, int maxNumericItems, bool modified);

  // The items of the tree in insertion order.
  std::vector<NumericTreeItem> CreateItems() const;

  // A Start or End order choice: `itemText` is the changed item's text
  // ("Start;5"). Updates the order range; returns the new text of the
  // other order row (empty when nothing was chosen).
  QString ChooseOrder(const QString& itemText);

  const SelectionMap& Selection() const { return selection_; }
  void SetSelectionWord(int kind, int word) { selection_[kind] = word; }
  int StartPosition() const { return startPosition_; }
  int StartIndex() const { return startIndex_; }
  int EndIndex() const { return endIndex_; }

 private:
  int columnCount(const NumericItemRow& row) const;
  QString orderEntry(int index) const;

  const CEquipment* model_ = nullptr;
  int tableIndex_ = -1;
  int options_ = 0;
  int elementCount_ = 0;
  QStringList orderList_;
  SelectionMap selection_;
  int startPosition_ = 1;
  int startIndex_ = 0;
  int endIndex_ = 0;
};

}  // namespace numitems
