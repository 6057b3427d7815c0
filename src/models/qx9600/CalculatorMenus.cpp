/*
 * Supplies the calculator with the QX9600's function menus as constant data: entries by function
 * group plus the element and order choices, joined in one FunctionMenus object. The entries have a
 * spelling of their own and cannot be used as function-table tokens: the menu writes LAMBDA and
 * KFACT where the table has LAMB and KFAC.
 */
#include "models/qx9600/CalculatorMenus.h"

namespace qx9600 {
namespace {

namespace fmenu = functionmenu;

// Spaces separate the entries, so a literal continued on the next line must end in one; otherwise
// DELTAPSIG and DELTAU1RMS would fuse into a single name. In the motor row, /8 marks units 1 and 2
// and /20 units 3 and 4, the same split the function table makes with its flags.
constexpr fmenu::GroupRows kMenuRows[] = {
    {fmenu::kVoltage, 0x3, "URMS UMN UDC URMN UAC UFND UPPK:1 UMPK:1 CFU:1 RNGU:1"},
    {fmenu::kCurrent, 0x3, "IRMS IMN IDC IRMN IAC IFND IPPK:1 IMPK:1 CFI:1 RNGI:1"},
    {fmenu::kPower, 0x3, "P S Q LAMBDA PHI PFND SFND QFND LAMBDAFND PHIFND:1 PC PPPK:1 PMPK:1"},
    {fmenu::kFrequency, 0x1, "FU FI F2U F2I PLLFRQ1:0 PLLFRQ2:0"},
    {fmenu::kIntegrate, 0x3, "ITIME:1 WH WHP WHM AH AHP AHM SH QH"},
    {fmenu::kEfficiency, 0x0, "ETA{1-4}"},
    {fmenu::kUserFunc, 0x0, "F{1-20}"},
    {fmenu::kUserEvent, 0x0, "EV{1-8}"},
    {fmenu::kHarmonicsK, 0x39,
     "UK:3f IK:3f PK:3f SK:3f QK:3f LAMBDAK:3f PHIK:35 UPHI:21 IPHI:21 ZK RSK XSK RPK XPK UHDF IHDF PHDF"},
    {fmenu::kHarmonics, 0x1,
     "UTHD ITHD PTHD UTHF ITHF UTIF ITIF HVF HCF KFACT PHIU1U2:2 PHIU1U3:2 PHIU1I1:3 PHIU2I2:2 PHIU3I3:2 PHIFND"},
    {fmenu::kDelta, 0x2,
     "DELTAU1 DELTAU2 DELTAU3 DELTAUSIG DELTAI DELTAP1 DELTAP2 DELTAP3 DELTAPSIG "
     "DELTAU1RMS DELTAU2RMS DELTAU3RMS DELTAUSIGRMS DELTAU1MN DELTAU2MN DELTAU3MN DELTAUSIGMN "
     "DELTAU1RMN DELTAU2RMN DELTAU3RMN DELTAUSIGRMN DELTAU1DC DELTAU2DC DELTAU3DC DELTAUSIGDC "
     "DELTAU1AC DELTAU2AC DELTAU3AC DELTAUSIGAC DELTAIRMS DELTAIMN DELTAIRMN DELTAIDC DELTAIAC"},
    {fmenu::kMotor, 0x0,
     "SPEED1/8 TORQUE1/8 SYNC1/8 SLIP1/8 PM1/8 SPEED2/8 TORQUE2/8 SYNC2/8 SLIP2/8 PM2/8 "
     "SPEED3/20 TORQUE3/20 SYNC3/20 SLIP3/20 PM3/20 SPEED4/20 TORQUE4/20 SYNC4/20 SLIP4/20 PM4/20 "
     "EAM1U:1/8 EAM1I:1/8 EAM3U:1/20 EAM3I:1/20 RNGSPD1/8 RNGTRQ1/8 RNGSPD2/8 RNGTRQ2/8 "
     "RNGSPD3/20 RNGTRQ3/20 RNGSPD4/20 RNGTRQ4/20"},
    {fmenu::kAux, 0x0, "AUX{1-4}/10 AUX{5-8}/40 RNGAUX{1-4}/10 RNGAUX{5-8}/40"},
    {fmenu::kMaxHold, 0x3,
     "MAXURMS MAXUMN MAXURMN MAXUDC MAXUAC MAXIRMS MAXIMN MAXIRMN MAXIDC MAXIAC MAXP MAXS MAXQ "
     "MAXUPPK:1 MINUMPK:1 MAXIPPK:1 MINIMPK:1 MAXPPPK:1 MINPMPK:1"},
};

constexpr fmenu::Token kMenuPlainElements[] = {{"E1", "E1"}, {"E2", "E2"}, {"E3", "E3"}, {"E4", "E4"}, {"E5", "E5"}, {"E6", "E6"}, {"E7", "E7"}};
constexpr fmenu::Token kMenuSigmaElements[] = {{"SigmaA", "SA"}, {"SigmaB", "SB"}, {"SigmaC", "SC"}};
// The second string carries the harmonic order itself, OR0 for DC and OR10 for order 10.
// FormatItemToken counts differently: there DC is 1 and order 10 is 11.
constexpr fmenu::Token kMenuOrders[] = {{"Total", "ORT"}, {"DC", "OR0"}, {"1", "OR1"}, {"10", "OR10"}, {"50", "OR50"}, {"100", "OR100"}, {"500", "OR500"}};

}  // namespace

// The extern declaration in the included header gives this const object external linkage; without
// it the name would be local to this file.
const FunctionMenus kCalculatorMenus = {
    .groups = kMenuRows,
    .plainElements = kMenuPlainElements,
    .sigmaElements = kMenuSigmaElements,
    .orders = kMenuOrders,
    .motorChannelRows = true,
    .harmonicsAlways = true,
    .waveMotor = true,
    .waveAux = true,
    .motorChannelArguments = true,
    .keepsSelections = false};

}  // namespace qx9600
