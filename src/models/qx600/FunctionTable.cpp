/*
 * Defines the model's numeric functions in one table, kRows, whose row index is the function
 * number stored in the numeric items. The item tree's list is derived from that table on first
 * use, with some names respelled. The shorter lists for the harmonic display, the bars and the
 * harmonic list items are written out separately, so a change in kRows does not reach them.
 * FunctionRowByToken leads back from a command token to the row index.
 */
#include "models/qx600/FunctionTable.h"

#include <cstring>
#include <iterator>

namespace qx600 {

using models::kFlagDelta;
using models::kFlagHarmonics;
using models::kFormElement;
using models::kFormElementOrder;
using models::kFormNoElement;
using models::ModelFunctionRow;
using models::NumericFunctionRow;

namespace {

// The position of a row is its identity. CNumeric indexes this table with the stored function
// number, and its StoreItem pairs the plain rows 0, 5 and 10 to 14 with the first seven harmonic
// rows, so inserting or moving a row changes what stored items mean. Rows 42 to 53 take an element
// and an order, whereas 54 to 61 carry the harmonics flag but take an element only. Too many rows
// for kFunctionRows fail to compile, but too few leave empty rows at the end.
constexpr ModelFunctionRow kRows[kFunctionRows] = {
    {"Urms", "URMS", "V", kFormElement, kFlagNormal},               // 0
    {"Umn", "UMN", "V", kFormElement, kFlagNormal},                 // 1
    {"Udc", "UDC", "V", kFormElement, kFlagNormal},                 // 2
    {"Urmn", "URMN", "V", kFormElement, kFlagNormal},               // 3
    {"Uac", "UAC", "V", kFormElement, kFlagNormal},                 // 4
    {"Irms", "IRMS", "A", kFormElement, kFlagNormal},               // 5
    {"Imn", "IMN", "A", kFormElement, kFlagNormal},                 // 6
    {"Idc", "IDC", "A", kFormElement, kFlagNormal},                 // 7
    {"Irmn", "IRMN", "A", kFormElement, kFlagNormal},               // 8
    {"Iac", "IAC", "A", kFormElement, kFlagNormal},                 // 9
    {"P", "P", "W", kFormElement, kFlagNormal},                     // 10
    {"S", "S", "VA", kFormElement, kFlagNormal},                    // 11
    {"Q", "Q", "var", kFormElement, kFlagNormal},                   // 12
    {"λ", "LAMB", "", kFormElement, kFlagNormal},                   // 13
    {"φ", "PHI", "deg", kFormElement, kFlagNormal},                 // 14
    {"FreqU", "FU", "Hz", kFormElement, kFlagNormal},               // 15
    {"FreqI", "FI", "Hz", kFormElement, kFlagNormal},               // 16
    {"Uppeak", "UPP", "V", kFormElement, kFlagNormal},              // 17
    {"Umpeak", "UMP", "V", kFormElement, kFlagNormal},              // 18
    {"Ippeak", "IPP", "A", kFormElement, kFlagNormal},              // 19
    {"Impeak", "IMP", "A", kFormElement, kFlagNormal},              // 20
    {"CfU", "CFU", "", kFormElement, kFlagNormal},                  // 21
    {"CfI", "CFI", "", kFormElement, kFlagNormal},                  // 22
    {"Time", "TIME", "", kFormElement, kFlagNormal},                // 23
    {"WP", "WH", "Wh", kFormElement, kFlagNormal},                  // 24
    {"WP+", "WHP", "Wh", kFormElement, kFlagNormal},                // 25
    {"WP-", "WHM", "Wh", kFormElement, kFlagNormal},                // 26
    {"q", "AH", "Ah", kFormElement, kFlagNormal},                   // 27
    {"q+", "AHP", "Ah", kFormElement, kFlagNormal},                 // 28
    {"q-", "AHM", "Ah", kFormElement, kFlagNormal},                 // 29
    {"WS", "WS", "VAh", kFormElement, kFlagNormal},                 // 30
    {"WQ", "WQ", "varh", kFormElement, kFlagNormal},                // 31
    {"η1", "ETA1", "%", kFormNoElement, kFlagNormal},               // 32
    {"η2", "ETA2", "%", kFormNoElement, kFlagNormal},               // 33
    {"F1", "F1", "", kFormNoElement, kFlagNormal},                  // 34
    {"F2", "F2", "", kFormNoElement, kFlagNormal},                  // 35
    {"F3", "F3", "", kFormNoElement, kFlagNormal},                  // 36
    {"F4", "F4", "", kFormNoElement, kFlagNormal},                  // 37
    {"F5", "F5", "", kFormNoElement, kFlagNormal},                  // 38
    {"F6", "F6", "", kFormNoElement, kFlagNormal},                  // 39
    {"F7", "F7", "", kFormNoElement, kFlagNormal},                  // 40
    {"F8", "F8", "", kFormNoElement, kFlagNormal},                  // 41
    {"U(k)", "UK", "V", kFormElementOrder, kFlagHarmonics},         // 42
    {"I(k)", "IK", "A", kFormElementOrder, kFlagHarmonics},         // 43
    {"P(k)", "PK", "W", kFormElementOrder, kFlagHarmonics},         // 44
    {"S(k)", "SK", "VA", kFormElementOrder, kFlagHarmonics},        // 45
    {"Q(k)", "QK", "var", kFormElementOrder, kFlagHarmonics},       // 46
    {"PF(k)", "LAMBDAK", "", kFormElementOrder, kFlagHarmonics},    // 47
    {"Phi(k)", "PHIK", "deg", kFormElementOrder, kFlagHarmonics},   // 48
    {"PhiU(k)", "PHIU", "deg", kFormElementOrder, kFlagHarmonics},  // 49
    {"PhiI(k)", "PHII", "deg", kFormElementOrder, kFlagHarmonics},  // 50
    {"Uhdf(k)", "UHDF", "%", kFormElementOrder, kFlagHarmonics},    // 51
    {"Ihdf(k)", "IHDF", "%", kFormElementOrder, kFlagHarmonics},    // 52
    {"Phdf(k)", "PHDF", "%", kFormElementOrder, kFlagHarmonics},    // 53
    {"Uthd", "UTHD", "%", kFormElement, kFlagHarmonics},            // 54
    {"Ithd", "ITHD", "%", kFormElement, kFlagHarmonics},            // 55
    {"Pthd", "PTHD", "%", kFormElement, kFlagHarmonics},            // 56
    {"φUi-Uj", "PHI_U1U2", "deg", kFormElement, kFlagHarmonics},    // 57
    {"φUi-Uk", "PHI_U1U3", "deg", kFormElement, kFlagHarmonics},    // 58
    {"φUi-Ii", "PHI_U1I1", "deg", kFormElement, kFlagHarmonics},    // 59
    {"φUi-Ij", "PHI_U1I2", "deg", kFormElement, kFlagHarmonics},    // 60
    {"φUi-Ik", "PHI_U1I3", "deg", kFormElement, kFlagHarmonics},    // 61
    {"⊿F1", "DELTA1", "", kFormNoElement, kFlagDelta},              // 62
    {"⊿F2", "DELTA2", "", kFormNoElement, kFlagDelta},              // 63
    {"⊿F3", "DELTA3", "", kFormNoElement, kFlagDelta},              // 64
    {"⊿F4", "DELTA4", "", kFormNoElement, kFlagDelta},              // 65
    {"Urange", "NONE", "V", kFormElement, kFlagNormal},             // 66
    {"Irange", "NONE", "A", kFormElement, kFlagNormal},             // 67
};

// The item tree spells a few functions apart from the instrument's table
// (symbols, signs, two-digit user functions); the tree's spelling is kept
// so that the tree's rows find their function.
struct TreeName {
  // The name exactly as kRows spells it; a difference in one character means the tree spelling is
  // not applied.
  const char* table;
  const char* tree;
};
constexpr TreeName kTreeNames[] = {{"λ", "PF"},   {"φ", "Phi"},  {"WP+", "WPp"}, {"WP-", "WPm"}, {"q+", "qp"},
                                   {"q-", "qm"},  {"F1", "F01"}, {"F2", "F02"},  {"F3", "F03"},  {"F4", "F04"},
                                   {"F5", "F05"}, {"F6", "F06"}, {"F7", "F07"},  {"F8", "F08"}};

// The comparison covers the whole name, so "F1" becomes "F01" while "⊿F1" keeps its own spelling.
// A name without an entry comes back as the same pointer, and the texts are literals, so the
// result stays valid for the whole run.
const char* TreeNameOf(const char* name) {
  for (const TreeName& t : kTreeNames)
    if (std::strcmp(t.table, name) == 0) return t.tree;
  return name;
}

// The first twelve names match kList in name and order. "FreqPLL" at the end has no row in kRows.
constexpr const char* kHarmonicDisplay[] = {"U",    "I",    "P",    "S",    "Q",    "PF",   "Phi",  "PhiU",
                                            "PhiI", "Uhdf", "Ihdf", "Phdf", "Uthd", "Ithd", "Pthd", "FreqPLL"};
// The first nine names of kHarmonicDisplay, up to PhiI; the distortion factors and the entries
// after them are left out.
constexpr const char* kBar[] = {"U", "I", "P", "S", "Q", "PF", "Phi", "PhiU", "PhiI"};

// Row n stands for the same quantity as row 42 + n of kRows, with the same unit. The first seven
// tokens differ because they drop the order mark: list row 5 is "LAMB" where kRows has "LAMBDAK"
// at 47. From PHIU on the tokens are the same in both tables.
constexpr ListFunctionRow kList[] = {
    {"U", "U", "V"},          {"I", "I", "A"},          {"P", "P", "W"},         {"S", "S", "VA"},
    {"Q", "Q", "var"},        {"PF", "LAMB", ""},       {"Phi", "PHI", "deg"},   {"PhiU", "PHIU", "deg"},
    {"PhiI", "PHII", "deg"},  {"Uhdf", "UHDF", "%"},    {"Ihdf", "IHDF", "%"},   {"Phdf", "PHDF", "%"},
};

}  // namespace

std::span<const ModelFunctionRow> FunctionTable() { return kRows; }

const std::vector<NumericFunctionRow>& NumericFunctionList() {
  // Built once, on the first call, and initialized safely even if threads race to it. Later calls
  // return the same vector, so references to it stay valid.
  static const std::vector<NumericFunctionRow> rows = [] {
    std::vector<NumericFunctionRow> out;
    // One entry per table row, in table order, so an index here is also a function row. The two
    // flags say whether the function takes an element and whether it takes an order: Urms gives
    // true and false, U(k) true and true, and F1, listed as F01, false and false.
    for (const ModelFunctionRow& row : FunctionTable())
      out.push_back({TreeNameOf(row.name), row.form != kFormNoElement, row.form == kFormElementOrder});
    return out;
  }();
  return rows;
}

std::span<const char* const> HarmonicDisplayNames() { return kHarmonicDisplay; }
std::span<const char* const> BarFunctionNames() { return kBar; }
std::span<const ListFunctionRow> ListFunctionTable() { return kList; }

// The match is exact and case-sensitive: "UK" gives 42, "uk" gives -1. The first hit wins, which
// matters only for "NONE", shared by Urange and Irange: it gives 66, not 67. Comparing as Latin-1
// works because the tokens are plain ASCII; display names such as "λ" could not be matched this
// way.
int FunctionRowByToken(const QString& token) {
  const auto rows = FunctionTable();
  for (int r = 0; r < int(rows.size()); ++r)
    if (token == QLatin1String(rows[std::size_t(r)].token)) return r;
  return -1;
}

}  // namespace qx600
