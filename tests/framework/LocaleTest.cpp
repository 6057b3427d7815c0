/*
 * Checks that after InitNumericLocale the C library and QString::asprintf read and write numbers
 * with a dot.
 */
#include "framework/Locale.h"

#include <gtest/gtest.h>

#include <QString>
#include <clocale>
#include <cstdlib>

TEST(NumericLocale, DecimalPointIsAlwaysDot) {
  fw::InitNumericLocale();
  EXPECT_STREQ(std::localeconv()->decimal_point, ".");
  EXPECT_DOUBLE_EQ(std::strtod("12.5", nullptr), 12.5);
  EXPECT_EQ(QString::asprintf("%.1f", 12.5), QStringLiteral("12.5"));
}
