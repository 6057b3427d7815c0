// What every model driver's value texts keep: a measured zero reads as a
// zero, without an SI prefix, whatever range the digits are chosen from;
// and the number forms every family's texts are written in (fixed point of
// a width and decimals with a prefix after it, whole numbers, times) read
// exactly as printf writes them, for every value a snapshot can hold.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <vector>

#include "ContractDrivers.h"
#include "instrument/CEquipment.h"
#include "instrument/ModelKindTable.h"
#include "measurement/ValueText.h"
#include "models/common/SpecialValues.h"
#include "models/common/ValueText.h"
#include "models/qx410/ValueText.h"
#include "support/FamilyCoverage.h"
#include "models/qx410/QX410Kinds.h"
#include "models/qx8500/QX8500Kinds.h"

namespace value_text_contract_test {
namespace {

using contract::Driver;

// Checks the texts of measured values from two sides. The fixture, which keeps no state of its
// own, asks each listed driver's equipment for the text of a zero, and a separate test ties that
// driver list to the kind table. The remaining tests compare the formatting functions directly
// with QString::asprintf, the floating-point ones over the values SweepValues builds. The expected
// side is put together here, from format strings and Scaled, so a deliberate change of a text form
// has to be made in these tables as well.
class ValueTextContract : public ::testing::TestWithParam<Driver> {};

TEST_P(ValueTextContract, AZeroHasNoPrefix) {
  const std::unique_ptr<CEquipment> eq = GetParam().make();
  // Matches a number followed by exactly one letter or question mark at the very end: "0.000m" is
  // caught, while "0.000 " with a blank in the prefix's place passes, and so does a word without
  // digits.
  const QRegularExpression prefixed(QStringLiteral("^\\s*-?[0-9.]+\\s*[a-zA-Z?]$"));
  int numbers = 0;
  // Small and large ranges, so that the digits come from the prefixed rows.
  for (const float range : {0.0f, 0.001f, 15.0f, 1000.0f, 5.0e6f}) {
    ScaledRangeArgs args;
    // Both ranges get the same value, so a function meets the small and large ranges whichever of
    // the two it depends on.
    args.voltageRange = range;
    args.currentRange = range;
    for (int function = 0; function < 200; ++function) {
      args.function = function;
      const QString text = eq->GetValueText(0.0f, function, args, 0x20);
      if (text.isEmpty()) continue;
      SCOPED_TRACE(testing::Message() << "function " << function << ", range " << range);
      EXPECT_FALSE(prefixed.match(text).hasMatch()) << text.toStdString();
      // Trimming drops the padding and a blank prefix, so "  0.000 " counts as a number. Texts
      // that are no number are still held to the pattern above but do not count.
      bool number = false;
      text.trimmed().toDouble(&number);
      numbers += number ? 1 : 0;
    }
  }
  // Empty texts are skipped in the loop, so without this count a driver that answered nothing at
  // all would pass.
  EXPECT_GT(numbers, 0) << "no function answered a zero with a number";
}

INSTANTIATE_TEST_SUITE_P(AllDrivers, ValueTextContract, ::testing::ValuesIn(contract::Drivers()),
                         [](const ::testing::TestParamInfo<Driver>& i) { return std::string(i.param.name); });

// The drivers cover every family of the kind table, or name why one is left
// out: a family added later keeps the same contract.
TEST(ValueTextContractDrivers, CoverEveryFamily) {
  std::vector<int> kinds;
  for (const Driver& d : contract::Drivers())
    for (const ModelKindRow& row : ModelKindRows())
      if (std::string(row.Name) == d.name) kinds.push_back(row.Kind);
  // A driver whose name matches no row adds no kind, which leaves the list shorter than the
  // drivers.
  EXPECT_EQ(kinds.size(), contract::Drivers().size()) << "each driver is named after its kind's row";
  EXPECT_EQ(familycoverage::Missing(kinds, {{kPowerScopeFamily, "the power scope formats values as the base does"},
                                            {kSettingsOnlyFamily, "the settings-only models show no measured value"}}),
            std::vector<std::string>{});
}

// ---- The number forms --------------------------------------------------------------

// Values of every kind a text is made of: each decade of floats with both
// signs and the digits' turning points, both zeros, the numbers exactly
// halfway between two texts of each number of decimals (odd multiples of
// 2^-(d+1)), spread bit patterns of floats, and what no text shows as a
// number (infinities, NaNs, beyond the fixed digits).
std::vector<double> SweepValues(int spread = 4000) {
  std::vector<double> values = {0.0,
                                -0.0,
                                1e-300,
                                -1e-300,
                                1e17,
                                -1e17,
                                1e20,
                                3.4e38,
                                -3.4e38,
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN(),
                                -std::numeric_limits<double>::quiet_NaN()};
  // Mantissas such as 9.99995 sit where rounding may carry into another digit: with 4 decimals the
  // text is near the step from 9.9999 to 10.0000. Each value also goes in rounded to float, whose
  // digits differ slightly from the double's.
  for (int e = -24; e <= 16; ++e)
    for (const double m : {1.0, 1.5, 2.5, 4.99995, 9.99995, 9.999949, 9.9999999, 0.95})
      for (const double sign : {1.0, -1.0}) {
        values.push_back(sign * m * std::pow(10.0, e));
        values.push_back(static_cast<double>(static_cast<float>(sign * m * std::pow(10.0, e))));
      }
  for (int d = 0; d <= 8; ++d)
    for (long long odd = 1; odd < 4000; odd += 2 + 2 * (odd / 50)) {
      // These ties are exact in binary. For d = 1 and odd = 1 the value is 0.25, precisely between
      // 0.2 and 0.3, so a formatter that breaks ties differently from printf shows up here.
      values.push_back(std::ldexp(static_cast<double>(odd), -(d + 1)));
      values.push_back(-std::ldexp(static_cast<double>(odd), -(d + 1)));
    }
  std::uint32_t bits = 12345u;
  for (int i = 0; i < spread; ++i) {
    // Unsigned arithmetic wraps at 32 bits, and the fixed seed gives the same sequence on each
    // run, so a failure can be repeated.
    bits = bits * 1664525u + 1013904223u;
    values.push_back(static_cast<double>(std::bit_cast<float>(bits)));
  }
  return values;
}

// A suffix of 0 means none; the format must hold a %c exactly when a suffix is given.
QString Printf(const char* format, double value, char suffix) {
  return suffix != 0 ? QString::asprintf(format, value, suffix) : QString::asprintf(format, value);
}

TEST(ValueTextForms, FixedPointIsPrintfsText) {
  const std::vector<double> values = SweepValues();
  int compared = 0;
  for (const int width : {0, 1, 3, 5, 7, 9})
    for (int decimals = 0; decimals <= 7; ++decimals)
      for (const char suffix : {'\0', 'k'}) {
        char format[24];
        // Width 5, 2 decimals and a suffix give "%5.2f%c". With width 0 the result is "%0.2f",
        // where printf takes the 0 as a flag and pads nothing.
        std::snprintf(format, sizeof format, suffix != 0 ? "%%%d.%df%%c" : "%%%d.%df", width, decimals);
        for (const double v : values) {
          const QString expected = Printf(format, v, suffix);
          ASSERT_EQ(FixedText(v, width, decimals, suffix), expected)
              << format << " of " << std::hexfloat << v << std::defaultfloat << " (" << v << ")";
          ++compared;
        }
      }
  EXPECT_GT(compared, 0);
}

TEST(ValueTextForms, WholeNumbersAndTimesArePrintfsText) {
  const long long values[] = {0,
                              1,
                              -1,
                              9,
                              -9,
                              10,
                              -10,
                              59,
                              99,
                              100,
                              -100,
                              12345,
                              999999,
                              -999999,
                              1234567890,
                              -2147483648LL,
                              std::numeric_limits<long long>::max(),
                              std::numeric_limits<long long>::min()};
  // The smallest long long has no positive counterpart, so code that negates first and then writes
  // digits would overflow on it.
  for (const long long v : values) {
    for (const int width : {0, 1, 2, 6, 9}) {
      EXPECT_EQ(IntegerText(v, width), QString::asprintf("%*lld", width, v)) << v << " width " << width;
      EXPECT_EQ(IntegerText(v, width, 'k'), QString::asprintf("%*lld%c", width, v, 'k')) << v << " width " << width;
    }
    // The parts are deliberately out of a clock's range, negative ones included: v = -1 and w = 5
    // must read "-1:05:-5.-01", as the sign takes up part of the zero-padded width.
    for (const long long w : {0LL, 5LL, -5LL, 59LL})
      EXPECT_EQ(ClockText(v, w, -w, v % 1000, 3), QString::asprintf("%lld:%02lld:%02lld.%03lld", v, w, -w, v % 1000))
          << v << " " << w;
    EXPECT_EQ(ClockText(v / 7, 1, 2, v % 100, 2),
              QString::asprintf("%lld:%02lld:%02lld.%02lld", v / 7, 1LL, 2LL, v % 100));
  }
}

// The families' formatters as they wrote their texts with printf: the
// prefix's scaling in single precision, then the form of the decimals.
float Scaled(float x, int exponent, char& prefix) {
  // Exponents without a case, such as -15, -1 or 1, leave the value unscaled behind a blank.
  prefix = ' ';
  switch (exponent) {
    case -12: prefix = 'p'; return x * 1e12f;
    case -9: prefix = 'n'; return x * 1e9f;
    case -6: prefix = 'u'; return x * 1e6f;
    case -3: prefix = 'm'; return x * 1000.0f;
    // Dividing is not the same as multiplying by 0.001f, which is itself inexact: the two can
    // round to different floats and so to different last digits.
    case 3: prefix = 'k'; return x / 1000.0f;
    case 6: prefix = 'M'; return x / 1e6f;
    case 9: prefix = 'G'; return x / 1e9f;
    case 12: prefix = 'T'; return x / 1e12f;
    default: return x;
  }
}

TEST(ValueTextForms, EveryFamilysPrefixedValueIsItsPrintfText) {
  // Both tables are indexed by the number of decimals. For 1500 with exponent 3 and 2 decimals,
  // the first gives " 1.50k" and the second "1.50k".
  static const char* const kCommon[] = {"%7.0f%c", "%6.1f%c", "%5.2f%c", "%4.3f%c", "%3.4f%c", "%2.5f%c", "%1.6f%c"};
  static const char* const kQx410[] = {nullptr, "%5.1f%c", "%4.2f%c", "%3.3f%c", "%2.4f%c", "%1.5f%c"};
  std::vector<float> floats;
  for (const double v : SweepValues(1000)) floats.push_back(static_cast<float>(v));
  for (const float x : floats)
    for (const int exponent : {-15, -12, -9, -6, -3, -1, 0, 1, 3, 6, 9, 12, 15}) {
      // The counts -1 and 7 lie outside both tables, and an empty text is expected for them.
      for (int decimals = -1; decimals <= 7; ++decimals) {
        char prefix = ' ';
        // Negative zero compares equal to 0.0f as well, so it is expected as a plain zero with no
        // minus sign and no prefix.
        const float scaled = x == 0.0f ? 0.0f : Scaled(x, exponent, prefix);
        const QString common = decimals >= 0 && decimals <= 6
                                   ? QString::asprintf(kCommon[decimals], double(scaled), x == 0.0f ? ' ' : prefix)
                                   : QString();
        ASSERT_EQ(FormatPrefixedValue(x, decimals, exponent), common) << x << " " << decimals << " " << exponent;
        // FormatPrefixedValue has already been compared for these values; only the second
        // formatter's check is skipped.
        if (!std::isfinite(x) || std::fabs(double(x)) >= 9.9999e10 || std::bit_cast<std::uint32_t>(x) == 0x7E951BEEu ||
            std::bit_cast<std::uint32_t>(x) == 0x7E94F56Au)
          continue;  // the family's markers
        char letter = ' ';
        const float own = x == 0.0f ? 0.0f : Scaled(x, exponent, letter);
        QString qx410;
        // No decimals means an integer form here, not "%.0f". For -1, 6 and 7 neither branch runs
        // and the expected text stays empty.
        if (decimals == 0) qx410 = QString::asprintf("%6d%c", models::TruncInt(own), letter);
        if (decimals >= 1 && decimals <= 5) qx410 = QString::asprintf(kQx410[decimals], double(own), letter);
        ASSERT_EQ(qx410::FormatValueWithPrefix(x, decimals, exponent), qx410)
            << x << " " << decimals << " " << exponent;
      }
    }
}

TEST(ValueTextForms, TheViewsWidthTextsAreTheirPrintfText) {
  static const char* const kForms[4][3] = {{"%4.3f%c", "%4.2f%c", "%4.1f%c"},
                                           {"%5.4f%c", "%5.3f%c", "%5.2f%c"},
                                           {"%6.4f%c", "%6.3f%c", "%6.2f%c"},
                                           {"%6.4f%c", "%6.4f%c", "%6.4f%c"}};
  for (const double v : SweepValues()) {
    const float x = static_cast<float>(v);
    for (const bool extended : {false, true}) {
      const double over = extended ? double(1E+13f) : double(9.9999E+10f);
      // The limits are float constants widened to double, so the cut falls on the exact float;
      // extended moves it from about 1e11 to 1e13.
      if (std::isnan(x) || std::isinf(x) || double(x) >= over || double(x) <= -over || x == 0.0f) continue;
      double scaled = x;
      char prefix = ' ';
      // The expected text takes its scaling and prefix from LookupSiPrefix too, so this test
      // checks the choice of form and the printing, not the prefix itself.
      const int digits = LookupSiPrefix(scaled, prefix);
      for (int code = 4; code <= 7; ++code) {
        // The row follows the code and the column the digits: code 5 with 3 digits takes
        // "%5.3f%c". For code 7 the columns are alike, so digits make no difference.
        const char* form = kForms[code - 4][digits == 4 ? 0 : digits == 3 ? 1 : 2];
        ASSERT_EQ(FormatValueText(code, x, extended), QString::asprintf(form, scaled, prefix)) << code << " " << x;
      }
    }
  }
}

}  // namespace
}  // namespace value_text_contract_test
