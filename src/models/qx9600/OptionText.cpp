/*
 * Reduces an option string to the known codes by substring search; table order decides the output,
 * so "MTR1,G5" gives "G5,MTR1".
 */
#include "models/qx9600/OptionText.h"

namespace qx9600 {

QString GetOptionText(const QString& options) {
  static const char* const kCodes[] = {"G5", "G6", "DT", "FQ", "DA20", "MTR1", "MTR2"};
  QString out;
  for (const char* code : kCodes) {
    if (!options.contains(QLatin1String(code))) continue;
    if (!out.isEmpty()) out += QLatin1Char(',');
    out += QLatin1String(code);
  }
  return out;
}

}  // namespace qx9600
