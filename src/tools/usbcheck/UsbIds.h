#pragma once

#include <istream>
#include <string>
#include <vector>

// The USB instruments of the family: the vendor:product list that ships
// beside the presence check library, and the two product descriptions the
// instruments report. Both the library and the udev rule of the driver
// package are made from them.
namespace usbids {

struct UsbId {
  unsigned vendor = 0;
  unsigned product = 0;
  bool operator==(const UsbId&) const = default;
};

// The product descriptions, matched exactly.
extern const char* const kDescriptions[2];

// The file name of the list beside the library.
extern const char* const kIdFileName;

// "vvvv:pppp" lines (hexadecimal, four digits each); blank lines and lines
// starting with '#' are ignored, and so is any line that is no such pair.
std::vector<UsbId> ParseIdList(std::istream& in);

// The udev rule that gives the logged-in user access to the instruments:
// one line per listed ID, then one per description.
std::string UdevRule(const std::vector<UsbId>& ids);

}  // namespace usbids
