/*
 * Translates wiring texts into unit kinds, element masks and sum-group units by walking the
 * comma-separated tokens with a running element index, and builds the possible texts for an
 * element count by recursion over the same kind table.
 */
#include "models/qx9600/Wiring.h"

#include <array>
#include <functional>

namespace qx9600 {

namespace {

struct Kind {
  const char* token;
  int elements;
};
constexpr std::array<Kind, 5> kKinds = {{{"P1W2", 1}, {"P1W3", 2}, {"P3W3", 2}, {"P3W4", 3}, {"V3A3", 3}}};

// Walks the units of a wiring text: element index of each unit's first
// element, its kind, and its element count.
template <class F>
void ForEachUnit(const QString& wiring, F&& each) {
  int element = 0;
  for (const QString& token : wiring.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const int kind = WiringKind(token);
    // An unknown token is skipped without advancing `element`, so the next known unit takes its
    // place.
    if (kind < 0) continue;
    const int count = WiringElements(kind);
    each(element, kind, count);
    element += count;
  }
}

}  // namespace

int WiringKind(const QString& token) {
  for (std::size_t k = 0; k < kKinds.size(); ++k)
    if (token == QLatin1String(kKinds[k].token)) return static_cast<int>(k);
  return -1;
}

int WiringElements(int kind) { return kind >= 0 && kind < static_cast<int>(kKinds.size()) ? kKinds[kind].elements : 0; }

QStringList CreateWiringTable(int elements) {
  QStringList table;
  QStringList path;
  std::function<void(int)> extend = [&](int used) {
    if (used == elements) {
      table << path.join(QLatin1Char(','));
      return;
    }
    for (const Kind& k : kKinds) {
      if (used + k.elements > elements) continue;
      path << QLatin1String(k.token);
      extend(used + k.elements);
      // Takes the token off again so that the next kind extends the same prefix.
      path.removeLast();
    }
  };
  if (elements >= 1) extend(0);
  return table;
}

SigmaMasks ParseWiring(const QString& wiring) {
  SigmaMasks masks;
  int* targets[] = {&masks.a, &masks.b, &masks.c};
  int group = 0;
  ForEachUnit(wiring, [&](int first, int, int count) {
    // Single-element units and units past group C add no bits. In "P1W2,P3W4" the second unit has
    // first 1 and count 3, so a becomes 0xE.
    if (count < 2 || group >= 3) return;
    for (int e = first; e < first + count; ++e) *targets[group] |= 1 << e;
    ++group;
  });
  return masks;
}

SigmaUnit SigmaUnitOf(const QString& wiring, int sigma) {
  SigmaUnit unit;
  int group = 0;
  ForEachUnit(wiring, [&](int first, int kind, int count) {
    if (count < 2) return;
    // `group` counts only the multi-element units, so sigma 1 is the second of these, whatever
    // single-element units lie between.
    if (group++ == sigma && unit.firstElement < 0) unit = {first, kind};
  });
  return unit;
}

}  // namespace qx9600
