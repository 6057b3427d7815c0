#include "core/ConfigModelAccess.h"

#include "instrument/CEquipment.h"

#include <atomic>

namespace {

ConfigModelAccess& defaultAccess() {
  static ConfigModelAccess access;
  return access;
}

std::atomic<ConfigModelAccess*> g_installed{nullptr};

}  // namespace

ConfigModelAccess& ConfigModelAccess::Get() {
  ConfigModelAccess* a = g_installed.load();
  return a ? *a : defaultAccess();
}

void ConfigModelAccess::Install(ConfigModelAccess* access) { g_installed.store(access); }

void ConfigModelAccess::SplitOption(CEquipment& eq, QString& extension, QString& g5, QString& da) {
  eq.SplitOption(eq.OptionText, extension, g5, da);
}
