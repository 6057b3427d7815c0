#pragma once

#include <QString>

// The measured-value texts of the views: a float as a short fixed-width text
// with an SI prefix character, and that text in exponent form for the CSV
// files. The prefix table here is the formatter's own (34 rows); the range
// labels have a table of their own (models/common/UnitValue.h).

// Scales value by the first row whose limit exceeds its absolute value and
// gives that row's prefix character; returns the row's digits selector (4 one
// digit before the point, 3 two, 2 three).
int LookupSiPrefix(double& value, char& prefix);

// widthCode 4, 5, 6 or 7 (any other gives an empty text); extendedRange
// raises the over-range limit from 9.9999E+10 to 1E+13 (the waveform
// graph's scale labels).
QString FormatValueText(int widthCode, float value, bool extendedRange = false);

// Rewrites a prefixed text in place into exponent form ("12.345k" ->
// "12.345E+03"); the result holds at most 29 characters.
void ToExponentText(QString& text);

// Makes the instruments' base value text (CEquipment::GetValueText) the
// width-5 text of FormatValueText; with install false removes it again.
void InstallValueTextFormatter(bool install = true);
