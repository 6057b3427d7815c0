#pragma once

#include <string_view>

// The model kinds (ModelKind, the EqID key of the settings files) and the
// one question the code above the drivers asks of a kind number: whether it
// names a model. Everything else a kind stands for is its row
// (instrument/ModelKindTable.h) or its driver's answer (the abilities it
// registers, its panel offer, the model object, CEquipment): which family
// or edition a kind is, its driver alone asks, in its own folder, so that a
// new family takes no branch written for another. A switch may still map
// each model to its own value (a picture, a table) by the kinds' names.

// The driver family a kind belongs to (its kind row's Family column): the
// name the family's folder gives its rows, never asked above the drivers. A
// family names itself where it writes its rows, with a name of its own (the
// tests that cover every family tell the families apart by it), so that a
// new family is no entry in a central list. The row of no model
// has no family (an empty name).
struct ModelFamily {
  std::string_view Name;
  friend constexpr bool operator==(const ModelFamily&, const ModelFamily&) = default;
  friend constexpr auto operator<=>(const ModelFamily&, const ModelFamily&) = default;
};

namespace modelkind {

// clang-format off
enum : int {
  QX110 = 0, QX130 = 1, QX410 = 2, QX410HC = 3, QX422 = 4, QX423 = 5, QX600 = 6, QX7300 = 7,
  QX8500 = 8, QX410E = 9, QX410EH = 10, QX422E = 11, QX423E = 12, QX600E = 13, QX7300E = 14,
  QX8500E = 15, RG2600 = 16, QX9600 = 17, QX7300R = 18, None = 19,
};
// clang-format on

// A number that names a model: one that has a row in the kind table
// (instrument/ModelKindTable.h); None names none.
bool IsModel(int kind);

}  // namespace modelkind
