/*
 * Builds the numeric view's item page in two parts: the rows that form the tree, and the function
 * names that belong to each set. Both parts use the same row kinds as keys, which is how a set's
 * row and its functions are tied together.
 */
#include "models/qx8500/NumericItemTree.h"

namespace qx8500 {

models::NumericTree NumericItemTree() {
  namespace tree = models::tree;
  namespace rk = models::rowkind;
  models::NumericTree t;
  t.rows = {tree::kEquipmentIds, tree::kElementParent, tree::Elements(4), tree::SigmaGroups(2)};
  tree::AddNormalRows(t.rows, {8, 8, 4, 6, 2, 9, 4});
  // These six numbers equal the sizes of harmonic sets 1 to 6 filled below, so a change to a set
  // affects both places.
  tree::AddHarmonicRows(t.rows, {6, 6, 5, 5, 4, 5});
  t.rows.insert(t.rows.end(), {tree::MotorOrAux(1, tree::kMotorLabel), tree::Set(rk::MotorAuxSet(1), 5),
                               tree::DeltaMeasure(1), tree::Set(rk::DeltaSet(1), 4), tree::UserFunctions(2),
                               tree::Set(rk::UserSet(1), 10), tree::Set(rk::UserSet(2), 10)});
  // The names are the display names of the function table, such as "λ" and not its token "LAMB",
  // and must match them exactly.
  tree::AddGroups(t.functions,
                  {{rk::NormalSet(1), {"U", "Urange", "CfU"}},
                   {rk::NormalSet(2), {"I", "Irange", "CfI"}},
                   {rk::NormalSet(3), {"Uppeak", "Umpeak", "Ippeak", "Impeak"}},
                   {rk::NormalSet(4), {"P", "S", "Q", "λ", "φ", "Pc"}},
                   {rk::NormalSet(5), {"FreqU", "FreqI"}},
                   {rk::NormalSet(6), {"Time", "WP", "WP+", "WP-", "q", "q+", "q-", "WS", "WQ"}},
                   {rk::NormalSet(7), {"η1", "η2", "η3", "η4"}},
                   {rk::HarmonicsSet(1), {"U(k)", "I(k)", "P(k)", "S(k)", "Q(k)", "PF(k)"}},
                   {rk::HarmonicsSet(2), {"Phi(k)", "PhiU(k)", "PhiI(k)", "Uhdf(k)", "Ihdf(k)", "Phdf(k)"}},
                   {rk::HarmonicsSet(3), {"Z(k)", "Rs(k)", "Xs(k)", "Rp(k)", "Xp(k)"}},
                   {rk::HarmonicsSet(4), {"Uthd", "Ithd", "Pthd", "Uthf", "Ithf"}},
                   {rk::HarmonicsSet(5), {"Utif", "Itif", "hvf", "hcf"}},
                   {rk::HarmonicsSet(6), {"φUi-Uj", "φUi-Uk", "φUi-Ii", "φUi-Ij", "φUi-Ik"}},
                   {rk::MotorFunctionsOf(rk::MotorAuxSet(1)), {"Speed", "Torque", "SyncSp", "Slip", "Pm"}},
                   {rk::DeltaSet(1), {"⊿F1", "⊿F2", "⊿F3", "⊿F4"}}});
  // The two-digit format gives "F01" to "F10", as the table spells them; "F1" is the token there.
  tree::AddNumbered(t.functions, rk::UserSet(1), "F%02d", 1, 10);
  tree::AddNumbered(t.functions, rk::UserSet(2), "F%02d", 11, 20);
  return t;
}

}  // namespace qx8500
