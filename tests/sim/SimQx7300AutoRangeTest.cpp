#include <gtest/gtest.h>

#include "AutoRangeCheck.h"

using simtest::AutoRangeInput;
using simtest::Client;
using simtest::ExpectAutoRangeMoves;
using simtest::kNoError;
using simtest::lastError;
using simtest::LoggedIn;
using simtest::PrimeRange;

// The ranges a simulated QX7300 moves to by itself while auto range is on:
// chosen by a simulator command, shown by the range queries and by the
// range words of every prime block.
namespace {

// QX7304 with motor and AUX: voltage records from word 1, current records
// from 19, motor from 37, AUX from 43.
const QList<AutoRangeInput> kInputs = {
    {"voltage of element 2", ":INP:VOLT:AUTO:ELEM2", ":SIM:AUTO:VOLT:ELEM2", ":INP:VOLT:RANG:ELEM2?",
     ":INP:VOLT:RANG:ELEM2 15", 300, 1 + 3},
    {"current of element 3", ":INP:CURR:AUTO:ELEM3", ":SIM:AUTO:CURR:ELEM3", ":INP:CURR:RANG:ELEM3?",
     ":INP:CURR:RANG:ELEM3 1", 5, 19 + 6},
    {"motor torque", ":MOT:TORQ:AUTO", ":SIM:AUTO:MOT:TORQ", ":MOT:TORQ:RANG?", ":MOT:TORQ:RANG 2", 10, 40},
    {"AUX 2", ":AUX2:AUTO", ":SIM:AUTO:AUX2", ":AUX2:RANG?", ":AUX2:RANG 200E-3", 2, 46},
};

}  // namespace

TEST(SimQx7300AutoRange, AnInputOnAutoRangeMovesToTheChosenRangeEverywhereItShows) {
  for (const AutoRangeInput& k : kInputs) {
    SCOPED_TRACE(k.name);
    LoggedIn f(QStringLiteral("QX7304"), {QStringLiteral("/OPT:MTR,AUX")});
    ASSERT_TRUE(f.started);
    Client& c = f.client;
    ASSERT_NO_FATAL_FAILURE(ExpectAutoRangeMoves(c, k));
  }
}

TEST(SimQx7300AutoRange, AChoiceWhileAutoIsOnMovesAtOnceAndResetForgetsIt) {
  LoggedIn f(QStringLiteral("QX7304"));
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  c.send(":INP:VOLT:AUTO:ELEM2 ON;:SIM:AUTO:VOLT:ELEM2 60");
  EXPECT_EQ(c.query(":INP:VOLT:RANG:ELEM2?").toDouble(), 60.0);
  EXPECT_EQ(PrimeRange(c, 0, 1 + 3).range, 60.0f);
  c.send(":SIM:AUTO:VOLT:ELEM2 1000");
  EXPECT_EQ(PrimeRange(c, 0, 1 + 3).range, 1000.0f);
  c.send("*RST");
  EXPECT_EQ(c.query(":SIM:AUTO:VOLT:ELEM2?"), "OFF");
  c.send(":INP:VOLT:AUTO:ELEM2 ON");
  EXPECT_NE(c.query(":INP:VOLT:RANG:ELEM2?").toDouble(), 1000.0);
  EXPECT_EQ(lastError(c), kNoError);
  // A range the input does not have and an element it lacks are refused.
  c.send(":SIM:AUTO:VOLT:ELEM2 7");
  EXPECT_TRUE(lastError(c).startsWith("-224"));
  c.send(":SIM:AUTO:VOLT:ELEM5 60");
  EXPECT_TRUE(lastError(c).startsWith("-114"));
}

TEST(SimQx7300AutoRange, ASignalBeyondTheRangeMovesAnInputOnAutoRangeUp) {
  LoggedIn f(QStringLiteral("QX7304"));
  ASSERT_TRUE(f.started);
  ASSERT_NO_FATAL_FAILURE(simtest::ExpectSignalMovesUp(f.client, "INF", 1));
}
