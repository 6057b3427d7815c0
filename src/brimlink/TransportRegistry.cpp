/*
 * Keeps a mutex-guarded map from names to factories and turns a lookup into an opened transport;
 * nullopt tells the caller to go on with its ordinary way of opening.
 */
#include "brimlink/TransportRegistry.h"

#include <map>

#include "brimlink/brimlink.h"
#include <mutex>

namespace brimlink {
namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::string, TransportFactory> factories;
};

Registry& Table() {
  static Registry* registry = new Registry;  // never destroyed: usable during exit
  return *registry;
}

}  // namespace

void RegisterTransport(const std::string& name, TransportFactory factory) {
  std::lock_guard lock(Table().mutex);
  Table().factories[name] = std::move(factory);
}

void UnregisterTransport(const std::string& name) {
  std::lock_guard lock(Table().mutex);
  Table().factories.erase(name);
}

std::optional<int> OpenRegisteredTransport(const std::string& name, std::unique_ptr<Transport>& out) {
  TransportFactory factory;
  {
    std::lock_guard lock(Table().mutex);
    if (Table().factories.empty()) return std::nullopt;
    const auto it = Table().factories.find(name);
    if (it == Table().factories.end()) return std::nullopt;
    // Copied, because another thread may replace or erase the map entry as soon as the lock is
    // released, while this factory is still running.
    factory = it->second;
  }
  const int rc = factory(out);  // outside the lock: a factory may register others
  if (rc == 0 && !out) return BLK_ERR_NO_DEVICE;  // a factory that made nothing
  return rc;
}

}  // namespace brimlink
