#include "measurement/NumberText.h"

#include <cmath>

namespace {

QString formatWithDigits(int digits, double value, bool signedDigits) {
  // QString::number gives the same texts as QString::asprintf's "%.Nf" and
  // "%.Ne" (halves rounded away from zero, two exponent digits) at a fifth
  // of the cost: the setting tree formats every cell with these.
  const QString rounded = QString::number(value, 'f', 4);
  const qsizetype p = rounded.indexOf(QLatin1Char('.'));
  const int n = digits + (signedDigits && value < 0 ? 1 : 0) - int(p);
  return QString::number(value, 'f', n <= 0 ? 0 : n >= 4 ? 4 : n);
}

}  // namespace

QString FormatSignificant(int digits, double value) { return formatWithDigits(digits, value, false); }

QString FormatSignificantSigned(int digits, double value) { return formatWithDigits(digits, value, true); }

QString FormatExponent(double value) {
  QString text = QString::number(value, 'E', 3);
  const qsizetype q = text.indexOf(QLatin1Char('E'));
  if (q >= 0 && q + 2 < text.size() && text[q + 2] == QLatin1Char('0')) text.remove(q + 2, 1);
  return text;
}

int GetSelectedButtonValue(const SettingTargetSelection& host) {
  for (const SettingTargetButton& b : host.Buttons) {
    if (b.CommandId != host.SelectedId) continue;
    return b.EquipmentNumber == 0 ? 0 : b.EquipmentNumber - 1;
  }
  return 0;
}
