/*
 * Builds choice texts for the panels; their order matters because SetWalk stores list positions,
 * with OFF as 0.
 */
#include "models/qx8500/PanelPairs.h"

namespace qx8500::pairs {

const QStringList& OnOffTexts() {
  static const QStringList texts = {QStringLiteral("OFF"), QStringLiteral("ON")};
  return texts;
}

QStringList SyncSourceTexts(int n) {
  return ElementSources(n) << QStringLiteral("Ext Clk") << QStringLiteral("None");
}

}  // namespace qx8500::pairs
