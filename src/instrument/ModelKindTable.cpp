#include "instrument/ModelKindTable.h"

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>

#include "instrument/ModelKinds.h"

namespace {

// The pictures by family (the general ones: ModelPictures' defaults).
constexpr ModelPictures kQX410Pictures{436, 430, 310, 521, 353, 355, 511};
constexpr ModelPictures kQX422Pictures{437, 431, 311, 522, 356, 357, 512};
constexpr ModelPictures kQX600Pictures{438, 432, 455, 523, 505, 506, 513};
constexpr ModelPictures kQX7300Pictures{439, 433, 456, 524, 507, 508, 514};
constexpr ModelPictures kQX7300RPictures{624, 623, 620, 622, 618, 619, 514};
constexpr ModelPictures kQX9600Pictures{575, 10101, 177, 525, 10103, 10104, 514};
constexpr ModelPictures kQX8500Pictures{440, 434, 169, 520, 509, 510, 515};
// The settings-only models show the QX410's picture in the setting and
// measure windows and the batch copy, the general one in the panes.
constexpr ModelPictures kSettingsOnlyPictures{436, 430, 169, 520, 509, 510, 511};

// The setting groups the batch copy copies, in order (SettingKey numbers).
constexpr int kQX410CopyGroups[] = {1, 0, 2, 4, 8, 3, 5, 6, 7, 10, 12, 21, 16};
constexpr int kQX600CopyGroups[] = {1, 0, 2, 4, 15, 18, 8, 3, 5, 6, 7, 9, 10, 12, 13, 14, 16, 17};
constexpr int kQX7300CopyGroups[] = {1, 0, 2, 4, 15, 18, 8, 3, 5, 6, 7, 9, 22, 11, 10, 12, 13, 14, 16, 17, 19, 20};
constexpr int kQX8500CopyGroups[] = {1, 0, 2, 4, 15, 18, 8, 3, 5, 6, 7, 9, 10, 12, 13, 14, 16, 17, 19};
constexpr int kQX9600CopyGroups[] = {1, 0, 2, 4, 15, 18, 8, 3, 5, 6, 7, 9, 22, 10, 12, 13, 14, 16, 17, 23};

using F = ModelFamily;
using M = MenuFamily;
constexpr std::span<const int> kQX410Copy(kQX410CopyGroups);
constexpr std::span<const int> kQX600Copy(kQX600CopyGroups);
constexpr std::span<const int> kQX7300Copy(kQX7300CopyGroups);
constexpr std::span<const int> kQX8500Copy(kQX8500CopyGroups);
constexpr std::span<const int> kQX9600Copy(kQX9600CopyGroups);

// clang-format off
// kind, name, family, filter box (-1: none), pictures, menus, vector rows, wave-read section, USB check on reconnect,
// wave setup shift and its step per element, sigma A's element, batch copy name and groups, own option text
constexpr ModelKindRow kProgramKinds[] = {
  {modelkind::QX110,   "QX110",   F::SettingsOnly, -1, kSettingsOnlyPictures, M::None,   -1, -1,  0, true,  -17,  0, 1, "QX110",   kQX410Copy,  false},
  {modelkind::QX130,   "QX130",   F::SettingsOnly, -1, kSettingsOnlyPictures, M::None,   -1, -1,  0, true,  -17,  0, 1, "QX130",   kQX410Copy,  false},
  {modelkind::QX410,   "QX410",   F::QX410,         4, kQX410Pictures,        M::QX410,  -1, -1,  3, true,  221, 34, 1, "QX410",   kQX410Copy,  false},
  {modelkind::QX410HC, "QX410HC", F::QX410,         4, kQX410Pictures,        M::QX410,  -1, -1,  3, true,  221, 34, 1, "QX410HC", kQX410Copy,  false},
  {modelkind::QX422,   "QX422",   F::QX410,         3, kQX422Pictures,        M::QX422,  -1, -1,  4, true,  221, 34, 3, "QX422",   kQX410Copy,  false},
  {modelkind::QX423,   "QX423",   F::QX410,         3, kQX422Pictures,        M::QX423,  -1, -1,  4, true,  221, 34, 3, "QX423",   kQX410Copy,  false},
  {modelkind::QX600,   "QX600",   F::QX600,         2, kQX600Pictures,        M::QX600,  42, 57,  2, true,  119,  0, 3, "QX600",   kQX600Copy,  true},
  {modelkind::QX7300,  "QX7300",  F::QX7300,        1, kQX7300Pictures,       M::QX7300, 67, 94,  1, true,  -17,  0, 6, "QX7300",  kQX7300Copy, true},
  {modelkind::QX8500,  "QX8500",  F::QX8500,        0, kQX8500Pictures,       M::QX8500, 49, 75,  0, true,   51,  0, 4, "QX8500",  kQX8500Copy, true},
  {modelkind::QX410E,  "QX410E",  F::QX410,         9, kQX410Pictures,        M::QX410,  -1, -1,  3, true,  221, 34, 1, "QX410E",  kQX410Copy,  false},
  {modelkind::QX410EH, "QX410EH", F::QX410,         9, kQX410Pictures,        M::QX410,  -1, -1,  3, true,  221, 34, 1, "QX410EH", kQX410Copy,  false},
  {modelkind::QX422E,  "QX422E",  F::QX410,         8, kQX422Pictures,        M::QX422,  -1, -1,  4, true,  221, 34, 3, "QX422E",  kQX410Copy,  false},
  {modelkind::QX423E,  "QX423E",  F::QX410,         8, kQX422Pictures,        M::QX423,  -1, -1,  4, true,  221, 34, 3, "QX423E",  kQX410Copy,  false},
  {modelkind::QX600E,  "QX600E",  F::QX600,         7, kQX600Pictures,        M::QX600,  42, 57,  2, true,  119,  0, 3, "QX600E",  kQX600Copy,  true},
  {modelkind::QX7300E, "QX7300E", F::QX7300,        6, kQX7300Pictures,       M::QX7300, 67, 94,  1, true,  -17,  0, 6, "QX7300E", kQX7300Copy, true},
  {modelkind::QX8500E, "QX8500E", F::QX8500,        5, kQX8500Pictures,       M::QX8500, 49, 75,  0, true,   51,  0, 4, "QX8500E", kQX8500Copy, true},
  {modelkind::RG2600,  "RG2600",  F::PowerScope,   -1, kQX8500Pictures,       M::None,   -1, -1,  0, true,  -17,  0, 1, "QX8500",  kQX8500Copy, false},
  {modelkind::QX9600,  "QX9600",  F::QX9600,       10, kQX9600Pictures,       M::QX9600, 76, 103, 5, false, -153, 0, 7, "QX9600",  kQX9600Copy, true},
  {modelkind::QX7300R, "QX7300R", F::QX7300,       11, kQX7300RPictures,      M::QX7300, 67, 94,  1, true,  -17,  0, 6, "QX7300",  kQX7300Copy, true},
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
  if (!a.any) return std::span<const ModelIdentRow>(ModelIdentTable, kModelIdentRows);
  return a.identification;
}

bool AddModelKind(const ModelKindRow& row, std::span<const ModelIdentRow> identification) {
  if (row.Kind <= modelkind::None || FindModelKind(row.Kind)) return false;
  Added& a = addedKinds();
  std::lock_guard lock(a.mutex);
  if (!a.any) a.identification.assign(std::begin(ModelIdentTable), std::end(ModelIdentTable));
  a.any = true;
  a.kinds.push_back(row);
  for (const ModelIdentRow& ident : identification)
    if (ident.ModelKind == row.Kind) a.identification.push_back(ident);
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
