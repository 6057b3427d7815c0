/*
 * Computes column widths for a report list in pixels and applies them. Measure turns titles, cell
 * texts and the reserve into one Need per column, Room gives the width the rows can use, and Fit
 * moves the present widths toward bounds taken from those needs until their sum meets the room.
 * Measure and Room only read the list, while Fit changes it. Fit starts from the widths in place,
 * so a second call builds on the result of the first.
 */
#include "views/ListColumnFit.h"

#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "framework/ui/ListCtrl.h"

namespace columnfit {

namespace {

const QHeaderView* HeaderOf(const fw::ListCtrl& list) {
  const QWidget* w = list.GetWidget();
  return w ? w->findChild<QHeaderView*>() : nullptr;
}

}  // namespace

std::vector<Need> Measure(const fw::ListCtrl& list, const std::vector<int>& valueColumns, const QString& valueRoom) {
  std::vector<Need> needs(static_cast<size_t>(list.GetColumnCount()));
  const QHeaderView* header = HeaderOf(list);
  if (!header) return needs;
  const QFontMetrics titleFm(header->font());
  const int titleMargins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  const int reserve = list.GetStringWidth(valueRoom) + 2 * list.GetTextMargin();
  for (int c = 0; c < list.GetColumnCount(); ++c) {
    Need& n = needs[static_cast<size_t>(c)];
    const QString title = list.GetColumnTitle(c);
    n.title = titleFm.horizontalAdvance(title) + titleMargins;
    n.text = list.GetContentWidth(c);
    if (std::find(valueColumns.begin(), valueColumns.end(), c) != valueColumns.end()) n.reserve = reserve;
    // A short title can be narrower whole than its first two characters plus the ellipsis, so the
    // minimum keeps this bound from exceeding the whole title.
    n.elided = std::min(n.title, titleFm.horizontalAdvance(title.left(2) + QChar(0x2026)) + titleMargins);
  }
  return needs;
}

int Room(const fw::ListCtrl& list) {
  const auto* area = qobject_cast<const QAbstractScrollArea*>(list.GetWidget());
  if (!area) return 0;
  // Starts from the outer width because the viewport's width already depends on whether the scroll
  // bar is showing.
  int room = area->width() - 2 * area->frameWidth();
  if (list.GetItemCount() > list.GetCountPerPage())
    room -= area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
  return std::max(0, room);
}

void Fit(fw::ListCtrl& list, const std::vector<Need>& needs, int room, const std::vector<int>& valueColumns,
         std::initializer_list<std::vector<int>> cutOrder) {
  const int count = std::min(list.GetColumnCount(), static_cast<int>(needs.size()));
  if (count == 0 || room <= 0) return;
  int total = 0;
  for (int c = 0; c < count; ++c) total += list.GetColumnWidth(c);
  std::vector<int> all;
  for (int c = 0; c < count; ++c) all.push_back(c);
  // Moves the columns toward a bound of theirs: narrower while they are
  // wider than the room, wider while room is left, each by its share of
  // what its bound allows, as far as the room asks.
  const auto step = [&](const std::vector<int>& columns, auto bound) {
    const bool narrower = total > room;
    std::vector<int> allowed(columns.size(), 0);
    int possible = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
      const int c = columns[i];
      if (c < 0 || c >= count) continue;
      const int d = bound(needs[static_cast<size_t>(c)]) - list.GetColumnWidth(c);
      // Only differences in the step's direction count, so a narrowing step never widens a column
      // that is already below its bound.
      if (d != 0 && (d < 0) == narrower) possible += allowed[i] = std::abs(d);
    }
    // The cap at possible keeps each share within what its column allows, and the return on zero
    // also keeps the division below from dividing by zero.
    const int wanted = std::min(std::abs(room - total), possible);
    if (wanted <= 0) return;
    std::vector<int> moves(columns.size(), 0);
    int moved = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
      // With 10 and 5 pixels allowed and 10 wanted, the shares are 100/15 = 6 and 50/15 = 3; the
      // pixel left over goes to the first column, which gives 7 and 3.
      moves[i] = static_cast<int>(std::int64_t(allowed[i]) * wanted / possible);
      moved += moves[i];
    }
    // The pixels the shares rounded off, one each, in the columns' order.
    for (size_t i = 0; i < columns.size() && moved < wanted; ++i)
      if (moves[i] < allowed[i]) {
        ++moves[i];
        ++moved;
      }
    for (size_t i = 0; i < columns.size(); ++i) {
      if (moves[i] == 0) continue;
      const int m = narrower ? -moves[i] : moves[i];
      list.SetColumnWidth(columns[i], list.GetColumnWidth(columns[i]) + m);
      // Keeps the sum current for the next step, which does nothing once total equals room.
      total += m;
    }
  };
  const auto whole = [](const Need& n) { return std::max({n.title, n.text, n.reserve}); };
  const auto titled = [](const Need& n) { return std::max(n.title, n.text); };
  const auto cut = [](const Need& n) { return std::max(n.elided, n.text); };
  if (total > room) {
    step(all, whole);
    step(valueColumns, titled);
    for (const std::vector<int>& group : cutOrder) step(group, cut);
  } else {
    step(all, titled);
    step(valueColumns, whole);
  }
}

}  // namespace columnfit
