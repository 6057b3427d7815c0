#include "models/qx9600/QX9600Kinds.h"

#include "instrument/ModelKindTable.h"

namespace {

// The pictures of the kinds (picture ids).
constexpr ModelPictures kQX9600Pictures{.Target = 575, .Tab = 10101, .Connect = 177,
    .ConnectFallback = 525, .FileOn = 10103, .FileOff = 10104, .BatchCopy = 514};

// The setting groups the batch copy copies, in order.
using K = SettingKey;
constexpr SettingKey kQX9600CopyGroups[] = {K::Utility, K::Wiring, K::Range, K::SyncSrc, K::Delta, K::Efficiency,
    K::Integration, K::Scaling, K::Filter, K::UpdateRate, K::Averag, K::UDefFunction, K::UDefEvent, K::Harmonics,
    K::DAOutput, K::Display, K::Wave, K::Measure, K::Frequency, K::MotorAux};
constexpr std::span<const SettingKey> kQX9600Copy(kQX9600CopyGroups);

// The QX9600 firmware of the first builds: the program cannot work with it.
constexpr const char* kQX9600RefusedFirmwareText[] = {"BA", "BB"};
constexpr std::span<const char* const> kQX9600RefusedFirmware(kQX9600RefusedFirmwareText);


// One row per kind, every column named (two columns of one type cannot trade
// places unseen).
// clang-format off
constexpr ModelKindRow kQX9600Kinds[] = {
  {.Kind = modelkind::QX9600, .Name = "QX9600", .Family = kQX9600Family, .Pictures = kQX9600Pictures,
   .VectorFundamentalRow = 76, .VectorPhaseRow = 103,
   .UsbCheckOnReconnect = false, .WaveSetupShift = -153, .WaveSetupShiftPerElement = 0, .SigmaBase = 7,
   .BatchCopyName = "QX9600", .BatchCopyGroups = kQX9600Copy, .OwnOptionText = true,
   .Searched = true, .EthernetLogin = false, .UsbByNumber = false, .RefusedFirmwareEndings = kQX9600RefusedFirmware},
};

// What an "*IDN?" reply names, searched in row order: longer texts that
// contain shorter ones come first.
constexpr ModelIdentRow kQX9600Identification[] = {
    {"QX9600", "QX9600", modelkind::QX9600, 0},
    {"QX9601", "QX9601", modelkind::QX9600, 1},
    {"QX9602", "QX9602", modelkind::QX9600, 2},
    {"QX9603", "QX9603", modelkind::QX9600, 3},
    {"QX9604", "QX9604", modelkind::QX9600, 4},
    {"QX9605", "QX9605", modelkind::QX9600, 5},
    {"QX9606", "QX9606", modelkind::QX9600, 6},
    {"QX9607", "QX9607", modelkind::QX9600, 7},
};
// clang-format on
static_assert(EveryIdentRowNamesAModel(kQX9600Identification));

}  // namespace

std::span<const ModelIdentRow> QX9600Identification() { return kQX9600Identification; }

bool RegisterQX9600Kinds() {
  // Once, whichever comes first: the driver's registration or a suite's
  // that reads the kinds without the driver.
  static const bool added = AddModelKinds(kQX9600Kinds, kQX9600Identification);
  return added;
}
