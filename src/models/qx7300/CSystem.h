#pragma once

#include "framework/WinTypes.h"

class CEquipment;

namespace qx7300 {

// The system group keeps no settings, only the instrument clock as the last
// clock query read it (day of the week and milliseconds stay 0).
class CSystem {
 public:
  // Nothing of this group is loaded with the others: 0.
  int Load(CEquipment&, int) { return 0; }

  fw::SYSTEMTIME SystemTime{};
};

}  // namespace qx7300
