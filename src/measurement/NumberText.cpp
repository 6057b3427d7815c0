#include "measurement/NumberText.h"

#include <cmath>

namespace {

QString formatWithDigits(int digits, double value, bool signedDigits) {
  const QString rounded = QString::asprintf("%.4f", value);
  const qsizetype p = rounded.indexOf(QLatin1Char('.'));
  const int n = digits + (signedDigits && value < 0 ? 1 : 0) - int(p);
  static const char* const kFormats[] = {"%.0f", "%.1f", "%.2f", "%.3f", "%.4f"};
  return QString::asprintf(kFormats[n <= 0 ? 0 : n >= 4 ? 4 : n], value);
}

}  // namespace

QString FormatSignificant(int digits, double value) { return formatWithDigits(digits, value, false); }

QString FormatSignificantSigned(int digits, double value) { return formatWithDigits(digits, value, true); }

QString FormatExponent(double value) {
  QString text = QString::asprintf("%.3le", value).trimmed().toUpper();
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
