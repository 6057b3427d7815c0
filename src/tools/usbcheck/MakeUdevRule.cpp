// Writes the udev rule of the driver package from the instrument list:
// qx-udev-rule <list> <rule file>.
#include <fstream>
#include <iostream>

#include "tools/usbcheck/UsbIds.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: qx-udev-rule <id list> <rule file>\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "cannot read " << argv[1] << "\n";
    return 1;
  }
  std::ofstream out(argv[2]);
  out << usbids::UdevRule(usbids::ParseIdList(in));
  return out ? 0 : 1;
}
