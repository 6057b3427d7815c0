#pragma once

#include "framework/WinTypes.h"

namespace qx7300 {

// The system group keeps no settings, only the instrument clock as the last
// clock query read it (day of the week and milliseconds stay 0).
class CSystem {
 public:
  fw::SYSTEMTIME SystemTime{};
};

}  // namespace qx7300
