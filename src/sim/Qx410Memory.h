#pragma once

#include <QByteArray>
#include <QList>

#include <memory>

#include "sim/Qx7300Model.h"

// The setup panels 1 to 4 of the QX410 family and the QX110: ":STOR:PAN n"
// keeps every stored setting, ":REC:PAN n" brings them back; recalling an
// empty panel queues an error.
namespace sim {

// A setting a panel keeps: storage name, highest index (null: none) and
// default reply.
struct StoredSetting {
  QByteArray name;
  qx7300::Count max;
  QByteArray fallback;
};
using StoredList = std::shared_ptr<QList<StoredSetting>>;

void InstallMemoryPanels(qx7300::Model& model, const StoredList& stored);

}  // namespace sim
