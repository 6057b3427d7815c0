// Numeric parameters. This file is built with the float-to-integer
// conversion check of the undefined-behaviour sanitizer (tests/sim/
// CMakeLists.txt), so a NaN or an infinity that reached an integer
// conversion ends the test program instead of passing by accident.
#include <gtest/gtest.h>

#include <limits>

#include "sim/Numbers.h"

using sim::ParseBoolean;
using sim::ParseInteger;

TEST(SimNumbers, IntegersAreRoundedAndRefusedOutsideTheirRange) {
  struct Case {
    const char* text;
    qint64 min, max;
    bool ok;
    qint64 value;
  };
  constexpr qint64 kBig = std::numeric_limits<qint64>::max();
  const Case cases[] = {
      {"17", 0, 255, true, 17},
      {" 254.5 ", 0, 255, true, 255},
      {"-0.4", 0, 255, true, 0},
      {"1E2", 0, 255, true, 100},
      {"255.6", 0, 255, false, 0},
      {"-0.6", 0, 255, false, 0},
      {"256", 0, 255, false, 0},
      {"nan", 0, 255, false, 0},
      {"-nan", 0, 255, false, 0},
      {"inf", 0, 255, false, 0},
      {"-inf", 0, 255, false, 0},
      {"nan", -kBig, kBig, false, 0},
      {"inf", -kBig, kBig, false, 0},
      {"1e300", -kBig, kBig, false, 0},
      {"-1e19", -kBig, kBig, false, 0},
      {"9223372036854775807", -kBig, kBig, true, kBig},
      {"ten", 0, 255, false, 0},
      {"", 0, 255, false, 0},
  };
  for (const Case& c : cases) {
    qint64 v = -99;
    EXPECT_EQ(ParseInteger(c.text, c.min, c.max, &v), c.ok) << c.text;
    EXPECT_EQ(v, c.ok ? c.value : -99) << c.text;
  }
}

TEST(SimNumbers, BooleansTakeWordsAndFiniteNumbersOnly) {
  struct Case {
    const char* text;
    bool ok, value;
  };
  const Case cases[] = {
      {"on", true, true}, {" OFF", true, false}, {"0.25", true, true}, {"0", true, false},
      {"nan", false, false}, {"inf", false, false}, {"-inf", false, false}, {"maybe", false, false},
  };
  for (const Case& c : cases) {
    bool v = false;
    EXPECT_EQ(ParseBoolean(c.text, &v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}
