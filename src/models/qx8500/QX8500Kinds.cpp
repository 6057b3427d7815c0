#include "models/qx8500/QX8500Kinds.h"

#include "instrument/ModelKindTable.h"

namespace {

// The pictures of the kinds (picture ids).
constexpr ModelPictures kQX8500Pictures{.Target = 440, .Tab = 434, .Connect = 169,
    .ConnectFallback = 520, .FileOn = 509, .FileOff = 510, .BatchCopy = 515};

// The setting groups the batch copy copies, in order.
using K = SettingKey;
constexpr SettingKey kQX8500CopyGroups[] = {K::Utility, K::Wiring, K::Range, K::SyncSrc, K::Delta, K::Efficiency,
    K::Integration, K::Scaling, K::Filter, K::UpdateRate, K::Averag, K::UDefFunction, K::Harmonics, K::DAOutput,
    K::Display, K::Wave, K::Measure, K::Frequency, K::Motor};
constexpr std::span<const SettingKey> kQX8500Copy(kQX8500CopyGroups);


// One row per kind, every column named (two columns of one type cannot trade
// places unseen).
// clang-format off
constexpr ModelKindRow kQX8500Kinds[] = {
  {.Kind = modelkind::QX8500, .Name = "QX8500", .Family = kQX8500Family, .Pictures = kQX8500Pictures,
   .VectorFundamentalRow = 49, .VectorPhaseRow = 75,
   .UsbCheckOnReconnect = true, .WaveSetupShift = 51, .WaveSetupShiftPerElement = 0, .SigmaBase = 4,
   .BatchCopyName = "QX8500", .BatchCopyGroups = kQX8500Copy, .OwnOptionText = true,
   .Searched = true, .EthernetLogin = true, .UsbByNumber = true, .RefusedFirmwareEndings = {}},
  {.Kind = modelkind::QX8500E, .Name = "QX8500E", .Family = kQX8500Family, .Pictures = kQX8500Pictures,
   .VectorFundamentalRow = 49, .VectorPhaseRow = 75,
   .UsbCheckOnReconnect = true, .WaveSetupShift = 51, .WaveSetupShiftPerElement = 0, .SigmaBase = 4,
   .BatchCopyName = "QX8500E", .BatchCopyGroups = kQX8500Copy, .OwnOptionText = true,
   .Searched = true, .EthernetLogin = true, .UsbByNumber = true, .RefusedFirmwareEndings = {}},
  {.Kind = modelkind::RG2600, .Name = "RG2600", .Family = kPowerScopeFamily, .Pictures = kQX8500Pictures,
   .VectorFundamentalRow = -1, .VectorPhaseRow = -1,
   .UsbCheckOnReconnect = true, .WaveSetupShift = -17, .WaveSetupShiftPerElement = 0, .SigmaBase = 1,
   .BatchCopyName = "QX8500", .BatchCopyGroups = kQX8500Copy, .OwnOptionText = false,
   .Searched = false, .EthernetLogin = false, .UsbByNumber = false, .RefusedFirmwareEndings = {},
   .BatchNameMarked = true},
};

// What an "*IDN?" reply names, searched in row order: longer texts that
// contain shorter ones come first.
constexpr ModelIdentRow kQX8500Identification[] = {
    {"531301", "QX8501", modelkind::QX8500, 1},
    {"531302", "QX8502", modelkind::QX8500, 2},
    {"531303", "QX8503", modelkind::QX8500, 3},
    {"531304", "QX8504", modelkind::QX8500, 4},
    {"QX8501E", "QX8501E", modelkind::QX8500E, 1},
    {"QX8502E", "QX8502E", modelkind::QX8500E, 2},
    {"QX8503E", "QX8503E", modelkind::QX8500E, 3},
    {"QX8504E", "QX8504E", modelkind::QX8500E, 4},
};
// clang-format on
static_assert(EveryIdentRowNamesAModel(kQX8500Identification));

}  // namespace

std::span<const ModelIdentRow> QX8500Identification() { return kQX8500Identification; }

bool RegisterQX8500Kinds() {
  // Once, whichever comes first: the driver's registration or a suite's
  // that reads the kinds without the driver.
  static const bool added = AddModelKinds(kQX8500Kinds, kQX8500Identification);
  return added;
}
