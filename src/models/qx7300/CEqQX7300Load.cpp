#include <QString>

#include <algorithm>
#include <iterator>

#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/ConnectProgressProxy.h"
#include "brimlink/brimlink.h"
#include "models/common/GroupOps.h"
#include "models/common/LoadSteps.h"
#include "models/common/SetupBlock.h"
#include "models/common/SetupBlockOffsets.h"
#include "models/qx7300/CEqQX7300.h"

namespace {

constexpr const char* kClass = "CEqQX7300";
using Block = std::span<const std::uint8_t>;

// The update-rate fields of the setup block.
constexpr int kRateCodes[] = {9, 10, 11, 13, 14, 15, 18, 20, 21};
constexpr int kRateTimeoutCodes[] = {20, 100, 200, 400};
constexpr int kRateAutoIndex = 9;
constexpr int kRateAutoOn = 256;

template <std::size_t N>
int PositionOf(const int (&codes)[N], int code) {
  const auto* at = std::find(std::begin(codes), std::end(codes), code);
  return at == std::end(codes) ? -1 : int(at - std::begin(codes));
}

void LogLoad(const char* description, const QString& details, LogLevel level) {
  WriteAppLog(QString(), QString::fromLatin1(kClass), QStringLiteral("Load"), QString::fromLatin1(description), details,
              level);
}

// One group of the whole-instrument load: its progress text, its load by
// commands and its part of the setup block (null: the block has none, the
// group is read by commands on both paths).
struct LoadStep {
  const char* text;
  int (*commands)(CEqQX7300& eq, int id);
  int (*block)(CEqQX7300& eq, int id, Block image);
};

using E = CEqQX7300;
constexpr std::size_t kRateStep = 12;
const LoadStep kLoadSteps[] = {
    {"Display Load", [](E& eq, int id) { return eq.Display.Load(eq, id, eq.Hspeed); },
     [](E& eq, int id, Block b) { return eq.Display.LoadSetup(eq, id, eq.Hspeed, b); }},
    {"Aoutput Load", [](E& eq, int id) { return eq.Aoutput.Load(eq, id); },
     [](E& eq, int id, Block b) { return eq.Aoutput.LoadSetup(eq, id, b); }},
    {"Aux Load", [](E& eq, int id) { return eq.Aux.Load(eq, id); },
     [](E& eq, int id, Block b) { return eq.Aux.LoadSetup(eq, id, b); }},
    {"Communication Load", [](E& eq, int id) { return eq.Communicate.Load(eq, id); }, nullptr},
    {"Cursor Load", [](E& eq, int id) { return eq.Cursor.Load(eq, id); },
     [](E& eq, int id, Block b) { return eq.Cursor.LoadSetup(eq, id, b); }},
    {"Harmonics Load", [](E& eq, int id) { return eq.Harmonics.Load(eq, id); },
     [](E& eq, int id, Block b) { return eq.Harmonics.LoadSetup(eq, id, b); }},
    {"HSpeed Load", [](E& eq, int id) { return eq.Hspeed.Load(eq, id); },
     [](E& eq, int id, Block b) { return eq.Hspeed.LoadSetup(eq, id, eq.Display, b); }},
    {"Input Load", [](E& eq, int id) { return eq.Input.Load(eq, id); },
     [](E& eq, int id, Block b) { return eq.Input.LoadSetup(eq, id, b); }},
    {"Integrate Load", [](E& eq, int id) { return eq.Integrate.Load(eq, id); },
     [](E& eq, int id, Block b) { return eq.Integrate.LoadSetup(eq, id, b); }},
    {"Measure Load", [](E& eq, int id) { return eq.MeasureCalc.Load(eq, id); },
     [](E& eq, int id, Block b) { return eq.MeasureCalc.LoadSetup(eq, id, b); }},
    {"Motor Load", [](E& eq, int id) { return eq.Motor.Load(eq, id); },
     [](E& eq, int id, Block b) { return eq.Motor.LoadSetup(eq, id, b); }},
    {"Numeric Load", [](E& eq, int id) { return eq.Numeric.Load(eq, id); },
     [](E& eq, int id, Block b) { return eq.Numeric.LoadSetup(eq, id, b); }},
    {"Rate Load", [](E& eq, int id) { return eq.Rate.Load(eq, id); },
     [](E& eq, int, Block b) { return eq.LoadRateSetup(b); }},
    {"System Load", [](E& eq, int id) { return eq.System.Load(eq, id); }, [](E&, int, Block) { return 0; }},
    {"Wave Load", [](E& eq, int id) { return eq.Wave.Load(eq, id); },
     [](E& eq, int id, Block b) { return eq.Wave.LoadSetup(eq, id, b); }},
};

}  // namespace

