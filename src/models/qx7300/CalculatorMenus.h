#pragma once

#include "instrument/ModelAbilities.h"

namespace qx7300 {

// The calculator's function menus of the QX7300 family.
extern const FunctionMenus kCalculatorMenus;

}  // namespace qx7300
