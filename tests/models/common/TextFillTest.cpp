/*
 * Runs message texts through FillTextArgument, which puts in the value by replacing text and not
 * by a printf call, so a translation with wrong placeholders cannot make it read arguments that
 * were never passed.
 */
#include <gtest/gtest.h>

#include "models/common/TextFill.h"

namespace {

// A doubled percent sign becomes a single one, while a lone one at the end stays.
TEST(FillTextArgument, OnlyTheFirstPlaceholderTakesTheValue) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"The firmware of connected %s is non-correspondence.", "The firmware of connected QX7300 is non-correspondence."},
      {"%s and %s", "QX7300 and %s"},  // a translation with one placeholder too many
      {"no placeholder", "no placeholder"},
      {"100%% of %s", "100% of QX7300"},
      {"%d %n %", "%d %n %"},  // nothing is read as a format
      {"%s", "QX7300"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(models::FillTextArgument(QString::fromUtf8(c.text), QStringLiteral("QX7300")), QString::fromUtf8(c.expected))
        << c.text;
  }
}

}  // namespace
