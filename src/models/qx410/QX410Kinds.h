#pragma once

// The family's model kinds: the QX410 family's eight kinds and the settings-only QX110 and QX130 (filed and
// copied as the QX410 is); their rows
// (instrument/ModelKindTable.h) and identification rows.

#include <span>

#include "instrument/ModelIdentTable.h"
#include "instrument/ModelKinds.h"

// The driver families of the rows (their Family column), by the names this folder
// gives them.
inline constexpr ModelFamily kQX410Family{"QX410"};
inline constexpr ModelFamily kSettingsOnlyFamily{"settings-only"};

// Adds the family's kind and identification rows (AddModelKinds) once; the
// later calls answer as the first. Called by the family's driver and table
// registrations before anything else they register.
bool RegisterQX410Kinds();

// The family's identification rows, in the order they are searched.
std::span<const ModelIdentRow> QX410Identification();
