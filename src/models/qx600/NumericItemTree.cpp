#include "models/qx600/NumericItemTree.h"

namespace qx600 {

models::NumericTree NumericItemTree() {
  namespace tree = models::tree;
  models::NumericTree t;
  t.rows = {tree::kEquipmentIds, tree::kElementParent, {3, 3, 1, 1, 600},  {4, 1, 1, 1, 610},  {8, 7, 0, 1, 611},
            {9, 7, 1, 1, 616},   {10, 7, 1, 1, 617},   {11, 4, 1, 1, 618}, {12, 5, 1, 1, 619}, {13, 2, 1, 1, 620},
            {14, 9, 1, 1, 621},  {15, 2, 1, 1, 622},   {19, 4, 0, 1, 612}, tree::kOrderLabel,  tree::kOrderStart,
            tree::kOrderEnd,     {20, 6, 1, 1, 616},   {21, 6, 1, 1, 617}, {22, 3, 1, 1, 618}, {23, 5, 1, 1, 619},
            {38, 1, 0, 1, 613},  {39, 4, 1, 1, 616},   {42, 1, 0, 1, 614}, {43, 8, 1, 1, 616}};
  tree::AddGroups(t.functions, {tree::Voltage(),
                                tree::Current(),
                                {11, {"Uppeak", "Umpeak", "Ippeak", "Impeak"}},
                                {12, {"P", "S", "Q", "PF", "Phi"}},
                                {13, {"FreqU", "FreqI"}},
                                tree::Integration(),
                                {15, {"η1", "η2"}},
                                {20, {"U(k)", "I(k)", "P(k)", "S(k)", "Q(k)", "PF(k)"}},
                                tree::HarmonicPhases(),
                                {22, {"Uthd", "Ithd", "Pthd"}},
                                {23, {"φUi-Uj", "φUi-Uk", "φUi-Ii", "φUi-Ij", "φUi-Ik"}},
                                {39, {"⊿F1", "⊿F2", "⊿F3", "⊿F4"}}});
  tree::AddNumbered(t.functions, 43, "F%02d", 1, 8);
  return t;
}

}  // namespace qx600
