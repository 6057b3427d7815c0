/*
 * Builds the tree of numeric items for function table 2 in two halves: rows, which holds the
 * parents and the size of each set, and functions, which holds the names in those sets. The two
 * are tied by their row kinds, so a change to a set has to be made in both.
 */
#include "models/qx600/NumericItemTree.h"

namespace qx600 {

models::NumericTree NumericItemTree() {
  namespace tree = models::tree;
  namespace rk = models::rowkind;
  models::NumericTree t;
  t.rows = {tree::kEquipmentIds, tree::kElementParent, tree::Elements(3), tree::SigmaGroups(1)};
  // Each count is the size of one normal set, in set order: the 4 in third place stands for the
  // four peak names of NormalSet(3) below, the 5 after it for "P" to "Phi".
  tree::AddNormalRows(t.rows, {7, 7, 4, 5, 2, 9, 2});
  tree::AddHarmonicRows(t.rows, {6, 6, 3, 5});
  t.rows.insert(t.rows.end(), {tree::DeltaMeasure(1), tree::Set(rk::DeltaSet(1), 4), tree::UserFunctions(1),
                               tree::Set(rk::UserSet(1), 8)});
  tree::AddGroups(t.functions, {tree::Voltage(),
                                tree::Current(),
                                {rk::NormalSet(3), {"Uppeak", "Umpeak", "Ippeak", "Impeak"}},
                                {rk::NormalSet(4), {"P", "S", "Q", "PF", "Phi"}},
                                {rk::NormalSet(5), {"FreqU", "FreqI"}},
                                tree::Integration(),
                                {rk::NormalSet(7), {"η1", "η2"}},
                                {rk::HarmonicsSet(1), {"U(k)", "I(k)", "P(k)", "S(k)", "Q(k)", "PF(k)"}},
                                tree::HarmonicPhases(),
                                {rk::HarmonicsSet(3), {"Uthd", "Ithd", "Pthd"}},
                                {rk::HarmonicsSet(4), {"φUi-Uj", "φUi-Uk", "φUi-Ii", "φUi-Ij", "φUi-Ik"}},
                                {rk::DeltaSet(1), {"⊿F1", "⊿F2", "⊿F3", "⊿F4"}}});
  // Gives "F01" to "F08", as many names as the 8 set for UserSet(1) above.
  tree::AddNumbered(t.functions, rk::UserSet(1), "F%02d", 1, 8);
  return t;
}

}  // namespace qx600
