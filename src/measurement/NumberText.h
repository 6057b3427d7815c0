#pragma once

#include <QString>

#include <array>

// Setting values as text for the setting panels and their detail dialogs,
// and the equipment that the setting window's target selector points at.

// Fixed-point text whose decimals (at most four) follow a significant-digit
// count; the integer part (a minus sign counting as a position) is measured
// on the value rounded to four decimals.
QString FormatSignificant(int digits, double value);
// The same, but a minus sign does not use up a digit.
QString FormatSignificantSigned(int digits, double value);
// Short exponent form with three mantissa decimals: "1.235E+4", "1.000E+100".
QString FormatExponent(double value);

// The setting window's target selector as the panels see it: the command id
// of the selected target button and its 40 target buttons.
struct SettingTargetButton {
  int EquipmentNumber = 0;  // from 1; 0 none
  int ElementNumber = 0;
  int CommandId = 0;
};
struct SettingTargetSelection {
  int SelectedId = 0;
  std::array<SettingTargetButton, 40> Buttons{};
};

// 0-based equipment index of the selected target button; 0 (the first
// equipment) when no button matches or its equipment number is 0.
int GetSelectedButtonValue(const SettingTargetSelection& host);
