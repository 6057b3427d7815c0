#pragma once

// Whether a suite that runs over a list of its own (profiles, drivers)
// covers every model family of the kind table: a family registered later is
// in every such suite, or the suite names it with the reason it is left out.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "instrument/ModelKindTable.h"
#include "models/qx8500/QX8500Kinds.h"

namespace familycoverage {

// A family a suite leaves out, and why.
struct LeftOut {
  ModelFamily family;
  const char* why;
};

// The power scope, left out of the suites over the model interface: it
// answers that interface as the base does.
inline constexpr LeftOut kPowerScopeAsBase{kPowerScopeFamily,
                                           "the power scope answers the model interface as the base does"};

// The families of the kind table's rows (the program's and any added) that
// none of `kinds` belongs to and `leftOut` does not name, by the name of
// their first row; empty when the suite covers every family.
inline std::vector<std::string> Missing(const std::vector<int>& kinds, const std::vector<LeftOut>& leftOut = {}) {
  std::set<ModelFamily> covered;
  for (const int kind : kinds)
    if (const ModelKindRow* row = FindModelKind(kind)) covered.insert(row->Family);
  for (const LeftOut& l : leftOut) covered.insert(l.family);
  std::map<ModelFamily, std::string> missing;
  for (const ModelKindRow& row : ModelKindRows())
    if (!covered.count(row.Family)) missing.emplace(row.Family, row.Name);
  std::vector<std::string> out;
  for (const auto& [family, name] : missing) out.push_back(name);
  return out;
}

}  // namespace familycoverage
