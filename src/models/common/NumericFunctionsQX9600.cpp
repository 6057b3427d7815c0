/*
 * Holds one constant table and hands it out by reference. The table has 172 rows, numbered 0 to
 * 171, and each row carries a display name and two flags: measured per element, and measured per
 * harmonic order. The number itself is written nowhere; it is the row's place in the initializer,
 * so inserting, removing or moving a row renumbers those after it and changes what stored items
 * mean. Only the end can take a new row without disturbing the others. ToFunctionList can derive a
 * row's category from the same name and flags.
 */
#include "models/common/NumericFunctionLists.h"

namespace models {

// The QX9600 family's function table in the instrument's order: the row
// number is the function number its item texts and numeric items carry.
// Rows 13 and 14 are the instrument's λ and φ and rows 37, 38, 40 and 41 its
// WP+, WP-, q+ and q-; they are named "PF", "Phi", "WPp", "WPm", "qp" and
// "qm" here, as the item tree names them, so that the tree finds them.
const std::vector<NumericFunctionRow>& NumericFunctionListQX9600() {
  // Four rows stand on a line, so a line's first number is four times the count of lines above it:
  // the U(k) line has 19 above it and starts at 76. The per-order rows are the unbroken run 76 to
  // 92, U(k) to Phdf(k); Uthd at 93 follows with its order flag false. The nine ⊿ rows, 110 to
  // 118, all take an element. Their prefix is what ToFunctionList tests, so a ⊿ row renamed
  // without it would be listed as a basic function.
  static const std::vector<NumericFunctionRow> rows = {
      {"Urms", true, false},      {"Umn", true, false},       {"Udc", true, false},      {"Urmn", true, false},
      {"Uac", true, false},       {"Irms", true, false},      {"Imn", true, false},      {"Idc", true, false},
      {"Irmn", true, false},      {"Iac", true, false},       {"P", true, false},        {"S", true, false},
      {"Q", true, false},         {"PF", true, false},        {"Phi", true, false},      {"FreqU", true, false},
      {"FreqI", true, false},     {"Uppeak", true, false},    {"Umpeak", true, false},   {"Ippeak", true, false},
      {"Impeak", true, false},    {"CfU", true, false},       {"CfI", true, false},      {"Pc", true, false},
      {"Pppeak", true, false},    {"Pmpeak", true, false},    {"Freq2U", true, false},   {"Freq2I", true, false},
      {"Ufnd", true, false},      {"Ifnd", true, false},      {"Pfnd", true, false},     {"Sfnd", true, false},
      {"Qfnd", true, false},      {"λfnd", true, false},      {"φfnd", true, false},     {"ITime", true, false},
      {"WP", true, false},        {"WPp", true, false},       {"WPm", true, false},      {"q", true, false},
      {"qp", true, false},        {"qm", true, false},        {"WS", true, false},       {"WQ", true, false},
      {"η1", false, false},       {"η2", false, false},       {"η3", false, false},      {"η4", false, false},
      {"F1", false, false},       {"F2", false, false},       {"F3", false, false},      {"F4", false, false},
      {"F5", false, false},       {"F6", false, false},       {"F7", false, false},      {"F8", false, false},
      {"F9", false, false},       {"F10", false, false},      {"F11", false, false},     {"F12", false, false},
      {"F13", false, false},      {"F14", false, false},      {"F15", false, false},     {"F16", false, false},
      {"F17", false, false},      {"F18", false, false},      {"F19", false, false},     {"F20", false, false},
      {"Event1", false, false},   {"Event2", false, false},   {"Event3", false, false},  {"Event4", false, false},
      {"Event5", false, false},   {"Event6", false, false},   {"Event7", false, false},  {"Event8", false, false},
      {"U(k)", true, true},       {"I(k)", true, true},       {"P(k)", true, true},      {"S(k)", true, true},
      {"Q(k)", true, true},       {"PF(k)", true, true},      {"Phi(k)", true, true},    {"PhiU(k)", true, true},
      {"PhiI(k)", true, true},    {"Z(k)", true, true},       {"Rs(k)", true, true},     {"Xs(k)", true, true},
      {"Rp(k)", true, true},      {"Xp(k)", true, true},      {"Uhdf(k)", true, true},   {"Ihdf(k)", true, true},
      {"Phdf(k)", true, true},    {"Uthd", true, false},      {"Ithd", true, false},     {"Pthd", true, false},
      {"Uthf", true, false},      {"Ithf", true, false},      {"Utif", true, false},     {"Itif", true, false},
      {"hvf", true, false},       {"hcf", true, false},       {"K-factor", true, false}, {"φUi-Uj", true, false},
      {"φUi-Uk", true, false},    {"φUi-Ii", true, false},    {"φUj-Ij", true, false},   {"φUk-Ik", true, false},
      {"FreqPLL1", false, false}, {"FreqPLL2", false, false}, {"⊿U1", true, false},      {"⊿U2", true, false},
      {"⊿U3", true, false},       {"⊿UΣ", true, false},       {"⊿I", true, false},       {"⊿P1", true, false},
      {"⊿P2", true, false},       {"⊿P3", true, false},       {"⊿PΣ", true, false},      {"Speed1", false, false},
      {"Torque1", false, false},  {"SyncSp1", false, false},  {"Slip1", false, false},   {"Pm1", false, false},
      {"Speed2", false, false},   {"Torque2", false, false},  {"SyncSp2", false, false}, {"Slip2", false, false},
      {"Pm2", false, false},      {"Speed3", false, false},   {"Torque3", false, false}, {"SyncSp3", false, false},
      {"Slip3", false, false},    {"Pm3", false, false},      {"Speed4", false, false},  {"Torque4", false, false},
      {"SyncSp4", false, false},  {"Slip4", false, false},    {"Pm4", false, false},     {"EaM1U", true, false},
      {"EaM1I", true, false},     {"EaM3U", true, false},     {"EaM3I", true, false},    {"Aux1", false, false},
      {"Aux2", false, false},     {"Aux3", false, false},     {"Aux4", false, false},    {"Aux5", false, false},
      {"Aux6", false, false},     {"Aux7", false, false},     {"Aux8", false, false},    {"RngU", true, false},
      {"RngI", true, false},      {"RngSpd1", false, false},  {"RngTrq1", false, false}, {"RngSpd2", false, false},
      {"RngTrq2", false, false},  {"RngSpd3", false, false},  {"RngTrq3", false, false}, {"RngSpd4", false, false},
      {"RngTrq4", false, false},  {"RngAux1", false, false},  {"RngAux2", false, false}, {"RngAux3", false, false},
      {"RngAux4", false, false},  {"RngAux5", false, false},  {"RngAux6", false, false}, {"RngAux7", false, false},
      {"RngAux8", false, false},  {"TSDate", false, false},   {"TSTime", false, false},  {"TSSubsec", false, false},
  };
  // The static is built on the first call, once even when threads call together, and later calls
  // return the same vector. The names are string literals, so the pointers in the rows stay valid
  // for the whole run. The literals must reach the program as UTF-8, because ToFunctionList
  // decodes them with QString::fromUtf8 and then compares the first character with ⊿.
  return rows;
}

}  // namespace models
