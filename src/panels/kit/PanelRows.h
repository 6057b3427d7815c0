#pragma once

// A panel's tree table and what it drives: the rows of the panel's branch
// in the parameter tree, their value cells (one per instrument and element
// column), the refreshes after a load, the row captions and the edit
// descriptions the tree asks for. A panel describes its record once (how
// to read and write it, the text of each field, the item behind each row)
// and the functions below do the rest the same way in every panel.
//
// The element dimension: a table's record is the instrument's (one read
// fills its common column) or the element's (each column of an instrument,
// element 0 its common column and 1 to n its input elements, is read on
// its own); a row may stand for one input element and is then there only
// where the instrument has that element (ElementRows).

#include <QString>

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

#include "base/LangText.h"
#include "controls/TreeEditTypes.h"
#include "instrument/CEquipment.h"
#include "instrument/CommLock.h"
#include "panels/kit/PanelKit.h"
#include "panels/base/ParameterTree.h"

namespace panelkit {

// Sets a record's field mask to the bit of `field` (field 0: every field),
// whether the mask is 32 or 64 bits wide.
template <class Record>
void SetFieldMask(Record& record, int field) {
  if constexpr (sizeof(record.Mask) == 8) {
    record.Mask = static_cast<std::remove_reference_t<decltype(record.Mask)>>(FieldMask64(field));
  } else {
    record.Mask = static_cast<std::remove_reference_t<decltype(record.Mask)>>(FieldMask32(field));
  }
}

// One row of a panel's tree table: a TreeRow and what the table needs to
// know of it.
template <class Record>
struct Row : TreeRow {
  // Whether an instrument's record has the row's value; null: always. A
  // record without it gets an empty cell.
  bool (*available)(const Record&) = nullptr;
  // The input element the row stands for (see ElementRows); 0 for a row of
  // the whole instrument.
  int element = 0;
  // A heading: a label over other rows, without value cells.
  bool heading = false;

  bool HasCells() const { return itemId != 0 && !heading; }
  bool AvailableIn(const Record& r) const { return !available || available(r); }
  // Whether the instrument has the row's input element.
  bool HasElementOf(const Instrument& instrument) const { return element == 0 || element <= instrument.elements; }
};

// A heading row: a label over other rows, without value cells.
template <class Record>
Row<Record> Heading(int itemId, int languageId, int parentId = -1) {
  Row<Record> row;
  row.itemId = itemId;
  row.languageId = languageId;
  row.parentId = parentId;
  row.heading = true;
  return row;
}

// Rows repeated per input element: `count` rows, the one of element k (1 to
// count) with item id first.itemId + k - 1 and label first.languageId +
// k - 1, each there only where the instrument has element k.
template <class Record>
std::vector<Row<Record>> ElementRows(const Row<Record>& first, int count) {
  std::vector<Row<Record>> rows;
  for (int k = 1; k <= count; ++k) {
    Row<Record> row = first;
    row.itemId = first.itemId + k - 1;
    row.languageId = first.languageId + k - 1;
    row.element = k;
    rows.push_back(row);
  }
  return rows;
}

// A group's get or set operation on a model object for one column of an
// instrument: element 0 its common column, 1 to n its input elements. A
// table whose record is the instrument's may give it without the element
// (it is then always asked for element 0).
template <class Record>
class GroupOperation {
 public:
  GroupOperation() = default;
  template <class F>
  requires std::is_invocable_r_v<int, F&, CEquipment&, Record&, int> GroupOperation(F f)
      : fn_(std::move(f)) {}  // NOLINT: a table assigns its lambda
  template <class F>
  requires(!std::is_invocable_r_v<int, F&, CEquipment&, Record&, int> &&
           std::is_invocable_r_v<int, F&, CEquipment&, Record&>)
      GroupOperation(F f)  // NOLINT: a table assigns its lambda
      : fn_([f = std::move(f)](CEquipment& model, Record& record, int) mutable { return f(model, record); }) {}

