#include "instrument/ModelKindTable.h"

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>

#include "instrument/ModelKinds.h"
#include "instrument/RegistrationRefusals.h"

namespace {

// The pictures by family (the general ones: ModelPictures' defaults).
constexpr ModelPictures kQX410Pictures{.Target = 436, .Tab = 430, .Connect = 310,
    .ConnectFallback = 521, .FileOn = 353, .FileOff = 355, .BatchCopy = 511};
constexpr ModelPictures kQX422Pictures{.Target = 437, .Tab = 431, .Connect = 311,
    .ConnectFallback = 522, .FileOn = 356, .FileOff = 357, .BatchCopy = 512};
constexpr ModelPictures kQX600Pictures{.Target = 438, .Tab = 432, .Connect = 455,
    .ConnectFallback = 523, .FileOn = 505, .FileOff = 506, .BatchCopy = 513};
constexpr ModelPictures kQX7300Pictures{.Target = 439, .Tab = 433, .Connect = 456,
    .ConnectFallback = 524, .FileOn = 507, .FileOff = 508, .BatchCopy = 514};
constexpr ModelPictures kQX7300RPictures{.Target = 624, .Tab = 623, .Connect = 620,
    .ConnectFallback = 622, .FileOn = 618, .FileOff = 619, .BatchCopy = 514};
constexpr ModelPictures kQX9600Pictures{.Target = 575, .Tab = 10101, .Connect = 177,
    .ConnectFallback = 525, .FileOn = 10103, .FileOff = 10104, .BatchCopy = 514};
constexpr ModelPictures kQX8500Pictures{.Target = 440, .Tab = 434, .Connect = 169,
    .ConnectFallback = 520, .FileOn = 509, .FileOff = 510, .BatchCopy = 515};
// The settings-only models show the QX410's picture in the setting and
// measure windows and the batch copy, the general one in the panes.
constexpr ModelPictures kSettingsOnlyPictures{.Target = 436, .Tab = 430, .Connect = 169,
    .ConnectFallback = 520, .FileOn = 509, .FileOff = 510, .BatchCopy = 511};

// The setting groups the batch copy copies, in order.
using K = SettingKey;
constexpr SettingKey kQX410CopyGroups[] = {K::Utility, K::Wiring, K::Range, K::SyncSrc, K::Integration, K::Scaling,
    K::Filter, K::UpdateRate, K::Averag, K::Harmonics, K::DAOutput, K::Display400, K::Measure};
constexpr SettingKey kQX600CopyGroups[] = {K::Utility, K::Wiring, K::Range, K::SyncSrc, K::Delta, K::Efficiency,
    K::Integration, K::Scaling, K::Filter, K::UpdateRate, K::Averag, K::UDefFunction, K::Harmonics, K::DAOutput,
    K::Display, K::Wave, K::Measure, K::Frequency};
constexpr SettingKey kQX7300CopyGroups[] = {K::Utility, K::Wiring, K::Range, K::SyncSrc, K::Delta, K::Efficiency,
    K::Integration, K::Scaling, K::Filter, K::UpdateRate, K::Averag, K::UDefFunction, K::UDefEvent, K::HarmGroup,
    K::Harmonics, K::DAOutput, K::Display, K::Wave, K::Measure, K::Frequency, K::Motor, K::Aux};
constexpr SettingKey kQX8500CopyGroups[] = {K::Utility, K::Wiring, K::Range, K::SyncSrc, K::Delta, K::Efficiency,
    K::Integration, K::Scaling, K::Filter, K::UpdateRate, K::Averag, K::UDefFunction, K::Harmonics, K::DAOutput,
    K::Display, K::Wave, K::Measure, K::Frequency, K::Motor};
constexpr SettingKey kQX9600CopyGroups[] = {K::Utility, K::Wiring, K::Range, K::SyncSrc, K::Delta, K::Efficiency,
    K::Integration, K::Scaling, K::Filter, K::UpdateRate, K::Averag, K::UDefFunction, K::UDefEvent, K::Harmonics,
    K::DAOutput, K::Display, K::Wave, K::Measure, K::Frequency, K::MotorAux};

// The QX9600 firmware of the first builds: the program cannot work with it.
constexpr const char* kQX9600RefusedFirmwareText[] = {"BA", "BB"};
constexpr std::span<const char* const> kQX9600RefusedFirmware(kQX9600RefusedFirmwareText);

using F = ModelFamily;
constexpr std::span<const SettingKey> kQX410Copy(kQX410CopyGroups);
constexpr std::span<const SettingKey> kQX600Copy(kQX600CopyGroups);
constexpr std::span<const SettingKey> kQX7300Copy(kQX7300CopyGroups);
constexpr std::span<const SettingKey> kQX8500Copy(kQX8500CopyGroups);
constexpr std::span<const SettingKey> kQX9600Copy(kQX9600CopyGroups);

// One row per kind, every column named (two columns of one type cannot trade
// places unseen).
// clang-format off
constexpr ModelKindRow kProgramKinds[] = {
  {.Kind = modelkind::QX110, .Name = "QX110", .Family = F::SettingsOnly, .Pictures = kSettingsOnlyPictures,
   .VectorFundamentalRow = -1, .VectorPhaseRow = -1,
   .UsbCheckOnReconnect = true, .WaveSetupShift = -17, .WaveSetupShiftPerElement = 0, .SigmaBase = 1,
   .BatchCopyName = "QX110", .BatchCopyGroups = kQX410Copy, .OwnOptionText = false,
   .Searched = false, .EthernetLogin = false, .UsbByNumber = false, .RefusedFirmwareEndings = {},
   .BatchNameMarked = true},
  {.Kind = modelkind::QX130, .Name = "QX130", .Family = F::SettingsOnly, .Pictures = kSettingsOnlyPictures,
   .VectorFundamentalRow = -1, .VectorPhaseRow = -1,
   .UsbCheckOnReconnect = true, .WaveSetupShift = -17, .WaveSetupShiftPerElement = 0, .SigmaBase = 1,
   .BatchCopyName = "QX130", .BatchCopyGroups = kQX410Copy, .OwnOptionText = false,
   .Searched = false, .EthernetLogin = false, .UsbByNumber = false, .RefusedFirmwareEndings = {},
   .BatchNameMarked = true},
  {.Kind = modelkind::QX410, .Name = "QX410", .Family = F::QX410, .Pictures = kQX410Pictures,
   .VectorFundamentalRow = -1, .VectorPhaseRow = -1,
   .UsbCheckOnReconnect = true, .WaveSetupShift = 221, .WaveSetupShiftPerElement = 34, .SigmaBase = 1,
   .BatchCopyName = "QX410", .BatchCopyGroups = kQX410Copy, .OwnOptionText = false,
   .Searched = true, .EthernetLogin = false, .UsbByNumber = false, .RefusedFirmwareEndings = {}},
  {.Kind = modelkind::QX410HC, .Name = "QX410HC", .Family = F::QX410, .Pictures = kQX410Pictures,
   .VectorFundamentalRow = -1, .VectorPhaseRow = -1,
   .UsbCheckOnReconnect = true, .WaveSetupShift = 221, .WaveSetupShiftPerElement = 34, .SigmaBase = 1,
   .BatchCopyName = "QX410HC", .BatchCopyGroups = kQX410Copy, .OwnOptionText = false,
   .Searched = true, .EthernetLogin = false, .UsbByNumber = false, .RefusedFirmwareEndings = {}},
  {.Kind = modelkind::QX422, .Name = "QX422", .Family = F::QX410, .Pictures = kQX422Pictures,
   .VectorFundamentalRow = -1, .VectorPhaseRow = -1,
   .UsbCheckOnReconnect = true, .WaveSetupShift = 221, .WaveSetupShiftPerElement = 34, .SigmaBase = 3,
   .BatchCopyName = "QX422", .BatchCopyGroups = kQX410Copy, .OwnOptionText = false,
   .Searched = true, .EthernetLogin = false, .UsbByNumber = false, .RefusedFirmwareEndings = {}},
  {.Kind = modelkind::QX423, .Name = "QX423", .Family = F::QX410, .Pictures = kQX422Pictures,
   .VectorFundamentalRow = -1, .VectorPhaseRow = -1,
   .UsbCheckOnReconnect = true, .WaveSetupShift = 221, .WaveSetupShiftPerElement = 34, .SigmaBase = 3,
   .BatchCopyName = "QX423", .BatchCopyGroups = kQX410Copy, .OwnOptionText = false,
   .Searched = true, .EthernetLogin = false, .UsbByNumber = false, .RefusedFirmwareEndings = {}},
  {.Kind = modelkind::QX600, .Name = "QX600", .Family = F::QX600, .Pictures = kQX600Pictures,
   .VectorFundamentalRow = 42, .VectorPhaseRow = 57,
   .UsbCheckOnReconnect = true, .WaveSetupShift = 119, .WaveSetupShiftPerElement = 0, .SigmaBase = 3,
   .BatchCopyName = "QX600", .BatchCopyGroups = kQX600Copy, .OwnOptionText = true,
   .Searched = true, .EthernetLogin = false, .UsbByNumber = false, .RefusedFirmwareEndings = {}},
  {.Kind = modelkind::QX7300, .Name = "QX7300", .Family = F::QX7300, .Pictures = kQX7300Pictures,
   .VectorFundamentalRow = 67, .VectorPhaseRow = 94,
   .UsbCheckOnReconnect = true, .WaveSetupShift = -17, .WaveSetupShiftPerElement = 0, .SigmaBase = 6,
   .BatchCopyName = "QX7300", .BatchCopyGroups = kQX7300Copy, .OwnOptionText = true,
   .Searched = true, .EthernetLogin = false, .UsbByNumber = false, .RefusedFirmwareEndings = {}},
  {.Kind = modelkind::QX8500, .Name = "QX8500", .Family = F::QX8500, .Pictures = kQX8500Pictures,
   .VectorFundamentalRow = 49, .VectorPhaseRow = 75,
   .UsbCheckOnReconnect = true, .WaveSetupShift = 51, .WaveSetupShiftPerElement = 0, .SigmaBase = 4,
   .BatchCopyName = "QX8500", .BatchCopyGroups = kQX8500Copy, .OwnOptionText = true,
   .Searched = true, .EthernetLogin = true, .UsbByNumber = true, .RefusedFirmwareEndings = {}},
  {.Kind = modelkind::QX410E, .Name = "QX410E", .Family = F::QX410, .Pictures = kQX410Pictures,
   .VectorFundamentalRow = -1, .VectorPhaseRow = -1,
   .UsbCheckOnReconnect = true, .WaveSetupShift = 221, .WaveSetupShiftPerElement = 34, .SigmaBase = 1,
   .BatchCopyName = "QX410E", .BatchCopyGroups = kQX410Copy, .OwnOptionText = false,
   .Searched = true, .EthernetLogin = false, .UsbByNumber = false, .RefusedFirmwareEndings = {}},
  {.Kind = modelkind::QX410EH, .Name = "QX410EH", .Family = F::QX410, .Pictures = kQX410Pictures,
   .VectorFundamentalRow = -1, .VectorPhaseRow = -1,
   .UsbCheckOnReconnect = true, .WaveSetupShift = 221, .WaveSetupShiftPerElement = 34, .SigmaBase = 1,
   .BatchCopyName = "QX410EH", .BatchCopyGroups = kQX410Copy, .OwnOptionText = false,
   .Searched = true, .EthernetLogin = false, .UsbByNumber = false, .RefusedFirmwareEndings = {}},
  {.Kind = modelkind::QX422E, .Name = "QX422E", .Family = F::QX410, .Pictures = kQX422Pictures,
   .VectorFundamentalRow = -1, .VectorPhaseRow = -1,
   .UsbCheckOnReconnect = true, .WaveSetupShift = 221, .WaveSetupShiftPerElement = 34, .SigmaBase = 3,
   .BatchCopyName = "QX422E", .BatchCopyGroups = kQX410Copy, .OwnOptionText = false,
   .Searched = true, .EthernetLogin = false, .UsbByNumber = false, .RefusedFirmwareEndings = {}},
  {.Kind = modelkind::QX423E, .Name = "QX423E", .Family = F::QX410, .Pictures = kQX422Pictures,
   .VectorFundamentalRow = -1, .VectorPhaseRow = -1,
   .UsbCheckOnReconnect = true, .WaveSetupShift = 221, .WaveSetupShiftPerElement = 34, .SigmaBase = 3,
   .BatchCopyName = "QX423E", .BatchCopyGroups = kQX410Copy, .OwnOptionText = false,
   .Searched = true, .EthernetLogin = false, .UsbByNumber = false, .RefusedFirmwareEndings = {}},
  {.Kind = modelkind::QX600E, .Name = "QX600E", .Family = F::QX600, .Pictures = kQX600Pictures,
   .VectorFundamentalRow = 42, .VectorPhaseRow = 57,
   .UsbCheckOnReconnect = true, .WaveSetupShift = 119, .WaveSetupShiftPerElement = 0, .SigmaBase = 3,
   .BatchCopyName = "QX600E", .BatchCopyGroups = kQX600Copy, .OwnOptionText = true,
   .Searched = true, .EthernetLogin = false, .UsbByNumber = false, .RefusedFirmwareEndings = {},
   .BatchNameMarked = true},
  {.Kind = modelkind::QX7300E, .Name = "QX7300E", .Family = F::QX7300, .Pictures = kQX7300Pictures,
   .VectorFundamentalRow = 67, .VectorPhaseRow = 94,
   .UsbCheckOnReconnect = true, .WaveSetupShift = -17, .WaveSetupShiftPerElement = 0, .SigmaBase = 6,
   .BatchCopyName = "QX7300E", .BatchCopyGroups = kQX7300Copy, .OwnOptionText = true,
   .Searched = true, .EthernetLogin = false, .UsbByNumber = false, .RefusedFirmwareEndings = {}},
  {.Kind = modelkind::QX8500E, .Name = "QX8500E", .Family = F::QX8500, .Pictures = kQX8500Pictures,
   .VectorFundamentalRow = 49, .VectorPhaseRow = 75,
   .UsbCheckOnReconnect = true, .WaveSetupShift = 51, .WaveSetupShiftPerElement = 0, .SigmaBase = 4,
   .BatchCopyName = "QX8500E", .BatchCopyGroups = kQX8500Copy, .OwnOptionText = true,
   .Searched = true, .EthernetLogin = true, .UsbByNumber = true, .RefusedFirmwareEndings = {}},
  {.Kind = modelkind::RG2600, .Name = "RG2600", .Family = F::PowerScope, .Pictures = kQX8500Pictures,
   .VectorFundamentalRow = -1, .VectorPhaseRow = -1,
   .UsbCheckOnReconnect = true, .WaveSetupShift = -17, .WaveSetupShiftPerElement = 0, .SigmaBase = 1,
   .BatchCopyName = "QX8500", .BatchCopyGroups = kQX8500Copy, .OwnOptionText = false,
   .Searched = false, .EthernetLogin = false, .UsbByNumber = false, .RefusedFirmwareEndings = {},
   .BatchNameMarked = true},
  {.Kind = modelkind::QX9600, .Name = "QX9600", .Family = F::QX9600, .Pictures = kQX9600Pictures,
   .VectorFundamentalRow = 76, .VectorPhaseRow = 103,
   .UsbCheckOnReconnect = false, .WaveSetupShift = -153, .WaveSetupShiftPerElement = 0, .SigmaBase = 7,
   .BatchCopyName = "QX9600", .BatchCopyGroups = kQX9600Copy, .OwnOptionText = true,
   .Searched = true, .EthernetLogin = false, .UsbByNumber = false, .RefusedFirmwareEndings = kQX9600RefusedFirmware},
  {.Kind = modelkind::QX7300R, .Name = "QX7300R", .Family = F::QX7300, .Pictures = kQX7300RPictures,
   .VectorFundamentalRow = 67, .VectorPhaseRow = 94,
   .UsbCheckOnReconnect = true, .WaveSetupShift = -17, .WaveSetupShiftPerElement = 0, .SigmaBase = 6,
   .BatchCopyName = "QX7300", .BatchCopyGroups = kQX7300Copy, .OwnOptionText = true,
   .Searched = true, .EthernetLogin = false, .UsbByNumber = false, .RefusedFirmwareEndings = {}},
};
// clang-format on

// The program's kinds 0 to None - 1 are the first rows, in kind order, so a
// row's place is its kind; a later family's rows follow with numbers above
// None (the settings files' word for no model), in increasing order.
constexpr bool InKindOrder() {
  int next = 0;
  for (const ModelKindRow& row : kProgramKinds) {
    if (next < modelkind::None ? row.Kind != next : row.Kind < next) return false;
    next = next < modelkind::None ? next + 1 : row.Kind + 1;
    if (next == modelkind::None) ++next;
  }
  return next > modelkind::None;
}
static_assert(InKindOrder(), "the program's kinds in kind order, None left out");

struct Added {
  std::mutex mutex;
  std::deque<ModelKindRow> kinds;  // a deque: a row's address stays while others are added
  std::vector<ModelIdentRow> identification;
  bool any = false;
};

// The panels each kind's driver registered.
struct Offers {
  std::mutex mutex;
  std::map<int, PanelOffer> byKind;
};

Offers& panelOffers() {
  static Offers o;
  return o;
}

Added& addedKinds() {
  static Added a;
  return a;
}

}  // namespace

