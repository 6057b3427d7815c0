#include "models/qx9600/NumericItemTree.h"

namespace qx9600 {

models::NumericTree NumericItemTree() {
  namespace tree = models::tree;
  models::NumericTree t;
  t.rows = {tree::kEquipmentIds, tree::kElementParent, {3, 6, 1, 1, 600},   {4, 3, 1, 1, 610},  {8, 9, 0, 1, 611},
            {9, 7, 1, 1, 616},   {10, 7, 1, 1, 617},   {11, 6, 1, 1, 618},  {12, 6, 1, 1, 619}, {13, 7, 1, 1, 620},
            {14, 4, 1, 1, 621},  {15, 9, 1, 1, 622},   {16, 4, 1, 1, 623},  {17, 8, 1, 1, 624}, {19, 6, 0, 1, 612},
            tree::kOrderLabel,   tree::kOrderStart,    tree::kOrderEnd,     {20, 8, 1, 1, 616}, {21, 6, 1, 1, 617},
            {22, 5, 1, 1, 618},  {23, 5, 1, 1, 619},   {24, 5, 1, 1, 620},  {25, 5, 1, 1, 621}, {46, 4, 0, 1, 608},
            {47, 9, 1, 1, 616},  {48, 7, 1, 1, 617},   {49, 9, 1, 1, 618},  {50, 7, 1, 1, 619}, {51, 2, 0, 1, 609},
            {52, 8, 1, 1, 616},  {53, 8, 1, 1, 617},   {38, 1, 0, 1, 613},  {39, 9, 1, 1, 616}, {54, 1, 0, 1, 615},
            {55, 3, 1, 1, 616},  {42, 2, 0, 1, 614},   {43, 10, 1, 1, 616}, {44, 10, 1, 1, 617}};
  tree::AddGroups(t.functions, {{9, {"Urms", "Umn", "Udc", "Urmn", "Uac", "RngU", "CfU"}},
                                {10, {"Irms", "Imn", "Idc", "Irmn", "Iac", "RngI", "CfI"}},
                                tree::Peaks(),
                                {12, {"P", "S", "Q", "PF", "Phi", "Pc"}},
                                {13, {"Ufnd", "Ifnd", "Pfnd", "Sfnd", "Qfnd", "λfnd", "φfnd"}},
                                {14, {"FreqU", "FreqI", "Freq2U", "Freq2I"}},
                                {15, {"ITime", "WP", "WPp", "WPm", "q", "qp", "qm", "WS", "WQ"}},
                                {16, {"η1", "η2", "η3", "η4"}}});
  tree::AddNumbered(t.functions, 17, "Event%d", 1, 8);
  tree::AddHarmonics(t.functions);
  tree::AddDelta(t.functions);
  tree::AddNumbered(t.functions, 43, "F%d", 1, 10);
  tree::AddNumbered(t.functions, 44, "F%d", 11, 20);
  // The four motors' sets (47 to 50); the first and third with their
  // motor's efficiency inputs.
  for (int m = 1; m <= 4; ++m) {
    const int key = 46 + m;
    for (const char* base : {"Speed", "Torque", "SyncSp", "Slip", "Pm", "RngSpd", "RngTrq"})
      t.functions.push_back({key, QString::fromLatin1(base) + QString::number(m)});
    if (m % 2 == 1) {
      t.functions.push_back({key, QStringLiteral("EaM%1U").arg(m)});
      t.functions.push_back({key, QStringLiteral("EaM%1I").arg(m)});
    }
  }
  tree::AddNumbered(t.functions, 52, "Aux%d", 1, 4);
  tree::AddNumbered(t.functions, 52, "RngAux%d", 1, 4);
  tree::AddNumbered(t.functions, 53, "Aux%d", 5, 8);
  tree::AddNumbered(t.functions, 53, "RngAux%d", 5, 8);
  tree::AddGroups(t.functions, {{55, {"TSDate", "TSTime", "TSSubsec"}}});
  return t;
}

}  // namespace qx9600
