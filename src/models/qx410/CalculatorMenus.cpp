/*
 * Builds the calculator's function menus as constants and hands out the one that fits a model. A
 * menu joins a table of function groups with lists of element, sigma and order tokens; the
 * single-element models have a group table of their own, while the two- and three-element models
 * share one. CalculatorMenus chooses by model kind and returns a reference to constant data, so
 * nothing is built per call and the reference stays valid for the whole run.
 */
#include "models/qx410/CalculatorMenus.h"

#include "instrument/ModelKinds.h"

namespace qx410 {
namespace {

namespace fmenu = functionmenu;

constexpr fmenu::GroupRows kMenuRowsSingle[] = {
    {fmenu::kVoltage, 0x1, "URMS UMN UDC URMN UAC UPPK UMPK CFU"},
    {fmenu::kCurrent, 0x1, "IRMS IDC IMN IRMN IAC IPPK IMPK CFI"},
    {fmenu::kPower, 0x1, "P S Q LAMBDA PHI PPPK PMPK"},
    {fmenu::kFrequency, 0x1, "FU FI PLLFRQ1:0 PLLFRQ2:0"},
    {fmenu::kIntegrate, 0x1, "TI WH WHP WHM AH AHP AHM MATH"},
    {fmenu::kHarmonicsK, 0x35, "UK IK PK LAMBDAK:11 PHIK:11 UHDF:31 IHDF:31 PHDF:31"},
    {fmenu::kHarmonics, 0x5, "UTHD ITHD"},
};

// Lists the same names in the same order as kMenuRowsSingle. The two tables differ in the group
// masks and in the numbers after the colons, for example 0x3 against 0x1 for the power group, so a
// function added to one has to be added to the other to keep the menus alike.
constexpr fmenu::GroupRows kMenuRowsSeveral[] = {
    {fmenu::kVoltage, 0x1, "URMS:3 UMN:3 UDC:3 URMN UAC UPPK UMPK CFU"},
    {fmenu::kCurrent, 0x1, "IRMS:3 IDC:3 IMN IRMN IAC IPPK IMPK CFI"},
    {fmenu::kPower, 0x3, "P S Q LAMBDA PHI PPPK:1 PMPK:1"},
    {fmenu::kFrequency, 0x1, "FU FI PLLFRQ1:0 PLLFRQ2:0"},
    {fmenu::kIntegrate, 0x3, "TI:1 WH WHP WHM AH AHP AHM MATH"},
    {fmenu::kHarmonicsK, 0x37, "UK IK PK LAMBDAK:11 PHIK:11 UHDF:31 IHDF:31 PHDF:31"},
    {fmenu::kHarmonics, 0x5, "UTHD ITHD"},
};

constexpr fmenu::Token kMenuOneElement[] = {{"E1", "E1"}};
constexpr fmenu::Token kMenuTwoElements[] = {{"E1", "E1"}, {"E2", "E2"}};
constexpr fmenu::Token kMenuThreeElements[] = {{"E1", "E1"}, {"E2", "E2"}, {"E3", "E3"}};
// The sigma token follows the last element's number, so "E3" is the sum here but the third element
// in kMenuThreeElements. Pairing a sigma list with the wrong element list would make one token
// stand for two things.
constexpr fmenu::Token kMenuSigmaOfTwo[] = {{"SigmaA", "E3"}};
constexpr fmenu::Token kMenuSigmaOfThree[] = {{"SigmaA", "E4"}};
constexpr fmenu::Token kMenuOrders[] = {{"Total", "ORT"}, {"1", "OR1"}, {"10", "OR10"}, {"50", "OR50"}};

// The single-element models keep the operator's element and order for
// every row.
constexpr FunctionMenus kMenusSingle = {.groups = kMenuRowsSingle,
                                          .plainElements = kMenuOneElement,
                                          .sigmaElements = {},
                                          .orders = kMenuOrders,
                                          .motorChannelRows = false,
                                          .harmonicsAlways = false,
                                          .waveMotor = false,
                                          .waveAux = false,
                                          .motorChannelArguments = false,
                                          .keepsSelections = true};

// Shares its group rows with kMenusThree; the element list and the matching sigma token are what
// set the two apart.
constexpr FunctionMenus kMenusTwo = {.groups = kMenuRowsSeveral,
                                       .plainElements = kMenuTwoElements,
                                       .sigmaElements = kMenuSigmaOfTwo,
                                       .orders = kMenuOrders,
                                       .motorChannelRows = false,
                                       .harmonicsAlways = false,
                                       .waveMotor = false,
                                       .waveAux = false,
                                       .motorChannelArguments = false,
                                       .keepsSelections = false};

constexpr FunctionMenus kMenusThree = {.groups = kMenuRowsSeveral,
                                         .plainElements = kMenuThreeElements,
                                         .sigmaElements = kMenuSigmaOfThree,
                                         .orders = kMenuOrders,
                                         .motorChannelRows = false,
                                         .harmonicsAlways = false,
                                         .waveMotor = false,
                                         .waveAux = false,
                                         .motorChannelArguments = false,
                                         .keepsSelections = false};

}  // namespace

const FunctionMenus& CalculatorMenus(int kind) {
  switch (kind) {
    case modelkind::QX422:
    case modelkind::QX422E: return kMenusTwo;
    case modelkind::QX423:
    case modelkind::QX423E: return kMenusThree;
    // A kind without a case above gets the menu with E1 alone and no sigma, so a new model with
    // several elements needs its own case.
    default: return kMenusSingle;
  }
}

}  // namespace qx410
