#include "models/qx7300/CEqQX7300.h"

// The block exchanges are not wired up yet: every read fails, so callers
// take the command-by-command path.
int CEqQX7300::QuerySystemSetup(CEquipment&, int, std::vector<std::uint8_t>&) { return 1; }

int CEqQX7300::SetSystemSetup(CEquipment&, int, const std::vector<std::uint8_t>&) { return 1; }

int CEqQX7300::swapSystemSetup(std::span<std::uint8_t>) { return 0; }

int CEqQX7300::QueryNumericSetup(CEquipment&, int, std::vector<std::uint16_t>&) { return 1; }

bool CEqQX7300::adjustSetupModules(std::span<std::uint8_t>) const { return false; }
