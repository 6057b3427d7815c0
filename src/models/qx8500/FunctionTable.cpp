/*
 * Keeps the family's measurement functions in one constant array and offers it in two shapes.
 * FunctionTable gives a view of the full rows, and NumericFunctionList derives a shorter list from
 * the same rows on first use. Both keep the array's order, so a row number means the same function
 * in either one.
 */
#include "models/qx8500/FunctionTable.h"

#include <iterator>

namespace qx8500 {

using models::kFormElementOrder;
using models::kFormNoElement;
using models::ModelFunctionRow;
using models::NumericFunctionRow;

namespace {

// The position of a row is its function number, so inserting or moving a row renumbers what
// follows. A token can occur twice: "U" is row 0 without an order and row 49 with one. The seven
// rows from "U(k)" to "Phi(k)" must stay in the order of rows 0 to 6, because ParseItemToken gets
// from one to the other by adding 49.
constexpr ModelFunctionRow kRows[] = {
    {"U", "U", "V", 1, 0x20},
    {"I", "I", "A", 1, 0x20},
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
    {"Time", "TIME", "", 1, 0x20},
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
    {"F01", "F1", "", 0, 0x20},
    {"F02", "F2", "", 0, 0x20},
    {"F03", "F3", "", 0, 0x20},
    {"F04", "F4", "", 0, 0x20},
    {"F05", "F5", "", 0, 0x20},
    {"F06", "F6", "", 0, 0x20},
    {"F07", "F7", "", 0, 0x20},
    {"F08", "F8", "", 0, 0x20},
    {"F09", "F9", "", 0, 0x20},
    {"F10", "F10", "", 0, 0x20},
    {"F11", "F11", "", 0, 0x20},
    {"F12", "F12", "", 0, 0x20},
    {"F13", "F13", "", 0, 0x20},
    {"F14", "F14", "", 0, 0x20},
    {"F15", "F15", "", 0, 0x20},
    {"F16", "F16", "", 0, 0x20},
    {"F17", "F17", "", 0, 0x20},
    {"F18", "F18", "", 0, 0x20},
    {"F19", "F19", "", 0, 0x20},
    {"F20", "F20", "", 0, 0x20},
    {"U(k)", "U", "V", 257, 0x1050},
    {"I(k)", "I", "A", 257, 0x1050},
    {"P(k)", "P", "W", 257, 0x1050},
    {"S(k)", "S", "VA", 257, 0x1050},
    {"Q(k)", "Q", "var", 257, 0x1050},
    {"PF(k)", "LAMB", "", 257, 0x1050},
    {"Phi(k)", "PHI", "deg", 257, 0x1050},
    {"PhiU(k)", "PHIU", "deg", 257, 0x1050},
    {"PhiI(k)", "PHII", "deg", 257, 0x1050},
    {"Uhdf(k)", "UHDF", "%", 257, 0x1050},
    {"Ihdf(k)", "IHDF", "%", 257, 0x1050},
    {"Phdf(k)", "PHDF", "%", 257, 0x1050},
    {"Z(k)", "Z", "ohm", 257, 0x1050},
    {"Rs(k)", "RS", "ohm", 257, 0x1050},
    {"Xs(k)", "XS", "ohm", 257, 0x1050},
    {"Rp(k)", "RP", "ohm", 257, 0x1050},
    {"Xp(k)", "XP", "ohm", 257, 0x1050},
    {"Uthd", "UTHD", "%", 1, 0x1040},
    {"Ithd", "ITHD", "%", 1, 0x1040},
    {"Pthd", "PTHD", "%", 1, 0x1040},
    {"Uthf", "UTHF", "%", 1, 0x1040},
    {"Ithf", "ITHF", "%", 1, 0x1040},
    {"Utif", "UTIF", "", 1, 0x1040},
    {"Itif", "ITIF", "", 1, 0x1040},
    {"hvf", "HVF", "%", 1, 0x1040},
    {"hcf", "HCF", "%", 1, 0x1040},
    {"φUi-Uj", "PHI_U1U2", "deg", 1, 0x1840},
    {"φUi-Uk", "PHI_U1U3", "deg", 1, 0x1840},
    {"φUi-Ii", "PHI_U1I1", "deg", 1, 0x1840},
    {"φUi-Ij", "PHI_U1I2", "deg", 1, 0x1840},
    {"φUi-Ik", "PHI_U1I3", "deg", 1, 0x1840},
    {"⊿F1", "DELTA1", "", 0, 0x80},
    {"⊿F2", "DELTA2", "", 0, 0x80},
    {"⊿F3", "DELTA3", "", 0, 0x80},
    {"⊿F4", "DELTA4", "", 0, 0x80},
    {"Speed", "SPE", "rpm", 0, 0x2000000},
    {"Torque", "TORQ", "Nm", 0, 0x2000000},
    {"SyncSp", "SYNC", "rpm", 0, 0x2000000},
    {"Slip", "SLIP", "%", 0, 0x2000000},
    {"Pm", "PM", "W", 0, 0x2000000},
    {"Urange", "NONE", "V", 1, 0x20},
    {"Irange", "NONE", "A", 1, 0x20},
};

// Adding or removing a row without changing the count in the header stops the build here.
static_assert(std::size(kRows) == kFunctionRows);

}  // namespace

// The span points into an array with static lifetime, so callers may keep it.
std::span<const ModelFunctionRow> FunctionTable() { return kRows; }

const std::vector<NumericFunctionRow>& NumericFunctionList() {
  // The lambda runs once, on the first call, and later calls return the same vector; C++ makes
  // this initialisation thread-safe.
  static const std::vector<NumericFunctionRow> rows = [] {
    std::vector<NumericFunctionRow> out;
    out.reserve(std::size(kRows));
    // The two flags say whether an item has an element and whether it has an order: "U" gives true
    // and false, "U(k)" gives true and true, "η1" gives false and false. No row is skipped, which
    // keeps the indexes equal to the function numbers.
    for (const ModelFunctionRow& row : kRows)
      out.push_back({row.name, row.form != kFormNoElement, row.form == kFormElementOrder});
    return out;
  }();
  return rows;
}

}  // namespace qx8500
