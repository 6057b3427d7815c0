#include <QString>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>
#include <thread>

#include "base/AppLog.h"
#include "base/CQxException.h"
#include "models/common/SetupBlock.h"
#include "models/qx7300/CEqQX7300.h"
#include "models/qx7300/FunctionLists.h"
#include "models/qx7300/NumericSetupLayout.h"
#include "models/qx7300/SystemSetupLayout.h"

namespace {

using Item = models::ItemCode;

// The setup images number the sum groups 6, 7, 8 whatever the element count.
constexpr int kFirstSigmaCode = 6;

int ElementCode(int element, int elementCount) {
  return element >= elementCount ? element - elementCount + kFirstSigmaCode : element;
}

// An element the model has: none (-1), an element, or sum group A, B or C.
bool KnownElement(int element, int elementCount) { return element >= -1 && element < elementCount + 3; }

// Total (0) goes out as -1, DC (1) as 0, order k (k + 1) as k; no order stays negative.
int OrderCode(int order) { return order >= 0 ? order - 1 : order; }

Item ItemWords(const std::uint16_t* block, int item) {
  const std::uint16_t* w = block + qx7300::NumericSetupItemWord(item);
  return {std::int16_t(w[0]), std::int16_t(w[1]), std::int16_t(w[2])};
}

void PutItemWords(std::uint16_t* block, int item, int code, int element, int order) {
  std::uint16_t* w = block + qx7300::NumericSetupItemWord(item);
  w[0] = std::uint16_t(code);
  w[1] = std::uint16_t(element);
  w[2] = std::uint16_t(order);
}

std::int16_t SetupWord(const std::vector<std::uint8_t>& block, int offset) {
  std::int16_t v = 0;
  std::memcpy(&v, block.data() + offset, 2);
  return v;
}

// Writes the model's items into the block (items first to last - 1 taken
// from it first) and answers what went out for each, in the model's
// numbering. An item whose function has no setup code, or whose element the
// model does not have, goes as (0, 0, -1).
std::vector<Item> EncodeNumericItems(CEqQX7300& eq, std::uint16_t* block, int first, int last, int limit) {
  const int elements = eq.GetElementNum(false);
  std::vector<Item> sent(static_cast<std::size_t>(limit));
  for (int i = 0; i < limit; ++i) {
    Item& item = eq.Numeric.NormalItems[std::size_t(i)];
    if (first <= i && i < last) item = ItemWords(block, i);
    sent[std::size_t(i)] = item;
    const int code = eq.GetSetupFunctionCode(item.function, 0);
    if (code < 0 || !KnownElement(item.element, elements))
      PutItemWords(block, i, 0, 0, -1);
    else
      PutItemWords(block, i, code, ElementCode(item.element, elements), OrderCode(item.order));
  }
  block[0] = std::uint16_t(limit);
  block[1] = 0;
  return sent;
}

// The numeric group's items as the instrument holds them in its whole
// setup. A code with no function of the model keeps what was sent.
void TakeNumericItems(CEqQX7300& eq, const std::vector<std::uint8_t>& setup, const std::vector<Item>& sent) {
  const int elements = eq.GetElementNum(false);
  for (std::size_t j = 0; j < sent.size(); ++j) {
    const int at = qx7300::SystemSetupItemOffset(int(j));
    const int code = SetupWord(setup, at);
    const int function = code >= 0 && code < qx7300::kSetupFunctionCodes
                             ? eq.FindFunctionIndex(qx7300::SetupFunctionName(code, 0), 0, false)
                             : -1;
    if (function < 0) {
      eq.Numeric.NormalItems[j] = sent[j];
      continue;
    }
    const int element = SetupWord(setup, at + 2);
    eq.Numeric.NormalItems[j] = {function, element >= kFirstSigmaCode ? element + elements - kFirstSigmaCode : element,
                                 SetupWord(setup, at + 4) + 1};
  }
}

void LogSetNumericSetupException(const QString& details) {
  WriteAppLog(QString(), QStringLiteral("CEqQX7300"), QStringLiteral("SetNumericSetup"), QStringLiteral("Exception"),
              details, LogError);
}

}  // namespace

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

int CEqQX7300::swapSystemSetup(std::span<std::uint8_t> block) {
  if (block.size() < std::size_t(kSystemSetupSize)) return 0;
  // The layout's numbers, records expanded, once for every conversion.
  static const std::vector<groups::NumberRun> runs = [] {
    std::vector<groups::NumberRun> out;
    qx7300::ForEachSetupRun([&](int offset, int width, int count) {
      if (width >= 2) out.push_back({std::uint32_t(offset), std::uint16_t(width), std::uint16_t(count)});
    });
    return out;
  }();
  groups::ReverseNumbers(block, runs);
  return 0;
}

int CEqQX7300::QueryNumericSetup(CEquipment& eq, int, std::vector<std::uint16_t>& words) {
  int length = 0;
  const auto reply = eq.GetCommNumeric(QStringLiteral(":NUM:SET?"), &length);
  const int expected =
      2 * (eq.IsNumericItemExtend() ? qx7300::kNumericSetupWordsExtended : qx7300::kNumericSetupWordsBasic);
  if (!reply || length != expected) return 1;
  words.assign(std::size_t(expected / 2), 0);
  for (int w = 0; w < expected / 2; ++w) {
    words[std::size_t(w)] = std::uint16_t((reply[std::size_t(2 * w)] << 8) | reply[std::size_t(2 * w + 1)]);
  }
  return 0;
}

bool CEqQX7300::adjustSetupModules(std::span<std::uint8_t> block) const {
  constexpr std::size_t kWiringWords = 4;      // one word per element position
  constexpr std::size_t kGroupWords = 0x31c0;  // one word per multi-element group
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

int CEqQX7300::SetNumericSetup(std::uint16_t* block, int first, int last) {
  if (!HasSetupBlock()) return 0;
  try {
    const int limit = std::min(GetNumNormItemLimit(), int(Numeric.NormalItems.size()));
    const std::vector<Item> sent = EncodeNumericItems(*this, block, first, last, limit);
    const int words = IsNumericItemExtend() ? qx7300::kNumericSetupWordsExtended : qx7300::kNumericSetupWordsBasic;
    std::vector<std::uint8_t> wire(static_cast<std::size_t>(2 * words));
    for (int w = 0; w < words; ++w) {
      wire[std::size_t(2 * w)] = std::uint8_t(block[w] >> 8);
      wire[std::size_t(2 * w + 1)] = std::uint8_t(block[w]);
    }
    if (const int sentResult = SendBin(QString::asprintf(":NUM:SET #6%06d", 2 * words), wire.data(), 2 * words))
      return sentResult;
    // The numeric block read back is not used; when the instrument cannot
    // give it yet, it gets a second before its whole setup is read.
    std::vector<std::uint16_t> settled;
    if (QueryNumericSetup(*this, DeviceId, settled) != 0) std::this_thread::sleep_for(std::chrono::seconds(1));
    std::vector<std::uint8_t> setup(static_cast<std::size_t>(kSystemSetupSize));
    if (const int read = QuerySystemSetup(*this, DeviceId, setup)) return read;
    TakeNumericItems(*this, setup, sent);
    return 0;
  } catch (const CQxException& e) {
    LogSetNumericSetupException(e.message);
  } catch (const std::exception& e) {
    LogSetNumericSetupException(QString::fromLocal8Bit(e.what()));
  }
  return 1;
}
