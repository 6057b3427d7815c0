/*
 * Keeps model tables by kind and function lists by table index in one process-wide registry behind
 * a single mutex. Registering replaces an earlier entry, while lookups hand out shared pointers to
 * const, so tables a caller already holds stay valid after a replacement.
 */
#include "models/common/ModelRegistry.h"

#include <map>
#include <mutex>

namespace models {
namespace {

struct Registry {
  std::mutex lock;
  std::map<int, std::shared_ptr<const ModelTables>> models;
  std::map<int, std::shared_ptr<const FunctionList>> lists;
};

// Never deleted, so a lookup made while static objects are being destroyed still finds a live
// registry and mutex.
Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

}  // namespace

void RegisterModelTables(int kind, ModelTables tables) {
  Registry& r = TheRegistry();
  std::lock_guard guard(r.lock);
  r.models[kind] = std::make_shared<const ModelTables>(std::move(tables));
}

std::shared_ptr<const ModelTables> ModelTablesOf(int kind) {
  Registry& r = TheRegistry();
  std::lock_guard guard(r.lock);
  const auto it = r.models.find(kind);
  return it == r.models.end() ? nullptr : it->second;
}

void RegisterFunctionList(int tableIndex, FunctionList list) {
  Registry& r = TheRegistry();
  std::lock_guard guard(r.lock);
  r.lists[tableIndex] = std::make_shared<const FunctionList>(std::move(list));
}

std::shared_ptr<const FunctionList> FunctionListOf(int tableIndex) {
  Registry& r = TheRegistry();
  std::lock_guard guard(r.lock);
  const auto it = r.lists.find(tableIndex);
  return it == r.lists.end() ? nullptr : it->second;
}

}  // namespace models
