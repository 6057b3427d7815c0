/*
 * Turns a scaled quotient into a short current label. The value is rounded to three significant
 * digits, the first table row whose limit exceeds its magnitude gives prefix and scale, and the
 * scaled size decides how many decimals are printed. The prefix then fixes the value class, which
 * also chooses the placeholder texts when no unit is wanted.
 */
#include "models/common/UnitValue.h"

#include <QByteArray>
#include <cmath>

#include "framework/Numbers.h"

const std::array<SiPrefixRow, 38>& SiPrefixTable() {
  // Each limit lies just under a power of ten: 999.995 leaves 999 without a prefix and passes 1000
  // on to the next row, which makes it 1.00 with 'k'. As the first match wins, moving a row can
  // change the prefix.
  static const std::array<SiPrefixRow, 38> table = {{
      {9.99995e-21, 1e21, 2, '?'}, {9.99995e-18, 1e18, 4, '?'}, {9.99995e-17, 1e18, 3, '?'},
      {9.99995e-18, 1e18, 2, '?'}, {9.99995e-15, 1e15, 4, 'f'}, {9.99995e-14, 1e15, 3, 'f'},
      {9.99995e-15, 1e15, 2, 'f'}, {9.99995e-12, 1e12, 4, 'p'}, {9.99995e-9, 1e9, 4, 'n'},
      {9.99995e-8, 1e9, 3, 'n'},   {9.99995e-7, 1e9, 2, 'n'},   {9.99995e-6, 1e6, 4, 'u'},
      {9.99995e-5, 1000, 3, 'm'},  {0.000999995, 1000, 2, 'm'}, {0.00999995, 1000, 4, 'm'},
      {0.0999995, 1000, 3, 'm'},   {0.999995, 1000, 2, 'm'},    {9.99995, 1, 4, ' '},
      {99.9995, 1, 3, ' '},        {999.995, 1, 2, ' '},        {9999.95, 1000, 4, 'k'},
      {99999.5, 1000, 3, 'k'},     {999995, 1000, 2, 'k'},      {9.99995e6, 1e6, 4, 'M'},
      {9.99995e7, 1e6, 3, 'M'},    {9.99995e8, 1e6, 2, 'M'},    {9.99995e9, 1e9, 4, 'G'},
      {9.99995e10, 1e9, 3, 'G'},   {9.99995e11, 1e9, 2, 'G'},   {9.99995e12, 1e12, 4, 'T'},
      {9.99995e13, 1e12, 3, 'T'},  {9.99995e14, 1e12, 2, 'T'},  {9.99995e15, 1e15, 4, 'T'},
      {9.99995e16, 1e15, 3, 'T'},  {9.99995e17, 1e15, 2, 'T'},  {9.99995e18, 1e18, 4, 'T'},
      {9.99995e19, 1e18, 3, 'T'},  {9.99995e20, 1e18, 2, 'T'},
  }};
  return table;
}

namespace {

QString SensorMark(int sensorKind) {
  if (sensorKind == 0) return QStringLiteral("E ");
  if (sensorKind == 2) return QStringLiteral("P ");
  return QString();
}

// The mantissa rounded to two decimals, the exponent kept.
double RoundMantissa(double v) {
  // Works on the "%e" text, so the same step serves every magnitude: 1.237e-05 gives floor(124.2)
  // / 100 = 1.24 with "e-05" put back. A mantissa of 9.996 becomes 10.00, which strtod reads
  // correctly, so no carry into the exponent is needed.
  const QByteArray text = fw::FormatBytes("%e", v);
  const qsizetype at = text.indexOf('e');
  if (at < 0) return v;
  const double mantissa = fw::strtod(text.left(at).constData());
  const double rounded = std::floor((mantissa + 0.005) * 100.0) / 100.0;
  return fw::strtod(fw::FormatBytes("%f%s", rounded, text.mid(at).constData()).constData());
}

}  // namespace

void FormatUnitValue(int sensorKind, bool withUnit, QString* out, int* valueClass, double a,
                     double b, double c, double d) {
  double v = a / b * c * d;
  if (!std::isfinite(v)) {
    if (valueClass) *valueClass = 7;
    if (out) *out = withUnit ? SensorMark(sensorKind) + QStringLiteral("---") : QStringLiteral("---");
    return;
  }
  v = RoundMantissa(v);

  char prefix = ' ';
  const auto& table = SiPrefixTable();
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (table[i].limit > std::fabs(v)) {
      prefix = table[i].prefix;
      // Rows 17 to 19 have scale 1, so changing from multiplying to dividing after row 18 is
      // harmless there. A value of 0.05 stops at row 15 (limit 0.0999995) and becomes 50 with 'm'.
      v = i <= 18 ? v * table[i].scale : v / table[i].scale;
      break;
    }
  }

  QString number;
  // Positive values below 1000 show three digits: 5 gives "5.00", 50 gives "50.0" and 500 gives
  // "500".
  if (v < 10) {
    number = QString::asprintf("%1.2f", v);
  } else if (v < 100) {
    number = QString::asprintf("%2.1f", v);
  } else if (v < 1000) {
    number = QString::asprintf("%3.0f", v);
  } else {
    number = QString::asprintf("%f", v).left(4);
  }

  int cls = 7;
  switch (prefix) {
    case ' ': cls = 1; break;
    case 'k': cls = 2; break;
    case 'm': cls = 3; break;
    case 'n': case 'p': case 'u': cls = 8; break;
    default: cls = 7; break;
  }
  // Set before the null check on out, so a caller may ask for the class alone.
  if (valueClass) *valueClass = cls;
  if (!out) return;
  if (withUnit) {
    *out = SensorMark(sensorKind) + number + QChar(prefix) + QLatin1Char('A');
  } else if (cls == 7) {
    *out = QStringLiteral("~~~");
  } else if (cls == 8) {
    *out = QStringLiteral("___");
  } else {
    *out = number;
  }
}
