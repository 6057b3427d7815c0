#pragma once

#include "instrument/ModelAbilities.h"

namespace qx410 {

// The calculator's function menus of a model of the family: the single-
// element models, the QX422 and the QX423 list their own elements.
const FunctionMenus& CalculatorMenus(int kind);

}  // namespace qx410
