/*
 * Reads wiring texts and lists the possible ones, all from one table of units whose index is the
 * wiring code. Walk splits a text and adds up unit widths to find where each unit starts;
 * SigmaStartElements and WiringUnitOf hand it a visitor that picks out what they need.
 */
#include "models/qx600/Wiring.h"

#include <functional>
#include <iterator>

namespace qx600 {

namespace {

struct Unit {
  const char* token;
  const char* label;
  int elements;
};
// The order fixes the codes and must stay by rising width, or CreateWiringTable would stop too
// early and miss texts.
constexpr Unit kUnits[] = {
    {"P1W2", "---", 1}, {"P1W3", "1P3W", 2}, {"P3W3", "3P3W", 2}, {"P3W4", "3P4W", 3}, {"V3A3", "3V3A", 3}};
constexpr int kUnitCount = int(std::size(kUnits));

// Walks the units of a text: (code, first element) for each.
void Walk(const QString& wiring, const std::function<bool(int, int)>& visit) {
  int position = 0;
  for (const QString& token : wiring.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const int code = WiringCode(token.trimmed());
    // A unit of unknown width leaves later positions unknown, so the walk ends; what was visited
    // before it stands.
    if (code < 0) return;
    if (!visit(code, position)) return;
    position += WiringElements(code);
  }
}

}  // namespace

int WiringCode(const QString& token) {
  for (int c = 0; c < kUnitCount; ++c)
    if (token == QLatin1String(kUnits[c].token)) return c;
  return -1;
}

int WiringElements(int code) { return code >= 0 && code < kUnitCount ? kUnits[code].elements : 0; }
const char* WiringToken(int code) { return code >= 0 && code < kUnitCount ? kUnits[code].token : ""; }
const char* WiringLabel(int code) { return code >= 0 && code < kUnitCount ? kUnits[code].label : ""; }

QStringList CreateWiringTable(int elements) {
  QStringList table;
  // Adds one unit per level until the widths meet the count exactly. Three elements give seven
  // texts, from "P1W2,P1W2,P1W2" through "P1W2,P1W3" to "V3A3".
  const std::function<void(const QString&, int)> grow = [&](const QString& text, int used) {
    for (int c = 0; c < kUnitCount; ++c) {
      const int total = used + kUnits[c].elements;
      // The units are ordered by width: once one overflows, so do the rest.
      if (total > elements) break;
      const QString next = text.isEmpty() ? QLatin1String(kUnits[c].token)
                                          : text + QLatin1Char(',') + QLatin1String(kUnits[c].token);
      if (total == elements)
        table.append(next);
      else
        grow(next, total);
    }
  };
  if (elements > 0) grow(QString(), 0);
  return table;
}

std::array<int, 3> SigmaStartElements(const QString& wiring) {
  std::array<int, 3> starts{-1, -1, -1};
  std::size_t group = 0;
  Walk(wiring, [&](int code, int position) {
    // Single-element units take no group but still move the position: "P1W2,P3W3" gives 1, -1, -1.
    if (WiringElements(code) > 1 && group < starts.size()) starts[group++] = position;
    return true;
  });
  return starts;
}

int WiringUnitOf(const QString& wiring, int element) {
  int answer = -1;
  int group = 0;
  Walk(wiring, [&](int code, int position) {
    const int width = WiringElements(code);
    if (element >= position && element < position + width) {
      answer = width > 1 ? group : -1;
      return false;
    }
    // Counts only the wider units passed: in "P1W3,P3W3" element 2 lies in the second unit and
    // answers 1.
    if (width > 1) ++group;
    return true;
  });
  return answer;
}

}  // namespace qx600
