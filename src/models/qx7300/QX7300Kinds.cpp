#include "models/qx7300/QX7300Kinds.h"

#include "instrument/ModelKindTable.h"

namespace {

// The pictures of the kinds (picture ids).
constexpr ModelPictures kQX7300Pictures{.Target = 439, .Tab = 433, .Connect = 456,
    .ConnectFallback = 524, .FileOn = 507, .FileOff = 508, .BatchCopy = 514};
constexpr ModelPictures kQX7300RPictures{.Target = 624, .Tab = 623, .Connect = 620,
    .ConnectFallback = 622, .FileOn = 618, .FileOff = 619, .BatchCopy = 514};

// The setting groups the batch copy copies, in order.
using K = SettingKey;
constexpr SettingKey kQX7300CopyGroups[] = {K::Utility, K::Wiring, K::Range, K::SyncSrc, K::Delta, K::Efficiency,
    K::Integration, K::Scaling, K::Filter, K::UpdateRate, K::Averag, K::UDefFunction, K::UDefEvent, K::HarmGroup,
    K::Harmonics, K::DAOutput, K::Display, K::Wave, K::Measure, K::Frequency, K::Motor, K::Aux};
constexpr std::span<const SettingKey> kQX7300Copy(kQX7300CopyGroups);


// One row per kind, every column named (two columns of one type cannot trade
// places unseen).
// clang-format off
constexpr ModelKindRow kQX7300Kinds[] = {
  {.Kind = modelkind::QX7300, .Name = "QX7300", .Family = kQX7300Family, .Pictures = kQX7300Pictures,
   .VectorFundamentalRow = 67, .VectorPhaseRow = 94,
   .UsbCheckOnReconnect = true, .WaveSetupShift = -17, .WaveSetupShiftPerElement = 0, .SigmaBase = 6,
   .BatchCopyName = "QX7300", .BatchCopyGroups = kQX7300Copy, .OwnOptionText = true,
   .Searched = true, .EthernetLogin = false, .UsbByNumber = false, .RefusedFirmwareEndings = {}},
  {.Kind = modelkind::QX7300E, .Name = "QX7300E", .Family = kQX7300Family, .Pictures = kQX7300Pictures,
   .VectorFundamentalRow = 67, .VectorPhaseRow = 94,
   .UsbCheckOnReconnect = true, .WaveSetupShift = -17, .WaveSetupShiftPerElement = 0, .SigmaBase = 6,
   .BatchCopyName = "QX7300E", .BatchCopyGroups = kQX7300Copy, .OwnOptionText = true,
   .Searched = true, .EthernetLogin = false, .UsbByNumber = false, .RefusedFirmwareEndings = {}},
  {.Kind = modelkind::QX7300R, .Name = "QX7300R", .Family = kQX7300Family, .Pictures = kQX7300RPictures,
   .VectorFundamentalRow = 67, .VectorPhaseRow = 94,
   .UsbCheckOnReconnect = true, .WaveSetupShift = -17, .WaveSetupShiftPerElement = 0, .SigmaBase = 6,
   .BatchCopyName = "QX7300", .BatchCopyGroups = kQX7300Copy, .OwnOptionText = true,
   .Searched = true, .EthernetLogin = false, .UsbByNumber = false, .RefusedFirmwareEndings = {}},
};

// What an "*IDN?" reply names, searched in row order: longer texts that
// contain shorter ones come first.
constexpr ModelIdentRow kQX7300Identification[] = {
    {"QX7301E", "QX7301E", modelkind::QX7300E, 1},
    {"QX7302E", "QX7302E", modelkind::QX7300E, 2},
    {"QX7303E", "QX7303E", modelkind::QX7300E, 3},
    {"QX7304E", "QX7304E", modelkind::QX7300E, 4},
    {"QX7305E", "QX7305E", modelkind::QX7300E, 5},
    {"QX7306E", "QX7306E", modelkind::QX7300E, 6},
    {"QX7301R", "QX7301R", modelkind::QX7300R, 1},
    {"QX7302R", "QX7302R", modelkind::QX7300R, 2},
    {"QX7303R", "QX7303R", modelkind::QX7300R, 3},
    {"QX7304R", "QX7304R", modelkind::QX7300R, 4},
    {"QX7305R", "QX7305R", modelkind::QX7300R, 5},
    {"QX7306R", "QX7306R", modelkind::QX7300R, 6},
    {"QX7301", "QX7301", modelkind::QX7300, 1},
    {"QX7302", "QX7302", modelkind::QX7300, 2},
    {"QX7303", "QX7303", modelkind::QX7300, 3},
    {"QX7304", "QX7304", modelkind::QX7300, 4},
    {"QX7305", "QX7305", modelkind::QX7300, 5},
    {"QX7306", "QX7306", modelkind::QX7300, 6},
};
// clang-format on
static_assert(EveryIdentRowNamesAModel(kQX7300Identification));

}  // namespace

std::span<const ModelIdentRow> QX7300Identification() { return kQX7300Identification; }

bool RegisterQX7300Kinds() {
  // Once, whichever comes first: the driver's registration or a suite's
  // that reads the kinds without the driver.
  static const bool added = AddModelKinds(kQX7300Kinds, kQX7300Identification);
  return added;
}
