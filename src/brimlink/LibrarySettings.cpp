/*
 * Keeps the process-wide settings in one object behind one mutex; getters return copies, so
 * callers hold no lock while using them. Environment variables are read at each call rather than
 * cached.
 */
#include "brimlink/LibrarySettings.h"

#include <cstdlib>
#include <map>
#include <mutex>

namespace brimlink {
namespace {

struct Settings {
  std::mutex mutex;
  std::string sysRoot;
  std::string devRoot;
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  bool loopbackOnly = false;
  std::map<int, std::string> pins;
};

Settings& S() {
  static Settings* s = new Settings;  // never destroyed: usable during exit
  return *s;
}

// A variable that is set but empty counts as unset.
std::string FromEnv(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return (value && *value) ? std::string(value) : std::string(fallback);
}

}  // namespace

std::string SysRoot() {
  std::lock_guard lock(S().mutex);
  return S().sysRoot.empty() ? FromEnv("BRIMLINK_SYSFS_ROOT", "/sys") : S().sysRoot;
}

std::string DevRoot() {
  std::lock_guard lock(S().mutex);
  return S().devRoot.empty() ? FromEnv("BRIMLINK_DEV_ROOT", "/dev") : S().devRoot;
}

// A null or empty root removes the override, so the environment variable and then the built-in
// path apply again.
void SetDeviceRoots(const char* sysRoot, const char* devRoot) {
  std::lock_guard lock(S().mutex);
  S().sysRoot = sysRoot ? sysRoot : "";
  S().devRoot = devRoot ? devRoot : "";
}

// Both ends change under one lock, so a reader never sees the first of one range with the last of
// another.
void SetEtherSearchRange(std::uint32_t first, std::uint32_t last) {
  std::lock_guard lock(S().mutex);
  S().first = first;
  S().last = last;
}

void EtherSearchRange(std::uint32_t& first, std::uint32_t& last) {
  std::lock_guard lock(S().mutex);
  first = S().first;
  last = S().last;
}

// Either source can turn the guard on; SetLoopbackOnly(false) does not lift one set by the
// environment.
bool LoopbackOnly() {
  std::lock_guard lock(S().mutex);
  if (S().loopbackOnly) return true;
  const char* env = std::getenv("BRIMLINK_LOOPBACK_ONLY");
  return env && env[0] == '1';
}

void SetLoopbackOnly(bool on) {
  std::lock_guard lock(S().mutex);
  S().loopbackOnly = on;
}

std::string PinnedSerialPort(int com) {
  std::lock_guard lock(S().mutex);
  const auto it = S().pins.find(com);
  return it == S().pins.end() ? std::string() : it->second;
}

void PinSerialPort(int com, const std::string& path) {
  std::lock_guard lock(S().mutex);
  if (path.empty())
    S().pins.erase(com);
  else
    S().pins[com] = path;
}

std::map<int, std::string> PinnedSerialPorts() {
  std::lock_guard lock(S().mutex);
  return S().pins;
}

}  // namespace brimlink
