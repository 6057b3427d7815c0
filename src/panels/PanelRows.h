#pragma once

// A panel's tree table and what it drives: the rows of the panel's branch
// in the parameter tree, their value cells (one per instrument and element
// column), the refreshes after a load, the row captions and the edit
// descriptions the tree asks for. A panel describes its record once (how
// to read and write it, the text of each field, the item behind each row)
// and the functions below do the rest the same way in every panel.

#include <QString>

#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

#include "base/LangText.h"
#include "controls/TreeEditTypes.h"
#include "instrument/CEquipment.h"
#include "panels/PanelKit.h"
#include "panels/ParameterTree.h"

namespace panelkit {

// Fills an edit description from the item behind a cell: its kind, and its
// choice texts (list kinds), choice values (on/off and integer kinds) or
// value and limits (real kinds). A real item without three values gets no
// editor (kind 0). Answers the kind.
int DescribeItem(const ParamItem& item, ControlEditMode* mode);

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

// One row of a panel's tree table.
template <class Record>
struct Row {
  int itemId = 0;      // the field number, also the tree item id; 0: an empty row
  int languageId = 0;  // language group 3 id of the label
  int parentId = -1;   // -1: straight under the group; 4: a label without value cells
  ParameterTree::Path path = {};  // not empty: the item's ancestors, in place of parentId
  // Whether an instrument's record has the row's value; null: always. A
  // record without it gets an empty cell.
  bool (*available)(const Record&) = nullptr;

  bool HasCells() const { return itemId != 0 && parentId != 4; }
  bool AvailableIn(const Record& r) const { return !available || available(r); }
};

// A panel's table of rows and how its record is read, written and shown.
template <class Record>
struct RowTable {
  int settingKey = 0;
  QString className;  // the panel's class, for log entries
  std::vector<Row<Record>> rows;
  // The group's get and set operations of the model object, for the mask
  // already set in the record.
  std::function<int(CEquipment&, Record&)> get;
  std::function<int(CEquipment&, Record&)> set;
  // The cell text of a field for an element; false for a field the panel
  // does not show.
  std::function<bool(int itemId, const Record&, int element, QString& out)> fieldText;
  // The item behind a row, for its edit description; null: no editor.
  std::function<const ParamItem*(const Record&, int itemId)> item;
  // For a row whose label depends on the record: the language id of its
  // label (a refresh then sets it too); 0, or no function: the row's own.
  std::function<int(const Row<Record>&, const Record&)> label;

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
};

// ---- Reading and writing ----

// Reads `field` (0: all) of an instrument into the record; with a tree mask
// (bit n: row n) the rows named in it are refreshed in the instrument's
// common column, plain or highlighted. Answers -1 after logging "LoadData"
// "Error" "GetEquipmentParam" when the index holds no instrument, else 0.
template <class Record>
int LoadRecord(const RowTable<Record>& t, Record& record, int equipment, int field, std::uint64_t treeMask,
               bool highlight);

// Writes `field` (0: all) of the record to the targets with the group's set
// operation (the write loop of PanelKit.h). Answers 0, or what stopped it.
template <class Record>
int WriteRecord(const RowTable<Record>& t, Record& record, const WriteTargets& targets, int field,
                const std::function<bool(int)>& goesOn = SetResultGoesOn);

// ---- The branch in the tree ----

// Adds every row with an item id, labelled by the record's values.
template <class Record>
void AddRows(const RowTable<Record>& t, const Record& labels);
// Appends the value columns of every row: per instrument up to the first
// index without one, its common-column text (empty where its record lacks
// the row) followed by GetElementNum + 1 separators. Redrawn once.
template <class Record>
void AppendCells(const RowTable<Record>& t);
// The cells of the rows named in treeMask (every row for ~0) of one
// instrument's common column; labels that depend on the record are set too.
template <class Record>
void RefreshCells(const RowTable<Record>& t, const Record& record, int equipment, std::uint64_t treeMask,
                  bool highlight);
// RefreshCells of every row for every instrument up to the first index
// without one, each from a fresh read of the whole group. Redrawn once.
template <class Record>
void RefreshAllCells(const RowTable<Record>& t, bool highlight);
// The group's caption and every row's label.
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

template <class Record>
bool UpdateCell(const RowTable<Record>& t, const Row<Record>& row, const Record& record, int equipment,
                bool highlight) {
  QString text;
  if (!row.AvailableIn(record) || !t.fieldText(row.itemId, record, 0, text)) return false;
  ParameterTree* tree = GetParameterTreeView();
  const ItemStyle* style = &CellStyle(highlight);
  if (row.path.empty())
    tree->UpdateItemValue(t.settingKey, row.parentId, row.itemId, equipment, 0, text, style, false);
  else
    tree->UpdateItemValuePath(t.settingKey, row.path, row.itemId, equipment, 0, text, style, false);
  if (t.ValueLabel(row, record) != 0) {
    if (row.path.empty())
      tree->SetItemLabel(t.settingKey, row.parentId, row.itemId, t.LabelOf(row, record), false);
    else
      tree->SetItemLabelPath(t.settingKey, row.path, row.itemId, t.LabelOf(row, record), false);
  }
  return true;
}

template <class Record>
bool ReadWhole(const RowTable<Record>& t, CEquipment& model, Record& record) {
  SetFieldMask(record, 0);
  t.get(model, record);
  return true;
}

}  // namespace detail

