// The QX600 family's driver in the contracts.
#include "ContractDrivers.h"
#include "models/qx600/CEqQX600.h"

namespace {

const contract::Registration kQx600Contract({
    .name = "QX600",
    .make = [] { return std::make_unique<CEqQX600>(); },
    .equipped =
        [] {
          auto eq = std::make_unique<CEqQX600>();
          eq->OptionG5 = eq->OptionDT = eq->OptionFQ = true;
          eq->OptionEX = 1;
          return eq;
        },
    .withDAOutput = nullptr,
    .withZeroOrderPair =
        [](CEquipment& eq) {
          auto& m = static_cast<CEqQX600&>(eq);
          m.OptionG5 = true;
          m.Harmonics.OrderFirst = m.Harmonics.OrderLast = 0;
        },
    .spellLists =
        [](CEquipment& , ScriptedTransport& inst) {
          inst.Reply(":DISP:WAVE:TDIV?", "1.0E-03");
          inst.Reply(":RATE?", "100.0E-03");
        },
    .groupLaysOutDisplayItems = false,
});

}  // namespace
