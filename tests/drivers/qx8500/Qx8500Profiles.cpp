// The QX8500 family's simulator profiles in the whole-window suites (the
// panel sweep, the family road).
#include "support/SimProfileNeeds.h"

namespace {

const simprofiles::Registration kQx8500Profiles{
    {.profile = "QX8500", .fileValues = {"QX8504", ":INP:SCAL:PT:ELEM1?", "NAN"}},
    {.profile = "QX8500E",
     .leftOut = "the whole-window suites take the family in its first edition (QX8500), each run takes minutes; the "
                "E edition's own answers are tested with the driver (tests/models/qx8500)"},
};

}  // namespace
