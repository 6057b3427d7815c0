/*
 * Holds the constant menu data of the calculator: function names by group, the element and order
 * choices, and the model's switches. kCalculatorMenus ties the tables together and is the one name
 * usable from other sources. It is declared extern in the included header, without which a
 * namespace-level const would stay local to this source.
 */
#include "models/qx600/CalculatorMenus.h"

namespace qx600 {
namespace {

namespace fmenu = functionmenu;

// The names are not all FunctionTable tokens: LAMBDA here is LAMB there, and URMSMAX has no row
// there. In the max hold row two literals join into one text, so the space after QMAX keeps it
// apart from UPPEAKMAX.
constexpr fmenu::GroupRows kMenuRows[] = {
    {fmenu::kVoltage, 0x3, "URMS UMN UDC URMN UAC UPPK:1 UMPK:1 CFU:1"},
    {fmenu::kCurrent, 0x3, "IRMS IMN IDC IRMN IAC IPPK:1 IMPK:1 CFI:1"},
    {fmenu::kPower, 0x3, "P S Q LAMBDA PHI"},
    {fmenu::kFrequency, 0x1, "FU FI"},
    {fmenu::kIntegrate, 0x3, "TI:1 WH WHP WHM AH AHP AHM SH QH"},
    {fmenu::kEfficiency, 0x0, "ETA1 ETA2"},
    {fmenu::kUserFunc, 0x0, "F{1-8}"},
    {fmenu::kHarmonicsK, 0x3f, "UK IK PK SK QK LAMBDAK PHIK:3d UPHI:21 IPHI:21 UHDF:39 IHDF:39 PHDF:39"},
    {fmenu::kHarmonics, 0x2, "UTHD:1 ITHD:1 PTHD:1 PHIU1U2 PHIU1U3 PHIU1I1 PHIU1I2 PHIU1I3"},
    {fmenu::kDelta, 0x2, "DELTAF{1-4}RMS DELTAF{1-4}MN DELTAF{1-4}DC DELTAF{1-4}RMN DELTAF{1-4}AC"},
    {fmenu::kMaxHold, 0x3,
     "URMSMAX UMEANMAX UDCMAX URMEANMAX UACMAX IRMSMAX IMEANMAX IDCMAX IRMEANMAX IACMAX PMAX SMAX QMAX "
     "UPPEAKMAX:1 UMPEAKMAX:1 IPPEAKMAX:1 IMPEAKMAX:1"},
};

constexpr fmenu::Token kMenuPlainElements[] = {{"E1", "E1"}, {"E2", "E2"}, {"E3", "E3"}};
// The sigma choice continues the numbering of the three plain elements, hence E4.
constexpr fmenu::Token kMenuSigmaElements[] = {{"SigmaA", "E4"}};
constexpr fmenu::Token kMenuOrders[] = {{"Total", "ORT"}, {"DC", "OR0"}, {"1", "OR1"}, {"10", "OR10"}, {"50", "OR50"}};

}  // namespace

const FunctionMenus kCalculatorMenus = {
    .groups = kMenuRows,
    .plainElements = kMenuPlainElements,
    .sigmaElements = kMenuSigmaElements,
    .orders = kMenuOrders,
    .motorChannelRows = false,
    .harmonicsAlways = false,
    .waveMotor = false,
    .waveAux = false,
    .motorChannelArguments = false,
    .keepsSelections = false};

}  // namespace qx600