const ModelKindRow* FindModelKind(int kind) {
  if (kind >= 0 && kind < modelkind::None) return &kProgramKinds[kind];
  for (const ModelKindRow& row : std::span(kProgramKinds).subspan(modelkind::None))
    if (row.Kind == kind) return &row;
  Added& a = addedKinds();
  std::lock_guard lock(a.mutex);
  for (const ModelKindRow& row : a.kinds)
    if (row.Kind == kind) return &row;
  return nullptr;
}

std::vector<ModelKindRow> ModelKindRows() {
  std::vector<ModelKindRow> rows(std::begin(kProgramKinds), std::end(kProgramKinds));
  Added& a = addedKinds();
  std::lock_guard lock(a.mutex);
  rows.insert(rows.end(), a.kinds.begin(), a.kinds.end());
  return rows;
}

int ModelKindLimit() {
  int limit = std::end(kProgramKinds)[-1].Kind + 1;
  Added& a = addedKinds();
  std::lock_guard lock(a.mutex);
  for (const ModelKindRow& row : a.kinds) limit = std::max(limit, row.Kind + 1);
  return limit;
}

const ModelKindRow& ModelKindOf(int kind) {
  static const ModelKindRow kNoModel{};
  const ModelKindRow* row = FindModelKind(kind);
  return row ? *row : kNoModel;
}

