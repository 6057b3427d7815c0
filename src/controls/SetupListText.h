#pragma once

#include <QString>
#include <QStringList>

#include "framework/WinTypes.h"

// Texts of the setup lists' cells, shared with the trend and wave setup
// dialogs.

// A number's text with 0 to 4 decimals. fromText: as many decimals as the
// typed text has (none without a point); a text ending in its point, or with
// five or more decimals, comes back unchanged. Otherwise the decimals that
// fit in width characters beside the integer part, at most four.
QString FormatValueByWidth(const QString& text, bool fromText, double value, int width);

// Index of the first choice equal to text, -1 when none.
int FindChoice(const QStringList& choices, const QString& text);

// "U", "I", "P", "S" or "Q".
bool IsPowerSymbol(const QString& text);

// "year/month/day" and "hour:minute:second" into a time record; parts the
// text does not have keep their value.
void ParseDateText(fw::SYSTEMTIME& time, const QString& text);
void ParseTimeText(fw::SYSTEMTIME& time, const QString& text);
