/*
 * Stores the function that finds the host, not the host itself, so each lookup asks it anew.
 */
#include "panels/base/PanelHost.h"

#include <atomic>

namespace {

std::atomic<PanelHost* (*)()> g_currentHostSource{nullptr};

}  // namespace

PanelHost* CurrentPanelHost() {
  PanelHost* (*source)() = g_currentHostSource.load();
  return source ? source() : nullptr;
}

void SetPanelHostSource(PanelHost* (*source)()) { g_currentHostSource.store(source); }
