/*
 * Turns the selection words of a view setting into the rows of a check-box tree and back. Two
 * cached tables, looked up by function table index, supply the tree rows and the functions of each
 * group. Load fills selection_ from the record, CreateItems combines it with the texts of
 * BuildRowText into the visible items, and Store writes it back. In selection_ bit 0 means
 * completely selected and the columns begin at bit 1, whereas the record's words begin at bit 0.
 * Load and StoreSelection must walk the table the same way, because a word belongs to a row only
 * by its position.
 */
#include "views/NumericItemSelection.h"

#include <array>
#include <map>
#include <memory>
#include <mutex>

#include "base/AppLog.h"
#include "base/LangText.h"
#include "base/ShowMessageBox.h"
#include "core/NumericViewSetting.h"
#include "instrument/CEquipment.h"
#include "models/common/ModelRegistry.h"
#include "models/common/NumericTrees.h"

namespace numitems {
namespace {

const QString kClass = QStringLiteral("CNumericItemsPage");
constexpr int kWords = 26;  // FuctionColum1 .. FuctionColum26

// Shared by the methods that cannot work without a model; they log the method name passed in and
// return an empty or false result.
void LogMissingModel(const char* method) {
  WriteAppLog(QString(), kClass, QString::fromLatin1(method), QStringLiteral("Error"),
              QStringLiteral("GetEquipmentParam"), LogError);
}

// Function number, element and order flags from the numeric function list
// registered for the table. A function that takes an element is measured
// per element and per sigma group; one that takes an order applies to
// every entry of the order list. The tree names the functions its list
// spells apart through its listNames.
void ResolveFunctions(const models::NumericTree& tree, const models::FunctionList& list,
                      std::vector<FunctionGroupRow>& rows) {
  for (FunctionGroupRow& row : rows) {
    const auto alias = tree.listNames.find(row.name);
    const QString& name = alias == tree.listNames.end() ? row.name : alias->second;
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i].name != name) continue;
      // The function number is the position in the registered list, and the first entry with the
      // name wins. A row that matches nothing keeps -1 and no flags.
      row.function = static_cast<int>(i);
      if (list[i].takesElement) row.elementFlags = 0x3;
      if (list[i].takesOrder) row.orderFlags = 0xF000F;
      break;
    }
  }
}

// The summary (parent row kind, bit) a completely selected set row sets.
bool SummaryOf(int kind, int* parent, int* bit) {
  // One parent row with the run of child kinds it summarises. A child's bit is its distance from
  // first, so the third kind of a run sets bit 2.
  struct Range {
    int first, last, parent;
  };
  using namespace rowkind;
  static const Range ranges[] = {{kNormalFirst, kNormalLast, kNormal},
                                 {kHarmonicsFirst, kHarmonicsLast, kHarmonics},
                                 {kMotorAuxFirst, kMotorAuxLast, kMotorAux},
                                 {kDeltaFirst, kDeltaLast, kDelta},
                                 {kUserFirst, kUserLast, kUser},
                                 {kMotor12Set1, kMotor34Set2, kMotor},
                                 {kAuxSet1, kAuxSet2, kAux},
                                 {kTimeSet, kTimeSet, kTime}};
  for (const Range& r : ranges) {
    if (kind >= r.first && kind <= r.last) {
      *parent = r.parent;
      *bit = kind - r.first;
      return true;
    }
  }
  return false;
}

// A mask with one bit per column: 4 columns give 15. From 31 columns on the shift and subtraction
// would overflow an int, so all bits are set instead.
int FullWord(int columns) { return columns >= 31 ? -1 : (1 << columns) - 1; }

// The image of a check-box row: unchecked, checked (bits 1..m all set; with
// m 0 bit 0), or partly checked.
int ImageOf(int word, int m) {
  if (word == 0) return 1;
  // The columns sit above bit 0, hence the shift. With m = 3 the mask is 14, so a word of 14 or 15
  // is checked and a word of 6 is partly checked.
  const int all = m <= 0 ? 1 : (FullWord(m) << 1);
  return (word & all) == all ? 2 : 3;
}

}  // namespace

