#pragma once

#include "instrument/ModelAbilities.h"

namespace qx8500 {

// The calculator's function menus of the QX8500 family.
extern const FunctionMenus kCalculatorMenus;

}  // namespace qx8500
