#include "models/qx7300/CAoutput.h"

#include "core/IniFields.h"
#include "models/common/GroupOps.h"
#include "models/common/SetupBlock.h"
#include "models/qx7300/BlockLimits.h"
#include "models/qx7300/CEqQX7300.h"
#include "models/qx7300/FunctionLists.h"

namespace qx7300 {

namespace {

constexpr int kDaItemList = records::AoutputRecord::kItemList;

constexpr std::size_t kIrTimeOffset = 0x9074;

constexpr std::size_t kChannelOffset = 0x8DE8;

constexpr std::size_t kChannelStride = 32;

// A channel's rate max and min: within 9999.0E+09 either way.
constexpr blockfield::Limits kRateLimits{-9.999e12, 9.999e12};

}  // namespace

int CAoutput::Save(CEquipment& eq, int id, int channel, int mask) {
  if (eq.IsDAOutputEnable()) {
    for (int k = 1; k <= kChannelCount; ++k) {
      if (channel != 0 && channel != k) continue;
      const Channel& ch = Channels[static_cast<std::size_t>(k - 1)];
      if (blockfield::Takes(kClassName, "RateMax", ch.RateMax, kRateLimits) &&
          blockfield::Takes(kClassName, "RateMin", ch.RateMin, kRateLimits))
        continue;
      if (groups::Guard(kClassName, "Save", groups::Post::Yes,
                        [&] { records::aoutput::QueryRate(eq, id, *this, k); }) != 0)
        return 1;
    }
  }
  return records::aoutput::Save(eq, id, *this, channel, mask);
}

int CAoutput::SaveSetup(CEquipment& eq, int, std::span<std::uint8_t> block) {
  const auto& model = dynamic_cast<const CEqQX7300&>(eq);
  const int elements = eq.GetElementNum(false);
  groups::BlockWriter io(block);
  // Each field goes in only as its command would take it; the block keeps
  // the instrument's word for another, and for a rated time no reply gave.
  if (!IrTimeMark.Unread() && blockfield::CommandTakes(kClassName, [&] {
        groups::CheckTime("SaveSetup", "IrTime", IrTime.wHour, IrTime.wMinute, IrTime.wSecond);
      })) {
    io.U32(kIrTimeOffset, IrTime.wHour);
    io.U32(kIrTimeOffset + 4, IrTime.wMinute);
    io.U32(kIrTimeOffset + 8, IrTime.wSecond);
  }
  for (int k = 0; k < kChannelCount; ++k) {
    const Channel& ch = Channels[static_cast<std::size_t>(k)];
    const std::size_t at = kChannelOffset + kChannelStride * static_cast<std::size_t>(k);
    const int code = model.GetSetupFunctionCode(ch.Function - 1, kDaItemList);
    if (code < 0) {
      io.I16(at, 0);
      io.I16(at + 2, 0);
      io.I16(at + 4, -1);
    } else {
      io.I16(at, code);
      io.I16(at + 2, ch.Element < elements ? ch.Element : ch.Element - elements + 6);
      io.I16(at + 4, ch.Order >= 0 ? ch.Order - 1 : ch.Order);
    }
    if (blockfield::Takes(kClassName, "Mode", ch.Mode, blockfield::Positions(2))) io.I16(at + 6, ch.Mode);
    if (blockfield::Takes(kClassName, "RateMax", ch.RateMax, kRateLimits)) io.F32(at + 8, ch.RateMax);
    if (blockfield::Takes(kClassName, "RateMin", ch.RateMin, kRateLimits)) io.F32(at + 20, ch.RateMin);
  }
  return 0;
}

int CAoutput::LoadSetup(CEquipment& eq, int, std::span<const std::uint8_t> block) {
  const auto& model = dynamic_cast<const CEqQX7300&>(eq);
  const int elements = eq.GetElementNum(false);
  const groups::BlockReader io(block);
  // The block's rated time as a reply's: a time beyond a time's limits is
  // none the instrument holds, so the record keeps nothing of it and marks
  // the time unread.
  int hms[3] = {};
  for (std::size_t k = 0; k < 3; ++k) io.U32(kIrTimeOffset + 4 * k, hms[k]);
  if (groups::TimeInLimits(hms[0], hms[1], hms[2])) {
    IrTime.wHour = static_cast<fw::WORD>(hms[0]);
    IrTime.wMinute = static_cast<fw::WORD>(hms[1]);
    IrTime.wSecond = static_cast<fw::WORD>(hms[2]);
    IrTimeMark.MarkRead();
  } else {
    IrTimeMark.MarkUnread();
  }
  for (int k = 0; k < kChannelCount; ++k) {
    Channel& ch = Channels[static_cast<std::size_t>(k)];
    const std::size_t at = kChannelOffset + kChannelStride * static_cast<std::size_t>(k);
    const int code = io.Word16(at);
    const int found = code >= 0 && code < kSetupFunctionCodes
                          ? model.FindFunctionIndex(SetupFunctionName(code, kDaItemList), kDaItemList, false)
                          : -1;
    // The block numbers the sum groups 6, 7, 8; -1 is a function without
    // element. An element or order with no place here empties the channel.
    const int word = io.Word16(at + 2);
    const int element = word < elements ? word : word + elements - 6;
    const int order = io.Word16(at + 4) + 1;
    const bool inside = element >= -1 && element < eq.GetElementNum(true) && (word < elements || word >= 6) &&
                        order >= 0 && order <= eq.GetMaxHarmonicOrder() + 1;
    if (found >= 0 && inside) {
      ch.Function = found + 1;
      ch.Element = element;
      ch.Order = order;
    } else {
      ch.Function = 0, ch.Element = -1, ch.Order = -1;
      if (code != 0 || found >= 0) eq.SetLoadFlag(1);
    }
    // A mode or rate beyond what its command takes is none: the channel
    // keeps its own and the skip is logged.
    blockfield::I16(io, kClassName, at + 6, ch.Mode, "Mode", blockfield::Positions(2));
    double rate = 0;
    io.F32(at + 8, rate);
    blockfield::Read(kClassName, "RateMax", rate, ch.RateMax, kRateLimits);
    io.F32(at + 20, rate);
    blockfield::Read(kClassName, "RateMin", rate, ch.RateMin, kRateLimits);
  }
  return 0;
}

void CAoutput::EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map) {
  records::aoutput::EquipmentToFile(eq, *this, file, section, map);
}

void CAoutput::FileToEquipment(CEquipment& eq, const QString& file, const QString& section) {
  records::aoutput::FileToEquipment(eq, *this, file, section);
}

}  // namespace qx7300