// Builds the rows of a table on first use and returns a reference into the cache. The reference
// stays valid because a std::map does not move its entries and none is erased here. An index
// without a tree gives a shared empty table and is not cached, so a tree registered later is still
// found.
const std::vector<NumericItemRow>& ItemRowTable(int tableIndex) {
  static std::mutex lock;
  static std::map<int, std::vector<NumericItemRow>> tables;
  static const std::vector<NumericItemRow> none;
  const std::shared_ptr<const models::NumericTree> tree = models::NumericTreeOf(tableIndex);
  if (!tree) return none;
  std::lock_guard guard(lock);
  // Looked up under the lock, so two threads asking for the same table at once cannot both build
  // it.
  if (const auto it = tables.find(tableIndex); it != tables.end()) return it->second;
  std::vector<NumericItemRow> rows;
  for (const models::NumericTreeRow& r : tree->rows) rows.push_back({r.kind, r.columns, r.level, r.checkKind, r.labelId});
  return tables.emplace(tableIndex, std::move(rows)).first->second;
}

// Returns the functions of a table with their numbers and flags once the function list is known.
// Resolved and unresolved rows have separate caches: a reference handed out early stays valid but
// keeps its unresolved rows, so callers should ask again and not hold on to it.
const std::vector<FunctionGroupRow>& FunctionGroupTable(int tableIndex) {
  static std::mutex lock;
  static std::map<int, std::vector<FunctionGroupRow>> resolved, unresolved;
  static const std::vector<FunctionGroupRow> none;
  const std::shared_ptr<const models::NumericTree> tree = models::NumericTreeOf(tableIndex);
  if (!tree) return none;
  std::lock_guard guard(lock);
  if (const auto it = resolved.find(tableIndex); it != resolved.end()) return it->second;
  std::vector<FunctionGroupRow> rows;
  // Starts as not measurable, with function -1 and no flags, until ResolveFunctions finds the
  // name.
  for (const models::NumericTreeFunction& f : tree->functions) rows.push_back({f.groupKey, f.name, -1, 0, 0});
  const std::shared_ptr<const models::FunctionList> list = models::FunctionListOf(tableIndex);
  // Before the driver registers its list the rows are not measurable; they
  // are resolved once it has.
  if (!list) return unresolved.try_emplace(tableIndex, std::move(rows)).first->second;
  ResolveFunctions(*tree, *list, rows);
  return resolved.emplace(tableIndex, std::move(rows)).first->second;
}

// Tells which rows own a word in the record. The ranges must match those of SummaryOf, and a kind
// added here shifts the word position of the set rows after it in Load and StoreSelection alike.
bool IsSetRowKind(int kind) {
  using namespace rowkind;
  const auto in = [kind](int first, int last) { return kind >= first && kind <= last; };
  return in(kNormalFirst, kNormalLast) || in(kHarmonicsFirst, kHarmonicsLast) || in(kMotorAuxFirst, kMotorAuxLast) ||
         in(kDeltaFirst, kDeltaLast) || in(kUserFirst, kUserLast) || in(kMotor12Set1, kMotor34Set2) ||
         in(kAuxSet1, kAuxSet2) || kind == kTimeSet;
}

namespace {

bool In(int kind, int first, int last) { return kind >= first && kind <= last; }
// The sets shown with motor inputs 1-2, and those shown with inputs 3-4.
bool FirstChannelSet(int kind) {
  return kind == rowkind::kMotor12Set1 || kind == rowkind::kMotor12Set2 || kind == rowkind::kAuxSet1;
}
bool SecondChannelSet(int kind) {
  return kind == rowkind::kMotor34Set1 || kind == rowkind::kMotor34Set2 || kind == rowkind::kAuxSet2;
}

}  // namespace

// Replaces one field of a semicolon-separated text: "a;b;c" with index 1 and value "x" becomes
// "a;x;c". An index past the last field replaces nothing.
void SetSubString(QString& text, const QString& value, int index) {
  const QStringList fields = text.split(QLatin1Char(';'));
  QString rebuilt;
  for (int i = 0; i < fields.size(); ++i) {
    if (!rebuilt.isEmpty()) rebuilt += QLatin1Char(';');
    rebuilt += i == index ? value : fields[i];
  }
  text = rebuilt;
}

