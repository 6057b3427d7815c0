/*
 * Holds the QX9600's measurement functions in one constant table and derives the item pages' list
 * from it. A function's number is simply its position in the table, so the order of the rows is
 * part of the interface: the tree names below and the harmonic pairs in ItemTokens.cpp refer to
 * rows by number. FunctionTable hands out the raw rows, FunctionTreeName replaces a few display
 * names, and NumericFunctionList combines the two into a list with the same numbering, built on
 * first use.
 */
#include "models/qx9600/FunctionTable.h"

#include <iterator>

namespace qx9600 {

using models::kFormElementOrder;
using models::kFormNoElement;
using models::ModelFunctionRow;
using models::NumericFunctionRow;

namespace {

// The columns are display name, instrument token, unit, form and option flags. The tokens are
// plain ASCII and are compared as Latin-1 text, but display names such as λ or ⊿U1 do not fit
// Latin-1 and must not be read that way. Form 257 stands on exactly the rows whose name ends in
// (k), rows 76 to 92. Flags may be combined: EaM1U's 0x2000040 joins the 0x2000000 of the Speed1
// row with the 0x40 of the U(k) row, and RowAllowed then demands the option behind each flag it
// knows.
constexpr ModelFunctionRow kRows[] = {
    {"Urms", "URMS", "V", 1, 0x20},
    {"Umn", "UMN", "V", 1, 0x20},
    {"Udc", "UDC", "V", 1, 0x20},
    {"Urmn", "URMN", "V", 1, 0x20},
    {"Uac", "UAC", "V", 1, 0x20},
    {"Irms", "IRMS", "A", 1, 0x20},
    {"Imn", "IMN", "A", 1, 0x20},
    {"Idc", "IDC", "A", 1, 0x20},
    {"Irmn", "IRMN", "A", 1, 0x20},
    {"Iac", "IAC", "A", 1, 0x20},
    {"P", "P", "W", 1, 0x20},
    {"S", "S", "VA", 1, 0x20},
    {"Q", "Q", "var", 1, 0x20},
    {"λ", "LAMB", "", 1, 0x20},
    {"φ", "PHI", "deg", 1, 0x20},
    {"FreqU", "FU", "Hz", 1, 0x20},
    {"FreqI", "FI", "Hz", 1, 0x20},
    {"Uppeak", "UPP", "V", 1, 0x20},
    {"Umpeak", "UMP", "V", 1, 0x20},
    {"Ippeak", "IPP", "A", 1, 0x20},
    {"Impeak", "IMP", "A", 1, 0x20},
    {"CfU", "CFU", "", 1, 0x20},
    {"CfI", "CFI", "", 1, 0x20},
    {"Pc", "PC", "W", 1, 0x20},
    {"Pppeak", "PPP", "W", 1, 0x20},
    {"Pmpeak", "PMP", "W", 1, 0x20},
    {"Freq2U", "F2U", "Hz", 1, 0x20},
    {"Freq2I", "F2I", "Hz", 1, 0x20},
    {"Ufnd", "UFND", "V", 1, 0x20},
    {"Ifnd", "IFND", "A", 1, 0x20},
    {"Pfnd", "PFND", "W", 1, 0x20},
    {"Sfnd", "SFND", "VA", 1, 0x20},
    {"Qfnd", "QFND", "var", 1, 0x20},
    {"λfnd", "LAMBDAFND", "", 1, 0x20},
    {"φfnd", "PHIFND", "deg", 1, 0x20},
    {"ITime", "ITIM", "", 1, 0x20},
    {"WP", "WH", "Wh", 1, 0x20},
    {"WP+", "WHP", "Wh", 1, 0x20},
    {"WP-", "WHM", "Wh", 1, 0x20},
    {"q", "AH", "Ah", 1, 0x20},
    {"q+", "AHP", "Ah", 1, 0x20},
    {"q-", "AHM", "Ah", 1, 0x20},
    {"WS", "WS", "VAh", 1, 0x20},
    {"WQ", "WQ", "varh", 1, 0x20},
    {"η1", "ETA1", "%", 0, 0x20},
    {"η2", "ETA2", "%", 0, 0x20},
    {"η3", "ETA3", "%", 0, 0x20},
    {"η4", "ETA4", "%", 0, 0x20},
    {"F1", "F1", "V", 0, 0x20},
    {"F2", "F2", "A", 0, 0x20},
    {"F3", "F3", "V", 0, 0x20},
    {"F4", "F4", "A", 0, 0x20},
    {"F5", "F5", "V", 0, 0x20},
    {"F6", "F6", "A", 0, 0x20},
    {"F7", "F7", "V", 0, 0x20},
    {"F8", "F8", "A", 0, 0x20},
    {"F9", "F9", "V", 0, 0x20},
    {"F10", "F10", "A", 0, 0x20},
    {"F11", "F11", "V", 0, 0x20},
    {"F12", "F12", "A", 0, 0x20},
    {"F13", "F13", "V", 0, 0x20},
    {"F14", "F14", "A", 0, 0x20},
    {"F15", "F15", "V", 0, 0x20},
    {"F16", "F16", "A", 0, 0x20},
    {"F17", "F17", "V", 0, 0x20},
    {"F18", "F18", "A", 0, 0x20},
    {"F19", "F19", "V", 0, 0x20},
    {"F20", "F20", "A", 0, 0x20},
    {"Event1", "EV1", "", 0, 0x20},
    {"Event2", "EV2", "", 0, 0x20},
    {"Event3", "EV3", "", 0, 0x20},
    {"Event4", "EV4", "", 0, 0x20},
    {"Event5", "EV5", "", 0, 0x20},
    {"Event6", "EV6", "", 0, 0x20},
    {"Event7", "EV7", "", 0, 0x20},
    {"Event8", "EV8", "", 0, 0x20},
    {"U(k)", "UK", "V", 257, 0x40},
    {"I(k)", "IK", "A", 257, 0x40},
    {"P(k)", "PK", "W", 257, 0x40},
    {"S(k)", "SK", "VA", 257, 0x40},
    {"Q(k)", "QK", "var", 257, 0x40},
    {"PF(k)", "LAMBDAK", "", 257, 0x40},
    {"Phi(k)", "PHIK", "deg", 257, 0x40},
    {"PhiU(k)", "PHIU", "deg", 257, 0x40},
    {"PhiI(k)", "PHII", "deg", 257, 0x40},
    {"Z(k)", "Z", "ohm", 257, 0x40},
    {"Rs(k)", "RS", "ohm", 257, 0x40},
    {"Xs(k)", "XS", "ohm", 257, 0x40},
    {"Rp(k)", "RP", "ohm", 257, 0x40},
    {"Xp(k)", "XP", "ohm", 257, 0x40},
    {"Uhdf(k)", "UHDF", "%", 257, 0x40},
    {"Ihdf(k)", "IHDF", "%", 257, 0x40},
    {"Phdf(k)", "PHDF", "%", 257, 0x40},
    {"Uthd", "UTHD", "%", 1, 0x40},
    {"Ithd", "ITHD", "%", 1, 0x40},
    {"Pthd", "PTHD", "%", 1, 0x40},
    {"Uthf", "UTHF", "%", 1, 0x40},
    {"Ithf", "ITHF", "%", 1, 0x40},
    {"Utif", "UTIF", "", 1, 0x40},
    {"Itif", "ITIF", "", 1, 0x40},
    {"hvf", "HVF", "%", 1, 0x40},
    {"hcf", "HCF", "%", 1, 0x40},
    {"K-factor", "KFAC", "", 1, 0x40},
    {"φUi-Uj", "PHI_U1U2", "deg", 1, 0x40},
    {"φUi-Uk", "PHI_U1U3", "deg", 1, 0x40},
    {"φUi-Ii", "PHI_U1I1", "deg", 1, 0x40},
    {"φUj-Ij", "PHI_U2I2", "deg", 1, 0x40},
    {"φUk-Ik", "PHI_U3I3", "deg", 1, 0x40},
    {"FreqPLL1", "FPLL", "Hz", 0, 0x40},
    {"FreqPLL2", "FPLL2", "Hz", 0, 0x8000000},
    {"⊿U1", "DU1", "V", 1, 0x80},
    {"⊿U2", "DU2", "V", 1, 0x80},
    {"⊿U3", "DU3", "V", 1, 0x80},
    {"⊿UΣ", "DUS", "V", 1, 0x80},
    {"⊿I", "DI", "A", 1, 0x80},
    {"⊿P1", "DP1", "W", 1, 0x80},
    {"⊿P2", "DP2", "W", 1, 0x80},
    {"⊿P3", "DP3", "W", 1, 0x80},
    {"⊿PΣ", "DPS", "W", 1, 0x80},
    {"Speed1", "SPE1", "rpm", 0, 0x2000000},
    {"Torque1", "TORQ1", "Nm", 0, 0x2000000},
    {"SyncSp1", "SYNC1", "rpm", 0, 0x2000000},
    {"Slip1", "SLIP1", "%", 0, 0x2000000},
    {"Pm1", "PM1", "W", 0, 0x2000000},
    {"Speed2", "SPE2", "rpm", 0, 0x2000000},
    {"Torque2", "TORQ2", "Nm", 0, 0x2000000},
    {"SyncSp2", "SYNC2", "rpm", 0, 0x2000000},
    {"Slip2", "SLIP2", "%", 0, 0x2000000},
    {"Pm2", "PM2", "W", 0, 0x2000000},
    {"Speed3", "SPE3", "rpm", 0, 0x20000000},
    {"Torque3", "TORQ3", "Nm", 0, 0x20000000},
    {"SyncSp3", "SYNC3", "rpm", 0, 0x20000000},
    {"Slip3", "SLIP3", "%", 0, 0x20000000},
    {"Pm3", "PM3", "W", 0, 0x20000000},
    {"Speed4", "SPE4", "rpm", 0, 0x20000000},
    {"Torque4", "TORQ4", "Nm", 0, 0x20000000},
    {"SyncSp4", "SYNC4", "rpm", 0, 0x20000000},
    {"Slip4", "SLIP4", "%", 0, 0x20000000},
    {"Pm4", "PM4", "W", 0, 0x20000000},
    {"EaM1U", "EAM1U", "deg", 1, 0x2000040},
    {"EaM1I", "EAM1I", "deg", 1, 0x2000040},
    {"EaM3U", "EAM3U", "deg", 1, 0x20000040},
    {"EaM3I", "EAM3I", "deg", 1, 0x20000040},
    {"Aux1", "AUX1", "kW/m2", 0, 0x4000000},
    {"Aux2", "AUX2", "kW/m2", 0, 0x4000000},
    {"Aux3", "AUX3", "kW/m2", 0, 0x4000000},
    {"Aux4", "AUX4", "kW/m2", 0, 0x4000000},
    {"Aux5", "AUX5", "kW/m2", 0, 0x40000000},
    {"Aux6", "AUX6", "kW/m2", 0, 0x40000000},
    {"Aux7", "AUX7", "kW/m2", 0, 0x40000000},
    {"Aux8", "AUX8", "kW/m2", 0, 0x40000000},
    {"RngU", "RNGU", "V", 1, 0x20},
    {"RngI", "RNGI", "A", 1, 0x20},
    {"RngSpd1", "RNGSPD1", "rpm", 0, 0x2000000},
    {"RngTrq1", "RNGTRQ1", "Nm", 0, 0x2000000},
    {"RngSpd2", "RNGSPD2", "rpm", 0, 0x2000000},
    {"RngTrq2", "RNGTRQ2", "Nm", 0, 0x2000000},
    {"RngSpd3", "RNGSPD3", "rpm", 0, 0x20000000},
    {"RngTrq3", "RNGTRQ3", "Nm", 0, 0x20000000},
    {"RngSpd4", "RNGSPD4", "rpm", 0, 0x20000000},
    {"RngTrq4", "RNGTRQ4", "Nm", 0, 0x20000000},
    {"RngAux1", "RNGAUX1", "kW/m2", 0, 0x4000000},
    {"RngAux2", "RNGAUX2", "kW/m2", 0, 0x4000000},
    {"RngAux3", "RNGAUX3", "kW/m2", 0, 0x4000000},
    {"RngAux4", "RNGAUX4", "kW/m2", 0, 0x4000000},
    {"RngAux5", "RNGAUX5", "kW/m2", 0, 0x40000000},
    {"RngAux6", "RNGAUX6", "kW/m2", 0, 0x40000000},
    {"RngAux7", "RNGAUX7", "kW/m2", 0, 0x40000000},
    {"RngAux8", "RNGAUX8", "kW/m2", 0, 0x40000000},
    {"TSDate", "TSD", "", 0, 0x20},
    {"TSTime", "TST", "", 0, 0x20},
    {"TSSubsec", "TSS", "", 0, 0x20},
};

// Catches a dropped or added row, but not two rows swapped: an exchange keeps the count at 172
// while changing function numbers, so kTreeNames and kHarmonicTwins must be checked by hand after
// a reordering.
static_assert(std::size(kRows) == 172);

// The item tree's names of the instrument's λ and φ (rows 13 and 14) and of
// WP+, WP-, q+ and q- (rows 37, 38, 40 and 41).
struct TreeName {
  // Zero-based position in kRows, which is also the function number.
  int row;
  const char* name;
};
// The numbers are tied to the present row order: a row inserted before row 13 would move λ to 14
// and give it the name "Phi". Symbol names without an entry, such as λfnd at 33 or η1 at 44, stay
// as the table has them.
constexpr TreeName kTreeNames[] = {{13, "PF"}, {14, "Phi"}, {37, "WPp"}, {38, "WPm"}, {40, "qp"}, {41, "qm"}};

}  // namespace

// The span refers to static storage, so callers may keep it, and pointers into it, for the life of
// the program.
std::span<const ModelFunctionRow> FunctionTable() { return kRows; }

// Takes any number without a range check, since it only compares: a negative row or one past the
// table gives null, just like a row that keeps its display name. Null therefore does not tell a
// caller whether the row exists.
const char* FunctionTreeName(int row) {
  for (const TreeName& t : kTreeNames)
    if (t.row == row) return t.name;
  return nullptr;
}

// Entry k describes table row k, with no row skipped or moved, so an index into this list can be
// used directly as a function number.
const std::vector<NumericFunctionRow>& NumericFunctionList() {
  // The lambda runs once, on the first call, and C++ makes that initialization thread-safe. Later
  // calls return the same vector, so references to it stay valid.
  static const std::vector<NumericFunctionRow> rows = [] {
    std::vector<NumericFunctionRow> out;
    const std::span<const ModelFunctionRow> table = FunctionTable();
    out.reserve(table.size());
    for (std::size_t k = 0; k < table.size(); ++k) {
      // Null means there is no replacement, and the table's own name is used: row 0 stays "Urms",
      // while row 13 becomes "PF" instead of λ.
      const char* tree = FunctionTreeName(static_cast<int>(k));
      // The two booleans are read off the form: the first is true unless the form is
      // kFormNoElement, the second only for kFormElementOrder. A new form value would thus count
      // as having an element but no order.
      out.push_back({tree != nullptr ? tree : table[k].name, table[k].form != kFormNoElement,
                     table[k].form == kFormElementOrder});
    }
    return out;
  }();
  return rows;
}

}  // namespace qx9600
