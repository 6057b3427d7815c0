// The QX7300 family's simulator profiles in the suites that run
// over profiles (tests/support/SimProfileNeeds.h).
#include "support/SimProfileNeeds.h"

namespace {

// Enters the QX7300 profiles for the suites over profiles, splitting the work between two rows.
// The plain QX7300 row serves the connect, settings and D/A suites, while the QX7300E row, though
// left out by this reason, still takes the wave, numeric sheet and matrix entries. The R row
// shares the reason and takes nothing else.
constexpr const char* kQx7300Edition =
    "the whole-window suites take the family in its first edition (QX7300), each run takes minutes; the E and R "
    "editions' own answers are tested with the driver (tests/models/qx7300)";

// Dropping the E row as left out would lose its three taken entries, which the plain row does not
// name. The matrix entry there also brings a wiring command, ":INP:WIR P3W4,P1W2", to go with its
// unit "1,2,3". In daOutput the options are "G6,DA" and the first item is "URMS,1", where the
// QX8500 has "U,1".
const simprofiles::Registration kQx7300Profiles{
    {.profile = "QX7300",
     .fileValues = {"QX7304", ":INP:NULL:COND:U4?", "XYZZY"},
     .realLimits = {.leftOut = "what a QX7300 holds after a file with every number planted out of range is read back "
                               "by its own suite (tests/file_values_sim/Qx7300HeldValuesTest.cpp), through the setup "
                               "block and through the commands"},
     .rangeReplies = {.leftOut = "the QX7300 reads its ranges at the connect from its setup block; its range queries "
                                 "have their own test with the held values "
                                 "(tests/file_values_sim/Qx7300HeldValuesTest.cpp)"},
     .itemsOfNoText = {.model = "QX7304", .options = "G5"},
     .recordingSetupImage = true,
     .severalInstruments = {.taken = true},
     .unknownSettingsLists = {.taken = true},
     .rangeTree = {.taken = true, .voltageQuery = ":INP:VOLT:RANG:ELEM1?", .currentQuery = ":INP:CURR:RANG:ELEM1?"},
     .copyBetween = {.taken = true,
                     .changes = {{":MEAS:AVER:STAT 1", ":MEAS:AVER:STAT?"}, {":MEAS:DM:MODE MEAN", ":MEAS:DM:MODE?"}}},
     .daOutput = {.taken = true, .options = "G6,DA", .firstItem = "URMS,1"}},
    {.profile = "QX7300E",
     .leftOut = kQx7300Edition,
     .waveTimeDiv = {.taken = true},
     .numericSheet = {.taken = true,
                      .voltageRange = ":INP:VOLT:RANG:ELEM%d?",
                      .currentRange = ":INP:CURR:RANG:ELEM%d?"},
     .matrix = {.taken = true, .wiring = ":INP:WIR P3W4,P1W2", .unit = "1,2,3"}},
    {.profile = "QX7300R", .leftOut = kQx7300Edition},
    {.profile = "QX7300OPT", .leftOut = simprofiles::kEveryOptionOfTheFamily},
};

}  // namespace
