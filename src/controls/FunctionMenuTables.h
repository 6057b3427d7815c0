#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "instrument/ModelAbilities.h"

// The calculator's measurement-function menus as a model's driver answers
// them (FunctionMenus): the rows the Item menu offers (command token,
// argument flags, option bits, group), the element and order tokens, and
// how a chosen row's arguments are written.
namespace calcmenu {

// Group numbers (captions by GroupCaption).
using Group = functionmenu::Group;
using enum functionmenu::Group;
using functionmenu::kOptionAux;
using functionmenu::kOptionAux2;
using functionmenu::kOptionMotor;
using functionmenu::kOptionMotor2;

// Argument flags of a row: bit 0x01 element argument, 0x02 sigma allowed,
// higher bits an order argument.
struct FunctionRow {
  QString token;
  std::uint8_t flags = 0;
  std::uint8_t option = 0;  // the motor and AUX inputs the row needs (kOptionMotor ...)
  int group = 0;
};

// The function menus of a ModelKind (null for the settings-only models,
// the power scope and numbers that name no model).
const FunctionMenus* MenusOf(int modelKind);
// The model kinds whose function menus are built: every measuring model (the
// power scope answers no menus and builds none).
bool HasFunctionMenus(int modelKind);
// What the menus offer (none: nothing). Rows by motor channel: the model
// has a second motor input, and its rows are shown by the motor channels
// installed (the menus keep a map of the rows shown). Harmonic groups
// listed also without the harmonics option. The wave menu's motor and aux
// entries.
bool HasMotorChannelRows(const FunctionMenus* menus);
bool ListsHarmonicsAlways(const FunctionMenus* menus);
bool HasWaveMotor(const FunctionMenus* menus);
bool HasWaveAux(const FunctionMenus* menus);
// Rows in group order: the row number is the running index over the groups.
const std::vector<FunctionRow>& Rows(const FunctionMenus* menus);
// The groups in menu order.
const std::vector<int>& Groups(const FunctionMenus* menus);
QString GroupCaption(int group);

struct ElementToken {
  QString name;   // shown in the Element menu
  QString token;  // written into expressions
};
// Plain elements, then the sigma elements.
std::vector<ElementToken> PlainElements(const FunctionMenus* menus);
std::vector<ElementToken> SigmaElements(const FunctionMenus* menus);
// The Order menu's entries.
std::vector<ElementToken> Orders(const FunctionMenus* menus);

// The selections a row's arguments read and may change.
struct Selection {
  QString qx;       // "QX1" .. "QX4"
  QString element;  // element or sigma token
  QString order;    // "ORT", "OR0", "OR1" ...
};
// The insert text of a row; adjusts `sel` first as the row's flags ask.
// severalInstruments: the calculator mode that writes the instrument first.
QString ItemInsertText(const FunctionMenus* menus, const FunctionRow& row, bool severalInstruments, Selection& sel);

}  // namespace calcmenu
