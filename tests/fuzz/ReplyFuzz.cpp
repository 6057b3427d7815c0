#include "ReplyFuzz.h"

#include <array>

namespace replyfuzz {
namespace {

// Values at and beyond the widths a parser may store them in.
constexpr std::array kIntegers = {
    "0",          "-1",          "1",           "127",        "128",         "255",       "256",
    "32767",      "32768",       "-32769",      "65535",      "65536",       "2147483647", "2147483648",
    "-2147483648", "-2147483649", "4294967295", "4294967296", "9999999999", "99999999999999999999",
    "9223372036854775807", "-9223372036854775808", "18446744073709551616", "+5", "007", "1e3"};
constexpr std::array kReals = {"nan", "NAN",    "inf",     "-inf",     "INF",       "1e308",  "-1e308", "1e-320",
                               "3.4e38", "3.5e38", "-3.5e38", "1.5E+00", "9.9E+37", "-0.0",   ".",      "1.2.3",
                               "1e",  "E+00",   "0x10"};
constexpr std::array kWords = {"ON",   "OFF",  "AUTO", "URMS", "UK",     "WP",  "AND",  "OR", "MAST", "SLAV",
                               "\"\"", "\"a",  "\"abc\"", "NONE", "TIME", "P",    "ITEM", "ELEM", "SIGM", "ALL",
                               "ELEM7", "ELEM0", "ELEM2147483648", "NAN", "ERR", ":NUM:NORM:ITEM1 URMS,1"};

std::string Number(Input& in) {
  const std::uint8_t b = in.Byte();
  if (b % 4 == 0) return std::to_string(static_cast<std::int64_t>(in.Byte()) * (b % 8 ? 1 : -1) - 3);
  return kIntegers[b % kIntegers.size()];
}

// "#<digits><length><data>", the length true or not.
std::string Block(Input& in) {
  const std::uint8_t how = in.Byte();
  std::string data;
  if (how % 6 == 5) {
    // A long block of one 4-byte word (a marker, a huge flag) repeated.
    std::string word;
    for (int k = 0; k < 4; ++k) word += static_cast<char>(in.Byte());
    for (int n = 4 * in.Byte(); n > 0; --n) data += word;
    return "#" + std::to_string(std::to_string(data.size()).size()) + std::to_string(data.size()) + data;
  }
  for (int n = in.Byte() % 64; n > 0; --n) data += static_cast<char>(in.Byte());
  std::string length = std::to_string(data.size());
  switch (how % 6) {
    case 0: length = Number(in); break;                                  // any number, maybe negative
    case 1: length = std::to_string(data.size() + 1 + in.Byte()); break;  // more than there is
    case 2: return "#" + std::string(1, char('0' + how % 10)) + data;     // digits that are data
    case 3: return "#0" + data;                                          // indefinite length
    default: break;
  }
  return "#" + std::to_string(length.size() % 10) + length + data;
}

}  // namespace

std::string Field(Input& in) {
  switch (in.Byte() % 5) {
    case 0:
    case 1: return Number(in);
    case 2: return kReals[in.Byte() % kReals.size()];
    case 3: return kWords[in.Byte() % kWords.size()];
    default: {
      std::string raw;
      for (int n = in.Byte() % 12; n > 0; --n) raw += static_cast<char>(in.Byte());
      return raw;
    }
  }
}

std::string Garbage(Input& in) {
  switch (in.Byte() % 8) {
    case 0:
      return Field(in);
    case 1:
    case 2:
    case 3: {  // a list of fields, the separator mostly ","
      std::string list = Field(in);
      static constexpr char kSeparators[] = {',', ',', ',', ',', ';', '/', ':', ' '};
      // One read after the other: the order of the input's bytes must not
      // depend on the compiler (a seed means the same everywhere).
      for (int n = in.Byte() % 24; n > 0; --n) {
        list += kSeparators[in.Byte() % 8];
        list += Field(in);
      }
      return list;
    }
    case 4:
      return Block(in);
    case 5:  // a date or time
    {
      std::string date = Number(in);
      date += "/" + Number(in);
      date += "/" + Number(in);
      return date;
    }
    case 6:
      return {};
    default: {  // bytes as they come
      std::string raw;
      for (int n = in.Byte() % 200; n > 0; --n) raw += static_cast<char>(in.Byte());
      return raw;
    }
  }
}

}  // namespace replyfuzz
