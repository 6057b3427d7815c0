// The QX8500 family's simulator profiles in the suites that run over profiles (the
// panel sweep, the family road, the settings-file values, the wave view's
// time per division, the several-instruments road, the unknown settings'
// lists).
#include "support/SimProfileNeeds.h"

namespace {

const simprofiles::Registration kQx8500Profiles{
    {.profile = "QX8500",
     .fileValues = {"QX8504", ":INP:SCAL:PT:ELEM1?", "NAN"},
     .waveTimeDiv = {.taken = true},
     .severalInstruments = {.taken = true},
     .unknownSettingsLists = {.taken = true}},
    {.profile = "QX8500E",
     .leftOut = "the whole-window suites take the family in its first edition (QX8500), each run takes minutes; the "
                "E edition's own answers are tested with the driver (tests/models/qx8500)"},
};

}  // namespace
