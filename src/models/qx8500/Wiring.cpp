/*
 * Turns wiring texts into kind numbers, element positions, bit masks and panel choices, and
 * composes a text back from such choices. A kind number is a position in kKinds, and kind 0, the
 * single-element unit, is the one that forms no sum group. The readers split the text with Tokens
 * and walk it from left to right, keeping a running element and sum group number. FindWiringIndex
 * goes the other way and looks its text up in a table such as CreateWiringTable builds, so both
 * must spell units alike.
 */
#include "models/qx8500/Wiring.h"

#include <functional>

namespace qx8500 {

namespace {

struct Kind {
  const char* token;
  const char* display;
  int elements;
};
// The order is fixed twice over: positions are the kind numbers, and element counts must not fall
// from one entry to the next, or CreateWiringTable stops its loop too early.
constexpr std::array<Kind, 5> kKinds = {
    {{"P1W2", "1P2W", 1}, {"P1W3", "1P3W", 2}, {"P3W3", "3P3W", 2}, {"P3W4", "3P4W", 3}, {"V3A3", "3V3A", 3}}};

// Empty parts vanish, so an empty text has no units; blanks are not trimmed, so " P1W2" matches no
// kind.
QStringList Tokens(const QString& wiring) { return wiring.split(QLatin1Char(','), Qt::SkipEmptyParts); }

}  // namespace

int WiringKind(const QString& token) {
  for (std::size_t k = 0; k < kKinds.size(); ++k)
    if (token == QLatin1String(kKinds[k].token)) return static_cast<int>(k);
  return -1;
}

int WiringElements(int kind) { return kind >= 0 && kind < int(kKinds.size()) ? kKinds[std::size_t(kind)].elements : 0; }
const char* WiringToken(int kind) { return kind >= 0 && kind < int(kKinds.size()) ? kKinds[std::size_t(kind)].token : ""; }
const char* WiringDisplay(int kind) {
  return kind >= 0 && kind < int(kKinds.size()) ? kKinds[std::size_t(kind)].display : "";
}

// For 3 elements the order is P1W2,P1W2,P1W2; P1W2,P1W3; P1W2,P3W3; P1W3,P1W2; P3W3,P1W2; P3W4;
// V3A3.
QStringList CreateWiringTable(int elements) {
  QStringList table;
  if (elements < 1) return table;
  QStringList path;
  std::function<void(int)> extend = [&](int used) {
    if (used == elements) {
      table << path.join(QLatin1Char(','));
      return;
    }
    // The kinds need ever more elements: the first that does not fit ends the walk.
    for (const Kind& k : kKinds) {
      if (used + k.elements > elements) break;
      path << QLatin1String(k.token);
      extend(used + k.elements);
      // All depths share one path, so each call must take its own unit off again before the next
      // kind is tried.
      path.removeLast();
    }
  };
  extend(0);
  return table;
}

// "P1W2,P1W3,P3W4" gives {1, 3, -1}; a fourth sum group is dropped, and an unknown token takes up
// no element.
std::array<int, 3> SigmaStartElements(const QString& wiring) {
  std::array<int, 3> out{-1, -1, -1};
  int element = 0;
  std::size_t group = 0;
  for (const QString& token : Tokens(wiring)) {
    const int kind = WiringKind(token);
    if (kind < 0) continue;
    if (kind > 0 && group < out.size()) out[group++] = element;
    element += WiringElements(kind);
  }
  return out;
}

int WiringUnitOf(const QString& wiring, int element) {
  int counter = 0;
  int group = 0;
  for (const QString& token : Tokens(wiring)) {
    const int kind = WiringKind(token);
    if (kind < 0) continue;
    const int count = WiringElements(kind);
    // In "P1W3,P1W2,P3W3" element 2 gives -1 and element 4 gives group 1.
    if (element >= counter && element < counter + count) return kind == 0 ? -1 : group;
    counter += count;
    if (kind > 0) ++group;
  }
  return -1;
}

QStringList WiringSigmaNames(const QString& wiring, bool withSigma) {
  static const char* const kSigma[] = {"SIGMA", "SIGMB", "SIGMC"};
  QStringList out;
  int element = 0;
  std::size_t group = 0;
  for (const QString& token : Tokens(wiring)) {
    const int kind = WiringKind(token);
    if (kind < 0) continue;
    for (int k = 0; k < WiringElements(kind); ++k) out << QString::number(++element);
    if (kind > 0 && withSigma && group < std::size(kSigma)) out << QLatin1String(kSigma[group++]);
  }
  return out;
}

int ElementRange(const QString& wiring, int elementCount, int index, int* pattern) {
  int kindSeen = 0;
  int result = elementCount;
  if (index < elementCount) {
    kindSeen = 0;
    result = index;
  } else {
    const int wanted = index - elementCount;
    int element = 0;
    int group = 0;
    int seen = 0;
    for (const QString& token : Tokens(wiring)) {
      // Unknown tokens count towards the four as well.
      if (seen++ >= 4) break;
      const int kind = WiringKind(token);
      if (kind < 0) continue;
      kindSeen = kind;
      if (kind > 0) {
        if (group == wanted) {
          result = element;
          break;
        }
        ++group;
      }
      element += WiringElements(kind);
    }
  }
  if (pattern != nullptr) *pattern = kindSeen;
  // Only the low 16 bits are answered, so an index of -1 comes back as 65535.
  return result & 0xffff;
}

SigmaMasks ParseWiring(const QString& wiring) {
  SigmaMasks m;
  int element = 0;
  bool first = true;
  for (const QString& token : Tokens(wiring)) {
    const int kind = WiringKind(token);
    const int count = kind == 0 ? 1 : (kind == 1 || kind == 2) ? 2 : 3;
    if (kind > 0) {
      // "P1W3,P1W2,P3W3" sets 0x3 in A, then two bits shifted by three, 0x18, in B.
      const int bits = ((1 << count) - 1) << element;
      (first ? m.a : m.b) |= bits;
      first = false;
    }
    element += count;
  }
  return m;
}

int FindWiringIndex(const WiringChoice& c, const QStringList& table, int current, int n,
                    const std::array<int, 4>& modules) {
  QStringList text;
  int placed = 0;
  const auto module = [&](int e) { return e >= 0 && e < int(modules.size()) ? modules[std::size_t(e)] : 0; };
  const auto fillTo = [&](int first) {
    while (placed < first) {
      text << QStringLiteral("P1W2");
      ++placed;
    }
  };
  // Places wiring `kind` at the next element; 0 or an error.
  const auto place = [&](int kind, int first) -> int {
    if (kind < 0) return 0;
    if (kind == 0) {
      text << QStringLiteral("P1W2");
      ++placed;
      return 0;
    }
    const int count = WiringElements(kind);
    // Room is checked before any sliding. A group that slides past the end still adds its token,
    // and the lookup then fails with kWiringNotFound.
    if (n - placed < count) return kWiringNoRoom;
    const auto sameModule = [&] {
      for (int k = 1; k < count; ++k)
        if (module(placed + k) != module(placed)) return false;
      return true;
    };
    // With modules {1, 2, 2, 2}, a P3W3 without a given start moves from element 0 to 1; with a
    // given start it may not move.
    while (placed < n && !sameModule()) {
      if (first != -1) return kWiringNotFound;
      text << QStringLiteral("P1W2");
      ++placed;
    }
    text << QLatin1String(WiringToken(kind));
    placed += count;
    return 0;
  };
  const int m = c.mask;
  const auto [wA, wB, wC] = c.kind;
  const auto [sA, sB, sC] = c.first;
  if (c.shown[0] || (m & 0xc) != 0 || (m & 0x360) == 0) {
    fillTo(sA);
    // B's first element was just changed, A's was not, and B starts inside A, so A gives way: A as
    // P1W3 at 0 covers 0 and 1, and B at 1 drops it.
    const bool bWins = (m & 0x8) == 0 && (m & 0x40) != 0 && wA != 0 && wB != 0 && sB < sA + WiringElements(wA);
    if (!bWins) {
      if (const int r = place(wA, sA); r != 0) return r;
    }
  }
  if (c.shown[1] || (m & 0x60) != 0 || (m & 0x300) == 0) {
    fillTo(sB);
    const bool cWins = (m & 0x40) == 0 && (m & 0x200) != 0 && wB != 0 && wC != 0 && sC < sB + WiringElements(wB);
    // The reverse case: A was changed, B was not, and B's given start is already taken, so B is
    // left out.
    const bool insideA = (m & 0xc) != 0 && (m & 0x60) == 0 && wA != 0 && wB != 0 && sB != -1 && sB < placed;
    if (!cWins && !insideA) {
      if (const int r = place(wB, sB); r != 0) return r;
    }
  }
  fillTo(n);
  const int at = static_cast<int>(table.indexOf(text.join(QLatin1Char(','))));
  if (at < 0) return kWiringNotFound;
  return at == current ? kWiringUnchanged : at;
}

SigmaGroups FillWiringGroups(const QString& wiring) {
  SigmaGroups g;
  int element = 0;
  std::size_t group = 0;
  // At most six tokens are read, so "P1W2,P3W4" gives kind {3, 0, 0} and first {1, -1, -1}.
  const QStringList tokens = Tokens(wiring).mid(0, 6);
  for (const QString& token : tokens) {
    const int kind = WiringKind(token);
    if (kind < 0) break;  // a token that is no wiring ends the list
    if (kind > 0 && group < 3) {
      g.kind[group] = kind;
      g.first[group] = element;
      ++group;
    }
    element += WiringElements(kind);
  }
  return g;
}

}  // namespace qx8500
