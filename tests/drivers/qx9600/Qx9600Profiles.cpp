// The QX9600's simulator profile in the suites that run
// over profiles (tests/support/SimProfileNeeds.h).
#include "support/SimProfileNeeds.h"

namespace {

// Enters the QX9600 profiles for the suites over profiles. The rate command is set to ":UPD:RATE",
// matching the ":UPD:RATE?" query scripted in Qx9600Contract.cpp. Model-specific entries use
// QX9604, and ":AUX3:TYPE?" serves both fileValues and the choice query of realLimits. The
// rangeReplies entry lists the POJ queries beside the range ones, and the matrix entry sends its
// own wiring command.
const simprofiles::Registration kQx9600Profiles{
    {.profile = "QX9600",
     .rate = ":UPD:RATE",
     .fileValues = {"QX9604", ":AUX3:TYPE?", "XYZZY"},
     .realLimits = {.model = "QX9604", .options = "G7,DA20,MTR1,CC", .choiceQuery = ":AUX3:TYPE?"},
     .rangeReplies = {.model = "QX9604",
                      .queries = {":INP:VOLT:RANG:ELEM1?", ":INP:CURR:RANG:ELEM1?", ":INP:VOLT:POJ:ELEM1?",
                                  ":INP:CURR:POJ:ELEM1?"}},
     .itemsOfNoText = {.model = "QX9604", .options = "G6"},
     .waveTimeDiv = {.taken = true},
     .severalInstruments = {.taken = true},
     .unknownSettingsLists = {.taken = true},
     .numericSheet = {.taken = true},
     .rangeTree = {.taken = true, .voltageQuery = ":INP:VOLT:RANG:ELEM1?", .currentQuery = ":INP:CURR:RANG:ELEM1?"},
     .matrix = {.taken = true, .wiring = ":INP:WIR P3W4,P1W2", .unit = "1,2,3"},
     .copyBetween = {.taken = true, .changes = {{":MEAS:AVER:STAT 1", ":MEAS:AVER:STAT?"}}},
     .daOutput = {.taken = true, .options = "DA20", .firstItem = "URMS,1"}},
    {.profile = "QX9600OPT", .leftOut = simprofiles::kEveryOptionOfTheFamily},
};

}  // namespace
