#include "models/qx600/FunctionTable.h"

#include <iterator>

namespace qx600 {

namespace {



constexpr const char* kHarmonicDisplay[] = {"U",    "I",    "P",    "S",    "Q",    "PF",   "Phi",  "PhiU",
                                            "PhiI", "Uhdf", "Ihdf", "Phdf", "Uthd", "Ithd", "Pthd", "FreqPLL"};
constexpr const char* kBar[] = {"U", "I", "P", "S", "Q", "PF", "Phi", "PhiU", "PhiI"};

constexpr ListFunctionRow kList[] = {
    {"U", "U", "V"},          {"I", "I", "A"},          {"P", "P", "W"},         {"S", "S", "VA"},
    {"Q", "Q", "var"},        {"PF", "LAMB", ""},       {"Phi", "PHI", "deg"},   {"PhiU", "PHIU", "deg"},
    {"PhiI", "PHII", "deg"},  {"Uhdf", "UHDF", "%"},    {"Ihdf", "IHDF", "%"},   {"Phdf", "PHDF", "%"},
};

}  // namespace

std::span<const models::ModelFunctionRow> FunctionTable() { return models::FunctionTableQX600(); }
std::span<const char* const> HarmonicDisplayNames() { return kHarmonicDisplay; }
std::span<const char* const> BarFunctionNames() { return kBar; }
std::span<const ListFunctionRow> ListFunctionTable() { return kList; }

int FunctionRowByToken(const QString& token) {
  const auto rows = FunctionTable();
  for (int r = 0; r < int(rows.size()); ++r)
    if (token == QLatin1String(rows[std::size_t(r)].token)) return r;
  return -1;
}

}  // namespace qx600
