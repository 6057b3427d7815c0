// The QX600 driver's settings-file sections under hostile values: load, save,
// load the saved file, save; both saved files are equal.
#include "FileFuzz.h"
#include "models/qx600/CEqQX600.h"

namespace replyfuzz {
namespace {

using E = CEqQX600;
using S = FileSection<E>;

// A function-local static: the table is made once, on first use, and the returned reference stays
// valid for both callers below.
const std::vector<S>& Sections() {
  static const std::vector<S> sections = {
      PE_FILE_EQ("EQDISPLAY", Display),     PE_FILE_EQ("EQINPUT", Input),
      PE_FILE_EQ("EQRATE", Rate),           PE_FILE_EQ("EQCOMMUNICATE", Communicate),
      PE_FILE_EQ("EQHARMONICS", Harmonics), PE_FILE_EQ("EQINTEGRATE", Integrate),
      PE_FILE_EQ("EQMEASURE", MeasureCalc), PE_FILE_EQ("EQCURSOR", Cursor),
      PE_FILE_EQ("EQNUMERIC", Numeric),     PE_FILE_EQ("EQWAVE", Wave),
  };
  return sections;
}

}  // namespace

void RunOne(const std::uint8_t* data, std::size_t size) {
  RoundTrip<E>(
      Sections(),
      [](E& e, std::uint8_t b) {
        // The added 1 keeps the count between 1 and kMaxElements, so no input gives a driver
        // without elements.
        e.ElementCount = 1 + b % E::kMaxElements;
        const bool on = (b & 0x80) == 0;
        // These six options go on or off together, on when bit 7 is clear.
        e.OptionG5 = e.OptionDT = e.OptionFQ = e.OptionV1 = e.OptionC1 = e.OptionC7 = on;
        // Bits 4 and 5, apart from the switch above: b = 0xB0 turns the six options off and still
        // gives OptionEX 11 % 4 = 3.
        e.OptionEX = (b >> 4) % 4;
      },
      data, size);
}

std::vector<std::string> QueryNames() {
  std::vector<std::string> names;
  for (const S& s : Sections()) names.emplace_back(s.word);
  return names;
}

}  // namespace replyfuzz
