#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "instrument/ModelKindTable.h"

// The calculator's measurement-function tables, one per model family: the
// rows the Item menu offers (command token, argument flags, option bits,
// group), the element and order tokens, and how a chosen row's arguments
// are written.
namespace calcmenu {

// A kind's family of menus is its kind row's (instrument/ModelKindTable.h).
using Family = MenuFamily;

// Group numbers (captions by GroupCaption).
enum Group : int {
  kVoltage = 0, kCurrent, kPower, kFrequency, kIntegrate, kEfficiency, kUserFunc, kUserEvent,
  kHarmonicsK, kHarmonics, kDelta, kMotor, kAux, kMaxHold,
};

// Argument flags of a row: bit 0x01 element argument, 0x02 sigma allowed,
// higher bits an order argument.
struct FunctionRow {
  QString token;
  std::uint8_t flags = 0;
  std::uint8_t option = 0;  // QX9600: 0x08/0x20 motor groups 1-2/3-4, 0x10/0x40 AUX 1-4/5-8
  int group = 0;
};

constexpr std::uint8_t kOptionMotor = 0x08;
constexpr std::uint8_t kOptionAux = 0x10;
constexpr std::uint8_t kOptionMotor2 = 0x20;
constexpr std::uint8_t kOptionAux2 = 0x40;

// The family of a ModelKind (Family::None for the settings-only models, the
// power scope and numbers that name no model).
Family FamilyOf(int modelKind);
// The model kinds whose function menus are built: every measuring model (the
// power scope's family builds none).
bool HasFunctionMenus(int modelKind);
// What a family's menus offer. Rows by motor channel: the family has a
// second motor input, and its rows are shown by the motor channels
// installed (the menus keep a map of the rows shown). Harmonic groups
// listed also without the harmonics option. The wave menu's motor and aux
// entries.
bool HasMotorChannelRows(Family family);
bool ListsHarmonicsAlways(Family family);
bool HasWaveMotor(Family family);
bool HasWaveAux(Family family);
// Rows in group order: the row number is the running index over the groups.
const std::vector<FunctionRow>& Rows(Family family);
// The family's groups in menu order.
const std::vector<int>& Groups(Family family);
QString GroupCaption(int group);

struct ElementToken {
  QString name;   // shown in the Element menu
  QString token;  // written into expressions
};
// Plain elements, then the sigma elements.
const std::vector<ElementToken>& PlainElements(Family family);
const std::vector<ElementToken>& SigmaElements(Family family);
// The Order menu's entries.
const std::vector<ElementToken>& Orders(Family family);

// The selections a row's arguments read and may change.
struct Selection {
  QString qx;       // "QX1" .. "QX4"
  QString element;  // element or sigma token
  QString order;    // "ORT", "OR0", "OR1" ...
};
// The insert text of a row; adjusts `sel` first as the row's flags ask.
// severalInstruments: the calculator mode that writes the instrument first.
QString ItemInsertText(Family family, const FunctionRow& row, bool severalInstruments, Selection& sel);

}  // namespace calcmenu
