/*
 * Fills a text in one pass from left to right; inserted values go straight to the output, so a
 * "%s" inside a value is not filled.
 */
#include "base/TextFill.h"

QString FillTextArguments(const QString& text, const QStringList& values) {
  QString out;
  out.reserve(text.size() + values.join(QString()).size());
  qsizetype filled = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    // A '%' at the very end is copied as it is. With the one value "A", "%s %% %s" becomes "A %
    // %s".
    if (c == QLatin1Char('%') && i + 1 < text.size()) {
      const QChar next = text[i + 1];
      if (next == QLatin1Char('%')) {
        out += QLatin1Char('%');
        ++i;
        continue;
      }
      if (next == QLatin1Char('s') && filled < values.size()) {
        out += values[filled++];
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

QString FillTextArgument(const QString& text, const QString& value) { return FillTextArguments(text, {value}); }
