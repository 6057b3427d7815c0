#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "framework/ui/DialogTemplate.h"
#include "instrument/ModelFilterBoxes.h"

// The model boxes of a search window's filter (the manual search and the
// search result), laid into the window's "Model" frame from the boxes the
// drivers registered. The window's own template holds the frame, sized for
// a number of rows, and no box; a box stands at its row and column of the
// frame's grid, the boxes follow the frame in the order of their places (so
// the tab order goes row by row), and a box in a row beyond the frame's
// makes the frame and the window taller and moves every control below the
// frame down.

// Where a window's frame puts its boxes (dialog units).
struct ModelFilterGrid {
  int frameId = 0;
  int left = 0;  // the first box
  int top = 0;
  int pitchX = 0;  // from one box to the next in a row, and from row to row
  int pitchY = 0;
  int width = 0;  // a box
  int height = 0;
  int rows = 0;  // the rows the template's frame holds
};

// A window's template with its boxes, and the boxes it holds, in place
// order.
struct ModelFilterLayout {
  fw::DlgTemplate tpl;
  std::vector<ModelFilterBox> boxes;
};

// The boxes laid into a template. In the manual search window a box it does
// not offer is made hidden and takes no tab stop; in the result window
// every box is shown. A box whose control id a control of the template
// already has is left out.
ModelFilterLayout LayModelFilterBoxes(const fw::DlgTemplate& base, const ModelFilterGrid& grid,
                                      const std::vector<ModelFilterBox>& boxes, bool manualSearch);

// A window's layout for the boxes registered now, laid again only when they
// changed. Every layout laid is kept: a window holds its template while it
// lives, and the template table holds the one registered at start-up.
class ModelFilterLayouts {
 public:
  ModelFilterLayouts(const fw::DlgTemplate& base, const ModelFilterGrid& grid, bool manualSearch)
      : base_(base), grid_(grid), manualSearch_(manualSearch) {}
  const ModelFilterLayout& Current();

 private:
  const fw::DlgTemplate& base_;
  ModelFilterGrid grid_;
  bool manualSearch_;
  std::deque<ModelFilterLayout> laid_;
  std::uint64_t generation_ = 0;
};
