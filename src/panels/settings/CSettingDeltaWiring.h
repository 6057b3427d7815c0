#pragma once

// What the delta and efficiency panels share: the wiring-pattern drawing at
// their top, their lists of record fields, and their tree tables cut to the
// rows the panel's own record offers.

#include <QString>

#include <algorithm>
#include <cstddef>
#include <span>

#include "controls/CWiringPattern.h"
#include "framework/ui/ComboBox.h"
#include "panels/kit/PanelKit.h"
#include "panels/kit/PanelRows.h"

namespace fw {
class DataExchange;
}

namespace deltawiring {

// The drawing's three text lines.
enum : int { kPatternHeader = 1693, kPatternWiring = 1694, kPatternSum = 1695 };

// The drawing's statics, and each row's list and its index member.
void ExchangeControls(fw::DataExchange* pDX, CWiringPattern& pattern, std::span<const panelkit::ListChoice> rows,
                      std::span<fw::ComboBox> combos, std::span<int> indexes);

// Each row's index member takes its field's current choice.
template <class Record>
void TakeChoices(std::span<const panelkit::ListChoice> rows, std::span<int> indexes, Record& r,
                 ParamItem* (*itemOf)(Record&, int)) {
  for (std::size_t i = 0; i < rows.size(); ++i) indexes[i] = itemOf(r, rows[i].field)->current;
}

// Refills the lists of the rows whose field bit is set in fieldMask and
// takes their current choices.
template <class Record>
void FillLists(std::span<const panelkit::ListChoice> rows, std::span<fw::ComboBox> combos, std::span<int> indexes,
               Record& r, ParamItem* (*itemOf)(Record&, int), int fieldMask) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!((static_cast<unsigned>(fieldMask) >> rows[i].field) & 1u)) continue;
    panelkit::FillCombo(combos[i], *itemOf(r, rows[i].field));
    indexes[i] = itemOf(r, rows[i].field)->current;
  }
}

// Rebuilds the drawing from the target's element count and pattern. The
// elements are split (1 and 3) for the target models that wire their two
// elements that way; a target without an instrument keeps the flag it had.
void RefreshWiringPattern(CWiringPattern& pattern, int elementCount, const QString& wiring);

// The model kinds whose drawing is split.
bool IsSplitWiringModel(int modelKind);

// The table whose branch has a row only where an instrument's record has
// the row's value (the target's, and beside other instruments each one's;
// the instruments' cells keep their own rule).
template <class Record>
panelkit::RowTable<Record> ShownRows(const panelkit::RowTable<Record>& full) {
  panelkit::RowTable<Record> t = full;
  t.shown = [rows = full.rows, before = full.shown](const panelkit::Instrument& target, const Record& r, int itemId) {
    for (const panelkit::Row<Record>& row : rows)
      if (row.itemId == itemId && !row.AvailableIn(r)) return false;
    return !before || before(target, r, itemId);
  };
  return t;
}

}  // namespace deltawiring
