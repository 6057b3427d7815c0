#pragma once

#include <QString>

#include <initializer_list>
#include <vector>

namespace fw {
class ListCtrl;
}

// Fits the columns of a report list that shows measured values into the
// width of its view, so that no column needs the horizontal scroll bar and
// no value is cut. Both numeric views use it.
namespace columnfit {

// What one column asks for, in pixels with its margins.
struct Need {
  int title = 0;    // its whole title in the header
  int text = 0;     // its widest text
  int reserve = 0;  // a value column: room for a value of a full display
  int elided = 0;   // its title cut short to two characters and "..."
};

// The needs of every column of `list`: titles in the header's font and
// margins, texts and `valueRoom` in the rows' font and margins (the
// reserve of the `valueColumns` only).
std::vector<Need> Measure(const fw::ListCtrl& list, const std::vector<int>& valueColumns, const QString& valueRoom);

// The width the rows have beside the vertical scroll bar when they need
// one; 0 for a list without a window.
int Room(const fw::ListCtrl& list);

// Gives the columns the width `room` asks for, in steps, each column of a
// step by its share of what the step allows. When the columns are too
// wide: every column toward its whole title, text and reserve; then the
// value columns toward their titles and texts; then, one group after the
// other (`cutOrder`), the titles cut short, never below the texts. When
// room is left: every column back toward its title and text, then the
// value columns toward their reserve. Beyond what the steps allow the list
// scrolls.
void Fit(fw::ListCtrl& list, const std::vector<Need>& needs, int room, const std::vector<int>& valueColumns,
         std::initializer_list<std::vector<int>> cutOrder);

}  // namespace columnfit
