/*
 * Copies the text in one pass, so percent signs inside the inserted value are not interpreted.
 * With "x", "5%% of %s, %s" becomes "5% of x, %s": only the first "%s" is filled.
 */
#include "models/common/TextFill.h"

namespace models {

QString FillTextArgument(const QString& text, const QString& value) {
  QString out;
  out.reserve(text.size() + value.size());
  bool filled = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == QLatin1Char('%') && i + 1 < text.size()) {
      const QChar next = text[i + 1];
      if (next == QLatin1Char('%')) {
        out += QLatin1Char('%');
        ++i;
        continue;
      }
      if (next == QLatin1Char('s') && !filled) {
        out += value;
        filled = true;
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

}  // namespace models
