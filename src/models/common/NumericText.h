#pragma once

#include <QString>

// Small text helpers that every model driver and setting group shares: the
// numeric comparison of range texts and the value texts of settings files.
// Numbers are read and written in C conventions, never in the user's locale.

// Reads both texts as decimal numbers (the leading number, 0 when there is
// none) and answers -1 when a < b, 1 when a > b, else 0 (equal, or either is
// not a number). "1.0E+00" equals "1"; "5" is below "10".
int CompareNumericText(QString a, QString b);

// "%d", "%f" (six decimals), the text itself, and the key followed by its
// decimal index ("VoltageRange" and 3 give "VoltageRange3").
QString IntToText(int value);
QString RealToText(double value);
QString StrToText(const QString& text);
QString KeyWithIndex(const QString& key, int index);
