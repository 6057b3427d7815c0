#pragma once

// The identification tables: which instrument an "*IDN?" reply names, and
// the model tokens of the instruments' emulation modes.

#include "instrument/ModelKinds.h"

struct ModelIdentRow {
  const char* Identification;  // text searched in the reply
  const char* DisplayName;
  int ModelKind;
  int Elements;  // 0: ask the instrument for its number of input modules
};

// Searched in row order: longer texts that contain shorter ones come first.
// clang-format off
inline constexpr ModelIdentRow ModelIdentTable[] = {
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
    {"531301", "QX8501", modelkind::QX8500, 1},
    {"531302", "QX8502", modelkind::QX8500, 2},
    {"531303", "QX8503", modelkind::QX8500, 3},
    {"531304", "QX8504", modelkind::QX8500, 4},
    {"QX8501E", "QX8501E", modelkind::QX8500E, 1},
    {"QX8502E", "QX8502E", modelkind::QX8500E, 2},
    {"QX8503E", "QX8503E", modelkind::QX8500E, 3},
    {"QX8504E", "QX8504E", modelkind::QX8500E, 4},
    {"531401", "QX110", modelkind::QX110, 1},
    {"531502", "QX132", modelkind::QX130, 2},
    {"531503", "QX133", modelkind::QX130, 3},
    {"531201", "QX601", modelkind::QX600, 1},
    {"531202", "QX602", modelkind::QX600, 2},
    {"531203", "QX603", modelkind::QX600, 3},
    {"QX410EH", "QX410EH", modelkind::QX410EH, 1},
    {"QX410H", "QX410HC", modelkind::QX410HC, 1},
    {"QX410E", "QX410E", modelkind::QX410E, 1},
    {"QX422E", "QX422E", modelkind::QX422E, 2},
    {"QX423E", "QX423E", modelkind::QX423E, 3},
    {"QX410", "QX410", modelkind::QX410, 1},
    {"QX422", "QX422", modelkind::QX422, 2},
    {"QX423", "QX423", modelkind::QX423, 3},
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

// A row with no text would be found in every reply (an unknown instrument
// taken for that row's kind); every row names a kind (a program family's
// kinds above None included).
template <class Rows>
constexpr bool EveryIdentRowNamesAModel(const Rows& rows) {
  for (const ModelIdentRow& row : rows)
    if (row.Identification == nullptr || row.Identification[0] == '\0' || row.DisplayName == nullptr ||
        row.DisplayName[0] == '\0' || row.ModelKind < 0 || row.ModelKind == modelkind::None || row.Elements < 0)
      return false;
  return true;
}
static_assert(EveryIdentRowNamesAModel(ModelIdentTable));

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
// (ModelIdentRows, the table and the added families') names it. A kind no row names (the RG2600, the QX600E) is reached only
// through stored settings, never by a device search.
bool IsIdentifiableKind(int kind);

// The model name of a ModelKind: its kind row's (ModelKindTable.h); "" for
// None and any number no row names.
const char* GetModelKindName(int kind);
