#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// Numbers in commands and files always use the C conventions ('.' as the
// decimal point, no grouping), whatever the user's locale and whatever the
// process locale happens to be. Parsing follows the C library's rules as read
// in the "C" locale: leading blanks are skipped, an optional sign, the longest
// leading number is taken, and 0 is the answer when there is none.
namespace fw {

// strtod/strtol with C semantics. *end (when given) receives the position
// after the number, or the start of the text when there is none.
double strtod(const char* text, const char** end = nullptr);
long long strtoll(const char* text, const char** end = nullptr, int base = 10);

// atof: the leading real number, 0.0 when none. Accepts what strtod accepts
// (exponents, "inf", "nan", hexadecimal floats).
double atof(const char* text);
double atof(const QByteArray& text);
double atof(QStringView text);
inline double atof(const QString& text) { return atof(QStringView(text)); }

// atoi/atol: the leading decimal integer, 0 when none; a number beyond the
// type's range is clamped to it (the C library leaves that undefined).
int atoi(const char* text);
int atoi(const QByteArray& text);
int atoi(QStringView text);
inline int atoi(const QString& text) { return atoi(QStringView(text)); }
long long atol(const char* text);
long long atol(QStringView text);
inline long long atol(const QString& text) { return atol(QStringView(text)); }

// Number of characters of text that form its leading number as atof reads it
// (blanks and sign included), 0 when none. For "parse and keep the rest".
qsizetype NumberLength(QStringView text);

// printf-style formatting that never follows a locale (QString::asprintf).
QString Format(const char* format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(1, 2);
// The same, as 8-bit text for instrument commands and 8-bit files.
QByteArray FormatBytes(const char* format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(1, 2);

// The shortest text that reads back as exactly the same double ("0.1",
// "1e+20", "-2.5"), in C conventions.
QString ShortestText(double value);

}  // namespace fw
