/*
 * Parses, prints and masks instrument addresses by splitting them into fields and checking each
 * one. The address parsers fill a local value and assign the output only on success, so a failed
 * call leaves the caller's value as it was. Masking does not know the wire, so it tells the forms
 * apart by their fields alone.
 */
#include "brimlink/AddressText.h"

#include <charconv>

namespace brimlink {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A whole decimal number within [lo, hi]; no sign, no blanks inside.
bool ParseInt(std::string_view s, int lo, int hi, int& out) {
  s = Trim(s);
  // Nine digits always fit an int; longer input is refused even when it is only leading zeros.
  if (s.empty() || s.size() > 9) return false;
  int value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // The conversion must end at the last character, so "12a" fails instead of reading as 12.
  if (ec != std::errc() || end != s.data() + s.size() || value < lo || value > hi) return false;
  out = value;
  return true;
}

bool IsDottedQuad(std::string_view s) {
  std::uint32_t ignored = 0;
  return ParseIpv4(Trim(s), ignored);
}

}  // namespace

// At least one field is returned, even for an empty text, so callers may use the first without a
// check. "a,,b," gives "a", "", "b" and "". The fields are views into the text, which must outlive
// them.
std::vector<std::string_view> SplitFields(std::string_view text, char separator) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(separator, start);
    if (comma == std::string_view::npos) {
      fields.push_back(text.substr(start));
      return fields;
    }
    fields.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
}

bool ParseIpv4(std::string_view text, std::uint32_t& out) {
  const auto parts = SplitFields(text, '.');
  if (parts.size() != 4) return false;
  std::uint32_t value = 0;
  for (std::string_view part : parts) {
    if (part.empty() || part.size() > 3) return false;
    for (char c : part)
      if (c < '0' || c > '9') return false;
    int octet = 0;
    if (!ParseInt(part, 0, 255, octet)) return false;
    value = (value << 8) | static_cast<std::uint32_t>(octet);
  }
  out = value;
  return true;
}

std::string Ipv4Text(std::uint32_t ip) {
  return std::to_string(ip >> 24) + '.' + std::to_string((ip >> 16) & 255) + '.' +
         std::to_string((ip >> 8) & 255) + '.' + std::to_string(ip & 255);
}

bool ParseTcpAddress(int wire, std::string_view text, TcpAddress& out) {
  const auto f = SplitFields(text, ',');
  TcpAddress a;
  if (!ParseIpv4(Trim(f[0]), a.ip)) return false;
  int port = kInstrumentPort;
  if (wire == 8) {
    if (f.size() > 2) return false;
    if (f.size() == 2 && !ParseInt(f[1], 1, 65535, port)) return false;
  } else if (wire == 4) {
    // The number of fields alone picks the form: three keep the default port, four need a valid
    // port second.
    if (f.size() == 3) {
      a.user = std::string(Trim(f[1]));
      a.password = std::string(Trim(f[2]));
    } else if (f.size() == 4) {
      if (!ParseInt(f[1], 1, 65535, port)) return false;
      a.user = std::string(Trim(f[2]));
      a.password = std::string(Trim(f[3]));
    } else {
      return false;
    }
    // A line-based login cannot carry a line end inside its fields.
    for (const std::string* s : {&a.user, &a.password})
      if (s->find_first_of("\r\n") != std::string::npos) return false;
    a.login = true;
  } else {
    return false;
  }
  a.port = static_cast<std::uint16_t>(port);
  out = a;
  return true;
}

bool ParseSerialAddress(std::string_view text, SerialAddress& out) {
  static constexpr int kBauds[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
  const auto f = SplitFields(text, ',');
  if (f.size() > 4) return false;
  SerialAddress a;
  // Code 3 is 9600, used when the field is absent. "3,7" gives COM 3 at 115200 with the default
  // format and terminator; a field that is present but empty is refused.
  int baudCode = 3;
  if (!ParseInt(f[0], 1, 255, a.com)) return false;
  if (f.size() > 1 && !ParseInt(f[1], 0, 7, baudCode)) return false;
  if (f.size() > 2 && !ParseInt(f[2], 0, 2, a.format)) return false;
  if (f.size() > 3 && !ParseInt(f[3], 0, 2, a.terminator)) return false;
  a.baud = kBauds[baudCode];
  out = a;
  return true;
}

std::string MaskAddress(std::string_view text) {
  const auto f = SplitFields(text, ',');
  if (f.size() < 3 || !IsDottedQuad(f[0])) return std::string(text);
  // "a.b.c.d,user,password" or "a.b.c.d,port,user,password": everything
  // after the user field is the password (even when it holds commas).
  int port = 0;
  const std::size_t user = (f.size() >= 4 && ParseInt(f[1], 0, 65535, port)) ? 2 : 1;
  // The fields point into text, so the pointer difference is an offset in it; the 1 steps over the
  // comma, which exists because a field follows the user in both forms.
  const std::size_t passwordStart = static_cast<std::size_t>(f[user].data() + f[user].size() - text.data()) + 1;
  if (Trim(text.substr(passwordStart)).empty()) return std::string(text);
  return std::string(text.substr(0, passwordStart)) + "****";
}

QString MaskAddressText(const QString& text) {
  return QString::fromLatin1(MaskAddress(text.toLatin1().toStdString()));
}

}  // namespace brimlink
