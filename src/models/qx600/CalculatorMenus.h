#pragma once

#include "instrument/ModelAbilities.h"

namespace qx600 {

// The calculator's function menus of the QX600.
extern const FunctionMenus kCalculatorMenus;

}  // namespace qx600
