/*
 * Builds the numeric item page as a single value: the tree rows first, then the functions grouped
 * by set, then the names that differ from the function list. Rows and function groups are tied
 * together by the same rowkind set numbers, so a set's row size and its function names have to
 * change together.
 */
#include "models/qx7300/NumericItemTree.h"

namespace qx7300 {

models::NumericTree NumericItemTree() {
  namespace tree = models::tree;
  namespace rk = models::rowkind;
  models::NumericTree t;
  t.rows = {tree::kEquipmentIds, tree::kElementParent, tree::Elements(6), tree::SigmaGroups(3)};
  // The sizes go by set number, as the names below show: the fourth, 6, matches P to Pc, and the
  // eighth, 8, matches Event1 to Event8.
  tree::AddNormalRows(t.rows, {7, 7, 6, 6, 2, 9, 4, 8});
  tree::AddHarmonicRows(t.rows, {8, 6, 5, 5, 5, 5});
  t.rows.insert(t.rows.end(), {tree::MotorOrAux(1, tree::kAuxLabel), tree::Set(rk::MotorAuxSet(1), 7),
                               tree::DeltaMeasure(1), tree::Set(rk::DeltaSet(1), 9), tree::UserFunctions(2),
                               tree::Set(rk::UserSet(1), 10), tree::Set(rk::UserSet(2), 10)});
  tree::AddGroups(t.functions, {tree::Voltage(),
                                tree::Current(),
                                tree::Peaks(),
                                {rk::NormalSet(4), {"P", "S", "Q", "PF", "Phi", "Pc"}},
                                {rk::NormalSet(5), {"FreqU", "FreqI"}},
                                tree::Integration(),
                                {rk::NormalSet(7), {"η1", "η2", "η3", "η4"}}});
  tree::AddNumbered(t.functions, rk::NormalSet(8), "Event%d", 1, 8);
  tree::AddHarmonics(t.functions);
  tree::AddGroups(t.functions, {{rk::MotorFunctionsOf(rk::MotorAuxSet(1)),
                                 {"Speed", "Torque", "SyncSp", "Slip", "Pm", "EaU", "EaI"}},
                                {rk::MotorAuxSet(1), {"Aux1", "Aux2"}}});
  tree::AddDelta(t.functions);
  // Numbering runs on across the two user sets, F01 to F10 and then F11 to F20, ten each as their
  // rows state.
  tree::AddNumbered(t.functions, rk::UserSet(1), "F%02d", 1, 10);
  tree::AddNumbered(t.functions, rk::UserSet(2), "F%02d", 11, 20);
  // The family's function list spells some functions apart from the tree.
  t.listNames = {{QStringLiteral("PF"), QString::fromUtf8("λ")}, {QStringLiteral("Phi"), QString::fromUtf8("φ")},
                 {QStringLiteral("WPp"), QStringLiteral("WP+")}, {QStringLiteral("WPm"), QStringLiteral("WP-")},
                 {QStringLiteral("qp"), QStringLiteral("q+")},   {QStringLiteral("qm"), QStringLiteral("q-")}};
  return t;
}

}  // namespace qx7300