// ---- NumericItemSelection -------------------------------------------------------

NumericItemSelection::NumericItemSelection(const CEquipment* model) : model_(model) {
  // Without a model the members keep their initial values, and the public methods that need one
  // test model_ again.
  if (!model_) return;
  tableIndex_ = model_->GetFunctionTableIndex();
  elementCount_ = model_->GetElementCount();
  // The options are read once here, so a later change of the model's equipment does not reach this
  // object.
  if (model_->IsHarmonicsEnable()) options_ |= kOptHarmonics;
  if (model_->IsDeltaEnable()) options_ |= kOptDelta;
  if (model_->IsMotorEnable()) options_ |= kOptMotor;
  if (model_->IsAuxEnable()) options_ |= kOptAux;
  if (model_->IsMotorEnable2()) options_ |= kOptMotor2;
  model_->GetOrderNameList(orderList_, true);
}

QString NumericItemSelection::orderEntry(int index) const {
  // Positions come from the record and may lie outside this model's order list; the row then shows
  // an empty value.
  return index >= 0 && index < orderList_.size() ? orderList_[index] : QString();
}

// Each name is preceded by a semicolon, so the result can be appended directly to a row label, as
// in "label;U;I". An empty result leaves the label alone.
QString NumericItemSelection::BuildFunctionColumns(int groupKey) const {
  QString out;
  if (!model_) {
    LogMissingModel("BuildFunctionColumns");
    return out;
  }
  for (const FunctionGroupRow& row : FunctionGroupTable(tableIndex_)) {
    if (row.groupKey != groupKey) continue;
    // Unlike the cached options, these two conditions are asked of the model on each call.
    if (row.name == QLatin1String("FreqPLL2") && !model_->IsDualHarmonicsEnable()) continue;
    if (model_->IsMotorFunctionName(row.name) && !model_->IsMotorHarmonicsEnable()) continue;
    out += QLatin1Char(';') + row.name;
  }
  return out;
}

// Returns the label followed by its column names, separated by semicolons. An empty text means
// that the row is not shown, and CreateItems relies on this to leave it out.
QString NumericItemSelection::BuildRowText(int rowIndex) const {
  using namespace rowkind;
  if (!model_) {
    LogMissingModel("BuildRowText");
    return QString();
  }
  const std::vector<NumericItemRow>& table = ItemRowTable(tableIndex_);
  if (rowIndex < 0 || rowIndex >= static_cast<int>(table.size())) return QString();
  const NumericItemRow& row = table[rowIndex];
  const int k = row.kind;
  const bool harm = options_ & kOptHarmonics, delta = options_ & kOptDelta, motor = options_ & kOptMotor,
             aux = options_ & kOptAux, motor2 = options_ & kOptMotor2;
  const QString label = GetLangText(4, row.labelId);
  QString columns;
  if (k == kEquipmentIds) {
    return QString();  // the equipment IDs are never shown
  } else if (k == kElementParent || k == kNormal || k == kUser || k == kTime || In(k, kLabelFirst, kLabelLast)) {
  } else if (k == kElements) {
    for (int i = 1; i <= elementCount_; ++i) columns += QStringLiteral(";Element%1").arg(model_->ElementToDisplay(i));
  } else if (k == kSigmaGroups) {
    // A sigma group needs two elements, so 2 elements give A, 4 give A and B, and 6 give A, B and
    // C.
    if (elementCount_ < 2) return QString();
    columns += QStringLiteral(";SigmaA");
    if (elementCount_ >= 4) columns += QStringLiteral(";SigmaB");
    if (elementCount_ >= 6) columns += QStringLiteral(";SigmaC");
  } else if (k == kOrderLabel || k == kHarmonics) {
    if (!harm) return QString();
  } else if (k == kOrderStart || k == kOrderEnd) {
    if (!harm) return QString();
    columns = QLatin1Char(';') + orderEntry(k == kOrderStart ? startIndex_ : endIndex_);
  } else if (In(k, kNormalFirst, kNormalLast) || In(k, kUserFirst, kUserLast) || k == kTimeSet) {
    columns = BuildFunctionColumns(k);
  } else if (In(k, kHarmonicsFirst, kHarmonicsLast)) {
    if (!harm) return QString();
    columns = BuildFunctionColumns(k);
  } else if (k == kMotorAux) {
    // This parent row takes its label from the inputs present, motor before aux, and not from the
    // table's label.
    if (motor) return GetLangText(4, models::tree::kMotorLabel);
    if (aux) return GetLangText(4, models::tree::kAuxLabel);
    return QString();
  } else if (In(k, kMotorAuxFirst, kMotorAuxLast)) {
    if (motor) {
      // With motor inputs the row lists another function group than its own kind, which
      // MotorFunctionsOf supplies.
      columns = BuildFunctionColumns(MotorFunctionsOf(k));
    } else if (aux) {
      columns = BuildFunctionColumns(k);
    } else {
      return QString();
    }
  } else if (k == kDelta) {
    if (!delta) return QString();
  } else if (In(k, kDeltaFirst, kDeltaLast)) {
    if (!delta) return QString();
    columns = BuildFunctionColumns(k);
  } else if (k == kMotor) {
    return motor ? GetLangText(4, models::tree::kMotorLabel) : QString();
  } else if (k == kAux) {
    return motor ? GetLangText(4, models::tree::kAuxLabel) : QString();
  } else if (FirstChannelSet(k)) {
    if (!motor) return QString();
    columns = BuildFunctionColumns(k);
  } else if (SecondChannelSet(k)) {
    if (!motor2) return QString();
    columns = BuildFunctionColumns(k);
  } else {
    return QString();
  }
  return label + columns;
}

