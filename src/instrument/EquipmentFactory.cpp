#include "instrument/EquipmentFactory.h"

#include "instrument/CEquipment.h"

#include <array>
#include <mutex>

namespace {

constexpr int kModelKinds = 19;  // 0 to 18; 19 and above mean none

struct DriverTable {
  std::mutex mutex;
  std::array<ModelDriverCreator, kModelKinds> creators;
};

DriverTable& table() {
  static DriverTable t;
  return t;
}

}  // namespace

void RegisterModelDriver(int modelKind, ModelDriverCreator create) {
  if (modelKind < 0 || modelKind >= kModelKinds) return;
  {
    std::lock_guard lock(table().mutex);
    table().creators[std::size_t(modelKind)] = std::move(create);
  }
  // The connect step builds temporary model objects for its version check
  // through the same table.
  CEquipment::SetModelFactory([](int kind) { return CreateModelObject(kind); });
}

void ClearModelDrivers() {
  std::lock_guard lock(table().mutex);
  for (auto& c : table().creators) c = nullptr;
}

bool HasModelDriver(int modelKind) {
  if (modelKind < 0 || modelKind >= kModelKinds) return false;
  std::lock_guard lock(table().mutex);
  return bool(table().creators[std::size_t(modelKind)]);
}

std::unique_ptr<CEquipment> CreateModelObject(int modelKind) {
  if (modelKind < 0 || modelKind >= kModelKinds) return nullptr;
  ModelDriverCreator create;
  {
    std::lock_guard lock(table().mutex);
    create = table().creators[std::size_t(modelKind)];
  }
  return create ? create(modelKind) : nullptr;
}
