#include <gtest/gtest.h>

#include "AutoRangeCheck.h"

using simtest::AutoRangeInput;
using simtest::Client;
using simtest::ExpectAutoRangeMoves;
using simtest::kNoError;
using simtest::lastError;
using simtest::LoggedIn;
using simtest::PrimeRange;

// The ranges a simulated QX9600 moves to by itself while auto range is on:
// chosen by a simulator command, shown by the range queries and by the
// range triples of every prime block.
namespace {

// QX9604 with both motor pairs, the second one as AUX channels 5 to 8:
// element k's voltage triple at word 3k, its current triple at 3(k + 7),
// the first pair's four triples from 45, the second's from 57.
const QList<AutoRangeInput> kInputs = {
    {"voltage of element 2", ":INP:VOLT:AUTO:ELEM2", ":SIM:AUTO:VOLT:ELEM2", ":INP:VOLT:RANG:ELEM2?",
     ":INP:VOLT:RANG:ELEM2 15", 300, 6},
    {"current of element 3", ":INP:CURR:AUTO:ELEM3", ":SIM:AUTO:CURR:ELEM3", ":INP:CURR:RANG:ELEM3?",
     ":INP:CURR:RANG:ELEM3 1", 5, 30},
    {"torque of motor 2", ":MOT2:TORQ:AUTO", ":SIM:AUTO:MOT2:TORQ", ":MOT2:TORQ:RANG?", ":MOT2:TORQ:RANG 2", 10, 54},
    {"AUX 6", ":AUX6:AUTO", ":SIM:AUTO:AUX6", ":AUX6:RANG?", ":AUX6:RANG 2", 5, 60},
};

const QStringList kQx9604 = {QStringLiteral("/OPT:MTR1,MTR2"), QStringLiteral("/MODULES:531901")};

}  // namespace

TEST(SimQx9600AutoRange, AnInputOnAutoRangeMovesToTheChosenRangeEverywhereItShows) {
  for (const AutoRangeInput& k : kInputs) {
    SCOPED_TRACE(k.name);
    LoggedIn f(QStringLiteral("QX9604"), kQx9604);
    ASSERT_TRUE(f.started);
    Client& c = f.client;
    c.send(":INP:MTR2:CONF AUX");
    ASSERT_NO_FATAL_FAILURE(ExpectAutoRangeMoves(c, k));
  }
}

TEST(SimQx9600AutoRange, ResetForgetsTheChoicesAndInputsTheInstrumentLacksAreRefused) {
  LoggedIn f(QStringLiteral("QX9604"), {QStringLiteral("/OPT:MTR1"), QStringLiteral("/MODULES:531901")});
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  c.send(":INP:VOLT:AUTO:ELEM2 ON;:SIM:AUTO:VOLT:ELEM2 60");
  EXPECT_EQ(c.query(":INP:VOLT:RANG:ELEM2?").toDouble(), 60.0);
  c.send(":SIM:AUTO:VOLT:ELEM2 1000");
  EXPECT_EQ(PrimeRange(c, 0, 6).range, 1000.0f);
  // The crest factor moves the choice's group: 1000 V is no range at 6,
  // so the input stays where it is.
  c.send(":INP:CFAC 6;:INP:VOLT:AUTO:ELEM2 ON");
  EXPECT_EQ(c.query(":INP:VOLT:RANG:ELEM2?").toDouble(), 500.0);
  c.send("*RST");
  EXPECT_EQ(c.query(":SIM:AUTO:VOLT:ELEM2?"), "OFF");
  c.send(":INP:VOLT:AUTO:ELEM2 ON");
  EXPECT_NE(c.query(":INP:VOLT:RANG:ELEM2?").toDouble(), 1000.0);
  EXPECT_EQ(lastError(c), kNoError);

  struct Refusal {
    QByteArray command;
    const char* error;
  };
  for (const Refusal& r : {Refusal{":SIM:AUTO:VOLT:ELEM2 7", "-224"}, Refusal{":SIM:AUTO:VOLT:ELEM5 60", "-114"},
                           Refusal{":SIM:AUTO:MOT2:SPE 3", "-224"}, Refusal{":SIM:AUTO:MOT3:SPE 5", "-114"},
                           Refusal{":SIM:AUTO:AUX5 5", "-114"}, Refusal{":SIM:AUTO:AUX1", "-109"}}) {
    c.send(r.command);
    EXPECT_TRUE(lastError(c).startsWith(r.error)) << r.command.constData();
  }
}

TEST(SimQx9600AutoRange, ASignalBeyondTheRangeMovesAnInputOnAutoRangeUp) {
  LoggedIn f(QStringLiteral("QX9604"), kQx9604);
  ASSERT_TRUE(f.started);
  ASSERT_NO_FATAL_FAILURE(simtest::ExpectSignalMovesUp(f.client, "9.90000E+37", 3));
}
