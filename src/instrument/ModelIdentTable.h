#pragma once

// The identification rows (which instrument an "*IDN?" reply names; each
// family registers its own with its kinds, ModelKindTable.h) and the model
// tokens of the instruments' emulation modes.

#include "instrument/ModelKinds.h"

struct ModelIdentRow {
  const char* Identification;  // text searched in the reply
  const char* DisplayName;
  int ModelKind;
  int Elements;  // 0: ask the instrument for its number of input modules
};

// A row with no text would be found in every reply (an unknown instrument
// taken for that row's kind); every row names a kind. Each family holds its
// rows in its own folder and adds them with its kinds (AddModelKinds).
template <class Rows>
constexpr bool EveryIdentRowNamesAModel(const Rows& rows) {
  for (const ModelIdentRow& row : rows)
    if (row.Identification == nullptr || row.Identification[0] == '\0' || row.DisplayName == nullptr ||
        row.DisplayName[0] == '\0' || row.ModelKind < 0 || row.ModelKind == modelkind::None || row.Elements < 0)
      return false;
  return true;
}

struct EmulationModelRow {
  const char* Token;
  const char* Series;
};

// clang-format off
inline constexpr EmulationModelRow EmulationModelTable[] = {
    {"QX7301E", "QX7300E"}, {"QX7302E", "QX7300E"}, {"QX7303E", "QX7300E"}, {"QX7304E", "QX7300E"},
    {"QX7305E", "QX7300E"}, {"QX7306E", "QX7300E"}, {"QX7301R", "QX7300E"}, {"QX7302R", "QX7300E"},
    {"QX7303R", "QX7300E"}, {"QX7304R", "QX7300E"}, {"QX7305R", "QX7300E"}, {"QX7306R", "QX7300E"},
    {"QX7301", "QX7300"}, {"QX7302", "QX7300"}, {"QX7303", "QX7300"}, {"QX7304", "QX7300"},
    {"QX7305", "QX7300"}, {"QX7306", "QX7300"}, {"QX8501E", "QX8500E"}, {"QX8502E", "QX8500E"},
    {"QX8503E", "QX8500E"}, {"QX8504E", "QX8500E"}, {"531301", "QX8500"}, {"531302", "QX8500"},
    {"531303", "QX8500"}, {"531304", "QX8500"}, {"QX410", "QX400"}, {"QX422", "QX400"},
    {"QX423", "QX400"}, {"531401", "QX100"}, {"531502", "QX100"}, {"531503", "QX100"},
    {"531101", "QX7100"},
};
// clang-format on

// Whether an identification can give this ModelKind: an identification row
// (ModelIdentRows, every family's) names it. A kind no row names (the
// RG2600, the QX600E) is reached only
// through stored settings, never by a device search.
bool IsIdentifiableKind(int kind);

// The model name of a ModelKind: its kind row's (ModelKindTable.h); "" for
// None and any number no row names.
const char* GetModelKindName(int kind);
