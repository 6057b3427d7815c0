#pragma once

#include <QString>

#include <array>

class CEquipment;

namespace qx9600 {

// The three command-only groups that the connect step asks while it
// identifies an instrument. Their queries throw their error texts to the
// caller; none has a Load, Save or settings-file section.

// The high-speed capture status; asked only with the high-speed option.
class CHspeed {
 public:
  enum : int { kInit = 0, kRead = 1, kStart = 2, kOff = 3 };
  int HspeedStatus = kInit;
  int QueryStatus(CEquipment& eq, int id);
};

// The serial number text of each element's input module.
class CSystem {
 public:
  std::array<QString, 7> ModuleSerial{};
  // `slot` is the element number minus 1 (0 to 6).
  int QueryElementModule(CEquipment& eq, int id, int slot);
};

// The acquisition streaming status (1 on, 0 off); asked only with the data
// streaming option.
class CACQuisition {
 public:
  int StreamStatus = 0;
  int QueryAcqStreamStatus(CEquipment& eq, int id);
};

}  // namespace qx9600
