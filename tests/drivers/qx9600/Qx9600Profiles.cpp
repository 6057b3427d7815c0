// The QX9600's simulator profile in the suites that run over profiles (the
// panel sweep, the family road, the settings-file values, the wave view's
// time per division, the several-instruments road, the unknown settings'
// lists).
#include "support/SimProfileNeeds.h"

namespace {

const simprofiles::Registration kQx9600Profiles{
    {.profile = "QX9600",
     .rate = ":UPD:RATE",
     .fileValues = {"QX9604", ":AUX3:TYPE?", "XYZZY"},
     .waveTimeDiv = {.taken = true},
     .severalInstruments = {.taken = true},
     .unknownSettingsLists = {.taken = true}},
};

}  // namespace