template <class Record>
int LoadRecord(const RowTable<Record>& t, Record& record, int equipment, int field, std::uint64_t treeMask,
               bool highlight) {
  CEquipment* model = EquipmentOrLog(equipment, t.className, QStringLiteral("LoadData"));
  if (!model) return -1;
  SetFieldMask(record, field);
  t.get(*model, record);
  if (treeMask != 0) RefreshCells(t, record, equipment, treeMask, highlight);
  return 0;
}

template <class Record>
int WriteRecord(const RowTable<Record>& t, Record& record, const WriteTargets& targets, int field,
                const std::function<bool(int)>& goesOn) {
  return WriteToInstruments(
      t.className, targets,
      [&](CEquipment& model, int, int) {
        SetFieldMask(record, field);
        return t.set(model, record);
      },
      goesOn);
}

template <class Record>
void AddRows(const RowTable<Record>& t, const Record& labels) {
  ParameterTree* tree = GetParameterTreeView();
  for (const Row<Record>& row : t.rows) {
    if (row.itemId == 0) continue;
    if (row.path.empty())
      tree->AddItem(t.settingKey, row.itemId, row.parentId, t.LabelOf(row, labels));
    else
      tree->AddItemPath(t.settingKey, row.itemId, row.path, t.LabelOf(row, labels));
  }
}

template <class Record>
void AppendCells(const RowTable<Record>& t) {
  std::vector<QString> texts(t.rows.size());
  for (int index : LeadingInstrumentIndexes()) {
    CEquipment* model = EquipmentAt(index);
    Record record{};
    detail::ReadWhole(t, *model, record);
    const QString separators(model->GetElementNum(false) + 1, kTreeCellSeparator);
    for (size_t i = 0; i < t.rows.size(); ++i) {
      const Row<Record>& row = t.rows[i];
      if (!row.HasCells()) continue;
      QString text;
      if (!row.AvailableIn(record) || !t.fieldText(row.itemId, record, 0, text)) text.clear();
      texts[i] += text + separators;
    }
  }
  ParameterTree* tree = GetParameterTreeView();
  tree->SetRedraw(false);
  for (size_t i = 0; i < t.rows.size(); ++i) {
    const Row<Record>& row = t.rows[i];
    if (!row.HasCells()) continue;
    if (row.path.empty())
      tree->AppendItemColumn(t.settingKey, row.parentId, row.itemId, texts[i], false);
    else
      tree->AppendItemColumnPath(t.settingKey, row.path, row.itemId, texts[i], false);
  }
  tree->SetRedraw(true);
}

template <class Record>
void RefreshCells(const RowTable<Record>& t, const Record& record, int equipment, std::uint64_t treeMask,
                  bool highlight) {
  ParameterTree* tree = GetParameterTreeView();
  tree->SetRedraw(false);
  for (const Row<Record>& row : t.rows) {
    if (row.itemId <= 0 || row.itemId > 63 || !(treeMask & (std::uint64_t{1} << row.itemId))) continue;
    if (row.HasCells()) detail::UpdateCell(t, row, record, equipment, highlight);
  }
  tree->SetRedraw(true);
}

template <class Record>
void RefreshAllCells(const RowTable<Record>& t, bool highlight) {
  ParameterTree* tree = GetParameterTreeView();
  tree->SetRedraw(false);
  for (int index : LeadingInstrumentIndexes()) {
    Record record{};
    detail::ReadWhole(t, *EquipmentAt(index), record);
    for (const Row<Record>& row : t.rows)
      if (row.HasCells()) detail::UpdateCell(t, row, record, index, highlight);
  }
  tree->SetRedraw(true);
}

template <class Record>
void ApplyRowCaptions(const RowTable<Record>& t, const QString& title, const Record& labels) {
  ParameterTree* tree = GetParameterTreeView();
  tree->SetItemCaption(t.settingKey, -1, -1, title);
  for (const Row<Record>& row : t.rows) {
    if (row.itemId == 0) continue;
    if (row.path.empty())
      tree->SetItemCaption(t.settingKey, row.itemId, row.parentId, t.LabelOf(row, labels));
    else
      tree->SetItemCaptionPath(t.settingKey, row.itemId, row.path, t.LabelOf(row, labels));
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
