/*
 * Keeps one immutable tree per function table in a mutex-guarded map and holds the helpers that
 * assemble such trees. Rows and functions are two separate lists joined only by the set kind: a
 * set row says how many check columns it has, and the functions carrying the same kind name those
 * columns in order. Whoever builds a tree must therefore keep the counts and the names in step.
 * Lookups hand out shared pointers, so a tree stays alive for its holder even after it is
 * replaced.
 */
#include "models/common/NumericTrees.h"

#include <mutex>

#include "models/common/ModelRegistry.h"

namespace models {

namespace {

std::mutex& TreeLock() {
  static std::mutex lock;
  return lock;
}

std::map<int, std::shared_ptr<const NumericTree>>& Trees() {
  // Built on the first call, so a registration made while globals are still being set up finds a
  // ready map.
  static std::map<int, std::shared_ptr<const NumericTree>> trees;
  return trees;
}

}  // namespace

void RegisterNumericTree(int tableIndex, NumericTree tree) {
  // The tree is allocated before the lock is taken, which keeps the locked part to the map
  // assignment.
  auto shared = std::make_shared<const NumericTree>(std::move(tree));
  std::lock_guard guard(TreeLock());
  Trees()[tableIndex] = std::move(shared);
}

std::shared_ptr<const NumericTree> NumericTreeOf(int tableIndex) {
  {
    std::lock_guard guard(TreeLock());
    const auto it = Trees().find(tableIndex);
    if (it != Trees().end()) return it->second;
  }
  // Reached with the lock already released, so the function list is asked without holding it.
  if (!FunctionListOf(tableIndex)) return nullptr;
  static const std::shared_ptr<const NumericTree> base = std::make_shared<const NumericTree>(BaseNumericTree());
  return base;
}

NumericTree BaseNumericTree() {
  using namespace tree;
  using rowkind::HarmonicsSet;
  using rowkind::NormalSet;
  NumericTree t;
  t.rows = {kEquipmentIds, kElementParent, Elements(3), SigmaGroups(1)};
  // Five sets of seven columns match the seven names of each normal group below; the harmonic
  // counts 5, 5, 2 match likewise.
  AddNormalRows(t.rows, {7, 7, 7, 7, 7});
  AddHarmonicRows(t.rows, {5, 5, 2});
  AddGroups(t.functions, {{NormalSet(1), {"U", "Urms", "Umn", "Udc", "Urmn", "Uac", "Urange"}},
                          {NormalSet(2), {"I", "Irms", "Imn", "Idc", "Irmn", "Iac", "Irange"}},
                          {NormalSet(3), {"P", "S", "Q", "PF", "Phi", "FreqU", "FreqI"}},
                          {NormalSet(4), {"Uppeak", "Umpeak", "Ippeak", "Impeak", "Pppeak", "Pmpeak", "MATH"}},
                          {NormalSet(5), {"Time", "WP", "WPp", "WPm", "q", "qp", "qm"}},
                          {HarmonicsSet(1), {"U(k)", "I(k)", "P(k)", "PF(k)", "Phi(k)"}},
                          {HarmonicsSet(2), {"PhiU(k)", "PhiI(k)", "Uhdf(k)", "Ihdf(k)", "Phdf(k)"}},
                          {HarmonicsSet(3), {"Uthd", "Ithd"}}});
  return t;
}

namespace tree {

void AddGroups(std::vector<NumericTreeFunction>& functions, std::initializer_list<Group> groups) {
  // The names are UTF-8 because some, such as "φUi-Uj" and "⊿U1", are not ASCII.
  for (const Group& g : groups)
    for (const char* name : g.names) functions.push_back({g.key, QString::fromUtf8(name)});
}

void AddNormalRows(std::vector<NumericTreeRow>& rows, std::initializer_list<int> setColumns) {
  rows.push_back(NormalFunctions(static_cast<int>(setColumns.size())));
  int set = 1;
  // Two counts give kinds 9 and 10. At most ten fit: an eleventh would get 19, the kind of the
  // harmonics parent.
  for (int columns : setColumns) rows.push_back(Set(rowkind::NormalSet(set++), columns));
}

void AddHarmonicRows(std::vector<NumericTreeRow>& rows, std::initializer_list<int> setColumns) {
  rows.insert(rows.end(),
              {HarmonicsFunctions(static_cast<int>(setColumns.size())), kOrderLabel, kOrderStart, kOrderEnd});
  int set = 1;
  for (int columns : setColumns) rows.push_back(Set(rowkind::HarmonicsSet(set++), columns));
}

void AddNumbered(std::vector<NumericTreeFunction>& functions, int key, const char* format, int from, int to) {
  // Both ends are included; nothing is added when from exceeds to.
  for (int i = from; i <= to; ++i) functions.push_back({key, QString::asprintf(format, i)});
}

Group Voltage() { return {rowkind::NormalSet(1), {"Urms", "Umn", "Udc", "Urmn", "Uac", "Urange", "CfU"}}; }
Group Current() { return {rowkind::NormalSet(2), {"Irms", "Imn", "Idc", "Irmn", "Iac", "Irange", "CfI"}}; }
Group Peaks() { return {rowkind::NormalSet(3), {"Uppeak", "Umpeak", "Ippeak", "Impeak", "Pppeak", "Pmpeak"}}; }
// Needs a sixth normal set row with nine columns. The base tree has its integration names in set 5
// instead.
Group Integration() { return {rowkind::NormalSet(6), {"Time", "WP", "WPp", "WPm", "q", "qp", "qm", "WS", "WQ"}}; }
Group HarmonicPhases() {
  return {rowkind::HarmonicsSet(2), {"Phi(k)", "PhiU(k)", "PhiI(k)", "Uhdf(k)", "Ihdf(k)", "Phdf(k)"}};
}

// Adds functions only; the matching column counts for AddHarmonicRows are 8, 6, 5, 5, 5, 5.
void AddHarmonics(std::vector<NumericTreeFunction>& functions) {
  AddGroups(functions,
            {{rowkind::HarmonicsSet(1), {"U(k)", "I(k)", "P(k)", "S(k)", "Q(k)", "PF(k)", "FreqPLL1", "FreqPLL2"}},
             HarmonicPhases(),
             {rowkind::HarmonicsSet(3), {"Z(k)", "Rs(k)", "Xs(k)", "Rp(k)", "Xp(k)"}},
             {rowkind::HarmonicsSet(4), {"Uthd", "Ithd", "Pthd", "Uthf", "Ithf"}},
             {rowkind::HarmonicsSet(5), {"Utif", "Itif", "hvf", "hcf", "K-factor"}},
             {rowkind::HarmonicsSet(6), {"φUi-Uj", "φUi-Uk", "φUi-Ii", "φUj-Ij", "φUk-Ik"}}});
}

// The nine names need a set row of nine columns, which the caller adds along with the delta parent
// row.
void AddDelta(std::vector<NumericTreeFunction>& functions) {
  AddGroups(functions, {{rowkind::DeltaSet(1), {"⊿U1", "⊿U2", "⊿U3", "⊿UΣ", "⊿I", "⊿P1", "⊿P2", "⊿P3", "⊿PΣ"}}});
}

}  // namespace tree

}  // namespace models
