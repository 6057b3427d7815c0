/*
 * Turns a settings record and a measurement snapshot into the titles and cell texts of both
 * numeric-list panes. For a cell, the column's function and element give an index into the
 * snapshot's flat value array; a bounds-checked read follows, and the instrument formats the value
 * with the ranges of its element. An index that can't be resolved becomes -1, fails the read and
 * leaves the dashes of "no value". Titles and cells skip the same switched-off entries, which
 * keeps them in the same columns. Nothing is cached between calls, so the instrument is asked
 * again each time.
 */
#include "views/NumericListRows.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/ViewSettingDefaults.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentEntry.h"
#include "instrument/ModelAbilities.h"

namespace numlist {

namespace {

// The index is a signed 64-bit number, so a negative one is refused instead of wrapping into a
// huge unsigned position.
template <class List>
bool InList(const List& list, long long i) {
  return i >= 0 && i < static_cast<long long>(list.size());
}

// Leaves out untouched on failure, which lets callers keep a default.
bool ValueAt(const std::vector<float>& values, long long i, float& out) {
  if (!InList(values, i)) return false;
  out = values[static_cast<size_t>(i)];
  return true;
}

// An element number read from a record, resolved by the instrument; one at
// or past the element count is a wiring unit and stands for its first
// element.
int ResolveElement(CEquipment& model, int stored) {
  int e = model.GetElementIndex(stored);
  const int count = model.GetElementCount();
  if (e >= count) e = model.GetElementRange(e, nullptr);
  return e;
}

QString UnitText(const QString& unit) { return unit.isEmpty() ? QStringLiteral(" ") : unit; }

}  // namespace

const QString& NoValue() {
  static const QString text = QStringLiteral("---------");
  return text;
}

bool ShowsLists(int modelKind) { return AbilitiesOf(modelKind).views.harmonicLists; }

// For name U, element 1 and unit V the result is "U1[V]". With elementForms, attribute 0x80000
// drops the element, "U[V]", and 0x100000 gives "U(1)1[V]". An unknown function leaves the name
// empty and the unit a blank.
QString ColumnTitle(const std::vector<FunctionListItem>& functions, int function, const QStringList& elements,
                    int element, bool elementForms) {
  QString name, unit;
  int attributes = 0;
  if (InList(functions, function)) {
    const FunctionListItem& f = functions[static_cast<size_t>(function)];
    name = f.name;
    unit = f.unit;
    attributes = f.attributes;
  }
  const QString elementName = InList(elements, element) ? elements[element] : QString();
  if (elementForms && (attributes & 0x80000)) return QStringLiteral("%1[%2]").arg(name, UnitText(unit));
  if (elementForms && (attributes & 0x100000))
    return QStringLiteral("%1(1)%2[%3]").arg(name, elementName, UnitText(unit));
  // The arg call with several texts fills all places in one pass, so a percent sign in a name or
  // unit is not taken for a placeholder.
  return QStringLiteral("%1%2[%3]").arg(name, elementName, UnitText(unit));
}

QStringList HeadTitles(CEquipment& model, const NumericListViewSetting& s) {
  std::vector<FunctionListItem> functions;
  model.GetFunctionList(functions, kHeadFunctions, 0);
  QStringList elements;
  model.GetElementSigmaNameList(elements, true);
  QStringList titles;
  for (int k = 0; k < kHeadColumns; ++k) {
    if (!s.FuncTrace[k]) continue;
    titles << ColumnTitle(functions, s.FuncFunction[k], elements, model.GetElementIndex(s.FuncElement[k]));
  }
  return titles;
}

QStringList ItemTitles(CEquipment& model, const NumericListViewSetting& s) {
  std::vector<FunctionListItem> functions;
  model.GetFunctionList(functions, kItemFunctions, 0);
  QStringList elements;
  model.GetElementSigmaNameList(elements, true);
  QStringList titles;
  for (int k = 0; k < kItemColumns; ++k) {
    // Exactly 1 shows an item column, while the head takes any nonzero trace. ItemCells has to use
    // the same test, or values would stand under the wrong title.
    if (s.OrderTrace[k] != 1) continue;
    titles << ColumnTitle(functions, s.OrderFunction[k], elements, model.GetElementIndex(s.OrderElement[k]), false);
  }
  return titles;
}

std::vector<ScaledRangeArgs> ElementContexts(CEquipment& model, const CMeasureData& snapshot) {
  std::vector<ScaledRangeArgs> out;
  const int count = model.GetElementCount();
  // An entry is added for each element even when its values are missing, so position i in the
  // result is element i; missing values keep their defaults. Elements past the 64th get no entry,
  // and callers then use a default one.
  for (int i = 0; i < count && i < 64; ++i) {
    ScaledRangeArgs a;
    a.element = i;
    float v = 0.0f;
    if (ValueAt(snapshot.values, static_cast<long long>(model.GetDataOffset(0, i, 0)) + 2, v))
      a.voltageRange = std::fabs(v);
    const long long j = model.GetDataOffset(1, i, 0);
    // Converting a float to int is undefined outside the int range, so NaN, infinities and
    // anything from 2.0e9 up are left out; the largest int is 2147483647.
    if (ValueAt(snapshot.values, j + 1, v) && std::isfinite(v) && std::fabs(v) < 2.0e9f)
      a.terminal = static_cast<int>(v);
    if (ValueAt(snapshot.values, j + 2, v)) a.currentRange = std::fabs(v);
    out.push_back(a);
  }
  return out;
}

long long HeadValueIndex(CEquipment& model, const QString& name, int element) {
  // Tested before "FreqPLL", which is contained in this name and would catch it too.
  if (name.contains(QStringLiteral("FreqPLL2"))) return model.GetDataOffset(4, 0, 11);
  if (name.contains(QStringLiteral("FreqPLL"))) return model.GetDataOffset(4, 0, 10);
  if (element < 0) return -1;
  return model.GetDataOffset(4, model.GetElementIndexByCount(element), model.GetHarmFunctionIndex(name));
}

std::array<QString, kHeadColumns> HeadCells(CEquipment& model, const NumericListViewSetting& s,
                                            const CMeasureData& snapshot, bool data) {
  std::array<QString, kHeadColumns> cells;
  std::vector<FunctionListItem> functions;
  model.GetFunctionList(functions, kHeadFunctions, 0);
  const std::vector<ScaledRangeArgs> contexts =
      data ? ElementContexts(model, snapshot) : std::vector<ScaledRangeArgs>();
  int c = 0;
  for (int k = 0; k < kHeadColumns; ++k) {
    if (!s.FuncTrace[k]) continue;
    // Shown columns are packed to the left: traces 1, 0, 1 fill cells 0 and 1, and the cells after
    // them stay empty.
    QString& cell = cells[static_cast<size_t>(c++)];
    cell = NoValue();
    if (!data || !InList(functions, s.FuncFunction[k])) continue;
    const QString& name = functions[static_cast<size_t>(s.FuncFunction[k])].name;
    const bool pll = name.contains(QStringLiteral("FreqPLL"));
    // The PLL frequencies have fixed places in the snapshot that don't depend on an element, so
    // the stored one is ignored and element 0 supplies the formatting ranges.
    const int element = pll ? 0 : ResolveElement(model, s.FuncElement[k]);
    float value = 0.0f;
    if (!ValueAt(snapshot.values, HeadValueIndex(model, name, element), value)) continue;
    ScaledRangeArgs args = InList(contexts, element) ? contexts[static_cast<size_t>(element)] : ScaledRangeArgs{};
    args.function = s.FuncFunction[k];
    args.element = element;
    args.order = 0;
    cell = model.GetValueText(value, s.FuncFunction[k], args, kHeadTextFlags);
  }
  return cells;
}

// Each layout key owns a block of GetFunctionIndex224() values, and the block number is the key's
// rank in the sorted set plus GetHarmonicOrderMin(). If the area starts at 1000, blocks hold 500
// values, the minimum is 0 and the key is third (n = 2), position 3 is at 1000 + 2 * 500 + 3 =
// 2003.
long long ItemValueIndex(CEquipment& model, const std::set<std::uint32_t>& layout, const QString& name, int function,
                         int element, int row, int* elementOut, int* positionOut) {
  const std::uint32_t key = HarmonicItemKey(function, element);
  const auto found = layout.find(key);
  if (found == layout.end() || row < 0) return -1;
  if (row == 0 && name.contains(QStringLiteral("hdf"))) return -1;
  const int count = model.GetElementCount();
  int e = ResolveElement(model, element);
  // The fallback to element 0 affects only the reported element and the PF and Phi lookup; the
  // block was already found with the stored element.
  if (e < 0 || e >= count) e = 0;
  const int n = static_cast<int>(std::distance(layout.begin(), found));
  // Without DC the rows after the first skip position 1, so row 1 reads position 2. Row 0 is the
  // same either way.
  const int p = row + (row > 0 && !model.IsHarmonicDCEnable() ? 1 : 0);
  // Written only past the early exits, so the caller's values stand when -1 comes from those.
  if (elementOut) *elementOut = e;
  if (positionOut) *positionOut = p;
  // On instruments with PF function names, position 2 of PF and Phi comes from the head values'
  // area instead of the harmonic block; other names go on to the block.
  if (p == 2 && model.IsPFFunctionName()) {
    if (name == QStringLiteral("PF")) return model.GetDataOffset(4, model.GetElementIndexByCount(e), 2);
    if (name == QStringLiteral("Phi")) return model.GetDataOffset(4, model.GetElementIndexByCount(e), 3);
  }
  return static_cast<long long>(model.GetDataOffset(5, 0, 0)) +
         static_cast<long long>(model.GetHarmonicOrderMin() + n) * model.GetFunctionIndex224() + p;
}

std::vector<std::array<QString, kItemColumns>> ItemCells(CEquipment& model, const NumericListViewSetting& s,
                                                         const std::set<std::uint32_t>& layout, int rows,
                                                         const CMeasureData& snapshot, bool data) {
  std::vector<std::array<QString, kItemColumns>> cells(static_cast<size_t>(rows < 0 ? 0 : rows));
  std::vector<FunctionListItem> functions;
  model.GetFunctionList(functions, kItemFunctions, 0);
  const std::vector<ScaledRangeArgs> contexts =
      data ? ElementContexts(model, snapshot) : std::vector<ScaledRangeArgs>();
  int c = 0;
  for (int k = 0; k < kItemColumns; ++k) {
    if (s.OrderTrace[k] != 1) continue;
    const int column = c++;
    const int function = s.OrderFunction[k];
    const QString name = InList(functions, function) ? functions[static_cast<size_t>(function)].name : QString();
    for (int r = 0; r < rows; ++r) {
      QString& cell = cells[static_cast<size_t>(r)][static_cast<size_t>(column)];
      cell = NoValue();
      if (!data) continue;
      int e = 0, p = 0;
      float value = 0.0f;
      // The index call also fills e and p, and as an argument it is finished before ValueAt runs,
      // so both are ready for the formatting below.
      if (!ValueAt(snapshot.values, ItemValueIndex(model, layout, name, function, s.OrderElement[k], r, &e, &p), value))
        continue;
      ScaledRangeArgs args = InList(contexts, e) ? contexts[static_cast<size_t>(e)] : ScaledRangeArgs{};
      args.function = function;
      args.element = e;
      // The formatter gets the position in the block, not the row: without DC, row 1 is passed as
      // 2.
      args.order = p;
      cell = model.GetValueText(value, function, args, kItemTextFlags);
    }
  }
  return cells;
}

// The number of order names sets the number of rows. Each row is its name plus two cells, and a
// cell whose column is switched off is an empty text.
std::vector<QStringList> ItemRows(CEquipment& model, const NumericListViewSetting& s, const QStringList& orderNames,
                                  const CMeasureData& snapshot, bool data) {
  const auto cells = ItemCells(model, s, s.HarmonicItemLayout, static_cast<int>(orderNames.size()), snapshot, data);
  std::vector<QStringList> rows;
  rows.reserve(cells.size());
  for (size_t r = 0; r < cells.size(); ++r) rows.push_back({orderNames[static_cast<int>(r)], cells[r][0], cells[r][1]});
  return rows;
}

// Compares just what decides which values the columns show; widths, font and colours may differ.
// The layout counts as well, because another set of keys shifts the ranks and with them the value
// positions.
bool SameItemColumns(const NumericListViewSetting& a, const NumericListViewSetting& b) {
  return std::equal(std::begin(a.OrderTrace), std::end(a.OrderTrace), std::begin(b.OrderTrace)) &&
         std::equal(std::begin(a.OrderFunction), std::end(a.OrderFunction), std::begin(b.OrderFunction)) &&
         std::equal(std::begin(a.OrderElement), std::end(a.OrderElement), std::begin(b.OrderElement)) &&
         a.HarmonicItemLayout == b.HarmonicItemLayout;
}

}  // namespace numlist
