// The electrical-angle correction actions of the QX7300 profiles.
#include <gtest/gtest.h>

#include "SimHarness.h"

using simtest::expectExchanges;
using simtest::kNoError;
using simtest::lastError;
using simtest::LoggedIn;

// The rows run in order on one login. EXEC follows the current target: 12.50 before a target is
// chosen, then 27.50 for I2 and 47.50 for I4. The last row shows that clearing the trend display
// leaves the target at I4.
TEST(SimQx7300MotorActions, ClearZeroesAndAutomaticEntryTakesTheTargetsPhase) {
  LoggedIn f("QX7304", {"/OPT:G5,MTR", "/STRICT"});
  ASSERT_TRUE(f.started);
  expectExchanges(f.client, {
      {":MOT:EANG:CORR:VAL 45.5", ":MOT:EANG:CORR:VAL?", "45.50"},
      {":MOT:EANG:CORR:CLE", ":MOT:EANG:CORR:VAL?", "0.00"},
      {":MOT:EANG:CORR:AENT:EXEC", ":MOT:EANG:CORR:VAL?", "12.50"},  // U1
      {":MOT:EANG:CORR:AENT:TARG I2;:MOT:EANG:CORR:AENT:EXEC", ":MOT:EANG:CORR:VAL?", "27.50"},
      {":MOT:EANG:CORR:AENT:TARG I4;:MOT:EANG:CORR:AENT:EXEC", ":MOT:EANG:CORR:VAL?", "47.50"},
      {":DISP:TREN:CLE", ":MOT:EANG:CORR:AENT:TARG?", "I4"},
  });
}

TEST(SimQx7300MotorActions, TheActionsNeedMotorAndHarmonics) {
  LoggedIn f("QX7304", {"/OPT:MTR"});
  ASSERT_TRUE(f.started);
  f.client.send(":MOT:EANG:CORR:CLE");
  EXPECT_NE(lastError(f.client), kNoError);
  f.client.send(":MOT:EANG:CORR:AENT:EXEC");
  EXPECT_NE(lastError(f.client), kNoError);
  // Two refusals were sent and two errors read, so an empty queue here proves that each action
  // queued just one.
  EXPECT_EQ(lastError(f.client), kNoError);
}
