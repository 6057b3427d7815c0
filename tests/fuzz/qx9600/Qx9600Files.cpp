// The QX9600 driver's settings-file sections under hostile values: load, save,
// load the saved file, save; both saved files are equal.
#include "FileFuzz.h"
#include "models/qx9600/CEqQX9600.h"

namespace replyfuzz {
namespace {

using E = CEqQX9600;
using S = FileSection<E>;

// The list is a function-local static, so the returned reference stays valid and RunOne and
// QueryNames see the same sections in the same order.
const std::vector<S>& Sections() {
  static const std::vector<S> sections = {
      PE_FILE_EQ("EQAOUTPUT", Aoutput),
      PE_FILE_EQ("EQAUX", Aux),
      PE_FILE_EQ("EQCOMMUNICATE", Communicate),
      PE_FILE_EQ("EQCURSOR", Cursor),
      PE_FILE_EQ("EQDISPLAY", Display),
      PE_FILE_EQ("EQHARMONICS", Harmonics),
      PE_FILE_EQ("EQINPUT", Input),
      PE_FILE_EQ("EQINTEGRATE", Integrate),
      PE_FILE_EQ("EQMEASURE", MeasureCalc),
      PE_FILE_EQ("EQMOTOR", Motor),
      PE_FILE_EQ("EQNUMERIC", Numeric),
      PE_FILE_EQ("EQRATE", Rate),
      PE_FILE_EQ("EQUPDATE", Update),
      PE_FILE_EQ("EQWAVE", Wave),
  };
  return sections;
}

}  // namespace

void RunOne(const std::uint8_t* data, std::size_t size) {
  RoundTrip<E>(
      Sections(),
      [](E& e, std::uint8_t b) {
        // One byte sets both the element count and the options. For b = 0x85 (133), 133 % 7 is 0,
        // so there is one element; bit 7 is set, so the first option group is off; bit 6 is clear,
        // so the second is on.
        e.ElementNum = 1 + b % 7;
        const bool on = (b & 0x80) == 0;
        e.OptG5 = e.OptDualHarmonics = e.OptDAOutput = e.OptEX = e.OptDelta = e.OptAddFrequency = on;
        e.OptHighSpeed = e.OptMotor = e.OptMotor2 = e.OptAux = e.OptAux2 = e.OptDS = (b & 0x40) == 0;
      },
      data, size);
}

std::vector<std::string> QueryNames() {
  std::vector<std::string> names;
  // The names are the section words themselves, in the order of the list given to RoundTrip.
  for (const S& s : Sections()) names.emplace_back(s.word);
  return names;
}

}  // namespace replyfuzz
