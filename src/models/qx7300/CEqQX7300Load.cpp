/*
 * Reads the complete settings of the instrument into the group records, either from one setup
 * block or group by group with commands. Load picks the path: commands if the instrument has no
 * setup block or the block query fails, otherwise the block. Both paths run the same table of
 * groups, and a group without a block part is read by commands either way. The update-rate group
 * goes first, and LoadFlag is cleared before any group runs, because loading may set it.
 */
#include <QString>

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>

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

using Block = std::span<const std::uint8_t>;

// The update-rate fields of the setup block.
constexpr int kRateCodes[] = {9, 10, 11, 13, 14, 15, 18, 20, 21};
// The record stores the position, not the code: 200 becomes 2.
constexpr int kRateTimeoutCodes[] = {20, 100, 200, 400};
// One past the last position in kRateCodes (0 to 8), so AUTO cannot be mistaken for a fixed rate.
constexpr int kRateAutoIndex = 9;
constexpr int kRateAutoOn = 256;

// The array size is deduced, so a list can grow without a change here. Code 13 in kRateCodes gives
// 3; a code not in the list gives -1.
template <std::size_t N>
int PositionOf(const int (&codes)[N], int code) {
  const auto* at = std::find(std::begin(codes), std::end(codes), code);
  return at == std::end(codes) ? -1 : int(at - std::begin(codes));
}

void LogLoad(const char* description, const QString& details, LogLevel level) {
  WriteAppLog(QString(), QString::fromLatin1(CEqQX7300::kClassName), QStringLiteral("Load"),
              QString::fromLatin1(description), details, level);
}

// One group of the whole-instrument load: its progress text, its load by
// commands and its part of the setup block (null: the block has none, the
// group is read by commands on both paths).
struct GroupLoad {
  const char* text;
  // Plain function pointers, so the lambdas in the table cannot capture anything; all they need
  // comes in through eq and id.
  int (*commands)(CEqQX7300& eq, int id);
  int (*setup)(CEqQX7300& eq, int id);
};

using E = CEqQX7300;
// A view of the object's own buffer, not a copy: it is valid only as long as SystemSetup is not
// resized or replaced.
Block Image(const E& eq) { return Block(eq.SystemSetup); }
// Counted from 0 in the table below; the assertion after the table stops the build if a row
// inserted above moves the rate group.
constexpr int kRateStep = 12;
// Communication has a null block part and is therefore read by commands on both paths. System has
// a block part that does nothing, so on the block path it is not read at all. Display and HSpeed
// are handed each other's record when they load from the block.
constexpr GroupLoad kGroupLoads[] = {
    {"Display Load", [](E& eq, int id) { return eq.Display.Load(eq, id, eq.Hspeed); },
     [](E& eq, int id) { return eq.Display.LoadSetup(eq, id, eq.Hspeed, Image(eq)); }},
    {"Aoutput Load", [](E& eq, int id) { return eq.Aoutput.Load(eq, id); },
     [](E& eq, int id) { return eq.Aoutput.LoadSetup(eq, id, Image(eq)); }},
    {"Aux Load", [](E& eq, int id) { return eq.Aux.Load(eq, id); },
     [](E& eq, int id) { return eq.Aux.LoadSetup(eq, id, Image(eq)); }},
    {"Communication Load", [](E& eq, int id) { return eq.Communicate.Load(eq, id); }, nullptr},
    {"Cursor Load", [](E& eq, int id) { return eq.Cursor.Load(eq, id); },
     [](E& eq, int id) { return eq.Cursor.LoadSetup(eq, id, Image(eq)); }},
    {"Harmonics Load", [](E& eq, int id) { return eq.Harmonics.Load(eq, id); },
     [](E& eq, int id) { return eq.Harmonics.LoadSetup(eq, id, Image(eq)); }},
    {"HSpeed Load", [](E& eq, int id) { return eq.Hspeed.Load(eq, id); },
     [](E& eq, int id) { return eq.Hspeed.LoadSetup(eq, id, eq.Display, Image(eq)); }},
    {"Input Load", [](E& eq, int id) { return eq.Input.Load(eq, id); },
     [](E& eq, int id) { return eq.Input.LoadSetup(eq, id, Image(eq)); }},
    {"Integrate Load", [](E& eq, int id) { return eq.Integrate.Load(eq, id); },
     [](E& eq, int id) { return eq.Integrate.LoadSetup(eq, id, Image(eq)); }},
    {"Measure Load", [](E& eq, int id) { return eq.MeasureCalc.Load(eq, id); },
     [](E& eq, int id) { return eq.MeasureCalc.LoadSetup(eq, id, Image(eq)); }},
    {"Motor Load", [](E& eq, int id) { return eq.Motor.Load(eq, id); },
     [](E& eq, int id) { return eq.Motor.LoadSetup(eq, id, Image(eq)); }},
    {"Numeric Load", [](E& eq, int id) { return eq.Numeric.Load(eq, id); },
     [](E& eq, int id) { return eq.Numeric.LoadSetup(eq, id, Image(eq)); }},
    {"Rate Load", [](E& eq, int id) { return eq.Rate.Load(eq, id); },
     [](E& eq, int) { return eq.LoadRateSetup(Image(eq)); }},
    {"System Load", [](E& eq, int id) { return eq.System.Load(eq, id); }, [](E&, int) { return 0; }},
    {"Wave Load", [](E& eq, int id) { return eq.Wave.Load(eq, id); },
     [](E& eq, int id) { return eq.Wave.LoadSetup(eq, id, Image(eq)); }},
};
constexpr std::size_t kGroups = std::size(kGroupLoads);
static_assert(std::string_view(kGroupLoads[kRateStep].text) == "Rate Load");

