#pragma once

// The identification tables: which instrument an "*IDN?" reply names, and
// the model tokens of the instruments' emulation modes.

struct ModelIdentRow {
  const char* Identification;  // text searched in the reply
  const char* DisplayName;
  int ModelKind;
  int Elements;  // 0: ask the instrument for its number of input modules
};

constexpr int kModelIdentRows = 48;
// Searched in row order: longer texts that contain shorter ones come first.
extern const ModelIdentRow ModelIdentTable[kModelIdentRows];

struct EmulationModelRow {
  const char* Token;
  const char* Series;
};

constexpr int kEmulationModelRows = 33;
extern const EmulationModelRow EmulationModelTable[kEmulationModelRows];

// Whether an identification can give this ModelKind: an identification row
// (ModelIdentRows, the table and the added families') names it. A kind no row names (the RG2600, the QX600E) is reached only
// through stored settings, never by a device search.
bool IsIdentifiableKind(int kind);

// The model name of a ModelKind: its kind row's (ModelKindTable.h); "" for
// None and any number no row names.
const char* GetModelKindName(int kind);
