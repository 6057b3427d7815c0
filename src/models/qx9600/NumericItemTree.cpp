/*
 * Builds the numeric view's item page as two lists that meet through set keys: t.rows holds the
 * parent rows and set rows with their entry counts, and t.functions holds the function names, each
 * filed under the key of its set. The rows are laid down first with fixed counts, then the
 * functions are appended set by set, so a change to one list usually needs a matching change in
 * the other.
 */
#include "models/qx9600/NumericItemTree.h"

namespace qx9600 {

models::NumericTree NumericItemTree() {
  namespace tree = models::tree;
  namespace rk = models::rowkind;
  models::NumericTree t;
  t.rows = {tree::kEquipmentIds, tree::kElementParent, tree::Elements(6), tree::SigmaGroups(3)};
  // The nine counts stand for normal sets 1 to 9 in order and must agree with the names added
  // below: 7 for Urms to CfU, 9 for ITime to WQ, 8 for Event1 to Event8.
  tree::AddNormalRows(t.rows, {7, 7, 6, 6, 7, 4, 9, 4, 8});
  tree::AddHarmonicRows(t.rows, {8, 6, 5, 5, 5, 5});
  t.rows.insert(t.rows.end(), {tree::Motors(4), tree::Set(rk::MotorSet(1), 9), tree::Set(rk::MotorSet(2), 7),
                               tree::Set(rk::MotorSet(3), 9), tree::Set(rk::MotorSet(4), 7), tree::Auxes(2),
                               tree::Set(rk::AuxSet(1), 8), tree::Set(rk::AuxSet(2), 8), tree::DeltaMeasure(1),
                               tree::Set(rk::DeltaSet(1), 9), tree::QxTime(1), tree::Set(rk::kTimeSet, 3),
                               tree::UserFunctions(2), tree::Set(rk::UserSet(1), 10), tree::Set(rk::UserSet(2), 10)});
  tree::AddGroups(t.functions, {{rk::NormalSet(1), {"Urms", "Umn", "Udc", "Urmn", "Uac", "RngU", "CfU"}},
                                {rk::NormalSet(2), {"Irms", "Imn", "Idc", "Irmn", "Iac", "RngI", "CfI"}},
                                tree::Peaks(),
                                {rk::NormalSet(4), {"P", "S", "Q", "PF", "Phi", "Pc"}},
                                {rk::NormalSet(5), {"Ufnd", "Ifnd", "Pfnd", "Sfnd", "Qfnd", "λfnd", "φfnd"}},
                                {rk::NormalSet(6), {"FreqU", "FreqI", "Freq2U", "Freq2I"}},
                                {rk::NormalSet(7), {"ITime", "WP", "WPp", "WPm", "q", "qp", "qm", "WS", "WQ"}},
                                {rk::NormalSet(8), {"η1", "η2", "η3", "η4"}}});
  tree::AddNumbered(t.functions, rk::NormalSet(9), "Event%d", 1, 8);
  tree::AddHarmonics(t.functions);
  tree::AddDelta(t.functions);
  tree::AddNumbered(t.functions, rk::UserSet(1), "F%d", 1, 10);
  tree::AddNumbered(t.functions, rk::UserSet(2), "F%d", 11, 20);
  // The four motors' sets; the first and third with their
  // motor's efficiency inputs.
  for (int m = 1; m <= 4; ++m) {
    // Every motor gets the seven base names with its number appended (Speed1, Torque1 and so on).
    // Motors 1 and 3 add two EaM names, which is why their set rows count 7 + 2 = 9 and those of
    // motors 2 and 4 count 7.
    const int key = rk::MotorSet(m);
    for (const char* base : {"Speed", "Torque", "SyncSp", "Slip", "Pm", "RngSpd", "RngTrq"})
      t.functions.push_back({key, QString::fromLatin1(base) + QString::number(m)});
    if (m % 2 == 1) {
      t.functions.push_back({key, QStringLiteral("EaM%1U").arg(m)});
      t.functions.push_back({key, QStringLiteral("EaM%1I").arg(m)});
    }
  }
  // Both name series share one key per set, so each set row counts 4 + 4 = 8.
  tree::AddNumbered(t.functions, rk::AuxSet(1), "Aux%d", 1, 4);
  tree::AddNumbered(t.functions, rk::AuxSet(1), "RngAux%d", 1, 4);
  tree::AddNumbered(t.functions, rk::AuxSet(2), "Aux%d", 5, 8);
  tree::AddNumbered(t.functions, rk::AuxSet(2), "RngAux%d", 5, 8);
  tree::AddGroups(t.functions, {{rk::kTimeSet, {"TSDate", "TSTime", "TSSubsec"}}});
  return t;
}

}  // namespace qx9600
