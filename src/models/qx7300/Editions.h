#pragma once

#include "instrument/ModelKinds.h"

// The models of the QX7300 family by edition: what the family's driver
// alone tells apart (the AUTO update rate, the FFT, the byte order, the
// firmware minimum).
namespace qx7300 {

// The QX7300, QX7300E and QX7300R.
constexpr bool IsQX7300Family(int kind) {
  using namespace modelkind;
  return kind == QX7300 || kind == QX7300E || kind == QX7300R;
}
// The QX7300E and the QX7300R.
constexpr bool IsQX7300ER(int kind) { return kind == modelkind::QX7300E || kind == modelkind::QX7300R; }
constexpr bool IsQX7300R(int kind) { return kind == modelkind::QX7300R; }

}  // namespace qx7300
