#pragma once

// The drivers' name of the one "%s" filler (base/TextFill.h).
#include "base/TextFill.h"

namespace models {

using ::FillTextArgument;

}  // namespace models
