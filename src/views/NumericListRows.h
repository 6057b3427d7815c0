#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <set>
#include <vector>

#include "core/NumericListViewSetting.h"
#include "instrument/FunctionListItem.h"
#include "instrument/ScaledRange.h"
#include "measurement/CMeasureData.h"

class CEquipment;

// What the two numeric-list panes show, worked out without any window: the
// column titles from the view's record and the instrument's lists, and the
// cell texts from a snapshot. Every index read from a record or a snapshot
// is bounded here: an unknown function or element leaves its part of a
// title empty, a value outside the snapshot shows the no-value text.
namespace numlist {

constexpr int kHeadColumns = 5;
constexpr int kItemColumns = 2;
// Function list selectors of the two panes.
constexpr int kHeadFunctions = 0x8000041;
constexpr int kItemFunctions = 0x8000040;
// Value-text flags of the two panes.
constexpr int kHeadTextFlags = 0x820040;
constexpr int kItemTextFlags = 0x40040;

// The text of a cell without a value.
const QString& NoValue();

// Whether a model kind shows the lists at all (harmonics given).
bool ShowsLists(int modelKind);

// The title of one column: function `function` of `functions`, element
// `element` (a position in `elements`). Forms: "name[unit]" for a function
// without elements, "name(1)element[unit]" for one with an order, else
// "nameelement[unit]"; an empty unit is one blank.
QString ColumnTitle(const std::vector<FunctionListItem>& functions, int function, const QStringList& elements,
                    int element, bool elementForms = true);

// The titles of the shown head columns (FuncTrace set), in order.
QStringList HeadTitles(CEquipment& model, const NumericListViewSetting& s);
// The titles of the shown item columns (OrderTrace 1), in order.
QStringList ItemTitles(CEquipment& model, const NumericListViewSetting& s);

// The range words of each element in a snapshot, handed with each value to
// the instrument's value text.
std::vector<ScaledRangeArgs> ElementContexts(CEquipment& model, const CMeasureData& snapshot);

// The source of a head column's value: its place in the snapshot (-1:
// none) for function `name` on element index `element`.
long long HeadValueIndex(CEquipment& model, const QString& name, int element);

// The five head cells (unused ones empty); `data` says the controller has
// numeric data (arrived and a snapshot counted).
std::array<QString, kHeadColumns> HeadCells(CEquipment& model, const NumericListViewSetting& s,
                                            const CMeasureData& snapshot, bool data);

// The place of an item column's value on order row r (-1: none): the key's
// position in the snapshot's layout, the order row shifted past a missing
// DC, PF and Phi of order 1 from the element's own words.
long long ItemValueIndex(CEquipment& model, const std::set<std::uint32_t>& layout, const QString& name, int function,
                         int element, int row, int* elementOut = nullptr, int* positionOut = nullptr);

// The item cells of every order row: the shown columns in order (the rest
// empty).
std::vector<std::array<QString, kItemColumns>> ItemCells(CEquipment& model, const NumericListViewSetting& s,
                                                         const std::set<std::uint32_t>& layout, int rows,
                                                         const CMeasureData& snapshot, bool data);

// The item pane's rows: each order's name, then the cells of the shown
// columns.
std::vector<QStringList> ItemRows(CEquipment& model, const NumericListViewSetting& s, const QStringList& orderNames,
                                  const CMeasureData& snapshot, bool data);

// Whether two records show the same item cells: the same columns of the
// same items, over the same list layout.
bool SameItemColumns(const NumericListViewSetting& a, const NumericListViewSetting& b);

}  // namespace numlist
