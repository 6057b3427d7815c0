/*
 * Describes ten model kinds as constant tables and hands them to the shared model registry. Each
 * kind row points at one of three picture sets and at the one list of copy groups, so a change to
 * a shared constant reaches every row that uses it. A second table maps texts of an identification
 * reply to a display name and a kind. RegisterQX410Kinds passes both tables on together, and
 * QX410Identification gives the second one out by itself. The tables are compile-time constants,
 * so they are ready however early in program start the registration runs.
 */
#include "models/qx410/QX410Kinds.h"

#include "instrument/ModelKindTable.h"

namespace {

// The pictures of the kinds (picture ids).
constexpr ModelPictures kQX410Pictures{.Target = 436, .Tab = 430, .Connect = 310,
    .ConnectFallback = 521, .FileOn = 353, .FileOff = 355, .BatchCopy = 511};
// Shared by QX422, QX423, QX422E and QX423E, the same four rows that carry SigmaBase 3; the other
// rows carry 1. Each id differs from its counterpart in kQX410Pictures, so a new kind has to take
// one whole set and not a mixture.
constexpr ModelPictures kQX422Pictures{.Target = 437, .Tab = 431, .Connect = 311,
    .ConnectFallback = 522, .FileOn = 356, .FileOff = 357, .BatchCopy = 512};
// The settings-only models show the QX410's picture in the setting and
// measure windows and the batch copy, the general one in the panes.
constexpr ModelPictures kSettingsOnlyPictures{.Target = 436, .Tab = 430, .Connect = 169,
    .ConnectFallback = 520, .FileOn = 509, .FileOff = 510, .BatchCopy = 511};

// The setting groups the batch copy copies, in order.
using K = SettingKey;
// Utility has to stay ahead of Range. The QX110 range group accepts a row only if it belongs to
// the crest factor the equipment holds at that moment, and the crest factor is sent by the utility
// group. With the two swapped, a range meant for the new crest factor would be checked against the
// old one and refused.
constexpr SettingKey kQX410CopyGroups[] = {K::Utility, K::Wiring, K::Range, K::SyncSrc, K::Integration, K::Scaling,
    K::Filter, K::UpdateRate, K::Averag, K::Harmonics, K::DAOutput, K::Display400, K::Measure};
// A span owns nothing: it only points at the array above, which lives as long as the program, so
// the rows can hold it without copying. All ten kinds use this one list, the settings-only ones
// included, so adding or moving a group changes the batch copy of every kind in the table.
constexpr std::span<const SettingKey> kQX410Copy(kQX410CopyGroups);


// One row per kind, every column named (two columns of one type cannot trade
// places unseen).
// clang-format off
constexpr ModelKindRow kQX410Kinds[] = {
  {.Kind = modelkind::QX110, .Name = "QX110", .Family = kSettingsOnlyFamily, .Pictures = kSettingsOnlyPictures,
   .VectorFundamentalRow = -1, .VectorPhaseRow = -1,
   .UsbCheckOnReconnect = true, .WaveSetupShift = -17, .WaveSetupShiftPerElement = 0, .SigmaBase = 1,
   .BatchCopyName = "QX110", .BatchCopyGroups = kQX410Copy, .OwnOptionText = false,
   .Searched = false, .EthernetLogin = false, .UsbByNumber = false, .RefusedFirmwareEndings = {},
   .BatchNameMarked = true},
  {.Kind = modelkind::QX130, .Name = "QX130", .Family = kSettingsOnlyFamily, .Pictures = kSettingsOnlyPictures,
   .VectorFundamentalRow = -1, .VectorPhaseRow = -1,
   .UsbCheckOnReconnect = true, .WaveSetupShift = -17, .WaveSetupShiftPerElement = 0, .SigmaBase = 1,
   .BatchCopyName = "QX130", .BatchCopyGroups = kQX410Copy, .OwnOptionText = false,
   .Searched = false, .EthernetLogin = false, .UsbByNumber = false, .RefusedFirmwareEndings = {},
   .BatchNameMarked = true},
  {.Kind = modelkind::QX410, .Name = "QX410", .Family = kQX410Family, .Pictures = kQX410Pictures,
   .VectorFundamentalRow = -1, .VectorPhaseRow = -1,
   .UsbCheckOnReconnect = true, .WaveSetupShift = 221, .WaveSetupShiftPerElement = 34, .SigmaBase = 1,
   .BatchCopyName = "QX410", .BatchCopyGroups = kQX410Copy, .OwnOptionText = false,
   .Searched = true, .EthernetLogin = false, .UsbByNumber = false, .RefusedFirmwareEndings = {}},
  {.Kind = modelkind::QX410HC, .Name = "QX410HC", .Family = kQX410Family, .Pictures = kQX410Pictures,
   .VectorFundamentalRow = -1, .VectorPhaseRow = -1,
   .UsbCheckOnReconnect = true, .WaveSetupShift = 221, .WaveSetupShiftPerElement = 34, .SigmaBase = 1,
   .BatchCopyName = "QX410HC", .BatchCopyGroups = kQX410Copy, .OwnOptionText = false,
   .Searched = true, .EthernetLogin = false, .UsbByNumber = false, .RefusedFirmwareEndings = {}},
  {.Kind = modelkind::QX422, .Name = "QX422", .Family = kQX410Family, .Pictures = kQX422Pictures,
   .VectorFundamentalRow = -1, .VectorPhaseRow = -1,
   .UsbCheckOnReconnect = true, .WaveSetupShift = 221, .WaveSetupShiftPerElement = 34, .SigmaBase = 3,
   .BatchCopyName = "QX422", .BatchCopyGroups = kQX410Copy, .OwnOptionText = false,
   .Searched = true, .EthernetLogin = false, .UsbByNumber = false, .RefusedFirmwareEndings = {}},
  {.Kind = modelkind::QX423, .Name = "QX423", .Family = kQX410Family, .Pictures = kQX422Pictures,
   .VectorFundamentalRow = -1, .VectorPhaseRow = -1,
   .UsbCheckOnReconnect = true, .WaveSetupShift = 221, .WaveSetupShiftPerElement = 34, .SigmaBase = 3,
   .BatchCopyName = "QX423", .BatchCopyGroups = kQX410Copy, .OwnOptionText = false,
   .Searched = true, .EthernetLogin = false, .UsbByNumber = false, .RefusedFirmwareEndings = {}},
  {.Kind = modelkind::QX410E, .Name = "QX410E", .Family = kQX410Family, .Pictures = kQX410Pictures,
   .VectorFundamentalRow = -1, .VectorPhaseRow = -1,
   .UsbCheckOnReconnect = true, .WaveSetupShift = 221, .WaveSetupShiftPerElement = 34, .SigmaBase = 1,
   .BatchCopyName = "QX410E", .BatchCopyGroups = kQX410Copy, .OwnOptionText = false,
   .Searched = true, .EthernetLogin = false, .UsbByNumber = false, .RefusedFirmwareEndings = {}},
  {.Kind = modelkind::QX410EH, .Name = "QX410EH", .Family = kQX410Family, .Pictures = kQX410Pictures,
   .VectorFundamentalRow = -1, .VectorPhaseRow = -1,
   .UsbCheckOnReconnect = true, .WaveSetupShift = 221, .WaveSetupShiftPerElement = 34, .SigmaBase = 1,
   .BatchCopyName = "QX410EH", .BatchCopyGroups = kQX410Copy, .OwnOptionText = false,
   .Searched = true, .EthernetLogin = false, .UsbByNumber = false, .RefusedFirmwareEndings = {}},
  {.Kind = modelkind::QX422E, .Name = "QX422E", .Family = kQX410Family, .Pictures = kQX422Pictures,
   .VectorFundamentalRow = -1, .VectorPhaseRow = -1,
   .UsbCheckOnReconnect = true, .WaveSetupShift = 221, .WaveSetupShiftPerElement = 34, .SigmaBase = 3,
   .BatchCopyName = "QX422E", .BatchCopyGroups = kQX410Copy, .OwnOptionText = false,
   .Searched = true, .EthernetLogin = false, .UsbByNumber = false, .RefusedFirmwareEndings = {}},
  {.Kind = modelkind::QX423E, .Name = "QX423E", .Family = kQX410Family, .Pictures = kQX422Pictures,
   .VectorFundamentalRow = -1, .VectorPhaseRow = -1,
   .UsbCheckOnReconnect = true, .WaveSetupShift = 221, .WaveSetupShiftPerElement = 34, .SigmaBase = 3,
   .BatchCopyName = "QX423E", .BatchCopyGroups = kQX410Copy, .OwnOptionText = false,
   .Searched = true, .EthernetLogin = false, .UsbByNumber = false, .RefusedFirmwareEndings = {}},
};

// What an "*IDN?" reply names, searched in row order: longer texts that
// contain shorter ones come first.
constexpr ModelIdentRow kQX410Identification[] = {
    {"531401", "QX110", modelkind::QX110, 1},
    {"531502", "QX132", modelkind::QX130, 2},
    {"531503", "QX133", modelkind::QX130, 3},
    {"QX410EH", "QX410EH", modelkind::QX410EH, 1},
    {"QX410H", "QX410HC", modelkind::QX410HC, 1},
    {"QX410E", "QX410E", modelkind::QX410E, 1},
    {"QX422E", "QX422E", modelkind::QX422E, 2},
    {"QX423E", "QX423E", modelkind::QX423E, 3},
    {"QX410", "QX410", modelkind::QX410, 1},
    {"QX422", "QX422", modelkind::QX422, 2},
    {"QX423", "QX423", modelkind::QX423, 3},
};
// clang-format on
static_assert(EveryIdentRowNamesAModel(kQX410Identification));

}  // namespace

// The caller gets a view of the static table and has to keep its order when searching. For a reply
// containing "QX410EH", the texts "QX410EH", "QX410E" and "QX410" all match, and only the first of
// them in row order names the right kind. A new row therefore goes above each row whose text is
// contained in its own.
std::span<const ModelIdentRow> QX410Identification() { return kQX410Identification; }

// The function-local static makes the call order irrelevant: the first caller runs AddModelKinds,
// and the language makes callers on other threads wait until it has finished. A static at
// namespace scope would instead depend on the order in which source files are initialised.
bool RegisterQX410Kinds() {
  // Once, whichever comes first: the driver's registration or a suite's
  // that reads the kinds without the driver.
  static const bool added = AddModelKinds(kQX410Kinds, kQX410Identification);
  // This is the stored answer of the first call, so a false is repeated as well and the
  // registration is not tried again. Only an exception out of AddModelKinds would leave the static
  // unset and let the next call run it once more.
  return added;
}
