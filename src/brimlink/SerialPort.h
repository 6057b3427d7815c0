#pragma once

#include <map>
#include <memory>
#include <string>

#include "brimlink/AddressText.h"
#include "brimlink/FdTransport.h"

namespace brimlink {

// COM numbers and serial devices (see docs/protocol.md, "COM ports"):
//  1. pins: BlkSetSerialPort, then the [SERIAL] section of the map file
//     (BRIMLINK_SERIAL_MAP, else $XDG_CONFIG_HOME/brimlink/serial-ports.ini,
//     keys COM<n>=<device path>);
//  2. the remaining devices take the free numbers from 1 upward: the
//     built-in UARTs (ttyS<k> whose sysfs type is not 0) in k order, then
//     the entries of <dev>/serial/by-id in name order.
std::map<int, std::string> SerialPortTable();

// RS-232 through termios (raw, the address's baud and format).
class SerialTransport : public FdTransport {
 public:
  using FdTransport::FdTransport;
  static int Open(const SerialAddress& address, std::unique_ptr<Transport>& out, int& osError);
  int Clear() override;
};

}  // namespace brimlink
