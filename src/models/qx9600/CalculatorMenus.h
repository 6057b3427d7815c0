#pragma once

#include "instrument/ModelAbilities.h"

namespace qx9600 {

// The calculator's function menus of the QX9600: the motor and AUX rows are shown by the channels installed.
extern const FunctionMenus kCalculatorMenus;

}  // namespace qx9600
