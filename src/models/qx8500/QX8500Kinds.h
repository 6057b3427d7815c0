#pragma once

// The family's model kinds: the QX8500, the QX8500E and the power scope (RG2600), which is filed and
// copied as a QX8500; their rows
// (instrument/ModelKindTable.h) and identification rows.

#include <span>

#include "instrument/ModelIdentTable.h"
#include "instrument/ModelKinds.h"

// The driver families of the rows (their Family column), by the names this folder
// gives them.
inline constexpr ModelFamily kPowerScopeFamily{"power scope"};
inline constexpr ModelFamily kQX8500Family{"QX8500"};

// Adds the family's kind and identification rows (AddModelKinds) once; the
// later calls answer as the first. Called by the family's driver and table
// registrations before anything else they register.
bool RegisterQX8500Kinds();

// The family's identification rows, in the order they are searched.
std::span<const ModelIdentRow> QX8500Identification();
