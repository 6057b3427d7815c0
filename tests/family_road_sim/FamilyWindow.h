#pragma once

// What the family suites share: how the program's searches identify a
// simulated instrument, and whether the setting window's tree is whole.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "brimlink/brimlink.h"
#include "framework/ui/TreeCtrl.h"
#include "instrument/CEquipment.h"
#include "panels/tree/CParameterTreeView.h"

namespace familytest {

// The kind and model name the program's searches record for the simulated
// instrument at a port: its own identification (a model that counts its
// input modules is named by that count, QX9600 with four modules as QX9604)
// and the identification table's display name; -1 when not identified.
inline int IdentifyAsTheSearchDoes(int port, QString& display) {
  const QByteArray address = QByteArrayLiteral("127.0.0.1,") + QByteArray::number(port) + ",anonymous,40617395";
  int id = -1;
  if (BlkInitializeEx(BLK_WIRE_TCP_LOGIN, address.constData(), &id, 50) != 0 || id < 0) return -1;
  CEquipment scratch;
  scratch.DeviceId = id;
  QString identification;
  int kind = -1;
  if (BlkSetTerm(id, 2, 1) == 0 && BlkSetTimeout(id, 30) == 0 && scratch.QueryEquipment(identification, false) == 0) {
    QString maker, model, serial, firmware;
    scratch.SplitIdentification(identification, maker, model, serial, firmware);
    kind = CEquipment::GetEquipmentKind(model, display);
  }
  BlkFinish(id);
  scratch.DeviceId = -1;
  return kind;
}

// The setting groups of the tree that have no rows.
inline QStringList EmptyGroups(CParameterTreeView& tree) {
  fw::TreeCtrl& t = tree.Tree();
  QStringList empty;
  for (fw::HTREEITEM g = t.GetChildItem(tree.RootItem()); g; g = t.GetNextSiblingItem(g))
    if (!t.GetChildItem(g)) empty << t.GetItemText(g).section(QChar(0x1f), 0, 0);
  return empty;
}

// Whether the tree has its groups and every group its rows.
inline bool TreeFilled(CParameterTreeView& tree) {
  return tree.Tree().GetChildItem(tree.RootItem()) && EmptyGroups(tree).isEmpty();
}

}  // namespace familytest