int CEqQX7300::LoadRateSetup(std::span<const std::uint8_t> block) {
  const groups::BlockReader io(block);
  int low = 0, high = 0;
  io.U8(records::setupoffset::kRateAuto, low);
  io.U8(records::setupoffset::kRateAuto + 1, high);
  const bool automatic = low != 0 || high != 0;
  Rate.UpdateRateAutoOnOff = automatic ? kRateAutoOn : 0;
  UpdateRateAuto = automatic ? 1 : 0;
  if (automatic) {
    Rate.UpdateRate = kRateAutoIndex;
  } else {
    const int rate = PositionOf(kRateCodes, io.Word16(records::setupoffset::kRateCode));
    Rate.UpdateRate = std::max(rate, 0);
    if (rate < 0) SetLoadFlag(1);
  }
  Rate.UpdateRateTimeout = std::max(PositionOf(kRateTimeoutCodes, io.Word16(records::setupoffset::kRateTimeout)), 0);
  return 0;
}

int CEqQX7300::LoadByCommands() {
  // The other groups read the update-rate group's AUTO state: it goes first.
  // The first group that fails ends the load.
  const auto run = [&](const LoadStep& step) {
    const int result = step.commands(*this, DeviceId);
    if (result != 0) groups::LogLoadStopped(kClass, step.text, QString());
    return result;
  };
  if (const int result = run(kLoadSteps[kRateStep])) return result;
  for (std::size_t k = 0; k < std::size(kLoadSteps); ++k) {
    groups::LoadProgress(kLoadSteps[k].text);
    if (k == kRateStep) continue;
    if (const int result = run(kLoadSteps[k])) return result;
  }
  return 0;
}

int CEqQX7300::LoadFromSetup() {
  if (adjustSetupModules(SystemSetup)) {
    SetSystemSetup(*this, DeviceId, SystemSetup);
    QuerySystemSetup(*this, DeviceId, SystemSetup);
  }
  const Block image(SystemSetup);
  const auto run = [&](const LoadStep& step) {
    const int result = step.block != nullptr ? step.block(*this, DeviceId, image) : step.commands(*this, DeviceId);
    if (result != 0) groups::LogLoadStopped(kClass, step.text, QString());
    return result;
  };
  // The other groups read the update-rate group's AUTO state: it goes first.
  if (const int result = run(kLoadSteps[kRateStep])) return result;
  for (std::size_t k = 0; k < std::size(kLoadSteps); ++k) {
    groups::LoadProgress(kLoadSteps[k].text);
    if (k == kRateStep) continue;
    if (const int result = run(kLoadSteps[k])) return result;
  }
  return 0;
}

int CEqQX7300::Load() {
  int result = 0;
  const int failed = groups::Guard(kClass, "Load", groups::Post::No, [&] {
    LoadFlag = 0;
    if (!IsNotKindQX7300R()) {
      // This edition has no setup block.
      LogLoad("Command Mode Start", QString(), LogDebug);
      result = LoadByCommands();
    } else if (QuerySystemSetup(*this, DeviceId, SystemSetup) != 0) {
      result = LoadByCommands();
    } else {
      result = LoadFromSetup();
    }
  });
  return failed != 0 ? 1 : result;
}

int CEqQX7300::Save() {
  WriteAppLog(QString(), QString::fromLatin1(kClass), QStringLiteral("Save"), QStringLiteral("Start"), QString(),
              LogDebug);
  BlkSetTimeout(DeviceId, 10);
  return 0;
}
