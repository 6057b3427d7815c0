// The QX9600's simulator profile in the whole-window suites (the panel
// sweep, the family road).
#include "support/SimProfileNeeds.h"

namespace {

const simprofiles::Registration kQx9600Profiles{
    {.profile = "QX9600", .rate = ":UPD:RATE", .fileValues = {"QX9604", ":AUX3:TYPE?", "XYZZY"}},
};

}  // namespace
