// The QX410 family driver's settings-file sections under hostile values: load, save,
// load the saved file, save; both saved files are equal.
#include "FileFuzz.h"
#include "models/qx410/CEqQX410.h"

namespace replyfuzz {
namespace {

using E = CEqQX410;
using S = FileSection<E>;

// Built on the first call and kept for the life of the program. RunOne and QueryNames both read
// this one table, so the names reported are those of the sections handed to the round trip.
const std::vector<S>& Sections() {
  static const std::vector<S> sections = {
      PE_FILE_PLAIN("EQUTILITY", Utility),     PE_FILE_PLAIN("EQRANGE", Range),
      PE_FILE_PLAIN("EQINPUT", Input),         PE_FILE_EQ("EQSETUP", Setup),
      PE_FILE_EQ("EQAOUTPUT", DAOutput),       PE_FILE_PLAIN("EQDISPLAY", Display),
      PE_FILE_EQ("EQHARMONICS", Harmonics),    PE_FILE_PLAIN("EQINTEGRATE", Integrate),
      PE_FILE_PLAIN("EQAVERAGING", Averaging), PE_FILE_PLAIN("EQFILTER", Filter),
      PE_FILE_PLAIN("EQSCALING", Scaling),     PE_FILE_PLAIN("EQNUMERIC", Numeric),
      PE_FILE_PLAIN("EQWAVE", Wave),
  };
  return sections;
}

}  // namespace

void RunOne(const std::uint8_t* data, std::size_t size) {
  RoundTrip<E>(
      Sections(),
      [](E& e, std::uint8_t b) {
        // One byte sets the whole shape: b = 0x5A gives Variant 2, ElementCount 1 + 11 % 3 = 3,
        // OptionG5 on, 12 channels and OptionEX 2.
        e.Variant = b % 8;
        e.ElementCount = 1 + (b >> 3) % 3;
        e.OptionG5 = (b & 0x80) == 0;
        e.DAChannelCount = (b & 0x40) != 0 ? 12 : 4;
        // Bits 5 to 7 also choose OptionG5 and the channel count, so not every mix occurs: with G5
        // on and 12 channels, b >> 5 is 2 or 3 and OptionEX is 2 or 0.
        e.OptionEX = (b >> 5) % 3;
        e.OptionText = QStringLiteral("C1,C2,C7");
      },
      data, size);
}

std::vector<std::string> QueryNames() {
  std::vector<std::string> names;
  for (const S& s : Sections()) names.emplace_back(s.word);
  return names;
}

}  // namespace replyfuzz