// The steps of one path: each group's part of the setup block, or its
// commands.
std::array<groups::LoadStep<E>, kGroups> Steps(bool fromSetup) {
  std::array<groups::LoadStep<E>, kGroups> steps{};
  for (std::size_t k = 0; k < kGroups; ++k) {
    const GroupLoad& g = kGroupLoads[k];
    // The null test matters only on the block path; the command entry is filled in for every row.
    steps[k] = {g.text, fromSetup && g.setup != nullptr ? g.setup : g.commands};
  }
  return steps;
}

// The other groups read the update-rate group's AUTO state: it goes first.
int RunSteps(E& eq, bool fromSetup) {
  const auto steps = Steps(fromSetup);
  return groups::RunLoadSteps<E>(CEqQX7300::kClassName, eq, eq.DeviceId, steps, groups::LoadOrder{.first = kRateStep});
}

}  // namespace

// Sets both the Rate record and the object's own UpdateRateAuto, which have to agree. Under AUTO
// the rate code in the block is not read.
int CEqQX7300::LoadRateSetup(std::span<const std::uint8_t> block) {
  const groups::BlockReader io(block);
  int low = 0, high = 0;
  io.U8(records::setupoffset::kRateAuto, low);
  io.U8(records::setupoffset::kRateAuto + 1, high);
  // Either byte being non-zero means AUTO, so the byte order of the field plays no part.
  const bool automatic = low != 0 || high != 0;
  Rate.UpdateRateAutoOnOff = automatic ? kRateAutoOn : 0;
  UpdateRateAuto = automatic ? 1 : 0;
  if (automatic) {
    Rate.UpdateRate = kRateAutoIndex;
  } else {
    const int rate = PositionOf(kRateCodes, io.Word16(records::setupoffset::kRateCode));
    // Code 15 gives position 5. An unknown code falls back to position 0 and raises the load flag,
    // which tells it apart from a genuine 9.
    Rate.UpdateRate = std::max(rate, 0);
    if (rate < 0) SetLoadFlag(1);
  }
  // An unknown timeout also becomes position 0, here without raising the flag.
  Rate.UpdateRateTimeout = std::max(PositionOf(kRateTimeoutCodes, io.Word16(records::setupoffset::kRateTimeout)), 0);
  return 0;
}

int CEqQX7300::LoadByCommands() { return RunSteps(*this, false); }

int CEqQX7300::LoadFromSetup() {
  // When the adjustment reports a change, the block is written to the instrument and read back, so
  // that the groups are loaded from the instrument's answer and not from the local edit.
  if (adjustSetupModules(SystemSetup)) {
    SetSystemSetup(*this, DeviceId, SystemSetup);
    QuerySystemSetup(*this, DeviceId, SystemSetup);
  }
  return RunSteps(*this, true);
}

int CEqQX7300::Load() {
  Numeric.LoadGiven.Forget();
  int result = 0;
  const int failed = groups::Guard(CEqQX7300::kClassName, "Load", groups::Post::No, [&] {
    // Has to come before the groups are loaded, since LoadRateSetup may set the flag; clearing it
    // later would lose that.
    LoadFlag = 0;
    if (!HasSetupBlock()) {
      // This edition has no setup block.
      LogLoad("Command Mode Start", QString(), LogDebug);
      result = LoadByCommands();
    } else if (QuerySystemSetup(*this, DeviceId, SystemSetup) != 0) {
      result = LoadByCommands();
    } else {
      result = LoadFromSetup();
    }
  });
  // Any failure code from the guard is reported as 1; otherwise the result of the chosen path is
  // passed on.
  return failed != 0 ? 1 : result;
}

int CEqQX7300::Save() {
  WriteAppLog(QString(), QString::fromLatin1(CEqQX7300::kClassName), QStringLiteral("Save"), QStringLiteral("Start"),
              QString(), LogDebug);
  BlkSetTimeout(DeviceId, 10);
  return 0;
}
