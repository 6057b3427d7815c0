#pragma once

#include <functional>
#include <memory>

class CEquipment;

// The model objects of the equipment registry, by ModelKind. Each model
// driver registers the creator of its kinds; a kind without a registered
// driver gets no model object (the registry then treats the entry as one
// without a model object).
//
// The table is filled once at start-up by RegisterModelDrivers(), before any
// instrument is registered, and is read-only afterwards.
using ModelDriverCreator = std::function<std::unique_ptr<CEquipment>(int modelKind)>;

// Makes `create` the driver of `modelKind`; replaces an earlier one. The
// kind must have a row in the kind table (ModelKindTable.h: the program's
// kinds and those a family added); false, and nothing registered, for a
// number no row names or a null creator (noted with its reason,
// RegistrationRefusals.h: the start stops on it).
bool RegisterModelDriver(int modelKind, ModelDriverCreator create);
// Forgets every driver (for tests).
void ClearModelDrivers();
bool HasModelDriver(int modelKind);
// A new model object of the kind, or null when no driver serves it.
std::unique_ptr<CEquipment> CreateModelObject(int modelKind);

// Registers every model driver of the program: one call per driver. Defined
// by the program itself (the one place that links every driver) and called
// once at start-up.
void RegisterModelDrivers();
