#include "instrument/ModelIdentTable.h"

#include "instrument/ModelKindTable.h"
#include "instrument/ModelKinds.h"

const ModelIdentRow ModelIdentTable[kModelIdentRows] = {
    {"QX7301E", "QX7301E", 14, 1}, {"QX7302E", "QX7302E", 14, 2}, {"QX7303E", "QX7303E", 14, 3},
    {"QX7304E", "QX7304E", 14, 4}, {"QX7305E", "QX7305E", 14, 5}, {"QX7306E", "QX7306E", 14, 6},
    {"QX7301R", "QX7301R", 18, 1}, {"QX7302R", "QX7302R", 18, 2}, {"QX7303R", "QX7303R", 18, 3},
    {"QX7304R", "QX7304R", 18, 4}, {"QX7305R", "QX7305R", 18, 5}, {"QX7306R", "QX7306R", 18, 6},
    {"QX7301", "QX7301", 7, 1},    {"QX7302", "QX7302", 7, 2},    {"QX7303", "QX7303", 7, 3},
    {"QX7304", "QX7304", 7, 4},    {"QX7305", "QX7305", 7, 5},    {"QX7306", "QX7306", 7, 6},
    {"531301", "QX8501", 8, 1},    {"531302", "QX8502", 8, 2},    {"531303", "QX8503", 8, 3},
    {"531304", "QX8504", 8, 4},    {"QX8501E", "QX8501E", 15, 1}, {"QX8502E", "QX8502E", 15, 2},
    {"QX8503E", "QX8503E", 15, 3}, {"QX8504E", "QX8504E", 15, 4}, {"531401", "QX110", 0, 1},
    {"531502", "QX132", 1, 2},     {"531503", "QX133", 1, 3},     {"531201", "QX601", 6, 1},
    {"531202", "QX602", 6, 2},     {"531203", "QX603", 6, 3},     {"QX410EH", "QX410EH", 10, 1},
    {"QX410H", "QX410HC", 3, 1},   {"QX410E", "QX410E", 9, 1},    {"QX422E", "QX422E", 11, 2},
    {"QX423E", "QX423E", 12, 3},   {"QX410", "QX410", 2, 1},      {"QX422", "QX422", 4, 2},
    {"QX423", "QX423", 5, 3},      {"QX9600", "QX9600", 17, 0},   {"QX9601", "QX9601", 17, 1},
    {"QX9602", "QX9602", 17, 2},   {"QX9603", "QX9603", 17, 3},   {"QX9604", "QX9604", 17, 4},
    {"QX9605", "QX9605", 17, 5},   {"QX9606", "QX9606", 17, 6},   {"QX9607", "QX9607", 17, 7},
};

const EmulationModelRow EmulationModelTable[kEmulationModelRows] = {
    {"QX7301E", "QX7300E"}, {"QX7302E", "QX7300E"}, {"QX7303E", "QX7300E"}, {"QX7304E", "QX7300E"},
    {"QX7305E", "QX7300E"}, {"QX7306E", "QX7300E"}, {"QX7301R", "QX7300E"}, {"QX7302R", "QX7300E"},
    {"QX7303R", "QX7300E"}, {"QX7304R", "QX7300E"}, {"QX7305R", "QX7300E"}, {"QX7306R", "QX7300E"},
    {"QX7301", "QX7300"},   {"QX7302", "QX7300"},   {"QX7303", "QX7300"},   {"QX7304", "QX7300"},
    {"QX7305", "QX7300"},   {"QX7306", "QX7300"},   {"QX8501E", "QX8500E"}, {"QX8502E", "QX8500E"},
    {"QX8503E", "QX8500E"}, {"QX8504E", "QX8500E"}, {"531301", "QX8500"},   {"531302", "QX8500"},
    {"531303", "QX8500"},   {"531304", "QX8500"},   {"QX410", "QX400"},     {"QX422", "QX400"},
    {"QX423", "QX400"},     {"531401", "QX100"},    {"531502", "QX100"},    {"531503", "QX100"},
    {"531101", "QX7100"},
};

bool IsIdentifiableKind(int kind) {
  for (const ModelIdentRow& row : ModelIdentRows())
    if (row.ModelKind == kind) return true;
  return false;
}

const char* GetModelKindName(int kind) {
  const ModelKindRow* row = FindModelKind(kind);
  return row ? row->Name : "";
}

bool modelkind::IsModel(int kind) { return FindModelKind(kind) != nullptr; }
