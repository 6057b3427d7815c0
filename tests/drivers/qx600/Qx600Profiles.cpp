// The QX600's simulator profiles in the whole-window suites (the panel
// sweep, the family road).
#include "support/SimProfileNeeds.h"

namespace {

const simprofiles::Registration kQx600Profiles{
    {.profile = "QX600", .fileValues = {"QX603", ":INP:SCAL:PT:ELEM1?", "NAN"}},
    {.profile = "QX600E",
     .leftOut = "the program identifies no QX600E by itself (no identification row names its kind), so the connect "
                "pane cannot open one"},
};

}  // namespace
