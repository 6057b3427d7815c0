/*
 * Turns measured floats into short texts with an SI prefix, and such texts into exponent form.
 * FormatValueText first settles the special values, then has LookupSiPrefix scale the number, and
 * picks width and decimals from the selector it returns. ToExponentText works on the finished text
 * alone and goes by its last character. The installer hooks the formatter into CEquipment.
 */
#include "measurement/ValueText.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "instrument/CEquipment.h"
#include "models/common/ValueText.h"

namespace {

// The lookup takes the first row that fits, so the limits must rise down the table. They end in
// 9995 so that a number moves to the next row before rounding adds a digit: 9.99996 is past
// 9.99995 and prints at width code 5 as 10.000, not 10.0000.
struct PrefixRow {
  double limit;  // exclusive, compared with the absolute value
  double scale;
  bool multiply;  // rows below the unit rows multiply, the others divide
  int selector;
  char prefix;
};

// Three rows per prefix (limits 9.99995, 99.9995 and 999.995 times the
// prefix's power, selectors 4, 3, 2), one catch-all row below them.
constexpr PrefixRow kPrefixRows[] = {
    {9.99995E-21, 1E+21, true, 2, '?'},
    {9.99995E-18, 1E+18, true, 4, '?'}, {9.99995E-17, 1E+18, true, 3, '?'}, {9.99995E-16, 1E+18, true, 2, '?'},
    {9.99995E-15, 1E+15, true, 4, 'f'}, {9.99995E-14, 1E+15, true, 3, 'f'}, {9.99995E-13, 1E+15, true, 2, 'f'},
    {9.99995E-12, 1E+12, true, 4, 'p'}, {9.99995E-11, 1E+12, true, 3, 'p'}, {9.99995E-10, 1E+12, true, 2, 'p'},
    {9.99995E-09, 1E+09, true, 4, 'n'}, {9.99995E-08, 1E+09, true, 3, 'n'}, {9.99995E-07, 1E+09, true, 2, 'n'},
    {9.99995E-06, 1E+06, true, 4, 'u'}, {9.99995E-05, 1E+06, true, 3, 'u'}, {9.99995E-04, 1E+06, true, 2, 'u'},
    {0.00999995, 1E+03, true, 4, 'm'},  {0.0999995, 1E+03, true, 3, 'm'},  {0.999995, 1E+03, true, 2, 'm'},
    {9.99995, 1, false, 4, ' '},        {99.9995, 1, false, 3, ' '},        {999.995, 1, false, 2, ' '},
    {9999.95, 1E+03, false, 4, 'k'},    {99999.5, 1E+03, false, 3, 'k'},    {999995, 1E+03, false, 2, 'k'},
    {9.99995E+06, 1E+06, false, 4, 'M'}, {9.99995E+07, 1E+06, false, 3, 'M'}, {9.99995E+08, 1E+06, false, 2, 'M'},
    {9.99995E+09, 1E+09, false, 4, 'G'}, {9.99995E+10, 1E+09, false, 3, 'G'}, {9.99995E+11, 1E+09, false, 2, 'G'},
    {9.99995E+12, 1E+12, false, 4, 'T'}, {9.99995E+13, 1E+12, false, 3, 'T'}, {9.99995E+14, 1E+12, false, 2, 'T'},
};
static_assert(std::size(kPrefixRows) == 34);

}  // namespace

int LookupSiPrefix(double& value, char& prefix) {
  const double a = std::fabs(value);
  for (const PrefixRow& row : kPrefixRows) {
    // 12345 passes the 9999.95 row and stops at 99999.5: it becomes 12.345 with prefix 'k' and
    // selector 3, which width code 5 prints with three decimals.
    if (a < row.limit) {
      value = row.multiply ? value * row.scale : value / row.scale;
      prefix = row.prefix;
      return row.selector;
    }
  }
  // Reached from 9.99995E+14 upwards and by a NaN, which compares false with each limit; value
  // stays unscaled.
  prefix = ' ';
  return 4;
}

QString FormatValueText(int widthCode, float value, bool extendedRange) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  // A NaN never equals itself, so the two marker values are told apart by their bits. These
  // special texts come before the width code is looked at, so an unsupported code gets them too.
  if (bits == 0x7FC00000u) return QStringLiteral("---------");
  if (std::isinf(value)) return QStringLiteral("INF      ");
  if (bits == 0xFFFFFFFEu) return QStringLiteral("ERROR    ");
  double v = value;
  // The limits as floats: the float nearest 9.9999E+10 lies just below it
  // and must read as over range too.
  const double over = extendedRange ? double(1E+13f) : double(9.9999E+10f);
  if (v >= over || v <= -over) return QStringLiteral("OVER    ");
  // Without this, zero would fall into the catch-all row and carry its '?' prefix.
  if (v == 0.0) return QStringLiteral("0.0000");
  char prefix = ' ';
  const int s = LookupSiPrefix(v, prefix);
  // Width and decimals by the width code and the prefix row's digits.
  int width = 0;
  int decimals = 0;
  switch (widthCode) {
    case 4: width = 4, decimals = s == 4 ? 3 : s == 3 ? 2 : 1; break;
    case 5: width = 5, decimals = s == 4 ? 4 : s == 3 ? 3 : 2; break;
    case 6: width = 6, decimals = s == 4 ? 4 : s == 3 ? 3 : 2; break;
    case 7: width = 6, decimals = 4; break;
    default: return QString();
  }
  return FixedText(v, width, decimals, prefix);
}

void ToExponentText(QString& text) {
  if (text.isEmpty()) return;
  const QChar last = text.back();
  if (last == QLatin1Char('-')) {
    // The two texts named here stay as they are; another text ending in a dash, such as the
    // "---------" of FormatValueText, becomes "NAN".
    if (text.compare(QLatin1String("---O L---"), Qt::CaseInsensitive) != 0 &&
        text.compare(QLatin1String("---O F---"), Qt::CaseInsensitive) != 0)
      text = QStringLiteral("NAN");
    return;
  }
  static const struct {
    char prefix;
    const char* exponent;
  } kExponents[] = {{'T', "E+12"}, {'G', "E+09"}, {'M', "E+06"}, {'k', "E+03"},
                    {'m', "E-03"}, {'u', "E-06"}, {'n', "E-09"}, {'p', "E-12"}};
  // A last character outside this list, such as a blank, 'f' or '?', leaves the text unchanged.
  for (const auto& e : kExponents) {
    if (last != QLatin1Char(e.prefix)) continue;
    text.chop(1);
    if (text.startsWith(QLatin1Char(' '))) text.remove(0, 1);
    text += QLatin1String(e.exponent);
    text.truncate(29);
    return;
  }
}

void InstallValueTextFormatter(bool install) {
  if (!install) return CEquipment::SetValueTextFormatter(nullptr);
  CEquipment::SetValueTextFormatter(
      [](int digits, float value, bool wide) { return FormatValueText(digits, value, wide); });
}
