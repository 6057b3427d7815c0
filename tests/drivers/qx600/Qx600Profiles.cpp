// The QX600's simulator profiles in the suites that run
// over profiles (tests/support/SimProfileNeeds.h).
#include "support/SimProfileNeeds.h"

namespace {

// Enters the QX600 profiles for the suites over profiles: the plain QX600 row carries the suite
// entries, while the E and OPT rows hold just a reason for staying out. Entries that name a model
// use QX603, not the profile's own name. The numericSheet queries keep a %d for the element
// number, where rangeTree asks for element 1 outright. No daOutput entry appears, in line with the
// null withDAOutput in Qx600Contract.cpp.
const simprofiles::Registration kQx600Profiles{
    {.profile = "QX600",
     .fileValues = {"QX603", ":INP:SCAL:PT:ELEM1?", "NAN"},
     .realLimits = {.model = "QX603", .options = "G5,DT,FQ", .choiceQuery = ":MEAS:SFOR?"},
     .rangeReplies = {.model = "QX603", .queries = {":INP:VOLT:RANG:ELEM1?", ":INP:CURR:RANG:ELEM1?"}},
     .itemsOfNoText = {.model = "QX603", .options = "G5"},
     .waveTimeDiv = {.taken = true},
     .severalInstruments = {.taken = true},
     .unknownSettingsLists = {.taken = true},
     .numericSheet = {.taken = true,
                      .voltageRange = ":INP:VOLT:RANG:ELEM%d?",
                      .currentRange = ":INP:CURR:RANG:ELEM%d?"},
     .rangeTree = {.taken = true, .voltageQuery = ":INP:VOLT:RANG:ELEM1?", .currentQuery = ":INP:CURR:RANG:ELEM1?"},
     .matrix = {.taken = true, .unit = "1,2,3"},
     .copyBetween = {.taken = true,
                     .changes = {{":MEAS:AVER:STAT 1", ":MEAS:AVER:STAT?"}, {":MEAS:DM:MODE MEAN", ":MEAS:DM:MODE?"}}}},
    {.profile = "QX600E",
     .leftOut = "the program identifies no QX600E by itself (no identification row names its kind), so the connect "
                "pane cannot open one"},
    {.profile = "QX600OPT", .leftOut = simprofiles::kEveryOptionOfTheFamily},
};

}  // namespace
