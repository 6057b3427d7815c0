/*
 * Finds usbtmc nodes through sysfs, converts serial numbers to address text and back, and carries
 * the bytes of an opened node. Open decodes the address, lists the devices afresh and takes the
 * first one with that serial number, so an instrument that came back under another node number is
 * still found. The constructor probes whether the usbtmc driver is behind the node, and the
 * overrides follow that answer: driver requests and blocking reads, or the base class.
 */
#include "brimlink/UsbTmc.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <linux/usb/tmc.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "brimlink/LibrarySettings.h"
#include "brimlink/brimlink.h"

namespace brimlink {
namespace fs = std::filesystem;
namespace {

// A file that cannot be read gives an empty string, just like an empty one, so callers need no
// separate error path.
std::string ReadLine(const fs::path& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
  return line;
}

// Returns 0 for a missing file, for text that does not start with a hex number and for values
// above 0xFFFF; "1a2b" gives 0x1A2B.
std::uint16_t ReadHex16(const fs::path& path) {
  const std::string text = ReadLine(path);
  char* end = nullptr;
  const unsigned long v = std::strtoul(text.c_str(), &end, 16);
  return (end == text.c_str() || v > 0xFFFF) ? 0 : static_cast<std::uint16_t>(v);
}

bool IsPlain(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_';
}

// Lower-case digits are refused, since accepting both %2f and %2F would give one serial number two
// address texts.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr char kPrefix[] = "SN:";

}  // namespace

std::vector<UsbTmcDevice> ListUsbTmcDevices() {
  std::vector<std::pair<long, UsbTmcDevice>> found;
  const fs::path classDir = fs::path(SysRoot()) / "class" / "usbmisc";
  std::error_code ec;
  // The error_code forms do not throw on a file system error: without the class folder the loop
  // never starts and the list is empty.
  for (fs::directory_iterator it(classDir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind("usbtmc", 0) != 0) continue;
    char* numEnd = nullptr;
    const long number = std::strtol(name.c_str() + 6, &numEnd, 10);
    // Takes "usbtmc12" as 12 and skips "usbtmc" and "usbtmc1x".
    if (numEnd == name.c_str() + 6 || *numEnd != '\0') continue;
    // Kept apart from ec, so a broken entry is skipped without ending the whole listing.
    std::error_code ec2;
    // device -> the USB interface; its parent folder is the USB device.
    const fs::path interfaceDir = fs::canonical(it->path() / "device", ec2);
    if (ec2) continue;
    const fs::path usbDevice = interfaceDir.parent_path();
    UsbTmcDevice d;
    d.node = (fs::path(DevRoot()) / name).string();
    d.vendor = ReadHex16(usbDevice / "idVendor");
    d.product = ReadHex16(usbDevice / "idProduct");
    d.serial = ReadLine(usbDevice / "serial");
    d.usable = !d.serial.empty() && ::access(d.node.c_str(), R_OK | W_OK) == 0;
    found.emplace_back(number, d);
  }
  // Folder order is arbitrary, and sorting by name would put usbtmc10 before usbtmc2.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<UsbTmcDevice> list;
  for (auto& f : found) list.push_back(std::move(f.second));
  return list;
}

bool EncodeSerial(const std::string& serial, std::string& encoded) {
  if (serial.empty()) return false;
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = kPrefix;
  // Unsigned, so that c >> 4 stays a valid index for bytes above 127. "A/1" becomes "SN:A%2F1".
  for (unsigned char c : serial) {
    if (IsPlain(c)) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  encoded = out;
  return true;
}

bool DecodeSerial(const std::string& encoded, std::string& serial) {
  if (encoded.rfind(kPrefix, 0) != 0) return false;
  std::string out;
  for (std::size_t i = sizeof kPrefix - 1; i < encoded.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(encoded[i]);
    if (c == '%') {
      // Both digits must be there: "SN:%2F" has i = 3 and size 6 and passes, "SN:%2" has size 5
      // and is refused.
      if (i + 2 >= encoded.size()) return false;
      const int hi = HexValue(encoded[i + 1]);
      const int lo = HexValue(encoded[i + 2]);
      if (hi < 0 || lo < 0) return false;
      const unsigned char byte = static_cast<unsigned char>(hi * 16 + lo);
      if (IsPlain(byte)) return false;  // one serial number, one text: no optional escapes
      out.push_back(static_cast<char>(byte));
      i += 2;
    } else if (IsPlain(c)) {
      out.push_back(static_cast<char>(c));
    } else {
      return false;
    }
  }
  if (out.empty()) return false;
  serial = out;
  return true;
}

UsbTmcTransport::UsbTmcTransport(int fd) : FdTransport(fd) {
  // The usbtmc driver needs blocking reads and writes: its time-out bounds
  // them. Anything else (a test stand-in) stays non-blocking and polled.
  unsigned int version = 0;
  driver_ = ::ioctl(fd, USBTMC_IOCTL_API_VERSION, &version) == 0;
  if (driver_) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    usbtmc_termchar term{'\n', 1};
    ::ioctl(fd, USBTMC_IOCTL_CONFIG_TERMCHAR, &term);
  }
}

int UsbTmcTransport::Open(const std::string& encodedSerial, int timeoutMs, std::unique_ptr<Transport>& out,
                          int& osError) {
  std::string serial;
  if (!DecodeSerial(encodedSerial, serial)) return BLK_ERR_PARAM;
  for (const UsbTmcDevice& d : ListUsbTmcDevices()) {
    if (d.serial != serial) continue;
    const int fd = ::open(d.node.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
      osError = errno;
      // The first device with a matching serial number decides; when its node cannot be opened, no
      // further one is tried.
      return BLK_ERR_NO_DEVICE;
    }
    auto link = std::make_unique<UsbTmcTransport>(fd);
    link->SetTimeoutMs(timeoutMs);
    out = std::move(link);
    osError = 0;
    return BLK_OK;
  }
  // No system call failed here, so the error number is supplied by hand.
  osError = ENODEV;
  return BLK_ERR_NO_DEVICE;
}

void UsbTmcTransport::SetTimeoutMs(int ms) {
  // A refused request leaves the remembered value alone, so the next call with this time-out tries
  // again.
  if (!driver_ || ms == driverTimeoutMs_) return;
  __u32 value = static_cast<__u32>(ms);
  if (::ioctl(fd(), USBTMC_IOCTL_SET_TIMEOUT, &value) == 0) driverTimeoutMs_ = ms;
}

int UsbTmcTransport::Read(std::string& out, std::size_t max, int timeoutMs) {
  if (!driver_) return FdTransport::Read(out, max, timeoutMs);
  if (max == 0) return BLK_ERR_PARAM;
  if (isShut()) return BLK_ERR_CLOSED;
  // read() takes no time-out of its own, so the driver must have this one beforehand.
  SetTimeoutMs(timeoutMs);
  // At most 1 MiB (1048576 bytes) is allocated per call, however large max is; a caller wanting
  // more has to read again.
  std::string chunk(std::min<std::size_t>(max, 1u << 20), '\0');
  for (;;) {
    const ssize_t n = ::read(fd(), chunk.data(), chunk.size());
    if (n > 0) {
      out.append(chunk.data(), static_cast<std::size_t>(n));
      return BLK_OK;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) return BLK_ERR_TIMEOUT;  // an empty transfer: nothing came
    return FailureCode(errno);
  }
}

void UsbTmcTransport::DiscardInput() {
  // The driver keeps nothing between reads: input exists only once asked for.
  if (!driver_) FdTransport::DiscardInput();
}

// With the driver this is a request to the instrument itself, not just a dropping of input on this
// side.
int UsbTmcTransport::Clear() {
  if (!driver_) return FdTransport::Clear();
  if (::ioctl(fd(), USBTMC_IOCTL_CLEAR) != 0) return FailureCode(errno);
  return BLK_OK;
}

int UsbTmcTransport::SetRemote(bool remote) {
  if (!driver_) return BLK_OK;
  unsigned char on = remote ? 1 : 0;
  // Devices without the USB488 remote line refuse the request; that is not
  // a failure of the program's remote switch.
  ::ioctl(fd(), USBTMC488_IOCTL_REN_CONTROL, &on);
  return BLK_OK;
}

}  // namespace brimlink
