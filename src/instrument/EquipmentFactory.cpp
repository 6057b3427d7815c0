#include "instrument/EquipmentFactory.h"

#include <map>
#include <mutex>

#include "instrument/CEquipment.h"
#include "instrument/ModelKinds.h"
#include "instrument/RegistrationRefusals.h"

namespace {

// By kind: the kinds are those of the kind table (ModelKindTable.h), which
// a family may extend, so the table has no fixed size.
struct DriverTable {
  std::mutex mutex;
  std::map<int, ModelDriverCreator> creators;
};

DriverTable& table() {
  static DriverTable t;
  return t;
}

}  // namespace

bool RegisterModelDriver(int modelKind, ModelDriverCreator create) {
  if (!modelkind::IsModel(modelKind) || !create) {
    NoteRefusedRegistration(QStringLiteral("The model driver of model kind %1 is refused: %2.")
                                .arg(modelKind)
                                .arg(create ? QStringLiteral("no kind row names the kind")
                                            : QStringLiteral("it creates no model object")));
    return false;
  }
  {
    std::lock_guard lock(table().mutex);
    table().creators[modelKind] = std::move(create);
  }
  // The connect step builds temporary model objects for its version check
  // through the same table.
  CEquipment::SetModelFactory([](int kind) { return CreateModelObject(kind); });
  return true;
}

void ClearModelDrivers() {
  std::lock_guard lock(table().mutex);
  table().creators.clear();
}

bool HasModelDriver(int modelKind) {
  std::lock_guard lock(table().mutex);
  return table().creators.count(modelKind) != 0;
}

std::unique_ptr<CEquipment> CreateModelObject(int modelKind) {
  ModelDriverCreator create;
  {
    std::lock_guard lock(table().mutex);
    const auto it = table().creators.find(modelKind);
    if (it == table().creators.end()) return nullptr;
    create = it->second;
  }
  return create(modelKind);
}
