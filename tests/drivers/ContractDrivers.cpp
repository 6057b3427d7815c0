/*
 * Keeps the registered drivers in one list, sorted by name at insertion.
 */
#include "ContractDrivers.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace contract {
namespace {

std::vector<Driver>& List() {
  // Built on the first call, so file-level registrations work in any initialization order.
  static std::vector<Driver> drivers;
  return drivers;
}

}  // namespace

const std::vector<Driver>& Drivers() { return List(); }

Registration::Registration(Driver driver) {
  std::vector<Driver>& drivers = List();
  // Equal names keep their arrival order.
  const auto at = std::find_if(drivers.begin(), drivers.end(), [&](const Driver& d) {
    return std::string_view(driver.name) < std::string_view(d.name);
  });
  drivers.insert(at, std::move(driver));
}

}  // namespace contract
