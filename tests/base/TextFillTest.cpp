#include <gtest/gtest.h>

#include "base/TextFill.h"

namespace {

TEST(FillTextArguments, PlaceholdersTakeTheValuesInOrderAndNoValueIsFilledAgain) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"Please input a value from %s to %s.", "Please input a value from 00:00:00 to %s:59:59."},
      {"%s only", "00:00:00 only"},                    // a translation with one placeholder too few
      {"%s, %s and %s", "00:00:00, %s:59:59 and %s"},  // one too many stays as written
      {"100%% from %s", "100% from 00:00:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FillTextArguments(QString::fromUtf8(c.text), {QStringLiteral("00:00:00"), QStringLiteral("%s:59:59")}),
              QString::fromUtf8(c.expected))
        << c.text;
  }
}

}  // namespace
