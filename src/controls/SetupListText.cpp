/*
 * Formats numbers for the cells of the setup lists and reads typed dates and times back into a
 * time record. Both parsers split the text at its separator and read each part as an integer.
 */
#include "controls/SetupListText.h"

#include <algorithm>
#include <cstdio>

namespace {

QString formatWith(int decimals, double value) {
  char text[400];
  // The longest double has 309 digits before the point, so with a sign, a point and four decimals
  // it still fits the buffer.
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return QString::fromLatin1(text);
}

// The leading decimal integer of a part ("" and "x" read as 0).
fw::WORD partValue(const QString& part) {
  int i = 0;
  // Reading stops at the first character that is not a digit, so " 12x" gives 12.
  const QString t = part.trimmed();
  bool negative = false;
  if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) negative = t[i++] == QLatin1Char('-');
  int v = 0;
  while (i < t.size() && t[i].isDigit()) v = v * 10 + t[i++].digitValue();
  return static_cast<fw::WORD>(negative ? -v : v);
}

}  // namespace

QString FormatValueByWidth(const QString& text, bool fromText, double value, int width) {
  if (fromText) {
    const int point = static_cast<int>(text.indexOf(QLatin1Char('.')));
    if (point < 0) return formatWith(0, value);
    // Only the number of decimals comes from the text, the digits come from value: "1.50" with
    // value 2 gives "2.00".
    const int decimals = static_cast<int>(text.size()) - point - 1;
    if (decimals == 0 || decimals >= 5) return text;
    return formatWith(decimals, value);
  }
  const QString wide = formatWith(4, value);
  const int point = static_cast<int>(wide.indexOf(QLatin1Char('.')));
  // The integer part counts with its sign, the point does not. 123.456 in width 5 leaves room for
  // 2 decimals and gives "123.46"; in width 3 it gives "123".
  const int room = width - (point < 0 ? static_cast<int>(wide.size()) : point);
  return formatWith(room <= 0 ? 0 : std::min(room, 4), value);
}

int FindChoice(const QStringList& choices, const QString& text) { return static_cast<int>(choices.indexOf(text)); }

bool IsPowerSymbol(const QString& text) {
  return text == QLatin1String("U") || text == QLatin1String("I") || text == QLatin1String("P") ||
         text == QLatin1String("S") || text == QLatin1String("Q");
}

void ParseDateText(fw::SYSTEMTIME& time, const QString& text) {
  // Splitting an empty text would still give one empty part, which reads as 0 and would overwrite
  // the year.
  if (text.isEmpty()) return;
  const QStringList parts = text.split(QLatin1Char('/'));
  if (parts.size() > 0) time.wYear = partValue(parts[0]);
  if (parts.size() > 1) time.wMonth = partValue(parts[1]);
  if (parts.size() > 2) time.wDay = partValue(parts[2]);
}

void ParseTimeText(fw::SYSTEMTIME& time, const QString& text) {
  if (text.isEmpty()) return;
  const QStringList parts = text.split(QLatin1Char(':'));
  // A part that is present but empty sets 0: "8::30" sets minute 0 and second 30, while "8" leaves
  // both as they were.
  if (parts.size() > 0) time.wHour = partValue(parts[0]);
  if (parts.size() > 1) time.wMinute = partValue(parts[1]);
  if (parts.size() > 2) time.wSecond = partValue(parts[2]);
}
