#pragma once

#include "instrument/ModelKinds.h"

// The models of the QX410 family by edition and element count: what the
// family's driver alone tells apart (its abilities, its registration).
namespace qx410 {

// The E editions: QX410E, QX410EH, QX422E, QX423E.
constexpr bool IsQX410EFamily(int kind) {
  using namespace modelkind;
  return kind == QX410E || kind == QX410EH || kind == QX422E || kind == QX423E;
}
// The two- and three-element models, both editions.
constexpr bool IsQX422OrQX423(int kind) {
  using namespace modelkind;
  return kind == QX422 || kind == QX423 || kind == QX422E || kind == QX423E;
}
// The QX422 and the QX423 of the first edition.
constexpr bool IsQX422OrQX423FirstEdition(int kind) {
  using namespace modelkind;
  return kind == QX422 || kind == QX423;
}

}  // namespace qx410
