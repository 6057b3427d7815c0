#include "models/common/NumericFunctionLists.h"

namespace models {

// The numeric-item rows of the QX410 function table (rows 0 to 46, the
// rows that carry the numeric-item flag; the harmonic-list rows after them
// are not numeric items). "Time" is the tree's spelling of the table's
// "TIME". The range rows, MATH and TIME carry the "no element" flag; the
// harmonic rows 35 to 44 the "with order" flag.
const std::vector<NumericFunctionRow>& NumericFunctionListQX410() {
  static const std::vector<NumericFunctionRow> rows = {
      {"U", true, false},        // 0
      {"Urms", true, false},     // 1
      {"Umn", true, false},      // 2
      {"Udc", true, false},      // 3
      {"Urmn", true, false},     // 4
      {"Uac", true, false},      // 5
      {"Urange", false, false},  // 6
      {"I", true, false},        // 7
      {"Irms", true, false},     // 8
      {"Imn", true, false},      // 9
      {"Idc", true, false},      // 10
      {"Irmn", true, false},     // 11
      {"Iac", true, false},      // 12
      {"Irange", false, false},  // 13
      {"P", true, false},        // 14
      {"S", true, false},        // 15
      {"Q", true, false},        // 16
      {"PF", true, false},       // 17
      {"Phi", true, false},      // 18
      {"FreqU", true, false},    // 19
      {"FreqI", true, false},    // 20
      {"Uppeak", true, false},   // 21
      {"Umpeak", true, false},   // 22
      {"Ippeak", true, false},   // 23
      {"Impeak", true, false},   // 24
      {"Pppeak", true, false},   // 25
      {"Pmpeak", true, false},   // 26
      {"MATH", false, false},    // 27
      {"Time", false, false},    // 28 (table: TIME)
      {"WP", true, false},       // 29
      {"WPp", true, false},      // 30
      {"WPm", true, false},      // 31
      {"q", true, false},        // 32
      {"qp", true, false},       // 33
      {"qm", true, false},       // 34
      {"U(k)", true, true},      // 35
      {"I(k)", true, true},      // 36
      {"P(k)", true, true},      // 37
      {"PF(k)", true, true},     // 38
      {"Phi(k)", true, true},    // 39
      {"PhiU(k)", true, true},   // 40
      {"PhiI(k)", true, true},   // 41
      {"Uhdf(k)", true, true},   // 42
      {"Ihdf(k)", true, true},   // 43
      {"Phdf(k)", true, true},   // 44
      {"Uthd", true, false},     // 45
      {"Ithd", true, false},     // 46
  };
  return rows;
}

}  // namespace models
