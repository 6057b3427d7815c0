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
  static std::map<int, std::shared_ptr<const NumericTree>> trees;
  return trees;
}

}  // namespace

void RegisterNumericTree(int tableIndex, NumericTree tree) {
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
  if (!FunctionListOf(tableIndex)) return nullptr;
  static const std::shared_ptr<const NumericTree> base = std::make_shared<const NumericTree>(BaseNumericTree());
  return base;
}

NumericTree BaseNumericTree() {
  using namespace tree;
  NumericTree t;
  t.rows = {kEquipmentIds,      kElementParent,     {3, 3, 1, 1, 600},  {4, 1, 1, 1, 610},  {8, 5, 0, 1, 611},
            {9, 7, 1, 1, 616},  {10, 7, 1, 1, 617}, {11, 7, 1, 1, 618}, {12, 7, 1, 1, 619}, {13, 7, 1, 1, 620},
            {19, 3, 0, 1, 612}, kOrderLabel,        kOrderStart,        kOrderEnd,          {20, 5, 1, 1, 616},
            {21, 5, 1, 1, 617}, {22, 2, 1, 1, 618}};
  AddGroups(t.functions, {{9, {"U", "Urms", "Umn", "Udc", "Urmn", "Uac", "Urange"}},
                          {10, {"I", "Irms", "Imn", "Idc", "Irmn", "Iac", "Irange"}},
                          {11, {"P", "S", "Q", "PF", "Phi", "FreqU", "FreqI"}},
                          {12, {"Uppeak", "Umpeak", "Ippeak", "Impeak", "Pppeak", "Pmpeak", "MATH"}},
                          {13, {"Time", "WP", "WPp", "WPm", "q", "qp", "qm"}},
                          {20, {"U(k)", "I(k)", "P(k)", "PF(k)", "Phi(k)"}},
                          {21, {"PhiU(k)", "PhiI(k)", "Uhdf(k)", "Ihdf(k)", "Phdf(k)"}},
                          {22, {"Uthd", "Ithd"}}});
  return t;
}

namespace tree {

void AddGroups(std::vector<NumericTreeFunction>& functions, std::initializer_list<Group> groups) {
  for (const Group& g : groups)
    for (const char* name : g.names) functions.push_back({g.key, QString::fromUtf8(name)});
}

void AddNumbered(std::vector<NumericTreeFunction>& functions, int key, const char* format, int from, int to) {
  for (int i = from; i <= to; ++i) functions.push_back({key, QString::asprintf(format, i)});
}

Group Voltage() { return {9, {"Urms", "Umn", "Udc", "Urmn", "Uac", "Urange", "CfU"}}; }
Group Current() { return {10, {"Irms", "Imn", "Idc", "Irmn", "Iac", "Irange", "CfI"}}; }
Group Peaks() { return {11, {"Uppeak", "Umpeak", "Ippeak", "Impeak", "Pppeak", "Pmpeak"}}; }
Group Integration() { return {14, {"Time", "WP", "WPp", "WPm", "q", "qp", "qm", "WS", "WQ"}}; }
Group HarmonicPhases() { return {21, {"Phi(k)", "PhiU(k)", "PhiI(k)", "Uhdf(k)", "Ihdf(k)", "Phdf(k)"}}; }

void AddHarmonics(std::vector<NumericTreeFunction>& functions) {
  AddGroups(functions, {{20, {"U(k)", "I(k)", "P(k)", "S(k)", "Q(k)", "PF(k)", "FreqPLL1", "FreqPLL2"}},
                        HarmonicPhases(),
                        {22, {"Z(k)", "Rs(k)", "Xs(k)", "Rp(k)", "Xp(k)"}},
                        {23, {"Uthd", "Ithd", "Pthd", "Uthf", "Ithf"}},
                        {24, {"Utif", "Itif", "hvf", "hcf", "K-factor"}},
                        {25, {"φUi-Uj", "φUi-Uk", "φUi-Ii", "φUj-Ij", "φUk-Ik"}}});
}

void AddDelta(std::vector<NumericTreeFunction>& functions) {
  AddGroups(functions, {{39, {"⊿U1", "⊿U2", "⊿U3", "⊿UΣ", "⊿I", "⊿P1", "⊿P2", "⊿P3", "⊿PΣ"}}});
}

}  // namespace tree

}  // namespace models
