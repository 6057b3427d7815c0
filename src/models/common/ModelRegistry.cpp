#include "models/common/ModelRegistry.h"

#include <map>
#include <mutex>

#include "models/common/NumericFunctionLists.h"
#include "models/common/SharedModelTables.h"

namespace models {
namespace {

struct Registry {
  std::mutex lock;
  std::map<int, std::shared_ptr<const ModelTables>> models;
  std::map<int, std::shared_ptr<const FunctionList>> lists;
};

// Category of a shared-list row: per-order functions are harmonic, the
// "⊿" functions delta computations.
FunctionList FromShared(const std::vector<NumericFunctionRow>& rows) {
  FunctionList out;
  out.reserve(rows.size());
  for (const NumericFunctionRow& row : rows) {
    const QString name = QString::fromUtf8(row.name);
    const int category = row.takesOrder ? 1 : name.startsWith(QString::fromUtf8("⊿")) ? 2 : 0;
    out.push_back({name, row.takesElement, row.takesOrder, category});
  }
  return out;
}

Registry& TheRegistry() {
  static Registry* registry = [] {
    auto* r = new Registry;
    for (const int family : {0, 2, 3, 4})
      r->lists[family] = std::make_shared<const FunctionList>(FromShared(NumericFunctionList(family)));
    for (const SharedModelLayout& shared : SharedModelLayouts()) {
      ModelTables tables;
      tables.primeLayout = shared.layout;
      auto entry = std::make_shared<const ModelTables>(std::move(tables));
      for (const int kind : shared.kinds) r->models[kind] = entry;
    }
    return r;
  }();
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
