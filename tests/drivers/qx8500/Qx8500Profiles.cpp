// The QX8500 family's simulator profiles in the suites that run
// over profiles (tests/support/SimProfileNeeds.h).
#include "support/SimProfileNeeds.h"

namespace {

// Enters the QX8500 profiles for the suites over profiles, with the plain QX8500 row doing the
// work and the E and OPT rows giving reasons. Options are asked for suite by suite: realLimits
// wants "G5,DT,FQ,DA,MTR", itemsOfNoText just "G6" and daOutput just "DA". The rangeTree entry has
// separate mode queries for voltage and current, unlike the QX410 family, where ":INP:MODE?"
// answers for both. The numericSheet queries leave the element open as %d, while the others name
// element 1.
const simprofiles::Registration kQx8500Profiles{
    {.profile = "QX8500",
     .fileValues = {"QX8504", ":INP:SCAL:PT:ELEM1?", "NAN"},
     .realLimits = {.model = "QX8504", .options = "G5,DT,FQ,DA,MTR", .choiceQuery = ":MEAS:AVER:TYPE?"},
     .rangeReplies = {.model = "QX8504", .queries = {":INP:VOLT:RANG:ELEM1?", ":INP:CURR:RANG:ELEM1?"}},
     .itemsOfNoText = {.model = "QX8504", .options = "G6"},
     .waveTimeDiv = {.taken = true},
     .severalInstruments = {.taken = true},
     .unknownSettingsLists = {.taken = true},
     .numericSheet = {.taken = true,
                      .voltageRange = ":INP:VOLT:RANG:ELEM%d?",
                      .currentRange = ":INP:CURR:RANG:ELEM%d?"},
     .rangeTree = {.taken = true,
                   .voltageQuery = ":INP:VOLT:RANG:ELEM1?",
                   .currentQuery = ":INP:CURR:RANG:ELEM1?",
                   .voltageModeQuery = ":INP:VOLT:MODE:ELEM1?",
                   .currentModeQuery = ":INP:CURR:MODE:ELEM1?"},
     .matrix = {.taken = true, .unit = "1,2,3"},
     .copyBetween = {.taken = true, .changes = {{":MEAS:AVER:STAT 1", ":MEAS:AVER:STAT?"}}},
     .daOutput = {.taken = true, .options = "DA", .firstItem = "U,1"}},
    {.profile = "QX8500E",
     .leftOut = "the whole-window suites take the family in its first edition (QX8500), each run takes minutes; the "
                "E edition's own answers are tested with the driver (tests/models/qx8500)"},
    {.profile = "QX8500OPT", .leftOut = simprofiles::kEveryOptionOfTheFamily},
};

}  // namespace
