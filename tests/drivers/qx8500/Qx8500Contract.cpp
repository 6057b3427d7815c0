// The QX8500 family's driver in the contracts.
#include "ContractDrivers.h"
#include "models/qx8500/CEqQX8500.h"

namespace {

// Describes the QX8500 driver to the contract suites, with callbacks that build it, fit its
// options and script its replies. The casts are unchecked and need a CEqQX8500.
const contract::Registration kQx8500Contract({
    .name = "QX8500",
    .make = [] { return std::make_unique<CEqQX8500>(); },
    .equipped =
        [] {
          auto eq = std::make_unique<CEqQX8500>();
          eq->OptionG5 = eq->OptionG6 = eq->OptionDT = eq->OptionFQ = eq->OptionDA = eq->OptionCC = eq->MotorOption =
              true;
          return eq;
        },
    .withDAOutput = [](CEquipment& eq) { static_cast<CEqQX8500&>(eq).OptionDA = true; },
    .withZeroOrderPair =
        [](CEquipment& eq) {
          auto& m = static_cast<CEqQX8500&>(eq);
          m.OptionG5 = true;
          // The pair sits in one array here, index 0 and index 1, and both are cleared so that the
          // two ends agree on order 0.
          m.Harmonics.Order[0] = m.Harmonics.Order[1] = 0;
        },
    .spellLists =
        [](CEquipment& eq, ScriptedTransport& inst) {
          inst.Reply(":DISP:WAVE:TDIV?", "1.0E-03");
          // The reply is made from the driver's own element count, so it follows the model being
          // tested.
          inst.Reply(":INP:WIR?", SinglePhaseWiring(eq.GetElementNum(false)));
          inst.Reply(":RATE?", "50.0E-03");
          inst.Reply(":INP:CFAC?", "3");
        },
    .groupLaysOutDisplayItems = false,
});

}  // namespace
