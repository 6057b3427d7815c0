/*
 * Keeps in memory what panels write to the parameter tree, for tests to read back. Calls that name
 * a row by parentId turn it into a path and go on to their Path twins, which look the row up in
 * rows_ and change it. Cells are given as instrument and element and turned into a column number
 * from the configuration's element counts at that moment. A group must exist before its rows, and
 * a row's ancestors before the row; a write to a row that does not exist changes nothing and logs
 * nothing.
 */
#include "support/FakeParameterTree.h"

#include "base/AppServices.h"
#include "controls/TreeEditTypes.h"
#include "core/CConfigData.h"
#include "instrument/CEquipment.h"

namespace {

// The path {3, 5} gives "[3,5]", the top level "[]".
QString PathText(const ParameterTree::Path& path) {
  QStringList parts;
  for (int id : path) parts << QString::number(id);
  return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

// The text is taken by value, so the replacement does not touch the text that goes into the cells.
QString Shown(QString text) { return text.replace(kTreeCellSeparator, QLatin1Char('|')); }

// The columns of an instrument: its element count + 1 (1 without one).
int ColumnsOf(int equipment) {
  // Without a configuration, an entry or an equipment object, an instrument still takes its one
  // common column, so the columns after it can be counted.
  CConfigData* config = AppServices::Get().Config();
  EquipmentEntry entry;
  if (!config || !config->GetEquipmentEntry(equipment, entry) || !entry.Equipment) return 1;
  // An element number of 4 gives 5 columns: the common one and one for each element.
  return entry.Equipment->GetElementNum(false) + 1;
}

}  // namespace

FakeParameterTree::FakeParameterTree() { RegisterParameterTreeView(this); }

FakeParameterTree::~FakeParameterTree() {
  // A tree registered later may have taken this one's place; it must stay registered.
  if (GetParameterTreeView() == this) RegisterParameterTreeView(nullptr);
}

// Drops the -1 entries, which stand for no parent, so {-1, 4} and {4} name the same row. Both Find
// methods and AddItemPath use it, which keeps the keys of rows_ free of -1.
ParameterTree::Path FakeParameterTree::Clean(const Path& path) {
  Path out;
  for (int id : path)
    if (id != -1) out.push_back(id);
  return out;
}

// The pointer stays valid while other rows are added, because a std::map does not move its entries
// and no method erases rows.
FakeParameterTree::RowState* FakeParameterTree::Find(int settingKey, const Path& path, int itemId) {
  const auto it = rows_.find({settingKey, Clean(path), itemId});
  return it == rows_.end() ? nullptr : &it->second;
}

const FakeParameterTree::RowState* FakeParameterTree::Find(int settingKey, const Path& path, int itemId) const {
  const auto it = rows_.find({settingKey, Clean(path), itemId});
  return it == rows_.end() ? nullptr : &it->second;
}

// If instrument 0 has 4 elements, it takes columns 1 to 5, and element 2 of instrument 1 is column
// 1 + 5 + 2 = 8. The widths are read anew on each call, so a change of element counts between a
// write and a read makes the read look at another column.
int FakeParameterTree::ColumnOf(int equipment, int element) const {
  int column = 1;
  for (int i = 0; i < equipment; ++i) column += ColumnsOf(i);
  return column + element;
}

QString FakeParameterTree::GroupCaption(int settingKey) const {
  const auto it = groups_.find(settingKey);
  return it == groups_.end() ? QString() : it->second.first;
}

std::vector<std::pair<ParameterTree::Path, int>> FakeParameterTree::Rows(int settingKey) const {
  std::vector<std::pair<Path, int>> out;
  // The map sorts by setting key, then path, then item id, so row 9 at the top level comes before
  // row 2 under [1].
  for (const auto& [key, row] : rows_)
    if (std::get<0>(key) == settingKey) out.emplace_back(std::get<1>(key), std::get<2>(key));
  return out;
}

bool FakeParameterTree::HasRow(int settingKey, const Path& path, int itemId) const {
  return Find(settingKey, path, itemId) != nullptr;
}

QString FakeParameterTree::Label(int settingKey, const Path& path, int itemId) const {
  const RowState* row = Find(settingKey, path, itemId);
  return row ? row->label : QString();
}

QStringList FakeParameterTree::Columns(int settingKey, const Path& path, int itemId) const {
  const RowState* row = Find(settingKey, path, itemId);
  return row ? row->columns : QStringList();
}

QString FakeParameterTree::Cell(int settingKey, const Path& path, int itemId, int equipment, int element) const {
  const RowState* row = Find(settingKey, path, itemId);
  // The columns list leaves out the label, so column 1 is at index 0. A missing row and a short
  // row both give an empty text; HasRow tells them apart.
  const int column = ColumnOf(equipment, element) - 1;
  return row && column < row->columns.size() ? row->columns[column] : QString();
}

std::optional<ItemStyle> FakeParameterTree::Style(int settingKey, const Path& path, int itemId, int equipment,
                                                  int element) const {
  const RowState* row = Find(settingKey, path, itemId);
  if (!row) return std::nullopt;
  // Styles are keyed by the column number itself, not by the index one lower that the texts use.
  const auto it = row->styles.find(ColumnOf(equipment, element));
  return it == row->styles.end() ? std::nullopt : std::optional<ItemStyle>(it->second);
}

int FakeParameterTree::Reopened(int settingKey, const Path& path, int itemId, int equipment, int element) const {
  const RowState* row = Find(settingKey, path, itemId);
  if (!row) return 0;
  const auto it = row->reopened.find(ColumnOf(equipment, element));
  return it == row->reopened.end() ? 0 : it->second;
}

fw::HTREEITEM FakeParameterTree::AddGroupItem(QString text, int settingKey) {
  // A second group with the same key is refused as well, and the first keeps its caption.
  if (!settingMode || groups_.count(settingKey)) return nullptr;
  Log(QStringLiteral("AddGroupItem %1 %2").arg(settingKey).arg(text));
  auto& group = groups_[settingKey];
  group.first = text;
  group.second = std::make_unique<int>(0);
  // The handle is the address of an int the group owns: never null, different for each group and
  // unchanged when the map grows. It only serves as an identity.
  return reinterpret_cast<fw::HTREEITEM>(group.second.get());
}

fw::HTREEITEM FakeParameterTree::AddItem(int settingKey, int itemId, int parentId, QString label) {
  // A parentId of -1 means the top level; another id becomes a path of one entry, so deeper rows
  // can only be added through AddItemPath.
  return AddItemPath(settingKey, itemId, PathOf(parentId), label);
}

// For the path [3,5] the loop looks for row 3 at the top level, then for row 5 under [3]; an empty
// path needs only the group.
fw::HTREEITEM FakeParameterTree::AddItemPath(int settingKey, int itemId, Path path, QString label) {
  path = Clean(path);
  if (!groups_.count(settingKey)) return nullptr;
  // Every ancestor must exist already, as in the real tree.
  for (size_t i = 0; i < path.size(); ++i)
    if (!Find(settingKey, Path(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(i)), path[i]))
      return nullptr;
  RowState* row = Find(settingKey, path, itemId);
  // Adding an existing row again gives back its handle but keeps the old label and logs nothing.
  if (!row) {
    Log(QStringLiteral("AddItem %1 %2 %3 %4").arg(settingKey).arg(PathText(path)).arg(itemId).arg(label));
    row = &rows_[{settingKey, path, itemId}];
    row->label = label;
  }
  return reinterpret_cast<fw::HTREEITEM>(row->handle.get());
}

bool FakeParameterTree::UpdateItemValue(int settingKey, int parentId, int itemId, int equipment, int element,
                                        QString text, const ItemStyle* style, bool redraw) {
  return UpdateItemValuePath(settingKey, PathOf(parentId), itemId, equipment, element, text, style, redraw);
}

bool FakeParameterTree::UpdateItemValuePath(int settingKey, Path path, int itemId, int equipment, int element,
                                            QString text, const ItemStyle* style, bool) {
  RowState* row = Find(settingKey, path, itemId);
  if (!row) return false;
  // The row grows with empty texts up to the cell: writing column 3 of an empty row leaves three
  // entries, with the text at index 2.
  const int column = ColumnOf(equipment, element);
  while (row->columns.size() < column) row->columns << QString();
  row->columns[column - 1] = text;
  // Without a style the cell keeps the colours it had, and the log shows mode=-1.
  if (style) row->styles[column] = *style;
  Log(QStringLiteral("UpdateItemValue %1 %2 %3 %4/%5 %6 mode=%7")
          .arg(settingKey)
          .arg(PathText(Clean(path)))
          .arg(itemId)
          .arg(equipment)
          .arg(element)
          .arg(text)
          .arg(style ? style->mode : -1));
  return true;
}

bool FakeParameterTree::SetItemLabel(int settingKey, int parentId, int itemId, QString label, bool redraw) {
  return SetItemLabelPath(settingKey, PathOf(parentId), itemId, label, redraw);
}

bool FakeParameterTree::SetItemLabelPath(int settingKey, Path path, int itemId, QString label, bool) {
  RowState* row = Find(settingKey, path, itemId);
  if (!row) return false;
  row->label = label;
  Log(QStringLiteral("SetItemLabel %1 %2 %3 %4").arg(settingKey).arg(PathText(Clean(path))).arg(itemId).arg(label));
  return true;
}

bool FakeParameterTree::AppendItemColumn(int settingKey, int parentId, int itemId, QString text, bool redraw) {
  return AppendItemColumnPath(settingKey, PathOf(parentId), itemId, text, redraw);
}

bool FakeParameterTree::AppendItemColumnPath(int settingKey, Path path, int itemId, QString text, bool) {
  RowState* row = Find(settingKey, path, itemId);
  if (!row) return false;
  // New cells go after the last existing one, so where they land depends on earlier writes: if
  // column 2 was written first, they start at column 3. A text with one separator adds two
  // columns, an empty text one empty column.
  row->columns << text.split(kTreeCellSeparator);
  Log(QStringLiteral("AppendItemColumn %1 %2 %3 %4")
          .arg(settingKey)
          .arg(PathText(Clean(path)))
          .arg(itemId)
          .arg(Shown(text)));
  return true;
}

bool FakeParameterTree::SetItemColor(int settingKey, int parentId, int itemId, int equipment, int element,
                                     const ItemStyle* style) {
  return SetItemColorPath(settingKey, PathOf(parentId), itemId, equipment, element, style);
}

bool FakeParameterTree::SetItemColorPath(int settingKey, Path path, int itemId, int equipment, int element,
                                         const ItemStyle* style) {
  RowState* row = Find(settingKey, path, itemId);
  // Unlike UpdateItemValuePath, a null style fails here, as there is nothing else to write.
  if (!row || !style) return false;
  row->styles[ColumnOf(equipment, element)] = *style;
  Log(QStringLiteral("SetItemColor %1 %2 %3 %4/%5 mode=%6")
          .arg(settingKey)
          .arg(PathText(Clean(path)))
          .arg(itemId)
          .arg(equipment)
          .arg(element)
          .arg(style->mode));
  return true;
}

bool FakeParameterTree::GetItemValue(int settingKey, int parentId, int itemId, int equipment, int element,
                                     QString* out) {
  return GetItemValuePath(settingKey, PathOf(parentId), itemId, equipment, element, out);
}

bool FakeParameterTree::GetItemValuePath(int settingKey, Path path, int itemId, int equipment, int element,
                                         QString* out) {
  // The result tells only whether the row exists: a cell past the row's columns gives true and an
  // empty text. A null out is allowed.
  if (!Find(settingKey, path, itemId)) return false;
  if (out) *out = Cell(settingKey, path, itemId, equipment, element);
  return true;
}

bool FakeParameterTree::SetItemValue(int settingKey, int parentId, int itemId, int equipment, int element,
                                     QString text) {
  return SetItemValuePath(settingKey, PathOf(parentId), itemId, equipment, element, text);
}

bool FakeParameterTree::SetItemValuePath(int settingKey, Path path, int itemId, int equipment, int element,
                                         QString text) {
  RowState* row = Find(settingKey, path, itemId);
  if (!row) return false;
  const int column = ColumnOf(equipment, element);
  while (row->columns.size() < column) row->columns << QString();
  row->columns[column - 1] = text;
  // This count and the untouched style are what set this call apart from UpdateItemValuePath;
  // Reopened reads the count.
  ++row->reopened[column];
  Log(QStringLiteral("SetItemValue %1 %2 %3 %4/%5 %6")
          .arg(settingKey)
          .arg(PathText(Clean(path)))
          .arg(itemId)
          .arg(equipment)
          .arg(element)
          .arg(text));
  return true;
}

void FakeParameterTree::SetItemCaption(int settingKey, int itemId, int parentId, QString text) {
  // Both ids at -1 mean the group itself, whose caption is replaced; an unknown group is ignored.
  if (itemId == -1 && parentId == -1) {
    const auto it = groups_.find(settingKey);
    if (it != groups_.end()) it->second.first = text;
    return;
  }
  SetItemCaptionPath(settingKey, itemId, PathOf(parentId), text);
}

void FakeParameterTree::SetItemCaptionPath(int settingKey, int itemId, Path path, QString text) {
  // Changes the same label as SetItemLabelPath but leaves no line in the log, so tests see it only
  // through Label.
  if (RowState* row = Find(settingKey, path, itemId)) row->label = text;
}

void FakeParameterTree::ShowItem(int settingKey, int itemId, int parentId) {
  // Logged with the ids as given, whether or not the row exists.
  Log(QStringLiteral("ShowItem %1 %2 %3").arg(settingKey).arg(itemId).arg(parentId));
}

// Counts nested switch-offs: two calls with false and one with true leave 1. It holds back no
// writes.
void FakeParameterTree::SetRedraw(bool redraw) { redrawOff_ += redraw ? -1 : 1; }

int FakeParameterTree::GetColumnIndex(int equipment, int element) { return ColumnOf(equipment, element); }

void FakeParameterTree::GetColumnTarget(int column, int* equipment, int* element) {
  // The reverse of ColumnOf. With widths 5 and 3, column 8 is not below 1 + 5, so first becomes 6;
  // 8 is below 6 + 3, which gives instrument 1, element 2. A column past the last instrument
  // leaves both outputs as they were.
  int first = 1;
  for (int i = 0; i < kMaxEquipments; ++i) {
    const int width = ColumnsOf(i);
    if (column < first + width) {
      if (equipment) *equipment = i;
      if (element) *element = column - first;
      return;
    }
    first += width;
  }
}

void FakeParameterTree::RestoreExpansion(const std::vector<bool>& savedStates) {
  // Only the number of states is logged; the tree keeps no expansion of its own.
  Log(QStringLiteral("RestoreExpansion %1").arg(savedStates.size()));
}

void FakeParameterTree::Type(int settingKey, const Path& path, int itemId, int equipment, int element,
                             const QString& text) {
  // Styles, reopen counts and the log stay as they are, so what a test finds there afterwards
  // comes from the panel's reaction to the typing.
  RowState* row = Find(settingKey, path, itemId);
  if (!row) return;
  const int column = ColumnOf(equipment, element);
  while (row->columns.size() < column) row->columns << QString();
  row->columns[column - 1] = text;
}
