#pragma once

#include <QString>

// The numeric comparison of range texts that every model driver's range
// lookups and range lists use. Numbers are read in C conventions, never in
// the user's locale.

// Reads both texts as decimal numbers (the leading number, 0 when there is
// none) and answers -1 when a < b, 1 when a > b, else 0 (equal, or either is
// not a number). "1.0E+00" equals "1"; "5" is below "10".
int CompareNumericText(QString a, QString b);
