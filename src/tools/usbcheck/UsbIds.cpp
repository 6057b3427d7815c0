/*
 * Converts a text list of hexadecimal USB ID pairs into the text of a udev rule. ParseIdList trims
 * each line and keeps it only when HexWord accepts both halves; UdevRule prints the pairs it is
 * given and then the fixed descriptions. No file is opened here: the caller supplies the stream
 * and stores the returned string.
 */
#include "tools/usbcheck/UsbIds.h"

#include <cctype>
#include <cstdio>

namespace usbids {

const char* const kDescriptions[2] = {"QX Series USB Device", "TZ series"};
const char* const kIdFileName = "CheckQDVUSB.ids";

namespace {

// Writes *value only on success. The length test comes first, which keeps v within 16 bits.
bool HexWord(const std::string& text, unsigned* value) {
  if (text.size() != 4) return false;
  unsigned v = 0;
  for (const char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    // For "1a2B" v runs 0x1, 0x1a, 0x1a2, 0x1a2b.
    v = v * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10);
  }
  *value = v;
  return true;
}

std::string Trimmed(const std::string& line) {
  const auto first = line.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = line.find_last_not_of(" \t\r\n");
  return line.substr(first, last - first + 1);
}

}  // namespace

std::vector<UsbId> ParseIdList(std::istream& in) {
  std::vector<UsbId> ids;
  std::string line;
  while (std::getline(in, line)) {
    const std::string text = Trimmed(line);
    if (text.empty() || text[0] == '#') continue;
    const auto colon = text.find(':');
    if (colon == std::string::npos) continue;
    UsbId id;
    // The halves are not trimmed themselves: "0403 : 6001" is dropped, as its left half has five
    // characters.
    if (HexWord(text.substr(0, colon), &id.vendor) && HexWord(text.substr(colon + 1), &id.product)) ids.push_back(id);
  }
  return ids;
}

std::string UdevRule(const std::vector<UsbId>& ids) {
  std::string rule =
      "# USB instruments of the QX family: access for the user at the local seat.\n"
      "# Made from the instrument list of the presence check (" + std::string(kIdFileName) + ").\n";
  // A line with two four-digit words takes 82 characters, so it fits.
  char line[160];
  for (const UsbId& id : ids) {
    std::snprintf(line, sizeof line,
                  "SUBSYSTEM==\"usb\", ATTR{idVendor}==\"%04x\", ATTR{idProduct}==\"%04x\", TAG+=\"uaccess\"\n",
                  id.vendor, id.product);
    rule += line;
  }
  for (const char* description : kDescriptions)
    rule += std::string("SUBSYSTEM==\"usb\", ATTR{product}==\"") + description + "\", TAG+=\"uaccess\"\n";
  return rule;
}

}  // namespace usbids
