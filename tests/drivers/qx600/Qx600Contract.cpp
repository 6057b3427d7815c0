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
        [](CEquipment& eq, ScriptedTransport& inst) {
          inst.Reply(":DISP:WAVE:TDIV?", "1.0E-03");
          inst.Reply(":RATE?", "100.0E-03");
          // A crest factor and a wiring of the table, pages from 1, the
          // orders the instrument holds after a reset.
          inst.Reply(":INP:CFAC?", "3");
          inst.Reply(":INP:WIR?", SinglePhaseWiring(eq.GetElementNum(false)));
          for (const char* format : {"VAL4", "VAL8", "VAL16", "MATR", "ALL"})
            inst.Reply(std::string(":DISP:NUM:NORM:") + format + ":PAGE?", "1");
          inst.Reply(":DISP:BAR:ORD?", "0,10");
          inst.Reply(":NUM:LIST:ORD?", "50");
        },
    .groupLaysOutDisplayItems = false,
});

}  // namespace
