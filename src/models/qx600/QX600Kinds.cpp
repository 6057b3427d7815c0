#include "models/qx600/QX600Kinds.h"

#include "instrument/ModelKindTable.h"

namespace {

// The pictures of the kinds (picture ids).
constexpr ModelPictures kQX600Pictures{.Target = 438, .Tab = 432, .Connect = 455,
    .ConnectFallback = 523, .FileOn = 505, .FileOff = 506, .BatchCopy = 513};

// The setting groups the batch copy copies, in order.
using K = SettingKey;
constexpr SettingKey kQX600CopyGroups[] = {K::Utility, K::Wiring, K::Range, K::SyncSrc, K::Delta, K::Efficiency,
    K::Integration, K::Scaling, K::Filter, K::UpdateRate, K::Averag, K::UDefFunction, K::Harmonics, K::DAOutput,
    K::Display, K::Wave, K::Measure, K::Frequency};
constexpr std::span<const SettingKey> kQX600Copy(kQX600CopyGroups);


// One row per kind, every column named (two columns of one type cannot trade
// places unseen).
// clang-format off
constexpr ModelKindRow kQX600Kinds[] = {
  {.Kind = modelkind::QX600, .Name = "QX600", .Family = kQX600Family, .Pictures = kQX600Pictures,
   .VectorFundamentalRow = 42, .VectorPhaseRow = 57,
   .UsbCheckOnReconnect = true, .WaveSetupShift = 119, .WaveSetupShiftPerElement = 0, .SigmaBase = 3,
   .BatchCopyName = "QX600", .BatchCopyGroups = kQX600Copy, .OwnOptionText = true,
   .Searched = true, .EthernetLogin = false, .UsbByNumber = false, .RefusedFirmwareEndings = {}},
  {.Kind = modelkind::QX600E, .Name = "QX600E", .Family = kQX600Family, .Pictures = kQX600Pictures,
   .VectorFundamentalRow = 42, .VectorPhaseRow = 57,
   .UsbCheckOnReconnect = true, .WaveSetupShift = 119, .WaveSetupShiftPerElement = 0, .SigmaBase = 3,
   .BatchCopyName = "QX600E", .BatchCopyGroups = kQX600Copy, .OwnOptionText = true,
   .Searched = true, .EthernetLogin = false, .UsbByNumber = false, .RefusedFirmwareEndings = {},
   .BatchNameMarked = true},
};

// What an "*IDN?" reply names, searched in row order: longer texts that
// contain shorter ones come first.
constexpr ModelIdentRow kQX600Identification[] = {
    {"531201", "QX601", modelkind::QX600, 1},
    {"531202", "QX602", modelkind::QX600, 2},
    {"531203", "QX603", modelkind::QX600, 3},
};
// clang-format on
static_assert(EveryIdentRowNamesAModel(kQX600Identification));

}  // namespace

std::span<const ModelIdentRow> QX600Identification() { return kQX600Identification; }

bool RegisterQX600Kinds() {
  // Once, whichever comes first: the driver's registration or a suite's
  // that reads the kinds without the driver.
  static const bool added = AddModelKinds(kQX600Kinds, kQX600Identification);
  return added;
}