// Reads the record into selection_ and also changes the record: a word of -1 stands for everything
// selected and is replaced by the full mask of this model. Parent rows have no word of their own;
// their state is collected from the children and entered at the end.
void NumericItemSelection::Load(NumericViewSetting& record) {
  using namespace rowkind;
  if (!model_) {
    LogMissingModel("getParam");
    return;
  }
  std::map<int, int> summary;  // parent kind -> completely selected children
  int word = 0;                // the next FuctionColum word
  for (const NumericItemRow& row : ItemRowTable(tableIndex_)) {
    const int k = row.kind;
    if (k == kEquipmentIds) continue;
    if (IsSetRowKind(k)) {
      // Counted before any of the skips below, so that a row this model does not show still uses
      // up its word and the following rows stay aligned.
      const int at = word++;
      if (at >= kWords) continue;
      int full = FullWord(row.columns);
      if (In(k, kMotorAuxFirst, kMotorAuxLast)) {
        if (options_ & kOptMotor) {
        } else if (options_ & kOptAux) {
          // With aux inputs only, the row has two columns, the same count that columnCount gives.
          full = 3;
        } else {
          continue;
        }
      }
      if (FirstChannelSet(k) && !(options_ & kOptMotor)) continue;
      if (SecondChannelSet(k) && !(options_ & kOptMotor2)) continue;
      int w = record.FuctionColum[at];
      if (w == -1) record.FuctionColum[at] = w = full;
      // Moves the columns up by one and puts the complete flag into bit 0. For 4 columns, 15
      // becomes 31 and 5 becomes 10. The shift is done unsigned because a full word of 31 or more
      // columns is negative.
      selection_.emplace(k, static_cast<int>(static_cast<unsigned>(w) << 1) | (w == full ? 1 : 0));
      int parent = 0, bit = 0;
      if (w == full && SummaryOf(k, &parent, &bit)) summary[parent] |= 1 << bit;
    } else if (k == kElements || (k == kSigmaGroups && elementCount_ != 1)) {
      // One sigma bit per pair of elements: 6 elements give 3 bits and the mask 7.
      const int n = k == kElements ? elementCount_ : elementCount_ / 2;
      const int full = FullWord(n);
      int& field = k == kElements ? record.Element : record.Sigmat;
      if (field == -1) field = full;
      // Bits for elements this model does not have are masked out of the selection but remain in
      // the record.
      const int v = field & full;
      selection_.emplace(k, (v << 1) | (v == full ? 1 : 0));
      // Bit 0 stands for all elements and bit 1 for all sigma groups under their common parent.
      if (v == full) summary[kElementParent] |= k == kElements ? 1 : 2;
    }
  }
  // Shifted like the other words, so that the first child is at bit 1, where ImageOf looks for it.
  for (int parent : {kNormal, kHarmonics, kMotorAux, kDelta, kTime, kUser, kElementParent, kMotor, kAux})
    selection_.emplace(parent, summary[parent] << 1);
  startPosition_ = record.StartPosition;
  startIndex_ = record.StartOrder;
  endIndex_ = record.EndOrder;
}

