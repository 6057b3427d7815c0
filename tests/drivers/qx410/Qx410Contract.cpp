// The QX410 family's driver in the contracts.
#include "ContractDrivers.h"
#include "models/qx410/CEqQX410.h"
#include "support/RangeReplies.h"

namespace {

// Describes the QX410 driver to the contract suites in one namespace-scope object, whose callbacks
// build a plain or an equipped driver and script an instrument's replies. The cast in withDAOutput
// is unchecked, so it must be given a CEqQX410, as make and equipped build.
const contract::Registration kQx410Contract({
    .name = "QX410",
    .make = [] { return std::make_unique<CEqQX410>(); },
    .equipped =
        [] {
          auto eq = std::make_unique<CEqQX410>();
          eq->OptionG5 = true;
          eq->OptionEX = 1;
          eq->DAChannelCount = 12;
          return eq;
        },
    .withDAOutput = [](CEquipment& eq) { static_cast<CEqQX410&>(eq).DAChannelCount = 4; },
    .withZeroOrderPair = nullptr,
    .spellLists =
        [](CEquipment& , ScriptedTransport& inst) {
          inst.Reply(":MATH?", "EFF");
          ReplyRanges(inst);
          inst.Reply(":INP:CFAC?", "3");
          inst.Reply(":SYST:RES?", "5");
        },
    .groupLaysOutDisplayItems = true,
});

}  // namespace
