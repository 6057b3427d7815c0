/*
 * Holds the constant tables that describe the calculator's function, element and order menus. One
 * FunctionMenus object gathers them with the family's switches; the tables stay in the unnamed
 * namespace, so other files reach them through that object.
 */
#include "models/qx7300/CalculatorMenus.h"

namespace qx7300 {
namespace {

namespace fmenu = functionmenu;

// The words are not interchangeable with the tokens of FunctionLists.cpp, although many agree:
// that list has LAMB, UPP and TIME where this one has LAMBDA, UPPK and TI.
constexpr fmenu::GroupRows kMenuRows[] = {
    {fmenu::kVoltage, 0x3, "URMS UMN UDC URMN UAC UPPK:1 UMPK:1 CFU:1"},
    {fmenu::kCurrent, 0x3, "IRMS IMN IDC IRMN IAC IPPK:1 IMPK:1 CFI:1"},
    {fmenu::kPower, 0x3, "P S Q LAMBDA PHI PC PPPK:1 PMPK:1"},
    {fmenu::kFrequency, 0x1, "FU FI PLLFRQ1:0 PLLFRQ2:0"},
    {fmenu::kIntegrate, 0x3, "TI:1 WH WHP WHM AH AHP AHM SH QH"},
    {fmenu::kEfficiency, 0x0, "ETA{1-4}"},
    {fmenu::kUserFunc, 0x0, "F{1-20}"},
    {fmenu::kUserEvent, 0x0, "EV{1-8}"},
    {fmenu::kHarmonicsK, 0x31,
     "UK:3f IK:3f PK:3f SK:3f QK:3f LAMBDAK:3f PHIK:35 UPHI:21 IPHI:21 ZK RSK XSK RPK XPK UHDF IHDF PHDF"},
    {fmenu::kHarmonics, 0x1,
     "UTHD ITHD PTHD UTHF ITHF UTIF ITIF HVF HCF KFACT PHIU1U2:2 PHIU1U3:2 PHIU1I1:3 PHIU1I2:3 PHIU2I2:2 PHIU3I3:2"},
    {fmenu::kDelta, 0x2,
     "DELTAU1 DELTAU2 DELTAU3 DELTAUSIG DELTAI DELTAP1 DELTAP2 DELTAP3 DELTAPSIG "
     "DELTAU1RMS DELTAU2RMS DELTAU3RMS DELTAUSIGRMS DELTAU1MN DELTAU2MN DELTAU3MN DELTAUSIGMN "
     "DELTAU1RMN DELTAU2RMN DELTAU3RMN DELTAUSIGRMN DELTAU1DC DELTAU2DC DELTAU3DC DELTAUSIGDC "
     "DELTAU1AC DELTAU2AC DELTAU3AC DELTAUSIGAC DELTAIRMS DELTAIMN DELTAIRMN DELTAIDC DELTAIAC"},
    {fmenu::kMotor, 0x0, "SPEED TORQUE PM SLIP SYNC EAU:1 EAI:1"},
    {fmenu::kAux, 0x0, "AUX1 AUX2"},
    {fmenu::kMaxHold, 0x3,
     "URMSMAX UMEANMAX UDCMAX URMEANMAX UACMAX IRMSMAX IMEANMAX IDCMAX IRMEANMAX IACMAX PMAX SMAX QMAX "
     "UPPEAKMAX:1 UMPEAKMAX:1 IPPEAKMAX:1 IMPEAKMAX:1 PPPEAKMAX:1 PMPEAKMAX:1"},
};

constexpr fmenu::Token kMenuPlainElements[] = {{"E1", "E1"}, {"E2", "E2"}, {"E3", "E3"}, {"E4", "E4"}, {"E5", "E5"}, {"E6", "E6"}};
// The sigma units go on counting after the six plain elements: SigmaA is E7, SigmaC is E9.
constexpr fmenu::Token kMenuSigmaElements[] = {{"SigmaA", "E7"}, {"SigmaB", "E8"}, {"SigmaC", "E9"}};
// DC is order 0, and the total has a word of its own instead of a number.
constexpr fmenu::Token kMenuOrders[] = {{"Total", "ORT"}, {"DC", "OR0"}, {"1", "OR1"}, {"10", "OR10"}, {"50", "OR50"}, {"100", "OR100"}, {"500", "OR500"}};

}  // namespace

// The header's extern declaration gives this const object external linkage, so the include must
// stay. The initializers must keep the member order of FunctionMenus.
const FunctionMenus kCalculatorMenus = {
    .groups = kMenuRows,
    .plainElements = kMenuPlainElements,
    .sigmaElements = kMenuSigmaElements,
    .orders = kMenuOrders,
    .motorChannelRows = false,
    .harmonicsAlways = false,
    .waveMotor = true,
    .waveAux = true,
    .motorChannelArguments = false,
    .keepsSelections = false};

}  // namespace qx7300
