// The two ways a real becomes an integer in the drivers: what no integer
// holds gives a defined answer, never an undefined cast.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "models/common/SpecialValues.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A cast of a double outside the integer's range is undefined in C++, so the range has to be
// settled before it. The two values ending in .5 lie between the last integer and the next one,
// where cutting the fraction lands exactly on the type's end.
TEST(SpecialValuesTest, TruncIntCutsTowardZeroAndHoldsTheTypesEnds) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  const struct {
    double value;
    int expected;
  } cases[] = {{2.9, 2},       {-2.9, -2},           {kNaN, 0},
               {kInf, kMax},   {-kInf, kMin},        {1e300, kMax},
               {-1e300, kMin}, {2147483647.5, kMax}, {-2147483648.5, kMin}};
  for (const auto& c : cases) EXPECT_EQ(models::TruncInt(c.value), c.expected) << c.value;
  EXPECT_EQ(models::TruncInt<std::int64_t>(1e300), std::numeric_limits<std::int64_t>::max());
  // The 64-bit minimum is about -9.22e18, so -9.3e18 is just below it and is held there.
  EXPECT_EQ(models::TruncInt<std::int64_t>(-9.3e18), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(models::TruncInt<std::int64_t>(kNaN), 0);
  EXPECT_EQ(models::TruncInt<std::int64_t>(-5e12), -5000000000000LL);
}

// Unlike TruncInt, a value beyond the limit becomes 0 and not the nearest end. The limit is the
// caller's: 1.5e6 passes under 2e9 but gives 0 under 1e6.
TEST(SpecialValuesTest, BlockIntIsZeroForWhatNoCodeCanBe) {
  const struct {
    float value;
    float limit;
    int expected;
  } cases[] = {
      {1.9f, 2e9f, 1},
      {-1.9f, 2e9f, -1},
      {models::FloatFromBits(models::kNoDataBits), 2e9f, 0},
      {std::numeric_limits<float>::quiet_NaN(), 2e9f, 0},
      {-std::numeric_limits<float>::infinity(), 2e9f, 0},
      {3e9f, 2e9f, 0},
      {1.5e6f, 2e9f, 1500000},
      {1.5e6f, 1e6f, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(models::BlockInt(c.value, c.limit), c.expected) << c.value;
}

}  // namespace
