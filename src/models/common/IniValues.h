#pragma once

#include <QString>

class CIniFileMap;

// The value texts and the writer that every setting group's settings-file
// mapping uses. Numbers are written in C conventions.

// "%d", "%f" (six decimals; a value that text would read back as zero, in
// the shortest form that gives it back), the text itself, and the key followed by its
// decimal index ("VoltageRange" and 3 give "VoltageRange3").
QString IntToText(int value);
QString RealToText(double value);
QString StrToText(const QString& text);
QString KeyWithIndex(const QString& key, int index);
// The profile reader takes a value between a pair of quotes (" or ') as
// the text inside them; such a text is written in one more pair of double
// quotes so that it comes back whole.
QString KeepEnclosingQuotes(const QString& text);

// Writes key = value into the section: through the INI map when one is
// given (it writes the file when it is unloaded), else straight into the
// file with the profile writer. Failures are not reported.
void WriteIniString(CIniFileMap* map, const QString& section, const QString& key,
                    const QString& value, const QString& file);