void NumericItemSelection::StoreSelection(NumericViewSetting& record) const {
  using namespace rowkind;
  // A kind without an entry counts as nothing selected, so a row that Load skipped is stored as 0.
  const auto wordOf = [this](int kind) {
    const auto it = selection_.find(kind);
    return it == selection_.end() ? 0 : it->second;
  };
  int word = 0;
  for (const NumericItemRow& row : ItemRowTable(tableIndex_)) {
    const int k = row.kind;
    if (k == kEquipmentIds) continue;
    if (IsSetRowKind(k)) {
      // The shift drops the complete flag again, so 31 goes back to 15.
      if (word < kWords) record.FuctionColum[word] = wordOf(k) >> 1;
      // Advances past kWords as well, in step with the counting in Load.
      ++word;
    } else if (k == kElements) {
      record.Element = wordOf(kElements) >> 1;
    } else if (k == kSigmaGroups) {
      record.Sigmat = wordOf(kSigmaGroups) >> 1;
    }
  }
  // 0 only when both the elements and the sigma groups are completely selected. With one element
  // Load makes no sigma entry, so the result is then 1.
  record.ElementMode = (wordOf(kElements) & 1) && (wordOf(kSigmaGroups) & 1) ? 0 : 1;
  // Load makes no entry for this kind, and a missing entry gives 1 here.
  record.QXIDMode = ~wordOf(kEquipmentIds) & 1;
}

bool NumericItemSelection::Store(NumericViewSetting& record, int startPosition, int maxNumericItems, bool modified) {
  if (!model_) {
    LogMissingModel("setParam");
    return false;
  }
  // Written before the position is checked: a refused position still leaves the new selection in
  // the record, while StartPosition, the orders and ChangeFlags stay as they were.
  StoreSelection(record);
  // The limit is the largest listed count the model can hold, and at least 12. A maximum of 100
  // allows positions 1 to 48.
  int largest = 12;
  for (int count : {12, 24, 48, 200, 900}) {
    if (count <= maxNumericItems) largest = count;
  }
  startPosition_ = startPosition;
  if (startPosition >= 1 && startPosition <= largest) {
    record.StartPosition = startPosition;
    record.StartOrder = startIndex_;
    record.EndOrder = endIndex_;
    record.OrderMode = 1;
    if (modified) record.ChangeFlags |= 2;
    return true;
  }
  QString text = GetLangText(17, 1002);  // "Please input a value from %s to %s."
  for (const QString& bound : {QStringLiteral("1"), QString::number(largest)}) {
    // Each pass replaces the first marker still left, so the lower bound fills the first and the
    // upper bound the second.
    const int at = text.indexOf(QLatin1String("%s"));
    if (at >= 0) text.replace(at, 2, bound);
  }
  ShowMessageBox(text, fw::MB_OK | fw::MB_ICONERROR);
  return false;
}

// Gives the number of columns a row has on this model. Some kinds depend on the elements or on the
// fitted inputs, and the others use the table's count. The results should agree with the masks in
// Load, because CreateItems compares the selection bits with this count.
int NumericItemSelection::columnCount(const NumericItemRow& row) const {
  switch (row.kind) {
    case 2: return elementCount_ == 1 ? 0 : 2;
    case 3: return elementCount_;
    case 4: return elementCount_ / 2;
    case 35: return (options_ & kOptMotor) ? row.columns : (options_ & kOptAux) ? 2 : row.columns;
    case 46: return (options_ & kOptMotor2) ? row.columns : 2;
    case 51: return (options_ & kOptMotor2) ? row.columns : 1;
    default: return row.columns;
  }
}

