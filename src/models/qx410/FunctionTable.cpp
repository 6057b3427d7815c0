/*
 * Defines the family's measurement functions once, as a fixed table, and derives from it the
 * shorter list of numeric functions. FunctionTable gives a view of static rows, and a row's
 * position is the function index used elsewhere, so rows cannot be moved or inserted without
 * changing the meaning of stored indices. NumericFunctionList filters those rows by their flag
 * bits on its first call and keeps the result for later calls.
 */
#include "models/qx410/FunctionTable.h"

#include <iterator>
#include <string_view>

namespace qx410 {

std::span<const FunctionRow> FunctionTable() {
  // Tokens repeat: "U" stands in row 0 with 0x220 and again in row 47 with 0x10000. A search by
  // token therefore has to filter by flag as well, or it stops at the first of the two.
  static constexpr FunctionRow rows[] = {
      {"U", "U", "V", 0x220},                // 0
      {"Urms", "URMS", "V", 0x220},          // 1
      {"Umn", "UMN", "V", 0x220},            // 2
      {"Udc", "UDC", "V", 0x220},            // 3
      {"Urmn", "URMN", "V", 0x220},          // 4
      {"Uac", "UAC", "V", 0x220},            // 5
      {"Urange", "NONE", "V", 0x80220},      // 6
      {"I", "I", "A", 0x420},                // 7
      {"Irms", "IRMS", "A", 0x420},          // 8
      {"Imn", "IMN", "A", 0x420},            // 9
      {"Idc", "IDC", "A", 0x420},            // 10
      {"Irmn", "IRMN", "A", 0x420},          // 11
      {"Iac", "IAC", "A", 0x420},            // 12
      {"Irange", "NONE", "A", 0x80420},      // 13
      {"P", "P", "W", 0x820},                // 14
      {"S", "S", "VA", 0x820},               // 15
      {"Q", "Q", "var", 0x820},              // 16
      {"PF", "LAMB", "", 0x820},             // 17
      {"Phi", "PHI", "deg", 0x820},          // 18
      {"FreqU", "FU", "Hz", 0x820},          // 19
      {"FreqI", "FI", "Hz", 0x820},          // 20
      {"Uppeak", "UPP", "V", 0x1020},        // 21
      {"Umpeak", "UMP", "V", 0x1020},        // 22
      {"Ippeak", "IPP", "A", 0x1020},        // 23
      {"Impeak", "IMP", "A", 0x1020},        // 24
      {"Pppeak", "PPP", "W", 0x1020},        // 25
      {"Pmpeak", "PMP", "W", 0x1020},        // 26
      {"MATH", "MATH", "", 0x81020},         // 27
      {"TIME", "TIME", "", 0x82020},         // 28
      {"WP", "WH", "Wh", 0x2020},            // 29
      {"WPp", "WHP", "Wh", 0x2020},          // 30
      {"WPm", "WHM", "Wh", 0x2020},          // 31
      {"q", "AH", "Ah", 0x2020},             // 32
      {"qp", "AHP", "Ah", 0x2020},           // 33
      {"qm", "AHM", "Ah", 0x2020},           // 34
      {"U(k)", "UK", "V", 0x104020},         // 35
      {"I(k)", "IK", "A", 0x104020},         // 36
      {"P(k)", "PK", "W", 0x104020},         // 37
      {"PF(k)", "LAMBDAK", "", 0x104020},    // 38
      {"Phi(k)", "PHIK", "deg", 0x104020},   // 39
      {"PhiU(k)", "PHIU", "deg", 0x108020},  // 40
      {"PhiI(k)", "PHII", "deg", 0x108020},  // 41
      {"Uhdf(k)", "UHDF", "%", 0x108020},    // 42
      {"Ihdf(k)", "IHDF", "%", 0x108020},    // 43
      {"Phdf(k)", "PHDF", "%", 0x108020},    // 44
      {"Uthd", "UTHD", "%", 0x8020},         // 45
      {"Ithd", "ITHD", "%", 0x8020},         // 46
      {"U", "U", "V", 0x10000},              // 47
      {"I", "I", "A", 0x10000},              // 48
      {"P", "P", "W", 0x10000},              // 49
      {"S", "S", "VA", 0x10000},             // 50
      {"Q", "Q", "var", 0x10000},            // 51
      {"PF", "LAMB", "", 0x10000},           // 52
      {"Phi", "PHI", "", 0x10000},           // 53
      {"FreqU", "FU", "Hz", 0x10000},        // 54
      {"FreqI", "FI", "Hz", 0x10000},        // 55
      {"Uthd", "UTHD", "%", 0x20000},        // 56
      {"Ithd", "ITHD", "%", 0x20000},        // 57
  };
  // Catches a row added or dropped without updating kFunctionRows. It does not notice two rows
  // that have changed places.
  static_assert(std::size(rows) == kFunctionRows);
  return rows;
}

const std::vector<models::NumericFunctionRow>& NumericFunctionList() {
  // Built once, on the first call; the language makes this initialization safe when several
  // threads arrive together.
  static const std::vector<models::NumericFunctionRow> rows = [] {
    std::vector<models::NumericFunctionRow> out;
    for (const FunctionRow& row : FunctionTable()) {
      // Rows 0 to 46 carry the flag and the rows after them do not, so skipping removes just the
      // tail and a position in the result equals the table's row number. A row without the flag
      // placed among the first 47 would shift those after it.
      if ((row.flags & kFlagNumeric) == 0) continue;
      // Wrapped in a string_view to compare the characters; two plain char pointers would compare
      // addresses.
      const bool time = std::string_view(row.token) == "TIME";
      // The two booleans say whether the function takes an element and whether it takes an order.
      // "U(k)" with 0x104020 gives true and true, "Urms" with 0x220 true and false, and "MATH"
      // with 0x81020 false and false.
      out.push_back({time ? "Time" : row.name, (row.flags & kFlagNoElement) == 0, (row.flags & kFlagWithOrder) != 0});
    }
    return out;
  }();
  return rows;
}

}  // namespace qx410