  // Runs under CommLock: the measurement and auto-range threads read and
  // write the settings a panel shows (docs/threads-and-ipc.md). A wait the
  // operator gave up does nothing and answers 1.
  int operator()(CEquipment& model, Record& record, int element = 0) const {
    return UnderCommLock([&] { return fn_(model, record, element); }).value_or(1);
  }
  explicit operator bool() const { return static_cast<bool>(fn_); }

 private:
  std::function<int(CEquipment&, Record&, int)> fn_;
};

// The text of a cell: the row's field of a record for one column (element
// 0 the common column); false for a field the panel does not show. A table
// whose texts depend on the model asks for the instrument too; the form
// without it is asked with an empty Instrument.
template <class Record>
class CellText {
 public:
  CellText() = default;
  template <class F>
  requires std::is_invocable_r_v<bool, F&, const Instrument&, int, const Record&, int, QString&> CellText(F f)
      : fn_(std::move(f)) {}  // NOLINT: a table assigns its lambda
  template <class F>
  requires(!std::is_invocable_r_v<bool, F&, const Instrument&, int, const Record&, int, QString&> &&
           std::is_invocable_r_v<bool, F&, int, const Record&, int, QString&>)
      CellText(F f)  // NOLINT: a table assigns its lambda
      : fn_([f = std::move(f)](const Instrument&, int itemId, const Record& record, int element, QString& out) mutable {
          return f(itemId, record, element, out);
        }) {}

  bool operator()(const Instrument& instrument, int itemId, const Record& record, int element, QString& out) const {
    return fn_(instrument, itemId, record, element, out);
  }
  bool operator()(int itemId, const Record& record, int element, QString& out) const {
    return fn_(Instrument{}, itemId, record, element, out);
  }
  explicit operator bool() const { return static_cast<bool>(fn_); }

 private:
  std::function<bool(const Instrument&, int, const Record&, int, QString&)> fn_;
};

// How a table's record spreads over an instrument's columns.
enum class ColumnRecords {
  // One record per instrument, read as element 0: its texts stand in the
  // common column and its element columns stay empty; a grey row is grey
  // in every column; refreshes write the common column.
  kInstrument,
  // A record per column, element e read as element e: every cell is its
  // own column's.
  kElement,
};

// A panel's table of rows and how its record is read, written and shown.
template <class Record>
struct RowTable {
  int settingKey = 0;
  QString className;  // the panel's class, for log entries
  std::vector<Row<Record>> rows;
  // The group's get and set operations of the model object, for the mask
  // already set in the record.
  GroupOperation<Record> get;
  GroupOperation<Record> set;
  // The cell text of a field for an element; false for a field the panel
  // does not show.
  CellText<Record> fieldText;
  // The item behind a row, for its edit description; null: no editor.
  std::function<const ParamItem*(const Record&, int itemId)> item;
  // For a row whose label depends on the record: the language id of its
  // label (a refresh then sets it too); 0, or no function: the row's own.
  std::function<int(const Row<Record>&, const Record&)> label;

  // ---- The element dimension and the model's say ----
  // Whether the record is the instrument's or each column's.
  ColumnRecords columns = ColumnRecords::kInstrument;
  // The element columns AppendCells reads of an instrument at most; 0: all.
  int maxElementColumns = 0;
  // The fields a whole read (field 0) asks for.
  std::uint64_t wholeMask = ~std::uint64_t{0};
  // Whether the branch has a row, asked with the target instrument and the
  // record the panel shows (null: every row). AddRows adds and
  // ApplyRowCaptions names only these.
  std::function<bool(const Instrument& target, const Record&, int itemId)> shown;
  // Whether an instrument's record has a row's value, by its model (null:
  // always). Where it has not, the cell is built empty and the refreshes
  // leave it alone, as for a row's own `available`.
  std::function<bool(const Instrument&, const Record&, int itemId)> offered;
  // Whether a cell cannot be changed now: grey, and the tree opens no
  // editor on it (null: never).
  std::function<bool(const Instrument&, const Record&, int itemId)> grey;

