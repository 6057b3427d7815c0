// The QX600's simulator profiles in the suites that run over profiles (the
// panel sweep, the family road, the settings-file values, the wave view's
// time per division, the several-instruments road, the unknown settings'
// lists).
#include "support/SimProfileNeeds.h"

namespace {

const simprofiles::Registration kQx600Profiles{
    {.profile = "QX600",
     .fileValues = {"QX603", ":INP:SCAL:PT:ELEM1?", "NAN"},
     .waveTimeDiv = {.taken = true},
     .severalInstruments = {.taken = true},
     .unknownSettingsLists = {.taken = true}},
    {.profile = "QX600E",
     .leftOut = "the program identifies no QX600E by itself (no identification row names its kind), so the connect "
                "pane cannot open one"},
};

}  // namespace
