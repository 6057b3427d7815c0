#include <QString>
#include <algorithm>
#include <cstring>

#include "models/qx7300/CEqQX7300.h"
#include "models/qx7300/NumericSetupLayout.h"

int CEqQX7300::QuerySystemSetup(CEquipment& eq, int, std::vector<std::uint8_t>& block) {
  int length = 0;
  const auto reply = eq.GetStructure(QStringLiteral(":SYST:SET?"), &length);
  if (!reply || length != kSystemSetupSize) return 1;
  block.assign(reply.get(), reply.get() + kSystemSetupSize);
  swapSystemSetup(block);
  return 0;
}

int CEqQX7300::SetSystemSetup(CEquipment&, int, const std::vector<std::uint8_t>& block) {
  if (block.size() != std::size_t(kSystemSetupSize)) return 1;
  // The caller's image stays in host order: the wire order lives in a copy.
  std::vector<std::uint8_t> wire(block);
  swapSystemSetup(wire);
  return SendBin(QString::asprintf(":SYST:SET #5%05d", kSystemSetupSize), wire.data(), kSystemSetupSize);
}

// The byte-order walk is not wired up yet.
int CEqQX7300::swapSystemSetup(std::span<std::uint8_t>) { return 0; }

int CEqQX7300::QueryNumericSetup(CEquipment& eq, int, std::vector<std::uint16_t>& words) {
  int length = 0;
  const auto reply = eq.GetCommNumeric(QStringLiteral(":NUM:SET?"), &length);
  const int expected = 2 * (eq.IsNumericItemExtend() ? qx7300::kNumericSetupWordsExtended : qx7300::kNumericSetupWordsBasic);
  if (!reply || length != expected) return 1;
  words.assign(std::size_t(expected / 2), 0);
  for (int w = 0; w < expected / 2; ++w) {
    words[std::size_t(w)] = std::uint16_t((reply[std::size_t(2 * w)] << 8) | reply[std::size_t(2 * w + 1)]);
  }
  return 0;
}

bool CEqQX7300::adjustSetupModules(std::span<std::uint8_t> block) const {
  constexpr std::size_t kWiringWords = 4;       // one word per element position
  constexpr std::size_t kGroupWords = 0x31c0;   // one word per multi-element group
  const auto word = [&](std::size_t offset) {
    std::int16_t v = 0;
    std::memcpy(&v, block.data() + offset, 2);
    return v;
  };
  const auto put = [&](std::size_t offset, std::int16_t v) { std::memcpy(block.data() + offset, &v, 2); };
  const int count = GetElementNum(false);
  if (count < 1 || block.size() < kGroupWords + 2 * 6) return false;
  bool changed = false;
  std::size_t group = 0;
  for (int position = 0; position < count && position < 6;) {
    const std::int16_t code = word(kWiringWords + 2 * std::size_t(position));
    if (code == 2 || code == 3) {
      position += 2;
      ++group;
    } else if (code == 4 || code == 5) {
      const std::size_t at = kGroupWords + 2 * group;
      const std::int16_t from = code == 4 ? 3 : 4;
      if (word(at) == from) {
        put(at, std::int16_t(code == 4 ? 4 : 3));
        changed = true;
      }
      position += 3;
      ++group;
    } else {
      ++position;
    }
  }
  return changed;
}