  const Row<Record>* Find(int itemId) const {
    for (const Row<Record>& row : rows)
      if (row.itemId == itemId && itemId != 0) return &row;
    return nullptr;
  }
  // The language id of a row's label that depends on the record; 0 for one
  // that does not.
  int ValueLabel(const Row<Record>& row, const Record& record) const { return label ? label(row, record) : 0; }
  QString LabelOf(const Row<Record>& row, const Record& record) const {
    const int id = ValueLabel(row, record);
    return GetLangText(3, id != 0 ? id : row.languageId);
  }
  // Whether the target's branch has the row.
  bool Shows(const Instrument& target, const Record& record, const Row<Record>& row) const {
    return row.HasElementOf(target) && (!shown || shown(target, record, row.itemId));
  }
  // Whether an instrument's record has the row's value.
  bool Offers(const Instrument& instrument, const Record& record, const Row<Record>& row) const {
    return row.AvailableIn(record) && row.HasElementOf(instrument) &&
           (!offered || offered(instrument, record, row.itemId));
  }
  bool IsGrey(const Instrument& instrument, const Record& record, int itemId) const {
    return grey && grey(instrument, record, itemId);
  }
};

// ---- Reading and writing ----

// Sets a record's mask for `field` of the table: a whole read (field 0)
// asks for the table's whole mask.
template <class Record>
void SetReadMask(const RowTable<Record>& t, Record& record, int field) {
  SetFieldMask(record, field);
  if (field == 0) record.Mask = static_cast<std::remove_reference_t<decltype(record.Mask)>>(t.wholeMask);
}

// Reads `field` (0: all) of an instrument into the record; with a tree mask
// (bit n: row n) the rows named in it are refreshed in the instrument's
// common column, plain or highlighted. Answers -1 after logging "LoadData"
// "Error" "GetEquipmentParam" when the index holds no instrument, else 0.
template <class Record>
int LoadRecord(const RowTable<Record>& t, Record& record, int equipment, int field, std::uint64_t treeMask,
               bool highlight);
// The same for one column of an instrument: the record of `element` (0: the
// common column), refreshed in that column.
template <class Record>
int LoadRecord(const RowTable<Record>& t, Record& record, int equipment, int element, int field, std::uint64_t treeMask,
               bool highlight);

// Writes `field` (0: all) of the record to the targets with the group's set
// operation (the write loop of PanelKit.h), each for its element. Answers 0,
// or what stopped it.
template <class Record>
int WriteRecord(const RowTable<Record>& t, Record& record, const WriteTargets& targets, int field,
                const std::function<bool(int)>& goesOn = SetResultGoesOn);
// WriteRecord answering as a panel that writes many elements reports it:
// what stopped the loop, else 0 when some write sent the value and -1 when
// none had anything to send.
template <class Record>
int WriteRecordSent(const RowTable<Record>& t, Record& record, const WriteTargets& targets, int field);

// ---- The branch in the tree ----

// Whether an instrument of the tree has what `has` asks for: any of the
// instruments whose columns the tree holds, since the branch holds the rows
// of every one of them (the target alone when the tree holds none). A panel
// whose rows depend on the model asks it before it builds the branch.
inline bool AnyTreeInstrument(bool (*has)(const Instrument&)) {
  const std::vector<int> indexes = LeadingInstrumentIndexes();
  if (indexes.empty()) return has(InstrumentAt(CurrentTarget().equipment));
  return std::any_of(indexes.begin(), indexes.end(), [&](int index) { return has(InstrumentAt(index)); });
}

// Adds every row the target's branch has (Shows), labelled by the record's
// values. With several instruments in the tree the branch holds the rows of
// every one of them: a row the target lacks is named by the first other
// instrument that has it, from that instrument's record.
template <class Record>
void AddRows(const RowTable<Record>& t, const Record& labels);
// Appends the value columns of every row with cells: per instrument up to
// the first index without one, its columns' texts (empty where its record
// lacks the row, or, with several instruments, where its branch has no such
// row), so that every instrument has a cell in every column; grey cells
// take the grey style once they exist. Redrawn once.
template <class Record>
void AppendCells(const RowTable<Record>& t);
// The cells of the rows named in treeMask (every row for ~0) of one
// column of an instrument (the common column without an element); labels
// that depend on the record are set too.
template <class Record>
void RefreshCells(const RowTable<Record>& t, const Record& record, int equipment, std::uint64_t treeMask,
                  bool highlight);
template <class Record>
void RefreshCells(const RowTable<Record>& t, const Record& record, int equipment, int element, std::uint64_t treeMask,
                  bool highlight);
// RefreshCells of every row for every instrument up to the first index
// without one, each column from a fresh read of the whole group, the
// columns as the table's record spreads (or as `columns` says). Redrawn
// once.
template <class Record>
void RefreshAllCells(const RowTable<Record>& t, bool highlight);
template <class Record>
void RefreshAllCells(const RowTable<Record>& t, bool highlight, ColumnRecords columns);
// The common-column cells of the rows `moves` names, of every instrument up
// to the first index without one, each from a fresh read of the whole
// group: what an instrument changes by itself (its auto ranges, the values
// it works out). A cell its instrument's branch lacks or has no text for is
// left alone; a table with a grey rule restyles the cell, a cell of any
// other table keeps its style. Redrawn once.
template <class Record>
void RefreshMovedCells(const RowTable<Record>& t, bool (*moves)(int itemId));
// The group's caption and the label of every row the branch has, named as
// AddRows names it.
template <class Record>
void ApplyRowCaptions(const RowTable<Record>& t, const QString& title, const Record& labels);
// The edit description of a row's cell from the instrument's record;
// answers its kind (0: a row without an editor).
template <class Record>
int DescribeRow(const RowTable<Record>& t, const Record& record, int itemId, ControlEditMode* mode);
// The text typed into a row's cell; false (text untouched) when the tree
// has no such cell.
template <class Record>
bool ReadCell(const RowTable<Record>& t, int itemId, int equipment, int element, QString* text);
// A refused typed value: the cell gets `oldText` back and its editor opens
// again, and the panel's pending flag makes the next leave query refuse.
template <class Record>
void RefuseCell(const RowTable<Record>& t, int itemId, int equipment, int element, const QString& oldText,
                PendingInput& pending);

// ---------------------------------------------------------------------------

namespace detail {

// Whether the tree holds several instruments' columns.
inline bool SeveralInstruments() { return LeadingInstrumentIndexes().size() > 1; }

// Whether an instrument's column has a value in a row: its record has the
// value and, beside other instruments, its own branch has the row (a row
// another instrument brought into the branch stays empty in its column).
template <class Record>
bool HasValue(const RowTable<Record>& t, const Row<Record>& row, const Record& record, const Instrument& instrument,
              bool several) {
  return t.Offers(instrument, record, row) && (!several || t.Shows(instrument, record, row));
}

template <class Record>
bool UpdateCell(const RowTable<Record>& t, const Row<Record>& row, const Record& record, const Instrument& instrument,
                int element, bool highlight, bool several) {
  QString text;
  if (!HasValue(t, row, record, instrument, several) || !t.fieldText(instrument, row.itemId, record, element, text))
    return false;
  ParameterTree* tree = GetParameterTreeView();
  const ItemStyle* style = &CellStyle(highlight, t.IsGrey(instrument, record, row.itemId));
  const int equipment = instrument.index;
  if (row.path.empty())
    tree->UpdateItemValue(t.settingKey, row.parentId, row.itemId, equipment, element, text, style, false);
  else
    tree->UpdateItemValuePath(t.settingKey, row.path, row.itemId, equipment, element, text, style, false);
  if (t.ValueLabel(row, record) != 0) {
    if (row.path.empty())
      tree->SetItemLabel(t.settingKey, row.parentId, row.itemId, t.LabelOf(row, record), false);
    else
      tree->SetItemLabelPath(t.settingKey, row.path, row.itemId, t.LabelOf(row, record), false);
  }
  return true;
}

template <class Record>
void ReadColumn(const RowTable<Record>& t, CEquipment& model, Record& record, int element) {
  SetReadMask(t, record, 0);
  t.get(model, record, element);
}

// For every row of the table, the label of the branch's row: the target's
// (from `labels`) where its branch has the row, else that of the first
// other instrument of the tree whose branch has it, from its own record;
// none where no instrument has the row.
template <class Record>
std::vector<std::optional<QString>> BranchLabels(const RowTable<Record>& t, const Record& labels) {
  const int targetIndex = CurrentTarget().equipment;
  std::vector<std::pair<Instrument, Record>> branches;
  branches.emplace_back(InstrumentAt(targetIndex), labels);
  if (SeveralInstruments())
    for (int index : LeadingInstrumentIndexes()) {
      if (index == targetIndex) continue;
      const Instrument other = InstrumentAt(index);
      Record record{};
      SetReadMask(t, record, 0);
      t.get(*other.model, record, 0);
      branches.emplace_back(other, std::move(record));
    }
  std::vector<std::optional<QString>> out(t.rows.size());
  for (std::size_t i = 0; i < t.rows.size(); ++i) {
    const Row<Record>& row = t.rows[i];
    if (row.itemId == 0) continue;
    for (const auto& [instrument, record] : branches)
      if (instrument.model && t.Shows(instrument, record, row)) {
        out[i] = t.LabelOf(row, record);
        break;
      }
    // The target's own branch is built even when it has no model object.
    if (!out[i] && !branches.front().first.model && t.Shows(branches.front().first, labels, row))
      out[i] = t.LabelOf(row, labels);
  }
  return out;
}

// The last element column a walk reads of an instrument.
template <class Record>
int LastColumn(const RowTable<Record>& t, ColumnRecords columns, const Instrument& instrument, bool building) {
  if (columns == ColumnRecords::kInstrument) return 0;
  if (building && t.maxElementColumns > 0) return std::min(instrument.elements, t.maxElementColumns);
  return instrument.elements;
}

}  // namespace detail

template <class Record>
int LoadRecord(const RowTable<Record>& t, Record& record, int equipment, int element, int field, std::uint64_t treeMask,
               bool highlight) {
  CEquipment* model = EquipmentOrLog(equipment, t.className, QStringLiteral("LoadData"));
  if (!model) return -1;
  SetReadMask(t, record, field);
  t.get(*model, record, element);
  if (treeMask != 0) RefreshCells(t, record, equipment, element, treeMask, highlight);
  return 0;
}

template <class Record>
int LoadRecord(const RowTable<Record>& t, Record& record, int equipment, int field, std::uint64_t treeMask,
               bool highlight) {
  return LoadRecord(t, record, equipment, 0, field, treeMask, highlight);
}

template <class Record>
int WriteRecord(const RowTable<Record>& t, Record& record, const WriteTargets& targets, int field,
                const std::function<bool(int)>& goesOn) {
  return WriteToInstruments(
      t.className, targets,
      [&](CEquipment& model, int, int element) {
        SetFieldMask(record, field);
        return t.set(model, record, element);
      },
      goesOn);
}

template <class Record>
int WriteRecordSent(const RowTable<Record>& t, Record& record, const WriteTargets& targets, int field) {
  bool sent = false;
  const int failure = WriteToInstruments(t.className, targets, [&](CEquipment& model, int, int element) {
    SetFieldMask(record, field);
    const int answer = t.set(model, record, element);
    if (answer == 0) sent = true;
    return answer;
  });
  if (failure != 0) return failure;
  return sent ? 0 : -1;
}

template <class Record>
void AddRows(const RowTable<Record>& t, const Record& labels) {
  ParameterTree* tree = GetParameterTreeView();
  const std::vector<std::optional<QString>> names = detail::BranchLabels(t, labels);
  for (std::size_t i = 0; i < t.rows.size(); ++i) {
    const Row<Record>& row = t.rows[i];
    if (!names[i]) continue;
    if (row.path.empty())
      tree->AddItem(t.settingKey, row.itemId, row.parentId, *names[i]);
    else
      tree->AddItemPath(t.settingKey, row.itemId, row.path, *names[i]);
  }
}

template <class Record>
void AppendCells(const RowTable<Record>& t) {
  // A grey row's cells of one instrument, first to last column.
  struct GreyCells {
    std::size_t row;
    int equipment;
    int first;
    int last;
  };
  std::vector<QString> texts(t.rows.size());
  std::vector<GreyCells> greys;
  const bool several = detail::SeveralInstruments();
  for (int index : LeadingInstrumentIndexes()) {
    const Instrument instrument = InstrumentAt(index);
    const bool own = t.columns == ColumnRecords::kElement;
    const int last = detail::LastColumn(t, t.columns, instrument, true);
    // An instrument's record fills its common column and leaves the element
    // columns empty.
    const QString separators(own ? 1 : instrument.elements + 1, kTreeCellSeparator);
    for (int element = 0; element <= last; ++element) {
      Record record{};
      detail::ReadColumn(t, *instrument.model, record, element);
      for (std::size_t i = 0; i < t.rows.size(); ++i) {
        const Row<Record>& row = t.rows[i];
        if (!row.HasCells()) continue;
        QString text;
        if (!detail::HasValue(t, row, record, instrument, several) ||
            !t.fieldText(instrument, row.itemId, record, element, text))
          text.clear();
        texts[i] += text + separators;
        if (t.IsGrey(instrument, record, row.itemId))
          greys.push_back({i, index, element, own ? element : instrument.elements});
      }
    }
  }
  ParameterTree* tree = GetParameterTreeView();
  tree->SetRedraw(false);
  for (std::size_t i = 0; i < t.rows.size(); ++i) {
    const Row<Record>& row = t.rows[i];
    if (!row.HasCells()) continue;
    if (row.path.empty())
      tree->AppendItemColumn(t.settingKey, row.parentId, row.itemId, texts[i], false);
    else
      tree->AppendItemColumnPath(t.settingKey, row.path, row.itemId, texts[i], false);
  }
  // The cells exist once appended: then the grey ones take their style.
  for (const GreyCells& g : greys) {
    const Row<Record>& row = t.rows[g.row];
    for (int element = g.first; element <= g.last; ++element) {
      if (row.path.empty())
        tree->SetItemColor(t.settingKey, row.parentId, row.itemId, g.equipment, element, &kItemStyleGrey);
      else
        tree->SetItemColorPath(t.settingKey, row.path, row.itemId, g.equipment, element, &kItemStyleGrey);
    }
  }
  tree->SetRedraw(true);
}

template <class Record>
void RefreshCells(const RowTable<Record>& t, const Record& record, int equipment, int element, std::uint64_t treeMask,
                  bool highlight) {
  const Instrument instrument = InstrumentAt(equipment);
  const bool several = detail::SeveralInstruments();
  ParameterTree* tree = GetParameterTreeView();
  tree->SetRedraw(false);
  for (const Row<Record>& row : t.rows) {
    if (row.itemId <= 0 || row.itemId > 63 || !(treeMask & (std::uint64_t{1} << row.itemId))) continue;
    if (row.HasCells()) detail::UpdateCell(t, row, record, instrument, element, highlight, several);
  }
  tree->SetRedraw(true);
}

template <class Record>
void RefreshCells(const RowTable<Record>& t, const Record& record, int equipment, std::uint64_t treeMask,
                  bool highlight) {
  RefreshCells(t, record, equipment, 0, treeMask, highlight);
}

template <class Record>
void RefreshAllCells(const RowTable<Record>& t, bool highlight, ColumnRecords columns) {
  ParameterTree* tree = GetParameterTreeView();
  tree->SetRedraw(false);
  const bool several = detail::SeveralInstruments();
  for (int index : LeadingInstrumentIndexes()) {
    const Instrument instrument = InstrumentAt(index);
    const int last = detail::LastColumn(t, columns, instrument, false);
    for (int element = 0; element <= last; ++element) {
      Record record{};
      detail::ReadColumn(t, *instrument.model, record, element);
      for (const Row<Record>& row : t.rows)
        if (row.HasCells()) detail::UpdateCell(t, row, record, instrument, element, highlight, several);
    }
  }
  tree->SetRedraw(true);
}

template <class Record>
void RefreshAllCells(const RowTable<Record>& t, bool highlight) {
  RefreshAllCells(t, highlight, t.columns);
}

template <class Record>
void ApplyRowCaptions(const RowTable<Record>& t, const QString& title, const Record& labels) {
  ParameterTree* tree = GetParameterTreeView();
  tree->SetItemCaption(t.settingKey, -1, -1, title);
  const std::vector<std::optional<QString>> names = detail::BranchLabels(t, labels);
  for (std::size_t i = 0; i < t.rows.size(); ++i) {
    const Row<Record>& row = t.rows[i];
    if (!names[i]) continue;
    if (row.path.empty())
      tree->SetItemCaption(t.settingKey, row.itemId, row.parentId, *names[i]);
    else
      tree->SetItemCaptionPath(t.settingKey, row.itemId, row.path, *names[i]);
  }
}

template <class Record>
int DescribeRow(const RowTable<Record>& t, const Record& record, int itemId, ControlEditMode* mode) {
  const Row<Record>* row = t.Find(itemId);
  if (!row || !row->HasCells() || !row->AvailableIn(record) || !t.item || !mode) return 0;
  const ParamItem* item = t.item(record, itemId);
  return item ? DescribeItem(*item, mode) : 0;
}

template <class Record>
bool ReadCell(const RowTable<Record>& t, int itemId, int equipment, int element, QString* text) {
  const Row<Record>* row = t.Find(itemId);
  if (!row) return false;
  ParameterTree* tree = GetParameterTreeView();
  return row->path.empty() ? tree->GetItemValue(t.settingKey, row->parentId, itemId, equipment, element, text)
                           : tree->GetItemValuePath(t.settingKey, row->path, itemId, equipment, element, text);
}

template <class Record>
void RefreshMovedCells(const RowTable<Record>& t, bool (*moves)(int itemId)) {
  ParameterTree* tree = GetParameterTreeView();
  tree->SetRedraw(false);
  for (int index : LeadingInstrumentIndexes()) {
    const Instrument instrument = InstrumentAt(index);
    Record record{};
    detail::ReadColumn(t, *instrument.model, record, 0);
    for (const Row<Record>& row : t.rows) {
      QString text;
      if (!row.HasCells() || !moves(row.itemId) || !t.Offers(instrument, record, row) ||
          !t.Shows(instrument, record, row) || !t.fieldText(instrument, row.itemId, record, 0, text) || text.isEmpty())
        continue;
      const ItemStyle* style = t.grey ? &CellStyle(false, t.IsGrey(instrument, record, row.itemId)) : nullptr;
      if (row.path.empty())
        tree->UpdateItemValue(t.settingKey, row.parentId, row.itemId, index, 0, text, style, false);
      else
        tree->UpdateItemValuePath(t.settingKey, row.path, row.itemId, index, 0, text, style, false);
    }
  }
  tree->SetRedraw(true);
}

template <class Record>
void RefuseCell(const RowTable<Record>& t, int itemId, int equipment, int element, const QString& oldText,
                PendingInput& pending) {
  pending.Set();
  const Row<Record>* row = t.Find(itemId);
  if (!row) return;
  ParameterTree* tree = GetParameterTreeView();
  if (row->path.empty())
    tree->SetItemValue(t.settingKey, row->parentId, itemId, equipment, element, oldText);
  else
    tree->SetItemValuePath(t.settingKey, row->path, itemId, equipment, element, oldText);
}

}  // namespace panelkit
