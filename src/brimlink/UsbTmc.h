#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brimlink/FdTransport.h"

namespace brimlink {

// A USB-TMC interface bound to the kernel's usbtmc driver, as sysfs shows it.
struct UsbTmcDevice {
  std::string node;    // <dev root>/usbtmcN
  std::string serial;  // the USB device's serial number ("" when it has none)
  std::uint16_t vendor = 0;
  std::uint16_t product = 0;
  bool usable = false;  // the node exists and can be opened, and a serial number is known
};

// Every usbtmc interface under <sys root>/class/usbmisc, in node-number order.
std::vector<UsbTmcDevice> ListUsbTmcDevices();

// The address text of a serial number: "SN:" followed by the serial number
// with every byte outside A-Z a-z 0-9 '-' '.' '_' written as %XX (upper-case
// hex). Decoding reverses it exactly; anything else is refused.
bool EncodeSerial(const std::string& serial, std::string& encoded);
bool DecodeSerial(const std::string& encoded, std::string& serial);

// USB-TMC through /dev/usbtmcN. With the kernel driver the driver's own
// time-out bounds each read (it has no poll for read data); a node that is
// not a usbtmc device (a stand-in in tests) is read like a terminal.
class UsbTmcTransport : public FdTransport {
 public:
  explicit UsbTmcTransport(int fd);
  static int Open(const std::string& encodedSerial, int timeoutMs, std::unique_ptr<Transport>& out, int& osError);

  int Read(std::string& out, std::size_t max, int timeoutMs) override;
  void DiscardInput() override;
  int Clear() override;
  int SetRemote(bool remote) override;
  void SetTimeoutMs(int ms) override;

 private:
  bool driver_ = false;  // the node answers the usbtmc requests
  int driverTimeoutMs_ = -1;
};

}  // namespace brimlink
