#pragma once

// The model kinds (ModelKind, the EqID key of the settings files) and the
// questions asked of a kind number. A kind is compared with its numbers
// here alone: the code above the drivers asks one of these questions (or
// the model object, CEquipment) and never spells a kind's number, so that
// a model family is worked out in one place. A switch may still map each
// model to its own value (a picture, a table) by the kinds' names.

// The driver family a kind belongs to (its kind row's Family column).
enum class ModelFamily : int { SettingsOnly, QX410, QX600, QX7300, QX8500, PowerScope, QX9600, Added };

namespace modelkind {

// clang-format off
enum : int {
  QX110 = 0, QX130 = 1, QX410 = 2, QX410HC = 3, QX422 = 4, QX423 = 5, QX600 = 6, QX7300 = 7,
  QX8500 = 8, QX410E = 9, QX410EH = 10, QX422E = 11, QX423E = 12, QX600E = 13, QX7300E = 14,
  QX8500E = 15, RG2600 = 16, QX9600 = 17, QX7300R = 18, None = 19,
};
// clang-format on

// ---- What a number is -------------------------------------------------------

// A number that names a model: one that has a row in the kind table
// (instrument/ModelKindTable.h); None names none.
bool IsModel(int kind);

// ---- Single models ----------------------------------------------------------

constexpr bool IsQX410E(int kind) { return kind == QX410E; }
constexpr bool IsQX600(int kind) { return kind == QX600; }
constexpr bool IsQX7300(int kind) { return kind == QX7300; }
constexpr bool IsQX7300R(int kind) { return kind == QX7300R; }
constexpr bool IsQX8500(int kind) { return kind == QX8500; }
// The power scope.
constexpr bool IsRG2600(int kind) { return kind == RG2600; }
constexpr bool IsQX9600(int kind) { return kind == QX9600; }

// ---- Families ---------------------------------------------------------------

// Whether a kind's row names that family (instrument/ModelKindTable.h); a
// number no row names is of none.
bool IsOfFamily(int kind, ModelFamily family);

// The settings-only models (the QX110 and the QX130, one driver): they keep
// settings files and measure nothing.
inline bool IsSettingsOnly(int kind) { return IsOfFamily(kind, ModelFamily::SettingsOnly); }
// The QX410 family: QX410, QX410HC, QX422, QX423 and their E editions.
inline bool IsQX410Family(int kind) { return IsOfFamily(kind, ModelFamily::QX410); }
// The E editions of the QX410 family: QX410E, QX410EH, QX422E, QX423E.
constexpr bool IsQX410EFamily(int kind) {
  return kind == QX410E || kind == QX410EH || kind == QX422E || kind == QX423E;
}
// The single-element QX410 of both editions (neither the high-current model
// nor the QX422 and QX423).
constexpr bool IsQX410OrQX410E(int kind) { return kind == QX410 || kind == QX410E; }
// The two- and three-element models of the QX410 family, both editions.
constexpr bool IsQX422OrQX423(int kind) { return kind == QX422 || kind == QX423 || kind == QX422E || kind == QX423E; }
// The QX422 and the QX423 of the first edition.
constexpr bool IsQX422OrQX423FirstEdition(int kind) { return kind == QX422 || kind == QX423; }
inline bool IsQX600Family(int kind) { return IsOfFamily(kind, ModelFamily::QX600); }
// The QX7300, QX7300E and QX7300R.
inline bool IsQX7300Family(int kind) { return IsOfFamily(kind, ModelFamily::QX7300); }
// The QX7300E and the QX7300R.
constexpr bool IsQX7300ER(int kind) { return kind == QX7300E || kind == QX7300R; }
inline bool IsQX8500Family(int kind) { return IsOfFamily(kind, ModelFamily::QX8500); }

// ---- Families together ------------------------------------------------------

inline bool IsQX7300OrQX9600(int kind) { return IsQX7300Family(kind) || IsQX9600(kind); }
// The QX7300 of the first edition or the QX9600.
constexpr bool IsQX7300BaseOrQX9600(int kind) { return IsQX7300(kind) || IsQX9600(kind); }
// The QX7300E, the QX7300R or the QX9600.
constexpr bool IsQX7300EROrQX9600(int kind) { return IsQX7300ER(kind) || IsQX9600(kind); }
constexpr bool IsQX7300ROrQX9600(int kind) { return IsQX7300R(kind) || IsQX9600(kind); }
// The QX600, QX7300, QX8500 and QX9600 families: every measuring analyzer
// but the QX410 family.
inline bool IsQX600QX7300QX8500OrQX9600(int kind) {
  return IsQX600Family(kind) || IsQX7300Family(kind) || IsQX8500Family(kind) || IsQX9600(kind);
}
// Every model that measures: all but the settings-only ones.
inline bool IsMeasuringModel(int kind) { return IsModel(kind) && !IsSettingsOnly(kind); }
// Every power analyzer that measures: all models but the settings-only ones
// and the power scope.
inline bool IsMeasuringAnalyzer(int kind) { return IsMeasuringModel(kind) && !IsRG2600(kind); }

}  // namespace modelkind
