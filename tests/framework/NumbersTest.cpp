/*
 * Compares the fw number functions with fixed tables of text and results, then repeats a few calls
 * under a process locale that uses a decimal comma. Each parsing row runs through the const char*,
 * QString and, where tested, QByteArray overloads, which must agree. Formatting is checked against
 * literal text and by parsing the shortest form back to the same double.
 */
#include "framework/Numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace {

// The length column shows where parsing stops. In "1e+" the exponent has no digits, so it is given
// back and only "1" counts, while "0x10" is read as hexadecimal and takes all 4 characters.
TEST(Numbers, AtofReadsTheLeadingNumberLikeTheCLibrary) {
  struct Case {
    const char* text;
    double value;
    int length;  // characters taken by the number
  } cases[] = {
      {"12.5", 12.5, 4},        {"  \t-3.25V", -3.25, 8}, {"+1.5E+03", 1500.0, 8},
      {"2.0E+00", 2.0, 7},      {".5", 0.5, 2},           {"5.", 5.0, 2},
      {"2.40.1", 2.4, 4},       {"1e", 1.0, 1},           {"1e+", 1.0, 1},
      {"12,5", 12.0, 2},        {"", 0.0, 0},             {"abc", 0.0, 0},
      {"-", 0.0, 0},            {"- 5", 0.0, 0},          {"+-5", 0.0, 0},
      {"9.91E+37", 9.91e37, 8}, {"0x10", 16.0, 4},        {"1e400", HUGE_VAL, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Exact comparison is intended: the parser must give the same double as the compiler does for
    // the literal.
    EXPECT_EQ(fw::atof(c.text), c.value);
    EXPECT_EQ(fw::atof(QString::fromLatin1(c.text)), c.value);
    EXPECT_EQ(fw::atof(QByteArray(c.text)), c.value);
    const char* end = nullptr;
    fw::strtod(c.text, &end);
    EXPECT_EQ(end - c.text, c.length);
    EXPECT_EQ(fw::NumberLength(QString::fromLatin1(c.text)), c.length);
  }
  EXPECT_TRUE(std::isnan(fw::atof("nan")));
  EXPECT_EQ(fw::atof("-inf"), -HUGE_VAL);
  EXPECT_EQ(fw::atof(static_cast<const char*>(nullptr)), 0.0);
  // A character outside ASCII ends the number; it is never misread.
  EXPECT_EQ(fw::atof(QString::fromUtf8("3.5\u00b5A")), 3.5);
  // A no-break space isn't skipped as leading white space, so no number is found.
  EXPECT_EQ(fw::atof(QString::fromUtf8("\u00a03.5")), 0.0);
}

// The int and long long results clamp separately: 4294967296 fits asLong unchanged but becomes the
// largest int.
TEST(Numbers, AtoiReadsLeadingDecimalDigitsAndClamps) {
  struct Case {
    const char* text;
    long long asLong;
    int asInt;
  } cases[] = {
      {"42", 42, 42},
      {"  -17abc", -17, -17},
      {"+8", 8, 8},
      {"3.9", 3, 3},
      {"0x1F", 0, 0},  // decimal only
      {"010", 10, 10},  // no octal
      {"", 0, 0},
      {"x1", 0, 0},
      {"4294967296", 4294967296LL, std::numeric_limits<int>::max()},
      {"-99999999999", -99999999999LL, std::numeric_limits<int>::min()},
      {"99999999999999999999999", std::numeric_limits<long long>::max(), std::numeric_limits<int>::max()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(fw::atoi(c.text), c.asInt);
    EXPECT_EQ(fw::atoi(QString::fromLatin1(c.text)), c.asInt);
    EXPECT_EQ(fw::atoi(QByteArray(c.text)), c.asInt);
    EXPECT_EQ(fw::atol(c.text), c.asLong);
    EXPECT_EQ(fw::atol(QString::fromLatin1(c.text)), c.asLong);
  }
  const char* text = "0x1F;";
  const char* end = nullptr;
  // With base 16 given, the prefix is accepted: 1 * 16 + 15 = 31, and end stops at the semicolon.
  EXPECT_EQ(fw::strtoll(text, &end, 16), 31);
  EXPECT_EQ(*end, ';');
}

TEST(Numbers, FormattingUsesThePointAndShortestTextRoundTrips) {
  EXPECT_EQ(fw::Format("%.3f|%e|%d|%s", 12.5, 1500.0, -3, "V"), QStringLiteral("12.500|1.500000e+03|-3|V"));
  EXPECT_EQ(fw::FormatBytes(":VOLT:RANG %.1fV", 15.0), QByteArray(":VOLT:RANG 15.0V"));
  // 8-bit commands: text outside Latin-1 becomes '?'.
  EXPECT_EQ(fw::FormatBytes("\"%s\"", "\xc3\xa9\xe6\xb8\xac"), QByteArray("\"\xe9?\""));
  // 5e-324 is the smallest positive double and 1/3 has no finite decimal form, so both show up
  // lost digits.
  for (double v : {0.1, -2.5, 1e20, 1.0 / 3.0, 5e-324, 123456789.125, 0.0}) {
    SCOPED_TRACE(v);
    const QString text = fw::ShortestText(v);
    EXPECT_FALSE(text.contains(QLatin1Char(',')));
    EXPECT_EQ(fw::atof(text), v);
  }
  EXPECT_EQ(fw::ShortestText(0.1), QStringLiteral("0.1"));
  EXPECT_EQ(fw::ShortestText(1e20), QStringLiteral("1e+20"));
}

// A process locale with a decimal comma must change nothing. Runs where such
// a locale is installed.
TEST(Numbers, ProcessLocaleWithDecimalCommaChangesNothing) {
  // Copied into a string because a later setlocale call may overwrite the returned buffer.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  const char* found = nullptr;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE"})
    if (std::setlocale(LC_NUMERIC, name)) {
      found = name;
      break;
    }
  if (!found) GTEST_SKIP() << "no locale with a decimal comma installed";
  const double parsed = fw::atof("12.5");
  const double comma = fw::atof("12,5");
  const QString formatted = fw::Format("%.2f", 0.25);
  const QString shortest = fw::ShortestText(0.25);
  // The old locale returns before any check runs, so the checks and later tests don't work under
  // the comma locale.
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(parsed, 12.5);
  EXPECT_EQ(comma, 12.0);
  EXPECT_EQ(formatted, QStringLiteral("0.25"));
  EXPECT_EQ(shortest, QStringLiteral("0.25"));
}

}  // namespace
