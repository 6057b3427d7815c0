#include <gtest/gtest.h>

#include "SimHarness.h"

using simtest::expectExchanges;
using simtest::lastError;
using simtest::LoggedIn;

// The second frequency measurement's settings: node FREQ with suffix 2, per
// element, reaching the element's wiring unit; FREQ1 is no command.
TEST(SimQx9600Input, SecondFrequencySettingsAreOfFreqTwoAndReachTheUnit) {
  LoggedIn f("QX9604", {"/STRICT"});
  ASSERT_TRUE(f.started);
  f.client.send(":INP:WIR P1W3,P1W2,P1W2");
  expectExchanges(f.client, {
                                {"", ":INP:FREQ2:LEV:VOLT:ELEM1?", "0.0"},
                                {":INP:FREQ2:HPF:ELEM1 10", ":INP:FREQ2:HPF:ELEM2?", "1.0000E+01"},
                                {":INP:FREQ2:LEV:CURR:ELEM3 -5", ":INP:FREQ2:LEV:CURR:ELEM3?", "-5.0"},
                                {"", ":INP:FREQ2:LEV:CURR:ELEM4?", "0.0"},
                            });
  f.client.send(":INP:FREQ1:HPF:ELEM1 10");
  EXPECT_NE(lastError(f.client).left(2), "0,");
  EXPECT_EQ(f.client.query(":SIMulator:UNKNown?").split(',').value(0).toInt(), 1);
}
