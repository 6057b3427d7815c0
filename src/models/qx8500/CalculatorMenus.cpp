/*
 * Supplies the calculator's menu data as constant tables and gathers them, with a set of switches,
 * into one object. No function runs here: kCalculatorMenus is initialised from the group rows,
 * element tokens and order tokens above it.
 */
#include "models/qx8500/CalculatorMenus.h"

namespace qx8500 {
namespace {

namespace fmenu = functionmenu;

constexpr fmenu::GroupRows kMenuRows[] = {
    {fmenu::kVoltage, 0x1, "U:3f UPPK UMPK CFU URMS:3 URMN:3 UMN UDC UAC"},
    {fmenu::kCurrent, 0x1, "I:3f IPPK IMPK CFI IRMS:3 IRMN:3 IMN IDC IAC"},
    {fmenu::kPower, 0x3f, "P S Q LAMBDA PHI PC:3 PPPK:1 PMPK:1"},
    {fmenu::kFrequency, 0x1, "FU FI"},
    {fmenu::kIntegrate, 0x3, "TI:1 WH WHP WHM AH AHP AHM SH QH"},
    {fmenu::kEfficiency, 0x0, "ETA{1-4}"},
    {fmenu::kUserFunc, 0x0, "F{1-20}"},
    {fmenu::kHarmonicsK, 0x31, "Z RS XS RP XP UHDF IHDF PHDF UPHI:21 IPHI:21"},
    {fmenu::kHarmonics, 0x1, "UTHD ITHD PTHD UTHF ITHF UTIF ITIF HVF HCF PHIU1U2:2 PHIU1U3:2 PHIU1I1:2 PHIU1I2:2 PHIU1I3:2"},
    {fmenu::kDelta, 0x0, "DELTA{1-4} DELTAF{1-4}RMS DELTAF{1-4}MN DELTAF{1-4}RMN DELTAF{1-4}DC"},
    {fmenu::kMotor, 0x0, "SPEED TORQUE PM SLIP SYNC"},
    {fmenu::kMaxHold, 0x1,
     "UMAX:3 URMSMAX UMEANMAX IMAX:3 PMAX:3 SMAX:3 QMAX:3 UPPEAKMAX UMPEAKMAX IPPEAKMAX IMPEAKMAX PPPEAKMAX PMPEAKMAX"},
};

constexpr fmenu::Token kMenuPlainElements[] = {{"E1", "E1"}, {"E2", "E2"}, {"E3", "E3"}, {"E4", "E4"}};
// SigmaA pairs with E5 and SigmaB with E6, so the sigma numbers follow directly after E1 to E4.
constexpr fmenu::Token kMenuSigmaElements[] = {{"SigmaA", "E5"}, {"SigmaB", "E6"}};
// A numbered order is OR plus its number and DC is OR0, while Total has the separate token ORT.
constexpr fmenu::Token kMenuOrders[] = {{"Total", "ORT"}, {"DC", "OR0"}, {"1", "OR1"}, {"10", "OR10"}, {"50", "OR50"}, {"100", "OR100"}};

}  // namespace

// The designated initializers must keep the order in which FunctionMenus declares its members, or
// C++ rejects them.
const FunctionMenus kCalculatorMenus = {
    .groups = kMenuRows,
    .plainElements = kMenuPlainElements,
    .sigmaElements = kMenuSigmaElements,
    .orders = kMenuOrders,
    .motorChannelRows = false,
    .harmonicsAlways = false,
    .waveMotor = true,
    .waveAux = false,
    .motorChannelArguments = false,
    .keepsSelections = false};

}  // namespace qx8500
