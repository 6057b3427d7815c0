// The QX7300 family's simulator profiles in the suites that run over profiles (the
// panel sweep, the family road, the settings-file values, the wave view's
// time per division, the several-instruments road, the unknown settings'
// lists).
#include "support/SimProfileNeeds.h"

namespace {

constexpr const char* kQx7300Edition =
    "the whole-window suites take the family in its first edition (QX7300), each run takes minutes; the E and R "
    "editions' own answers are tested with the driver (tests/models/qx7300)";

const simprofiles::Registration kQx7300Profiles{
    {.profile = "QX7300",
     .fileValues = {"QX7304", ":INP:NULL:COND:U4?", "XYZZY"},
     .severalInstruments = {.taken = true},
     .unknownSettingsLists = {.taken = true}},
    {.profile = "QX7300E", .leftOut = kQx7300Edition, .waveTimeDiv = {.taken = true}},
    {.profile = "QX7300R", .leftOut = kQx7300Edition},
};

}  // namespace
