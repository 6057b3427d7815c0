#include "models/qx8500/NumericItemTree.h"

namespace qx8500 {

models::NumericTree NumericItemTree() {
  namespace tree = models::tree;
  models::NumericTree t;
  t.rows = {tree::kEquipmentIds, tree::kElementParent, {3, 4, 1, 1, 600},   {4, 2, 1, 1, 610},  {8, 7, 0, 1, 611},
            {9, 8, 1, 1, 616},   {10, 8, 1, 1, 617},   {11, 4, 1, 1, 618},  {12, 6, 1, 1, 619}, {13, 2, 1, 1, 620},
            {14, 9, 1, 1, 621},  {15, 4, 1, 1, 622},   {19, 6, 0, 1, 612},  tree::kOrderLabel,  tree::kOrderStart,
            tree::kOrderEnd,     {20, 6, 1, 1, 616},   {21, 6, 1, 1, 617},  {22, 5, 1, 1, 618}, {23, 5, 1, 1, 619},
            {24, 4, 1, 1, 620},  {25, 5, 1, 1, 621},   {34, 1, 0, 1, 608},  {35, 5, 1, 1, 616}, {38, 1, 0, 1, 613},
            {39, 4, 1, 1, 616},  {42, 2, 0, 1, 614},   {43, 10, 1, 1, 616}, {44, 10, 1, 1, 617}};
  tree::AddGroups(t.functions, {{9, {"U", "Urange", "CfU"}},
                                {10, {"I", "Irange", "CfI"}},
                                {11, {"Uppeak", "Umpeak", "Ippeak", "Impeak"}},
                                {12, {"P", "S", "Q", "λ", "φ", "Pc"}},
                                {13, {"FreqU", "FreqI"}},
                                {14, {"Time", "WP", "WP+", "WP-", "q", "q+", "q-", "WS", "WQ"}},
                                {15, {"η1", "η2", "η3", "η4"}},
                                {20, {"U(k)", "I(k)", "P(k)", "S(k)", "Q(k)", "PF(k)"}},
                                {21, {"Phi(k)", "PhiU(k)", "PhiI(k)", "Uhdf(k)", "Ihdf(k)", "Phdf(k)"}},
                                {22, {"Z(k)", "Rs(k)", "Xs(k)", "Rp(k)", "Xp(k)"}},
                                {23, {"Uthd", "Ithd", "Pthd", "Uthf", "Ithf"}},
                                {24, {"Utif", "Itif", "hvf", "hcf"}},
                                {25, {"φUi-Uj", "φUi-Uk", "φUi-Ii", "φUi-Ij", "φUi-Ik"}},
                                {31, {"Speed", "Torque", "SyncSp", "Slip", "Pm"}},
                                {39, {"⊿F1", "⊿F2", "⊿F3", "⊿F4"}}});
  tree::AddNumbered(t.functions, 43, "F%02d", 1, 10);
  tree::AddNumbered(t.functions, 44, "F%02d", 11, 20);
  return t;
}

}  // namespace qx8500
