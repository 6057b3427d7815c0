#pragma once

// The family's model kinds: the QX7300, the QX7300E and the QX7300R; their rows
// (instrument/ModelKindTable.h) and identification rows.

#include <span>

#include "instrument/ModelIdentTable.h"
#include "instrument/ModelKinds.h"

// The driver family of the rows (their Family column), by the name this folder
// gives it.
inline constexpr ModelFamily kQX7300Family{"QX7300"};

// Adds the family's kind and identification rows (AddModelKinds) once; the
// later calls answer as the first. Called by the family's driver and table
// registrations before anything else they register.
bool RegisterQX7300Kinds();

// The family's identification rows, in the order they are searched.
std::span<const ModelIdentRow> QX7300Identification();
