#include "models/common/NumericFunctionLists.h"

namespace models {

// The QX600 function table in row order (68 rows). The instrument's own
// table spells a few functions apart from the item tree; the tree's
// spelling is kept here so that the tree's rows find their function:
// "PF" and "Phi" (table: λ, φ), "WPp", "WPm", "qp", "qm" (table: WP+,
// WP-, q+, q-) and "F01" to "F08" (table: F1 to F8).
// The range rows (66, 67) are measured per element like the values they
// scale; the harmonic rows (42 to 53) per element and per order.
const std::vector<NumericFunctionRow>& NumericFunctionListQX600() {
  static const std::vector<NumericFunctionRow> rows = {
      {"Urms", true, false},    // 0
      {"Umn", true, false},     // 1
      {"Udc", true, false},     // 2
      {"Urmn", true, false},    // 3
      {"Uac", true, false},     // 4
      {"Irms", true, false},    // 5
      {"Imn", true, false},     // 6
      {"Idc", true, false},     // 7
      {"Irmn", true, false},    // 8
      {"Iac", true, false},     // 9
      {"P", true, false},       // 10
      {"S", true, false},       // 11
      {"Q", true, false},       // 12
      {"PF", true, false},      // 13 (table: λ)
      {"Phi", true, false},     // 14 (table: φ)
      {"FreqU", true, false},   // 15
      {"FreqI", true, false},   // 16
      {"Uppeak", true, false},  // 17
      {"Umpeak", true, false},  // 18
      {"Ippeak", true, false},  // 19
      {"Impeak", true, false},  // 20
      {"CfU", true, false},     // 21
      {"CfI", true, false},     // 22
      {"Time", true, false},    // 23
      {"WP", true, false},      // 24
      {"WPp", true, false},     // 25 (table: WP+)
      {"WPm", true, false},     // 26 (table: WP-)
      {"q", true, false},       // 27
      {"qp", true, false},      // 28 (table: q+)
      {"qm", true, false},      // 29 (table: q-)
      {"WS", true, false},      // 30
      {"WQ", true, false},      // 31
      {"η1", false, false},     // 32
      {"η2", false, false},     // 33
      {"F01", false, false},    // 34 (table: F1)
      {"F02", false, false},    // 35
      {"F03", false, false},    // 36
      {"F04", false, false},    // 37
      {"F05", false, false},    // 38
      {"F06", false, false},    // 39
      {"F07", false, false},    // 40
      {"F08", false, false},    // 41 (table: F8)
      {"U(k)", true, true},     // 42
      {"I(k)", true, true},     // 43
      {"P(k)", true, true},     // 44
      {"S(k)", true, true},     // 45
      {"Q(k)", true, true},     // 46
      {"PF(k)", true, true},    // 47
      {"Phi(k)", true, true},   // 48
      {"PhiU(k)", true, true},  // 49
      {"PhiI(k)", true, true},  // 50
      {"Uhdf(k)", true, true},  // 51
      {"Ihdf(k)", true, true},  // 52
      {"Phdf(k)", true, true},  // 53
      {"Uthd", true, false},    // 54
      {"Ithd", true, false},    // 55
      {"Pthd", true, false},    // 56
      {"φUi-Uj", true, false},  // 57
      {"φUi-Uk", true, false},  // 58
      {"φUi-Ii", true, false},  // 59
      {"φUi-Ij", true, false},  // 60
      {"φUi-Ik", true, false},  // 61
      {"⊿F1", false, false},    // 62
      {"⊿F2", false, false},    // 63
      {"⊿F3", false, false},    // 64
      {"⊿F4", false, false},    // 65
      {"Urange", true, false},  // 66
      {"Irange", true, false},  // 67
  };
  return rows;
}

}  // namespace models
