// The QX7300 family's driver in the contracts.
#include "ContractDrivers.h"
#include "models/qx7300/CEqQX7300.h"
#include "support/Qx7300RangeReplies.h"

namespace {

// Describes the QX7300 driver to the contract suites: callbacks build it, switch on what a
// contract needs and script the replies to its queries. The callbacks that take a CEquipment cast
// it unchecked, so they must be given a CEqQX7300.
const contract::Registration kQx7300Contract({
    .name = "QX7300",
    .make = [] { return std::make_unique<CEqQX7300>(); },
    .equipped =
        [] {
          auto eq = std::make_unique<CEqQX7300>();
          eq->OptionG5 = eq->OptionG6 = eq->OptionDT = eq->OptionFQ = eq->OptionDA = eq->OptionCC = eq->OptionEX =
              eq->OptionAUX = eq->OptionMTR = 1;
          return eq;
        },
    .withDAOutput = [](CEquipment& eq) { static_cast<CEqQX7300&>(eq).OptionDA = 1; },
    .withZeroOrderPair =
        [](CEquipment& eq) {
          auto& m = static_cast<CEqQX7300&>(eq);
          m.OptionG5 = 1;
          // Both ends of the first order range become 0, so the range holds order 0 alone; the
          // other indexes keep their values.
          m.Harmonics.OrderMin[0] = m.Harmonics.OrderMax[0] = 0;
        },
    .spellLists =
        [](CEquipment& eq, ScriptedTransport& inst) {
          inst.Reply(":INP:WIR?", SinglePhaseWiring(eq.GetElementNum(false)));
          inst.Reply(":RATE?", "1.00E+00");
          inst.Reply(":INP:CFAC?", "3");
          ReplyQx7300Ranges(inst);
          inst.Reply(":HARM1:POIN?", "8192");
          inst.Reply(":HSP:COUN?", "INF");
          inst.Reply(":HSP:REC:FILE:PATH?", "\"\"");
          inst.Reply(":MOT:SPE:RANG?", "1.0E+00");
          inst.Reply(":MOT:TORQ:RANG?", "1.0E+00");
          // One digit is matched, so ":HARM:CONF:ELEM1?" and ":HARM:CONF:ELEM4?" both get "1"
          // without a line for each element.
          inst.ReplyMatching(":HARM:CONF:ELEM\\d\\?", "1");
          inst.ReplyMatching(":DISP:NUM:.*:PAGE\\?", "1");
        },
    .groupLaysOutDisplayItems = false,
});

}  // namespace
