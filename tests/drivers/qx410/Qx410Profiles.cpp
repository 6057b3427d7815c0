// The QX410 family's simulator profiles in the whole-window suites (the
// panel sweep, the family road): no model of the family has a wave view,
// and the QX110 and QX130 speak a command set of their own
// (":CONF:VOLT:RANG", ":SAMP:RATE 1.00E+00S").
#include "support/SimProfileNeeds.h"

namespace {

constexpr const char* kQx410Edition =
    "the whole-window suites take each model in its first edition, each run takes minutes; the E edition's own "
    "answers are tested with the driver (tests/models/qx410)";
constexpr const char* kEveryOption =
    "a profile with every option of its series, for the suites over the options (tests/models/qx410, the unknown "
    "settings lists); its model is swept in its plain profile";

const simprofiles::Registration kQx410Profiles{
    {.profile = "QX410E", .leftOut = kQx410Edition},
    {.profile = "QX410EH", .leftOut = kQx410Edition},
    {.profile = "QX422E", .leftOut = kQx410Edition},
    {.profile = "QX423E", .leftOut = kQx410Edition},
    {.profile = "QX423EOPT", .leftOut = kEveryOption},
    {.profile = "QX133OPT", .leftOut = kEveryOption},
    {.profile = "QX410", .waveTimeBase = nullptr, .fileValues = {"QX410", ":INP:SCAL:VT:ELEM1?", "NAN"}},
    {.profile = "QX410HC", .waveTimeBase = nullptr},
    {.profile = "QX422", .waveTimeBase = nullptr},
    {.profile = "QX423", .waveTimeBase = nullptr},
    {.profile = "QX110",
     .rate = ":SAMP:RATE",
     .input = ":CONF",
     .element1 = "",
     .oneSecond = " 1.00E+00S",
     .halfSecond = " 0.50E+00S",
     .waveTimeBase = nullptr,
     .fileValues = {"QX110", ":MATH:CFAC?", "XYZZY"}},
    {.profile = "QX130",
     .rate = ":SAMP:RATE",
     .input = ":CONF",
     .element1 = "",
     .oneSecond = " 1.00E+00S",
     .halfSecond = " 0.50E+00S",
     .waveTimeBase = nullptr,
     .fileValues = {"QX133", ":CONF:SCAL:PT:ELEM1?", "NAN"}},
};

}  // namespace
