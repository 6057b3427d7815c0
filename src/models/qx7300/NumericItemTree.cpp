#include "models/qx7300/NumericItemTree.h"

namespace qx7300 {

models::NumericTree NumericItemTree() {
  namespace tree = models::tree;
  models::NumericTree t;
  t.rows = {tree::kEquipmentIds, tree::kElementParent, {3, 6, 1, 1, 600},  {4, 3, 1, 1, 610},   {8, 8, 0, 1, 611},
            {9, 7, 1, 1, 616},   {10, 7, 1, 1, 617},   {11, 6, 1, 1, 618}, {12, 6, 1, 1, 619},  {13, 2, 1, 1, 620},
            {14, 9, 1, 1, 621},  {15, 4, 1, 1, 622},   {16, 8, 1, 1, 623}, {19, 6, 0, 1, 612},  tree::kOrderLabel,
            tree::kOrderStart,   tree::kOrderEnd,      {20, 8, 1, 1, 616}, {21, 6, 1, 1, 617},  {22, 5, 1, 1, 618},
            {23, 5, 1, 1, 619},  {24, 5, 1, 1, 620},   {25, 5, 1, 1, 621}, {34, 1, 0, 1, 609},  {35, 7, 1, 1, 616},
            {38, 1, 0, 1, 613},  {39, 9, 1, 1, 616},   {42, 2, 0, 1, 614}, {43, 10, 1, 1, 616}, {44, 10, 1, 1, 617}};
  tree::AddGroups(t.functions, {tree::Voltage(),
                                tree::Current(),
                                tree::Peaks(),
                                {12, {"P", "S", "Q", "PF", "Phi", "Pc"}},
                                {13, {"FreqU", "FreqI"}},
                                tree::Integration(),
                                {15, {"η1", "η2", "η3", "η4"}}});
  tree::AddNumbered(t.functions, 16, "Event%d", 1, 8);
  tree::AddHarmonics(t.functions);
  tree::AddGroups(t.functions,
                  {{31, {"Speed", "Torque", "SyncSp", "Slip", "Pm", "EaU", "EaI"}}, {35, {"Aux1", "Aux2"}}});
  tree::AddDelta(t.functions);
  tree::AddNumbered(t.functions, 43, "F%02d", 1, 10);
  tree::AddNumbered(t.functions, 44, "F%02d", 11, 20);
  // The family's function list spells some functions apart from the tree.
  t.listNames = {{QStringLiteral("PF"), QString::fromUtf8("λ")}, {QStringLiteral("Phi"), QString::fromUtf8("φ")},
                 {QStringLiteral("WPp"), QStringLiteral("WP+")}, {QStringLiteral("WPm"), QStringLiteral("WP-")},
                 {QStringLiteral("qp"), QStringLiteral("q+")},   {QStringLiteral("qm"), QStringLiteral("q-")}};
  return t;
}

}  // namespace qx7300
