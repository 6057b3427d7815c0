#pragma once

// What the delta and efficiency panels share: the wiring-pattern drawing at
// their top, and their tree tables cut to the rows the panel's own record
// offers.

#include <QString>

#include <algorithm>

#include "controls/CWiringPattern.h"
#include "panels/PanelRows.h"

namespace deltawiring {

// Rebuilds the drawing from the target's element count and pattern. The
// elements are split (1 and 3) for the target models that wire their two
// elements that way; a target without an instrument keeps the flag it had.
void RefreshWiringPattern(CWiringPattern& pattern, int elementCount, const QString& wiring);

// The model kinds whose drawing is split.
bool IsSplitWiringModel(int modelKind);

// The table without the rows whose availability the panel's own record
// lacks (the instruments' cells keep their own rule).
template <class Record>
panelkit::RowTable<Record> ShownRows(const panelkit::RowTable<Record>& full, const Record& own) {
  panelkit::RowTable<Record> t = full;
  std::erase_if(t.rows, [&own](const panelkit::Row<Record>& row) { return row.itemId != 0 && !row.AvailableIn(own); });
  return t;
}

}  // namespace deltawiring
