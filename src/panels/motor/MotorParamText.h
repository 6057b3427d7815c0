#pragma once

// The motor record's fields as the motor panel numbers them, and the small
// text operations on one field: its text, setting it from a text, choosing
// by a text. Pure functions of a record and a text: no window, no
// instrument.
//
// Numbering: 1 to 14 the record's own items (2, 4 and 6 the unit texts),
// 18, 19 and 22 the electrical angle, 23 + j item j of the speed input and
// 36 + j item j of the torque input (the speed input uses j 0 to 8, 13 and
// 14, the torque input j 2 to 7 and 9 to 14, so every number names one
// item). The record's mask always takes the speed number 23 + j.

#include <QString>

#include "instrument/SettingRecords.h"

namespace motorfield {

// Item j of an input (0 speed, 1 torque).
ParamItem& PulseItem(MotorParam& r, int input, int j);
const ParamItem& PulseItem(const MotorParam& r, int input, int j);

// A pulse field's input (0 speed, 1 torque) and item j; false for a field
// that is none.
bool PulseField(int field, int* input, int* j);
// The number a field has in the record's mask (23 + j for a pulse field).
int MaskField(int field);
// The item behind a field; null for the texts, groups and commands.
const ParamItem* Item(const MotorParam& r, int field);
ParamItem* Item(MotorParam& r, int field);
// The unit text of fields 2, 4 and 6; null for any other.
QString* Unit(MotorParam& r, int field);

bool IsUnit(int field);
bool IsList(int field);      // 7 to 14, 22, 23, 24
bool IsInteger(int field);   // 31, 46, 48
bool IsLinear(int field);    // 25 to 30, 38 to 43
bool IsReal(int field);      // 1, 3, 5, 19, the linear scalings, 36, 37, 45, 47, 49, 50
bool IsPulseRange(int field);

// The text of a number as the field shows it: 10 significant digits,
// exponent form for an item of kind 11, "%.2f" for the correction value,
// "%d" for the integer fields.
QString NumberText(const ParamItem& item, int field, double value);

// The text of a field in the tree and the panel: the current choice of a
// list, "ON" / "OFF" for the measurement switch, the unit, the number of a
// numeric field (46 and 48 followed by "Hz"). Empty where the record does
// not carry the field. False for a number without a text (groups,
// commands, unused numbers).
bool Text(const MotorParam& r, int field, QString& out);
// The value text of a numeric field without the unit: the old text a typed
// value is compared with.
QString ValueText(const MotorParam& r, int field);
// Stores a text: a number into entry 0 of its item (an item without entries
// is left alone), a unit as it stands, a list choice by its exact text
// (choice 0 when none has it), "ON" (exactly) switching field 18 on and any
// other text off. The text is not checked here.
void SetFromText(MotorParam& r, int field, const QString& text);

}  // namespace motorfield

// The box of a number outside its limits: application text 2019 with the
// two limits to 10 significant digits, error icon, no owner window; with a
// show flag other than 1 nothing.
void ShowMotorRangeError(int show, double lower, double upper);
