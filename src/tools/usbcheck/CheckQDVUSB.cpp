// The USB presence check the program loads by file name when it needs the
// answer: is a USB instrument of the family present on this machine?
//
// It walks the USB devices of sysfs (<sys>/bus/usb/devices; <sys> is "/sys"
// unless BRIMLINK_SYSFS_ROOT names another tree, as for the instrument
// library) and answers 1 when a device's idVendor:idProduct is in the list
// beside the library, or its product description is one of the family's
// exactly; else 0. The list is read at every call. Unreadable entries are
// passed over.
#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "tools/usbcheck/UsbIds.h"

namespace {

namespace fs = std::filesystem;

// The first line of a sysfs attribute, without its line end; empty when the
// file cannot be read.
std::string Attribute(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  if (!in || !std::getline(in, line)) return {};
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

// The folder of this library (the list lies beside it).
fs::path LibraryFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&LibraryFolder), &info) == 0 || info.dli_fname == nullptr) return {};
  return fs::path(info.dli_fname).parent_path();
}

std::vector<usbids::UsbId> ListedIds() {
  std::ifstream in(LibraryFolder() / usbids::kIdFileName);
  if (!in) return {};
  return usbids::ParseIdList(in);
}

bool HexAttribute(const fs::path& file, unsigned* value) {
  const std::string text = Attribute(file);
  if (text.size() != 4) return false;
  char* end = nullptr;
  const unsigned long v = std::strtoul(text.c_str(), &end, 16);
  if (end != text.c_str() + 4) return false;
  *value = static_cast<unsigned>(v);
  return true;
}

bool Matches(const fs::path& device, const std::vector<usbids::UsbId>& ids) {
  usbids::UsbId id;
  if (HexAttribute(device / "idVendor", &id.vendor) && HexAttribute(device / "idProduct", &id.product))
    for (const usbids::UsbId& listed : ids)
      if (listed == id) return true;
  const std::string product = Attribute(device / "product");
  for (const char* description : usbids::kDescriptions)
    if (product == description) return true;
  return false;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int CheckQDVUSBDevice(void) {
  try {
    const char* root = std::getenv("BRIMLINK_SYSFS_ROOT");
    const fs::path devices = fs::path(root != nullptr && *root != '\0' ? root : "/sys") / "bus" / "usb" / "devices";
    const std::vector<usbids::UsbId> ids = ListedIds();
    std::error_code ec;
    for (fs::directory_iterator it(devices, ec), end; !ec && it != end; it.increment(ec))
      if (Matches(it->path(), ids)) return 1;
  } catch (...) {
    // Nothing leaves the library: a failure is "no device".
  }
  return 0;
}