// Builds the visible rows in table order. Hidden rows produce no item, so an item's position in
// the result differs from its table row, which is kept in item.row.
std::vector<NumericTreeItem> NumericItemSelection::CreateItems() const {
  using namespace rowkind;
  std::vector<NumericTreeItem> items;
  if (!model_) {
    LogMissingModel("CreateNumericItem");
    return items;
  }
  // Holds the position of the latest item at each level; a new item's parent is the latest one a
  // level higher, or -1 when there is none.
  std::array<int, 3> lastOfLevel = {-1, -1, -1};
  const std::vector<NumericItemRow>& table = ItemRowTable(tableIndex_);
  for (int r = 0; r < static_cast<int>(table.size()); ++r) {
    const NumericItemRow& row = table[r];
    if (row.kind == kEquipmentIds) continue;
    const QString text = BuildRowText(r);
    if (text.isEmpty()) continue;
    // Clamped because the level indexes lastOfLevel, which has three entries.
    const int level = row.level < 0 ? 0 : row.level > 2 ? 2 : row.level;
    NumericTreeItem item;
    item.row = r;
    item.kind = row.kind;
    item.level = level;
    item.parent = level == 0 ? -1 : lastOfLevel[level - 1];
    item.text = text;
    if (row.checkKind == models::kCheckBoxes) {
      const int n = columnCount(row);
      const auto it = selection_.find(row.kind);
      // Only 16 bits are left for the selection in the packed item data below.
      int word = (it == selection_.end() ? 0 : it->second) & 0xFFFF;
      if (row.kind == kElementParent && elementCount_ == 1) word |= 1;
      // Packs from the top 4 bits for the row type, 8 for the kind, 4 for the column count and 16
      // for the selection. Kind 35 with 4 columns and the word 31 gives 0x1234001F.
      item.data = (1u << 28) | (static_cast<std::uint32_t>(row.kind & 0xFF) << 20) |
                  (static_cast<std::uint32_t>(n & 0xF) << 16) | static_cast<std::uint32_t>(word);
      // The element parent is judged by its child rows: elements and sigma groups, or the elements
      // alone when there is only one. With both, a word of 6 is checked and a word of 2 partly
      // checked.
      const int m = row.kind == kElementParent ? (elementCount_ == 1 ? 1 : 2) : n;
      item.image = ImageOf(word, m);
    } else {
      item.data = static_cast<std::uint32_t>(row.checkKind & 0xF) << 28;
    }
    // Taken before the item is added, so the size is the position it is about to get.
    lastOfLevel[level] = static_cast<int>(items.size());
    items.push_back(item);
  }
  return items;
}

// Takes a chosen "label;order" text, updates the start or end order and returns the text of the
// other row, which may have moved too. An empty result means that the text did not fit and nothing
// was changed.
QString NumericItemSelection::ChooseOrder(const QString& itemText) {
  using namespace rowkind;
  const int cut = itemText.indexOf(QLatin1Char(';'));
  if (cut < 0) return QString();
  const QString label = itemText.left(cut);
  const QString value = itemText.mid(cut + 1);
  int kind = 0;
  for (const NumericItemRow& row : ItemRowTable(tableIndex_)) {
    if (row.kind == kEquipmentIds) continue;
    // The row is recognised by its label in the current language, so itemText must come from the
    // same language as this lookup.
    if (GetLangText(4, row.labelId) == label) {
      kind = row.kind;
      break;
    }
  }
  if (kind != kOrderStart && kind != kOrderEnd) return QString();
  const int found = static_cast<int>(orderList_.indexOf(value));
  if (found < 0) return QString();
  (kind == kOrderStart ? startIndex_ : endIndex_) = found;
  // Keeps the start from passing the end by moving the one not chosen: with start 1 and end 5,
  // choosing start 7 also sets the end to 7.
  if (startIndex_ > endIndex_) {
    if (kind == kOrderStart) {
      endIndex_ = startIndex_;
    } else {
      startIndex_ = endIndex_;
    }
  }
  const int other = kind == kOrderStart ? kOrderEnd : kOrderStart;
  return QStringLiteral("%1;%2").arg(
      GetLangText(4, other == kOrderStart ? models::tree::kStartText : models::tree::kEndText),
      orderEntry(other == kOrderStart ? startIndex_ : endIndex_));
}

}  // namespace numitems
