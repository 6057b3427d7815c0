#include "models/common/NumericFunctionLists.h"

namespace models {

// The QX8500 family's function table in the instrument's order: the row
// number is the function number its item texts and numeric items carry.
// The phase-difference rows keep their generic names (the wiring decides
// which elements they compare); "Urange" and "Irange" are the element's
// range values, measured per element like the plain quantities.
const std::vector<NumericFunctionRow>& NumericFunctionListQX8500() {
  static const std::vector<NumericFunctionRow> rows = {
      {"U", true, false},      {"I", true, false},       {"P", true, false},       {"S", true, false},
      {"Q", true, false},      {"λ", true, false},       {"φ", true, false},       {"FreqU", true, false},
      {"FreqI", true, false},  {"Uppeak", true, false},  {"Umpeak", true, false},  {"Ippeak", true, false},
      {"Impeak", true, false}, {"CfU", true, false},     {"CfI", true, false},     {"Pc", true, false},
      {"Time", true, false},   {"WP", true, false},      {"WP+", true, false},     {"WP-", true, false},
      {"q", true, false},      {"q+", true, false},      {"q-", true, false},      {"WS", true, false},
      {"WQ", true, false},     {"η1", false, false},     {"η2", false, false},     {"η3", false, false},
      {"η4", false, false},    {"F01", false, false},    {"F02", false, false},    {"F03", false, false},
      {"F04", false, false},   {"F05", false, false},    {"F06", false, false},    {"F07", false, false},
      {"F08", false, false},   {"F09", false, false},    {"F10", false, false},    {"F11", false, false},
      {"F12", false, false},   {"F13", false, false},    {"F14", false, false},    {"F15", false, false},
      {"F16", false, false},   {"F17", false, false},    {"F18", false, false},    {"F19", false, false},
      {"F20", false, false},   {"U(k)", true, true},     {"I(k)", true, true},     {"P(k)", true, true},
      {"S(k)", true, true},    {"Q(k)", true, true},     {"PF(k)", true, true},    {"Phi(k)", true, true},
      {"PhiU(k)", true, true}, {"PhiI(k)", true, true},  {"Uhdf(k)", true, true},  {"Ihdf(k)", true, true},
      {"Phdf(k)", true, true}, {"Z(k)", true, true},     {"Rs(k)", true, true},    {"Xs(k)", true, true},
      {"Rp(k)", true, true},   {"Xp(k)", true, true},    {"Uthd", true, false},    {"Ithd", true, false},
      {"Pthd", true, false},   {"Uthf", true, false},    {"Ithf", true, false},    {"Utif", true, false},
      {"Itif", true, false},   {"hvf", true, false},     {"hcf", true, false},     {"φUi-Uj", true, false},
      {"φUi-Uk", true, false}, {"φUi-Ii", true, false},  {"φUi-Ij", true, false},  {"φUi-Ik", true, false},
      {"⊿F1", false, false},   {"⊿F2", false, false},    {"⊿F3", false, false},    {"⊿F4", false, false},
      {"Speed", false, false}, {"Torque", false, false}, {"SyncSp", false, false}, {"Slip", false, false},
      {"Pm", false, false},    {"Urange", true, false},  {"Irange", true, false},
  };
  return rows;
}

}  // namespace models
