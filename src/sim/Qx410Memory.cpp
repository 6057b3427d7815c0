/*
 * Keeps up to four copies of the instrument's settings in memory, filled by STOR:PAN and written
 * back by REC:PAN. A copy holds values without names, so saving and restoring must walk the same
 * setting list in the same order.
 */
#include "sim/Qx410Memory.h"

#include <QHash>

#include "sim/Instrument.h"

namespace sim {
namespace {

using Panel = QList<QByteArray>;  // the stored settings' replies in list order

Panel Snapshot(const qx7300::Model& m, const QList<StoredSetting>& stored) {
  Panel out;
  for (const StoredSetting& s : stored) {
    // Index 0 counts too: a max of 3 takes four places in the panel, no max takes one.
    const int max = s.max ? s.max(m) : 0;
    for (int k = 0; k <= max; ++k) out << m.value(s.name, k, s.fallback);
  }
  return out;
}

void Restore(qx7300::Model& m, const QList<StoredSetting>& stored, const Panel& panel) {
  qsizetype at = 0;
  for (const StoredSetting& s : stored) {
    const int max = s.max ? s.max(m) : 0;
    // The size check ends the walk at the panel's last value.
    for (int k = 0; k <= max && at < panel.size(); ++k) m.setValue(s.name, k, panel[at++]);
  }
}

}  // namespace

void InstallMemoryPanels(qx7300::Model& m, const StoredList& stored) {
  qx7300::Model* model = &m;
  // Both handlers share ownership, so the panels outlive this call.
  auto panels = std::make_shared<QHash<int, Panel>>();
  const auto panelOf = [](CommandContext& c, int* panel) {
    // Stays false unless exactly one argument is given, so a missing panel number also gets -224.
    bool ok = false;
    *panel = c.cmd.args.size() == 1 ? c.cmd.args[0].trimmed().toInt(&ok) : 0;
    if (!ok || *panel < 1 || *panel > 4) {
      c.error(-224, "Illegal parameter value");
      return false;
    }
    return true;
  };
  qx7300::RegisterHandlers(
      m.instrument, "STOR:PAN",
      [model, panels, panelOf, stored](CommandContext& c) {
        int panel = 0;
        if (panelOf(c, &panel)) (*panels)[panel] = Snapshot(*model, *stored);
      },
      nullptr);
  qx7300::RegisterHandlers(
      m.instrument, "REC:PAN",
      [model, panels, panelOf, stored](CommandContext& c) {
        int panel = 0;
        if (!panelOf(c, &panel)) return;
        if (!panels->contains(panel)) return c.error(221, "Setting conflict: the panel is empty");
        Restore(*model, *stored, panels->value(panel));
      },
      nullptr);
}

}  // namespace sim
