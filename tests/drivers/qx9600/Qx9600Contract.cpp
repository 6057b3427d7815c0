// The QX9600's driver in the contracts.
#include "ContractDrivers.h"
#include "models/qx9600/CEqQX9600.h"

namespace {

// Describes the QX9600 driver to the contract suites through callbacks that build it, fit its
// options and script its replies. Those that take a CEquipment cast it unchecked and need a
// CEqQX9600.
const contract::Registration kQx9600Contract({
    .name = "QX9600",
    .make = [] { return std::make_unique<CEqQX9600>(); },
    .equipped =
        [] {
          auto eq = std::make_unique<CEqQX9600>();
          eq->OptG5 = eq->OptDualHarmonics = eq->OptG7 = eq->OptDAOutput = eq->OptEX = eq->OptDelta =
              eq->OptAddFrequency = eq->OptCC = eq->OptMotor = eq->OptMotor2 = eq->OptAux = eq->OptAux2 = true;
          // The rebuild is handed the driver itself, so it comes after the option flags; run
          // before them, it would see the driver without its options.
          eq->SyncSourceList.Rebuild(*eq);
          return eq;
        },
    .withDAOutput = [](CEquipment& eq) { static_cast<CEqQX9600&>(eq).OptDAOutput = true; },
    .withZeroOrderPair =
        [](CEquipment& eq) {
          auto& m = static_cast<CEqQX9600&>(eq);
          m.OptG5 = true;
          m.Harmonics.Order00 = m.Harmonics.Order01 = 0;
        },
    .spellLists =
        [](CEquipment& eq, ScriptedTransport& inst) {
          inst.Reply(":DISP:WAVE:TDIV?", "10.0E-06");
          inst.Reply(":INP:WIR?", SinglePhaseWiring(eq.GetElementNum(false)));
          // One pattern covers speed and torque for any single-digit motor number:
          // ":MOT1:SPE:RANG?" and ":MOT2:TORQ:RANG?" both get "1.0E+00".
          inst.ReplyMatching(":MOT\\d:(SPE|TORQ):RANG\\?", "1.0E+00");
          inst.ReplyMatching(":AUX\\d:RANG\\?", "1.0E+00");
          inst.ReplyMatching(":HARM:CONF:ELEM\\d\\?", "1");
          inst.ReplyMatching(":HARM\\d:POIN\\?", "8192");
          inst.Reply(":UPD:RATE?", "50.0E-03");
          inst.Reply(":UPD:AUTO:TIM?", "1");
          inst.Reply(":INP:CFAC?", "3");
          // The numeric pages are 1 to 999.
          inst.ReplyMatching(":DISP:NUM\\d:NORM:\\w+:PAGE\\?", "1");
        },
    .groupLaysOutDisplayItems = false,
});

}  // namespace
