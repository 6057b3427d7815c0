/*
 * Works out where model boxes go in a copy of a window's template, and keeps the result until the
 * registered boxes change. Boxes are filtered and sorted first, then the frame grows if needed,
 * and only then are the check boxes placed.
 */
#include "panes/SearchModelFilter.h"

#include <algorithm>

#include "framework/ui/TemplateWnd.h"

ModelFilterLayout LayModelFilterBoxes(const fw::DlgTemplate& base, const ModelFilterGrid& grid,
                                      const std::vector<ModelFilterBox>& boxes, bool manualSearch) {
  ModelFilterLayout layout{base, {}};
  fw::DlgTemplate& tpl = layout.tpl;
  const auto frame = std::find_if(tpl.items.begin(), tpl.items.end(),
                                  [&](const fw::DlgItem& item) { return item.id == grid.frameId; });
  // Without the frame there is no place for boxes: the plain copy goes back with an empty box
  // list.
  if (frame == tpl.items.end()) return layout;

  for (const ModelFilterBox& box : boxes) {
    const bool taken = std::any_of(tpl.items.begin(), tpl.items.end(),
                                   [&](const fw::DlgItem& item) { return item.id == box.controlId; });
    if (!taken) layout.boxes.push_back(box);
  }
  std::sort(layout.boxes.begin(), layout.boxes.end(), [](const ModelFilterBox& a, const ModelFilterBox& b) {
    return a.row != b.row ? a.row < b.row : a.column < b.column;
  });

  // With 3 rows in the frame, a box in row 4 (counted from 0) needs 5 rows; at a pitchY of 12,
  // everything from the frame's lower edge down moves by 24.
  int rows = grid.rows;
  for (const ModelFilterBox& box : layout.boxes) rows = std::max(rows, box.row + 1);
  const int below = frame->y + frame->cy;
  const int grow = (rows - grid.rows) * grid.pitchY;
  if (grow > 0) {
    for (fw::DlgItem& item : tpl.items)
      if (item.y >= below) item.y += grow;
    frame->cy += grow;
    tpl.cy += grow;
  }

  std::vector<fw::DlgItem> items;
  for (const ModelFilterBox& box : layout.boxes) {
    const bool shown = box.manualSearch || !manualSearch;
    items.push_back({box.controlId, fw::CtlKind::CheckBox, shown ? fw::WS_TABSTOP : fw::DLG_HIDDEN, box.caption,
                     grid.left + box.column * grid.pitchX, grid.top + box.row * grid.pitchY, grid.width, grid.height});
  }
  tpl.items.insert(frame + 1, items.begin(), items.end());
  return layout;
}

const ModelFilterLayout& ModelFilterLayouts::Current() {
  const std::uint64_t generation = ModelFilterGeneration();
  // The empty test covers the first call, when generation_ is still 0. A deque's push_back leaves
  // older elements in place, so references given out earlier stay good.
  if (laid_.empty() || generation != generation_) {
    laid_.push_back(LayModelFilterBoxes(base_, grid_, ModelFilterBoxes(), manualSearch_));
    generation_ = generation;
  }
  return laid_.back();
}