void RegisterPanelOffer(int kind, PanelOffer offer) {
  if (!FindModelKind(kind)) return;
  Offers& o = panelOffers();
  std::lock_guard lock(o.mutex);
  o.byKind[kind] = offer & kEveryPanel;
}

bool ModelOffersPanel(int kind, int settingKey) {
  if (!FindModelKind(kind) || settingKey < 0 || settingKey >= kSettingKeyCount) return false;
  Offers& o = panelOffers();
  std::lock_guard lock(o.mutex);
  const auto it = o.byKind.find(kind);
  return it != o.byKind.end() && ((it->second >> settingKey) & 1u);
}

std::span<const ModelIdentRow> ModelIdentRows() {
  Added& a = addedKinds();
  std::lock_guard lock(a.mutex);
  if (!a.any) return ModelIdentTable;
  return a.identification;
}

bool AddModelKind(const ModelKindRow& row, std::span<const ModelIdentRow> identification) {
  if (row.Kind <= modelkind::None || FindModelKind(row.Kind)) {
    NoteRefusedRegistration(QStringLiteral("The model kind %1 (\"%2\") is refused: %3.")
                                .arg(row.Kind)
                                .arg(QLatin1String(row.Name ? row.Name : ""))
                                .arg(row.Kind <= modelkind::None ? QStringLiteral("a family adds kinds above %1 only")
                                                                       .arg(int(modelkind::None))
                                                                 : QStringLiteral("another row holds the number")));
    return false;
  }
  Added& a = addedKinds();
  std::lock_guard lock(a.mutex);
  if (!a.any) a.identification.assign(std::begin(ModelIdentTable), std::end(ModelIdentTable));
  a.any = true;
  a.kinds.push_back(row);
  for (const ModelIdentRow& ident : identification)
    // A row without a text would be found in every reply: an unknown
    // instrument would be taken for the added kind.
    if (ident.ModelKind == row.Kind && ident.Identification && ident.Identification[0] != '\0')
      a.identification.push_back(ident);
  return true;
}

void ClearAddedModelKinds() {
  std::vector<int> kinds;
  {
    Added& a = addedKinds();
    std::lock_guard lock(a.mutex);
    for (const ModelKindRow& row : a.kinds) kinds.push_back(row.Kind);
    a.kinds.clear();
    a.identification.clear();
    a.any = false;
  }
  Offers& o = panelOffers();
  std::lock_guard lock(o.mutex);
  for (const int kind : kinds) o.byKind.erase(kind);
}
